# Cross-compiles the Windows programs with mingw-w64 and runs what CTest starts under Wine.
# 64-bit unless a toolchain file that includes this one chose another target first. (On a
# Windows PC the build needs no toolchain file: see the windows preset.)
if(NOT DEFINED LUX_TRIPLET)
  set(LUX_TRIPLET x86_64-w64-mingw32)
  set(LUX_PROCESSOR x86_64)
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LUX_PROCESSOR})

# The posix thread model: GoogleTest needs std::mutex, which the win32 model lacks. Debian
# names the compilers of that model with -posix; other systems have only that model.
find_program(CMAKE_C_COMPILER NAMES ${LUX_TRIPLET}-gcc-posix ${LUX_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${LUX_TRIPLET}-g++-posix ${LUX_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${LUX_TRIPLET}-windres REQUIRED)

# The target's headers and libraries lie beside the compiler's folder: <prefix>/<triplet>
# (Debian), or its sys-root/mingw (Fedora).
get_filename_component(LUX_TOOLCHAIN_PREFIX ${CMAKE_C_COMPILER} DIRECTORY)
get_filename_component(LUX_TOOLCHAIN_PREFIX ${LUX_TOOLCHAIN_PREFIX} DIRECTORY)
if(IS_DIRECTORY ${LUX_TOOLCHAIN_PREFIX}/${LUX_TRIPLET}/sys-root/mingw)
  set(CMAKE_FIND_ROOT_PATH ${LUX_TOOLCHAIN_PREFIX}/${LUX_TRIPLET}/sys-root/mingw)
else()
  set(CMAKE_FIND_ROOT_PATH ${LUX_TOOLCHAIN_PREFIX}/${LUX_TRIPLET})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wine-run (a POSIX shell script) keeps a private Wine prefix in the build folder and
# silences Wine's debug output. On Windows itself, the tests run as they are.
if(CMAKE_HOST_UNIX AND NOT CMAKE_HOST_SYSTEM_NAME MATCHES "^(MSYS|CYGWIN)")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
endif()
