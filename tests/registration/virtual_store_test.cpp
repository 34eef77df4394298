// The file a virtualized host uses: the VirtualStore's mirror of a path, and the choice
// between the real file and its copy, as a function of the host's folder and the user's
// VirtualStore (laid out in a scratch folder).
#include "virtual_store.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

namespace fs = std::filesystem;

TEST(VirtualStorePath, MirrorsThePathAfterTheDriveUnderTheStoreForProtectedFoldersOnly) {
#ifdef _WIN32
    const VirtualStore store{Path(std::wstring(L"C:\\Users\\Ana\\AppData\\Local\\VirtualStore")),
                             {Path(std::wstring(L"C:\\Program Files (x86)")), Path(std::wstring(L"C:\\Windows\\"))}};
    const auto path = [](const wchar_t* text) { return Path(std::wstring(text)); };
    const wchar_t* const hostFile = L"C:\\Program Files (x86)\\Velorin\\dz_config.ini";
    const wchar_t* const mirrored = L"C:\\Users\\Ana\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velorin\\dz_config.ini";
    const wchar_t* const otherCapitals = L"c:/PROGRAM FILES (X86)/Velorin/dz_config.ini";
    const wchar_t* const inWindows = L"C:\\Windows\\Velorin\\kemb.mdb";
    const wchar_t* const inWindowsMirrored = L"C:\\Users\\Ana\\AppData\\Local\\VirtualStore\\Windows\\Velorin\\kemb.mdb";
    const wchar_t* const sibling = L"C:\\Program Files (x86) Velho\\Velorin\\dz_config.ini";
    const wchar_t* const elsewhere = L"D:\\Velorin\\dz_config.ini";
    const wchar_t* const share = L"\\\\servidor\\Program Files (x86)\\Velorin\\dz_config.ini";
#else
    const VirtualStore store{Path(std::string("/home/ana/VirtualStore")),
                             {Path(std::string("/opt/Program Files (x86)")), Path(std::string("/windows/"))}};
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
    for (const auto* outside : {sibling, elsewhere, share}) {
        EXPECT_FALSE(VirtualStorePath(path(outside), store)) << fs::path(outside).string();
    }
    EXPECT_FALSE(VirtualStorePath(path(hostFile), VirtualStore{{}, store.ProtectedFolders})) << "no VirtualStore";
}

TEST(HostDataFile, IsTheVirtualStoreCopyWhenTheHostIsProtectedAndTheCopyExists) {
    test::TempFolder scratch;
    const fs::path programFiles = scratch / "Program Files (x86)";
    const fs::path elsewhere = scratch / "Sistemas";
    const VirtualStore store{Path(scratch / "VirtualStore"), {Path(programFiles)}};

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
        const Path mirror = *VirtualStorePath(hostFile, VirtualStore{store.Root, {Path(scratch.path())}});
        const fs::path mirrorPath(mirror.native());
        fs::create_directories(mirrorPath.parent_path());
        if (c.copyLaid) test::WriteBytes(mirrorPath, "tipo_banco:sqlserver\r\n");
        if (c.copyIsFolder) fs::create_directories(mirrorPath);

        const VirtualStore used = c.storeKnown ? store : VirtualStore{{}, store.ProtectedFolders};
        EXPECT_EQ(HostDataFile(hostFile, used), c.copyUsed ? mirror : hostFile);

        std::error_code ignored;
        fs::remove_all(scratch / "VirtualStore", ignored);
    }
}

}  // namespace
}  // namespace lux
