// A DLL that must never load: the tests plant it beside a program as a stand-in for one
// that a user of the host's folder could put there.
#include <windows.h>

extern "C" __declspec(dllexport) int PlantedLibraryMarker() { return 42; }
