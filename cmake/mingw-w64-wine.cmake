# Cross-compiles the Windows programs with mingw-w64 and runs what CTest starts under Wine.
# 64-bit unless a toolchain file that includes this one chose another target first.
if(NOT DEFINED LUX_TRIPLET)
  set(LUX_TRIPLET x86_64-w64-mingw32)
  set(LUX_PROCESSOR x86_64)
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LUX_PROCESSOR})

# The posix thread model: GoogleTest needs std::mutex, which the win32 model lacks.
find_program(CMAKE_C_COMPILER ${LUX_TRIPLET}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER ${LUX_TRIPLET}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER ${LUX_TRIPLET}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${LUX_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# wine-run keeps a private Wine prefix in the build folder and silences Wine's debug output.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
