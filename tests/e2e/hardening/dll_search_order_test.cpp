// The DLL search order the programs set as their first step: a DLL beside the program is
// not loaded by its bare name once the search has been restricted.
#include "dll_search_order.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace lux::e2e {
namespace {

// The planted DLL lies beside this test program (the build puts it there).
bool PlantedLibraryLoads() {
    HMODULE module = LoadLibraryW(L"planted_library.dll");
    if (!module) return false;
    FreeLibrary(module);
    return true;
}

TEST(DllSearchOrder, ADllBesideTheProgramIsNoLongerLoadedByName) {
    ASSERT_TRUE(PlantedLibraryLoads()) << "the program's own folder is searched by default";
    RestrictDllSearchToSystem();
    EXPECT_FALSE(PlantedLibraryLoads());
    // System DLLs still load by name.
    HMODULE system = LoadLibraryW(L"version.dll");
    EXPECT_NE(system, nullptr);
    if (system) FreeLibrary(system);
}

}  // namespace
}  // namespace lux::e2e
