# One place for the language level, warnings and sanitizers of every target.
add_library(zolvarin_options INTERFACE)
target_compile_features(zolvarin_options INTERFACE cxx_std_20)
target_compile_options(zolvarin_options INTERFACE
  -Wall -Wextra -Wundef -Wformat=2 -Wnon-virtual-dtor -Woverloaded-virtual)
target_compile_definitions(zolvarin_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT)

# Debian's hardening for every optimised build, the package's included:
# checked string and memory calls, stack protection, and relocations made
# read-only before the program starts.
set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
target_compile_options(zolvarin_options INTERFACE
  "$<${optimised}:-D_FORTIFY_SOURCE=2;-fstack-protector-strong;-fstack-clash-protection;-fcf-protection>")
target_link_options(zolvarin_options INTERFACE "$<${optimised}:LINKER:-z,relro;LINKER:-z,now>")

if(ZOLVARIN_WERROR)
  # GCC 12 warns of overlapping copies inside std::string when it optimises
  # (GCC bug 105329); that one stays a warning there.
  target_compile_options(zolvarin_options INTERFACE -Werror
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-error=restrict>)
endif()

if(ZOLVARIN_SANITIZE)
  target_compile_options(zolvarin_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zolvarin_options INTERFACE -fsanitize=address,undefined)
endif()
