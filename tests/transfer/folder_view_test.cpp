// Whether the device program sees the folder as luxsend does, from what luxsend observes, and
// where a virtualized program's writes to a file go.
#include "folder_view.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

// Across these rows, the views match when luxsend is not virtualized, or the device program is
// virtualized too, or the user may write and no copies exist. For example, {true, NotVirtualized,
// true, true} differs because copies exist.
TEST(SameFolderView, DiffersOnlyWhenOnlyLuxsendIsVirtualizedAndSomethingOfTheRunIsRedirected) {
    using D = DeviceProgramView;
    struct Case {
        bool luxsendVirtualized;
        DeviceProgramView device;
        bool userMayWrite;
        bool virtualStoreCopies;
        bool same;
    };
    const Case cases[] = {
        // luxsend not virtualized: it and every device program see the real folder
        {false, D::NotVirtualized, false, false, true},
        {false, D::AsksForAdministrator, false, true, true},
        {false, D::Virtualized, false, true, true},
        // both virtualized alike: both see the same merged view
        {true, D::Virtualized, false, true, true},
        {true, D::Virtualized, true, false, true},
        // only luxsend virtualized: same only where nothing is redirected
        {true, D::NotVirtualized, true, false, true},
        {true, D::NotVirtualized, false, false, false},
        {true, D::NotVirtualized, true, true, false},
        {true, D::NotVirtualized, false, true, false},
        {true, D::AsksForAdministrator, true, false, true},
        {true, D::AsksForAdministrator, false, false, false},
        {true, D::AsksForAdministrator, true, true, false},
    };
    for (const Case& c : cases) {
        // FolderViewFacts is built in the order luxsend virtualized, device view, may write,
        // copies.
        const FolderViewFacts facts{c.luxsendVirtualized, c.device, c.userMayWrite, c.virtualStoreCopies};
        EXPECT_EQ(SameFolderView(facts), c.same)
            << "luxsend virtualized " << c.luxsendVirtualized << ", device " << static_cast<int>(c.device)
            << ", may write " << c.userMayWrite << ", copies " << c.virtualStoreCopies;
    }
}

TEST(VirtualStoreCopyPath, IsThePathAfterTheDriveUnderTheStoreAndNothingWithoutADrive) {
    // Widens the ASCII test text one character at a time, so the same literals work whether
    // Path::string_type is narrow or wide.
    const auto path = [](const char* text) {
        std::string bytes(text);
        return Path(Path::string_type(bytes.begin(), bytes.end()));
    };
    // A store path ending in a separator. The second case shows that this separator is not kept
    // before a path beginning with "/".
    const Path store = path("C:\\Users\\ana\\AppData\\Local\\VirtualStore\\");
    struct Case {
        const char* file;
        const char* copy;  // nullptr: none
    };
    // Only a drive letter followed by a separator yields a copy: the remainder goes under the
    // store with its separators as given. A UNC share, a drive-relative "C:config.ini" and a
    // relative path yield none.
    const Case cases[] = {
        {"C:\\Program Files (x86)\\Velorin\\LuxOrbita\\config.ini",
         "C:\\Users\\ana\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velorin\\LuxOrbita\\config.ini"},
        {"d:/Sistemas/LuxOrbita/bat_sai.txt", "C:\\Users\\ana\\AppData\\Local\\VirtualStore/Sistemas/LuxOrbita/bat_sai.txt"},
        {"\\\\servidor\\Velorin\\LuxOrbita\\config.ini", nullptr},
        {"C:config.ini", nullptr},
        {"LuxOrbita\\config.ini", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::optional<Path> copy = VirtualStoreCopyPath(path(c.file), store);
        ASSERT_EQ(copy.has_value(), c.copy != nullptr);
        if (c.copy) {
            EXPECT_EQ(*copy, path(c.copy));
        }
    }
    // An empty store path means no copy path can be formed, even for a drive-rooted file.
    EXPECT_FALSE(VirtualStoreCopyPath(path("C:\\x\\config.ini"), Path())) << "no VirtualStore known";
}

TEST(SharedRunLockFileName, IsOneNamePerFolderAsTheFileSystemComparesIt) {
    // Same widening as in the test above, feeding SharedRunLockFileName.
    const auto name = [](const char* text) {
        std::string bytes(text);
        return SharedRunLockFileName(Path(Path::string_type(bytes.begin(), bytes.end())));
    };
    const std::string lock = name("C:\\Program Files (x86)\\Velorin\\LuxOrbita\\");
    // Case, slash direction and trailing separators do not change the name, as the Windows file
    // system treats these as one folder.
    for (const char* same : {"C:\\Program Files (x86)\\Velorin\\LuxOrbita", "c:/program files (x86)/VELORIN/luxorbita/",
                             "C:\\Program Files (x86)\\Velorin\\LuxOrbita\\\\"}) {
        EXPECT_EQ(name(same), lock) << same;
    }
    // A different parent, drive or folder name, or a separator replaced by an underscore, must
    // give another name.
    for (const char* other : {"C:\\Program Files\\Velorin\\LuxOrbita", "D:\\Program Files (x86)\\Velorin\\LuxOrbita",
                              "C:\\Program Files (x86)\\Velorin2\\LuxOrbita", "C:\\Program Files (x86)\\Velorin_LuxOrbita"}) {
        EXPECT_NE(name(other), lock) << other;
    }
    // Checks only the shape: the same length as the template string, and no character outside that
    // template's character set.
    EXPECT_EQ(lock.size(), std::string("luxsend-0123456789abcdef.lock").size());
    EXPECT_EQ(lock.find_first_not_of("luxsend-0123456789abcdef.lock"), std::string::npos) << lock;
}

}  // namespace
}  // namespace lux
