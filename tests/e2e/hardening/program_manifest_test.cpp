// The manifests the shipped programs carry. luxsend and luxport have no execution level, so
// a legacy host under Program Files that Windows virtualizes starts them virtualized as
// well and they see the host's files where the host sees them; luxsetup, whose name makes
// Windows take it for an installer without a level, keeps asInvoker. Every one keeps its DPI
// awareness and common controls 6.
#include "device_simulator_control.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace lux::e2e {
namespace {

// The text of `program`'s manifest resource (RT_MANIFEST 1); empty when it has none.
std::string ManifestOf(const std::filesystem::path& program) {
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return {};
    std::string text;
    if (HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        if (HGLOBAL loaded = LoadResource(module, resource)) {
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, resource));
        }
    }
    FreeLibrary(module);
    return text;
}

TEST(ProgramManifest, OnlyLuxsetupAsksForAnExecutionLevelAndEveryOneKeepsDpiAndCommonControls) {
    struct Case {
        const char* program;
        bool asInvoker;
    };
    const Case cases[] = {{LUXSEND_EXE, false}, {LUXPORT_EXE, false}, {LUXSETUP_EXE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string manifest = ManifestOf(BuildPath(c.program));
        ASSERT_FALSE(manifest.empty());
        EXPECT_NE(manifest.find("<dpiAware>true</dpiAware>"), std::string::npos);
        EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
        EXPECT_EQ(manifest.find("requestedExecutionLevel level=\"asInvoker\"") != std::string::npos, c.asInvoker);
        if (!c.asInvoker) {
            EXPECT_EQ(manifest.find("requestedExecutionLevel"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace lux::e2e
