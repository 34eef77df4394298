# The 32-bit Windows build. luxsetup.exe ships from it: the Jet 4.0 provider that opens the
# host's Access database exists only for 32-bit programs.
set(LUX_TRIPLET i686-w64-mingw32)
set(LUX_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-wine.cmake)
