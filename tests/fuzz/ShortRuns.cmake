# The fuzz harnesses in the test suite: built with clang as a project of their
# own while the suite builds, and each run for a few seconds as a test.
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/Harnesses.cmake)

set(ZOLVARIN_FUZZ_SECONDS 5 CACHE STRING "Seconds the test suite runs each fuzz harness")
set(fuzz_build ${CMAKE_CURRENT_BINARY_DIR}/fuzz)

ExternalProject_Add(zolvarin_fuzz_harnesses
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${fuzz_build}/build
  CMAKE_ARGS
    -DCMAKE_CXX_COMPILER=${ZOLVARIN_CLANGXX}
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DZOLVARIN_WERROR=${ZOLVARIN_WERROR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

foreach(harness ${ZOLVARIN_FUZZ_HARNESSES})
  add_test(NAME Fuzz.${harness}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-harness.sh ${fuzz_build}/build/fuzz_${harness}
            ${CMAKE_CURRENT_LIST_DIR}/corpus/${harness} ${ZOLVARIN_FUZZ_SECONDS}
            ${fuzz_build}/runs/${harness})
  set_tests_properties(Fuzz.${harness} PROPERTIES LABELS fuzz)
endforeach()
