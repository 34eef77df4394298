// The manifests the shipped programs carry. luxsend and luxport have no execution level, so
// a legacy host under Program Files that Windows virtualizes starts them virtualized as
// well and they see the host's files where the host sees them; luxsetup, whose name makes
// Windows take it for an installer without a level, keeps asInvoker. Every one keeps its DPI
// awareness and common controls 6. Each carries ours and no other: a toolchain that links a
// default manifest (asInvoker) into every program must not have put its own in ours' place
// or beside it.
#include "device_simulator_control.h"
#include "test_catalog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace lux::e2e {
namespace {

struct Manifests {
    std::string first;  // the text of RT_MANIFEST 1, the one Windows reads for an .exe
    int count = 0;      // manifest resources of any id and language
};

BOOL CALLBACK CountLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK CountLanguages(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR count) {
    EnumResourceLanguagesW(module, type, name, CountLanguage, count);
    return TRUE;
}

// The manifest resources of `program`, read as data (it is not started).
Manifests ManifestsOf(const std::filesystem::path& program) {
    Manifests manifests;
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return manifests;
    if (HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        if (HGLOBAL loaded = LoadResource(module, resource)) {
            manifests.first.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, resource));
        }
    }
    EnumResourceNamesW(module, MAKEINTRESOURCEW(24), CountLanguages, reinterpret_cast<LONG_PTR>(&manifests.count));
    FreeLibrary(module);
    return manifests;
}

TEST(ProgramManifest, OnlyLuxsetupAsksForAnExecutionLevelAndEveryOneKeepsDpiAndCommonControls) {
    struct Case {
        const char* program;
        const char* identity;
        bool asInvoker;
    };
    const Case cases[] = {{LUXSEND_EXE, "name=\"LuxOrbita.luxsend\"", false},
                          {LUXPORT_EXE, "name=\"LuxOrbita.luxport\"", false},
                          {LUXSETUP_EXE, "name=\"LuxOrbita.luxsetup\"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const Manifests manifests = ManifestsOf(BuildPath(c.program));
        const std::string& manifest = manifests.first;
        ASSERT_FALSE(manifest.empty());
        EXPECT_EQ(manifests.count, 1);
        EXPECT_NE(manifest.find(c.identity), std::string::npos);
        EXPECT_NE(manifest.find("<dpiAware>true</dpiAware>"), std::string::npos);
        EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
        EXPECT_EQ(manifest.find("requestedExecutionLevel level=\"asInvoker\"") != std::string::npos, c.asInvoker);
        if (!c.asInvoker) {
            EXPECT_EQ(manifest.find("requestedExecutionLevel"), std::string::npos);
        }
    }
}

// Every test program asks for no elevation: without a level, Windows takes one whose name
// holds "setup" (luxsetup_e2e_tests.exe) for an installer and will not start it unelevated.
TEST(ProgramManifest, EveryTestProgramOfTheKitRunsAsInvoker) {
    std::ifstream list(TestProgramFolder() / "lista-de-testes.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    const auto programs = testrun::ParseTestList(text, nullptr);
    ASSERT_TRUE(programs && !programs->empty()) << "no list of test programs beside this one";
    for (const testrun::TestProgram& program : *programs) {
        SCOPED_TRACE(program.file);
        const Manifests manifests = ManifestsOf(BuildPath(program.file));
        EXPECT_EQ(manifests.count, 1);
        EXPECT_NE(manifests.first.find("requestedExecutionLevel level=\"asInvoker\""), std::string::npos);
    }
}

}  // namespace
}  // namespace lux::e2e
