// The file a virtualized host uses: the VirtualStore's mirror of a path, and the choice
// between the real file and its copy, as a function of the host's folder and the user's
// VirtualStore (laid out in a scratch folder).
#include "database_settings.h"
#include "path_text.h"
#include "virtual_store.h"
#include "support/recording_events.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

namespace fs = std::filesystem;

// Each check puts the path, less its drive or leading root, under the store's root; a path outside
// every protected folder gives an empty result, and so does any path when the store has no root.
TEST(VirtualStorePath, MirrorsThePathAfterTheDriveUnderTheStoreForProtectedFoldersOnly) {
#ifdef _WIN32
    // The store takes its root, its protected folders and a list of further stores, which is left
    // empty here; the second folder ends in a separator, and a check below expects it to match
    // like the first.
    const VirtualStore store{Path(std::wstring(L"C:\\Users\\Ana\\AppData\\Local\\VirtualStore")),
                             {Path(std::wstring(L"C:\\Program Files (x86)")), Path(std::wstring(L"C:\\Windows\\"))}, {}};
    const auto path = [](const wchar_t* text) { return Path(std::wstring(text)); };
    const wchar_t* const hostFile = L"C:\\Program Files (x86)\\Velorin\\dz_config.ini";
    const wchar_t* const mirrored = L"C:\\Users\\Ana\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velorin\\dz_config.ini";
    // Differs from hostFile in the drive letter's case, the folder's capitals and the slash
    // direction, yet it must still be found inside the protected folder.
    const wchar_t* const otherCapitals = L"c:/PROGRAM FILES (X86)/Velorin/dz_config.ini";
    const wchar_t* const inWindows = L"C:\\Windows\\Velorin\\kemb.mdb";
    const wchar_t* const inWindowsMirrored = L"C:\\Users\\Ana\\AppData\\Local\\VirtualStore\\Windows\\Velorin\\kemb.mdb";
    // Begins with the protected folder's text but names another folder, so the match has to end at
    // a separator and not just compare the first characters.
    const wchar_t* const sibling = L"C:\\Program Files (x86) Velho\\Velorin\\dz_config.ini";
    const wchar_t* const elsewhere = L"D:\\Velorin\\dz_config.ini";
    const wchar_t* const share = L"\\\\servidor\\Program Files (x86)\\Velorin\\dz_config.ini";
#else
    const VirtualStore store{Path(std::string("/home/ana/VirtualStore")),
                             {Path(std::string("/opt/Program Files (x86)")), Path(std::string("/windows/"))}, {}};
    const auto path = [](const char* text) { return Path(std::string(text)); };
    const char* const hostFile = "/opt/Program Files (x86)/Velorin/dz_config.ini";
    const char* const mirrored = "/home/ana/VirtualStore/opt/Program Files (x86)/Velorin/dz_config.ini";
    const char* const otherCapitals = "/OPT/program files (x86)/Velorin/dz_config.ini";
    const char* const inWindows = "/windows/Velorin/kemb.mdb";
    const char* const inWindowsMirrored = "/home/ana/VirtualStore/windows/Velorin/kemb.mdb";
    const char* const sibling = "/opt/Program Files (x86) Velho/Velorin/dz_config.ini";
    const char* const elsewhere = "/srv/Velorin/dz_config.ini";
    const char* const share = "//servidor/Program Files (x86)/Velorin/dz_config.ini";
#endif
    EXPECT_EQ(VirtualStorePath(path(hostFile), store), path(mirrored));
    EXPECT_TRUE(VirtualStorePath(path(otherCapitals), store)) << "capitals and slashes as the file system takes them";
    EXPECT_EQ(VirtualStorePath(path(inWindows), store), path(inWindowsMirrored)) << "a folder given with its separator";
    // A sibling folder, another drive or root, and a network share whose later folders repeat the
    // protected one; each must give no mirror, and the message prints which path failed.
    for (const auto* outside : {sibling, elsewhere, share}) {
        EXPECT_FALSE(VirtualStorePath(path(outside), store)) << fs::path(outside).string();
    }
    // Same protected folders but an empty root, meaning the user has no store; then even the
    // protected host file gets no mirror.
    EXPECT_FALSE(VirtualStorePath(path(hostFile), VirtualStore{{}, store.ProtectedFolders, {}})) << "no VirtualStore";
}

// Five cases share one scratch folder. Only a host under a protected folder, with a known store
// and a regular file at the mirror, makes HostDataFile answer the mirror; every other case answers
// the host's own file.
TEST(HostDataFile, IsTheVirtualStoreCopyWhenTheHostIsProtectedAndTheCopyExists) {
    test::TempFolder scratch;
    const fs::path programFiles = scratch / "Program Files (x86)";
    const fs::path elsewhere = scratch / "Sistemas";
    const VirtualStore store{Path(scratch / "VirtualStore"), {Path(programFiles)}, {}};

    struct Case {
        const char* name;
        fs::path hostFolder;
        bool copyLaid;         // a file lies at the VirtualStore's mirror of the host's file
        bool copyIsFolder;     // a folder lies there instead
        bool storeKnown;       // the user has a VirtualStore
        bool copyUsed;
    };
    const Case cases[] = {
        {"protected host with a copy", programFiles / "Velorin", true, false, true, true},
        {"protected host without a copy", programFiles / "Velorin", false, false, true, false},
        {"a folder where the copy would be", programFiles / "Velorin", false, true, true, false},
        {"no VirtualStore known", programFiles / "Velorin", true, false, false, false},
        {"host outside the protected folders", elsewhere / "Velorin", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(c.hostFolder);
        const Path hostFile = Path(c.hostFolder / "dz_config.ini");
        test::WriteBytes(c.hostFolder / "dz_config.ini", "tipo_banco:access\r\n");
        // The mirror as a protected folder would have it, for the unprotected host as well.
        const Path mirror = *VirtualStorePath(hostFile, VirtualStore{store.Root, {Path(scratch.path())}, {}});
        const fs::path mirrorPath(mirror.native());
        // Parent folders are made even when nothing is laid, so an empty mirror folder never
        // counts as a copy.
        fs::create_directories(mirrorPath.parent_path());
        // A copy is also laid in the outside-host case, which shows that a copy alone is not
        // enough unless the host is protected.
        if (c.copyLaid) test::WriteBytes(mirrorPath, "tipo_banco:sqlserver\r\n");
        // This lays a folder at the mirror's own path, and the expected answer stays the host
        // file, so only a regular file counts as a copy.
        if (c.copyIsFolder) fs::create_directories(mirrorPath);

        const VirtualStore used = c.storeKnown ? store : VirtualStore{{}, store.ProtectedFolders, {}};
        EXPECT_EQ(HostDataFile(hostFile, used), c.copyUsed ? mirror : hostFile);

        std::error_code ignored;
        // The store tree is removed after each case so the next case cannot see what this one
        // laid; the error_code form keeps a failed removal from throwing.
        fs::remove_all(scratch / "VirtualStore", ignored);
    }
}


// Run as the system account or elevated, luxsetup looks in every profile's VirtualStore: the
// host's folder under a protected folder, the running account's own store and two
// operators' profiles, each laid out in a scratch folder.
TEST(ChooseHostDataFile, UsesTheOneCopyOrCopiesAlikeAndRefusesCopiesThatDiffer) {
    test::TempFolder scratch;
    const fs::path programFiles = scratch / "Program Files (x86)";
    const fs::path hostFolder = programFiles / "Velorin";
    fs::create_directories(hostFolder);
    test::WriteBytes(hostFolder / "dz_config.ini", "tipo_banco:access\r\n");
    const Path hostFile(hostFolder / "dz_config.ini");
    const Path own(scratch / "system" / "VirtualStore");
    const Path ana(scratch / "Users" / "ana" / "AppData" / "Local" / "VirtualStore");
    const Path bia(scratch / "Users" / "bia" / "AppData" / "Local" / "VirtualStore");
    // The own store also appears in the profile list, and the cases expect each copy in found only
    // once: the own store's copy first, then the list's order without the repeat.
    const VirtualStore store{own, {Path(programFiles)}, {ana, own, bia}};  // the own store listed again
    // Gives the mirror of the host file inside one given store by making that store the root, with
    // the same protected folders.
    const auto copyIn = [&](const Path& root) { return *VirtualStorePath(hostFile, VirtualStore{root, store.ProtectedFolders, {}}); };

    struct Case {
        const char* name;
        std::vector<std::pair<Path, const char*>> copies;  // store, content; nullptr: a folder there
        HostCopies expected;
        std::vector<Path> found;
        Path used;
    };
    // Worked results: no copy gives None and the host file. One copy, or copies alike, give Same
    // and the first copy found. Copies that differ by a byte, by length, or empty against full
    // give Differ, list both in found and fall back to the host file. A folder at a copy's path is
    // not found.
    const Case cases[] = {
        {"no copy anywhere", {}, HostCopies::None, {}, hostFile},
        {"only an operator's copy", {{bia, "tipo_banco:sqlserver\r\n"}}, HostCopies::Same, {copyIn(bia)}, copyIn(bia)},
        {"the account's own and an operator's, alike",
         {{own, "tipo_banco:sqlserver\r\n"}, {ana, "tipo_banco:sqlserver\r\n"}},
         HostCopies::Same, {copyIn(own), copyIn(ana)}, copyIn(own)},
        {"two operators' copies that differ in one byte",
         {{ana, "tipo_banco:sqlserver\r\n"}, {bia, "tipo_banco:sqlservEr\r\n"}},
         HostCopies::Differ, {copyIn(ana), copyIn(bia)}, hostFile},
        {"two copies, one longer", {{ana, "tipo_banco:oracle\r\n"}, {bia, "tipo_banco:oracle\r\nx\r\n"}},
         HostCopies::Differ, {copyIn(ana), copyIn(bia)}, hostFile},
        {"an empty copy and a full one", {{own, ""}, {bia, "tipo_banco:oracle\r\n"}}, HostCopies::Differ,
         {copyIn(own), copyIn(bia)}, hostFile},
        {"a folder where a copy would be", {{ana, nullptr}, {bia, "tipo_banco:oracle\r\n"}}, HostCopies::Same,
         {copyIn(bia)}, copyIn(bia)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // Both store trees are wiped before each case so only that case's copies exist; the host
        // file stays.
        for (const char* folder : {"system", "Users"}) fs::remove_all(scratch / folder, ignored);
        for (const auto& [root, content] : c.copies) {
            const fs::path copy(copyIn(root).native());
            fs::create_directories(copy.parent_path());
            if (content) {
                test::WriteBytes(copy, content);
            } else {
                fs::create_directories(copy);
            }
        }
        const HostDataChoice choice = ChooseHostDataFile(hostFile, store);
        EXPECT_EQ(choice.copies, c.expected);
        EXPECT_EQ(choice.found, c.found);
        EXPECT_EQ(choice.file, c.used);
        // HostDataFile must give the same file as the choice in each case, including Differ, where
        // both give the host's own file.
        EXPECT_EQ(HostDataFile(hostFile, store), c.used);
    }
}

// Before it reads anything, the registration checks every file it may read: copies that
// differ end it with the paths told; copies alike are used and told.
TEST(HostDataCopiesAgree, TellsWhichCopyIsUsedAndRefusesCopiesThatDiffer) {
    test::TempFolder scratch;
    const fs::path programFiles = scratch / "Program Files (x86)";
    const fs::path hostFolder = programFiles / "Velorin";
    fs::create_directories(hostFolder);
    const Path ana(scratch / "ana" / "VirtualStore");
    const Path bia(scratch / "bia" / "VirtualStore");
    const VirtualStore store{{}, {Path(programFiles)}, {ana, bia}};
    // Makes the parent folders of the mirror of a named host file in one store and returns that
    // path; calling it again only recomputes the path.
    const auto copyIn = [&](const Path& root, const char* name) {
        const Path copy = *VirtualStorePath(Path(hostFolder / name), VirtualStore{root, store.ProtectedFolders, {}});
        fs::create_directories(fs::path(copy.native()).parent_path());
        return copy;
    };
    // Two equal copies of the config file go in the stores, and the host folder itself holds no
    // file at all.
    test::WriteBytes(fs::path(copyIn(ana, "dz_config.ini").native()), "tipo_banco:access\r\n");
    test::WriteBytes(fs::path(copyIn(bia, "dz_config.ini").native()), "tipo_banco:access\r\n");
    {
        test::RecordingEvents events;
        EXPECT_TRUE(HostDataCopiesAgree(Path(hostFolder), store, events));
        const std::vector<std::string> steps = events.Details(RunEvent::RegistrationStep);
        // Copies alike pass with exactly one step, which names the copy from the first store
        // listed.
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_NE(steps[0].find("usada a cópia do VirtualStore " + PathText(copyIn(ana, "dz_config.ini"))),
                  std::string::npos) << steps[0];
    }
    const Path anaBase = copyIn(ana, "kemb.mdb");
    const Path biaBase = copyIn(bia, "kemb.mdb");
    // The length 19 keeps the bytes after the embedded zero; without it both strings would end at
    // the zero and be equal, so this case needs the comparison to read past a zero byte.
    test::WriteBytes(fs::path(anaBase.native()), std::string("Standard Jet DB\0ana", 19));
    test::WriteBytes(fs::path(biaBase.native()), std::string("Standard Jet DB\0bia", 19));
    {
        test::RecordingEvents events;
        // The config copies still agree, so the refusal comes from this file, and the last step
        // must name it along with both differing paths.
        EXPECT_FALSE(HostDataCopiesAgree(Path(hostFolder), store, events));
        const std::vector<std::string> steps = events.Details(RunEvent::RegistrationStep);
        ASSERT_FALSE(steps.empty());
        EXPECT_NE(steps.back().find("kemb.mdb: cópias diferentes"), std::string::npos) << steps.back();
        EXPECT_NE(steps.back().find(PathText(anaBase)), std::string::npos) << steps.back();
        EXPECT_NE(steps.back().find(PathText(biaBase)), std::string::npos) << steps.back();
    }
}

}  // namespace
}  // namespace lux
