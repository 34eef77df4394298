// Where luxsetup writes its journal: beside luxsend's, whether that is the real LuxOrbita
// folder or its VirtualStore copy, from the host's folder (laid out in a scratch folder) and
// what luxsetup may do.
#include "journal_folder.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

namespace fs = std::filesystem;

// The real journal subfolder is kept when it can be written, when running as the system account,
// when the host is outside the protected folders, or when no VirtualStore root is known. Otherwise
// the mirrored folder under the VirtualStore root is used, even for a host that has no journal
// subfolder of its own.
TEST(LuxsetupJournalFolder, IsTheVirtualStoreCopyOnlyWhenTheRealFolderCannotBeWrittenByAnOrdinaryAccount) {
    test::TempFolder scratch;
    const fs::path programFiles = scratch / "Program Files (x86)";
    const fs::path elsewhere = scratch / "Sistemas";
    // A store rooted in the scratch folder that covers only the fake program-files folder; its
    // third member is left empty.
    const VirtualStore store{Path(scratch / "VirtualStore"), {Path(programFiles)}, {}};
    // Maps a log file inside a folder to its mirrored path and dereferences the result, so every
    // case that calls it expects the mapping to exist; the cases then take that path's folder.
    const auto mirror = [&](const fs::path& folder) {
        return *VirtualStorePath(Path(folder / "luxorbita.log"), store);
    };
    fs::create_directories(programFiles / "Velorin" / "LuxOrbita");
    fs::create_directories(programFiles / "Antigo");  // a host without a LuxOrbita folder
    fs::create_directories(elsewhere / "Velorin" / "LuxOrbita");

    struct Case {
        const char* name;
        fs::path host;
        bool writable;
        bool system;
        bool storeKnown;
        Path expected;
    };
    const Case cases[] = {
        {"the real folder can be written", programFiles / "Velorin", true, false, true,
         Path(programFiles / "Velorin" / "LuxOrbita")},
        {"a protected folder the user cannot write", programFiles / "Velorin", false, false, true,
         mirror(programFiles / "Velorin" / "LuxOrbita").Folder()},
        {"the system account", programFiles / "Velorin", false, true, true, Path(programFiles / "Velorin" / "LuxOrbita")},
        {"a host without LuxOrbita folder", programFiles / "Antigo", false, false, true,
         mirror(programFiles / "Antigo").Folder()},
        {"outside the protected folders", elsewhere / "Velorin", false, false, true,
         Path(elsewhere / "Velorin" / "LuxOrbita")},
        {"no VirtualStore known", programFiles / "Velorin", false, false, false,
         Path(programFiles / "Velorin" / "LuxOrbita")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a known store only the root is dropped and the protected folders stay, so the
        // missing root alone decides that case.
        const VirtualStore used = c.storeKnown ? store : VirtualStore{{}, store.ProtectedFolders, {}};
        EXPECT_EQ(LuxsetupJournalFolder(Path(c.host), used, c.writable, c.system), c.expected);
    }
    // Checked apart from VirtualStorePath: the mirrored folder must be the store root, joined with
    // the program-files path minus its root, then the host and journal subfolders.
    const Path copy = LuxsetupJournalFolder(Path(programFiles / "Velorin"), store, false, false);
    EXPECT_EQ(fs::path(copy.native()), scratch / "VirtualStore" / fs::path(programFiles.relative_path()) / "Velorin" /
                                           "LuxOrbita")
        << "the folder where a virtualized luxsend keeps its journal";
}

}  // namespace
}  // namespace lux
