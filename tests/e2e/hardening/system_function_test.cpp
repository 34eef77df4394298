// SystemFunction: a function of a DLL that luxsend loads only when it needs it. The DLL
// comes from the system folder even when a DLL of that name lies beside the program, where
// a bare LoadLibraryW looks first, and even before the search order is restricted.
#include "system_function.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace lux::e2e {
namespace {

TEST(SystemFunction, FindsASystemFunctionAndNeverADllBesideTheProgram) {
    HMODULE planted = LoadLibraryW(L"planted_library.dll");
    ASSERT_NE(planted, nullptr) << "the planted DLL lies beside this test program";
    FreeLibrary(planted);

    struct Case {
        const wchar_t* dll;
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {L"shell32.dll", "ShellExecuteExW", true},
        {L"ole32.dll", "CoInitializeEx", true},
        {L"planted_library.dll", "PlantedLibraryMarker", false},  // not in the system folder
        {L"shell32.dll", "NoSuchFunction", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemDllFunction(c.dll, c.name) != nullptr, c.found);
    }
}

}  // namespace
}  // namespace lux::e2e
