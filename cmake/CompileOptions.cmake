# One place for the language level, warnings and sanitizers of every target.
add_library(zolvarin_options INTERFACE)
target_compile_features(zolvarin_options INTERFACE cxx_std_20)
target_compile_options(zolvarin_options INTERFACE
  -Wall -Wextra -Wundef -Wformat=2 -Wnon-virtual-dtor -Woverloaded-virtual)
target_compile_definitions(zolvarin_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT)

if(ZOLVARIN_WERROR)
  target_compile_options(zolvarin_options INTERFACE -Werror)
endif()

if(ZOLVARIN_SANITIZE)
  target_compile_options(zolvarin_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zolvarin_options INTERFACE -fsanitize=address,undefined)
endif()
