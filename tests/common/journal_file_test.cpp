#include "journal_file.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace lux {
namespace {

namespace fs = std::filesystem;

TEST(JournalFile, CreatesOrAppendsAtItsEndAndTellsTheSize) {
    test::TempFolder folder;
    {
        JournalFile file(folder / "log");
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Size(), 0u);
        EXPECT_EQ(file.LastByte(), std::nullopt);
        EXPECT_TRUE(file.Append("one\r\n"));
        EXPECT_EQ(file.Size(), 5u);
    }
    {
        JournalFile file(folder / "log");
        EXPECT_EQ(file.Size(), 5u);
        EXPECT_EQ(file.LastByte(), '\n');
        EXPECT_TRUE(file.Append("two\r\n"));
        // A reader, and a rename of the file while it is open, do not stop it.
        EXPECT_EQ(test::ReadBytes(folder / "log"), "one\r\ntwo\r\n");
        fs::rename(folder / "log", folder / "log.1");
        EXPECT_TRUE(file.Append("three\r\n"));
    }
    EXPECT_EQ(test::ReadBytes(folder / "log.1"), "one\r\ntwo\r\nthree\r\n");

    fs::create_directory(folder / "held");
    JournalFile onFolder(folder / "held");
    EXPECT_FALSE(onFolder.IsOpen());
    EXPECT_EQ(onFolder.Size(), std::nullopt);
    EXPECT_FALSE(onFolder.Append("x"));
    EXPECT_FALSE(onFolder.RenameTo("held.1"));
}

TEST(JournalFile, RenamesTheOpenFileInItsFolderOverTheOlderOne) {
    test::TempFolder folder;
    test::WriteBytes(folder / "log", "new\r\n");
    test::WriteBytes(folder / "log.1", "old\r\n");
    JournalFile file(folder / "log");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.RenameTo("log.1"));
    EXPECT_FALSE(fs::exists(folder / "log"));
    EXPECT_EQ(test::ReadBytes(folder / "log.1"), "new\r\n");
    // Still the same file, now under the other name.
    EXPECT_TRUE(file.Append("after\r\n"));
    EXPECT_EQ(test::ReadBytes(folder / "log.1"), "new\r\nafter\r\n");
}

// Links a user could plant where the journal goes, each tried as the journal's name or on
// the way to it. Links the platform cannot make here (Wine makes hard links, not symbolic
// ones) are left out, and the test says so.
TEST(JournalFile, NeverWritesThroughALink) {
    enum class Plant { HardLink, FileSymlink, DanglingSymlink, FolderSymlink };
    const struct {
        const char* name;
        Plant plant;
    } cases[] = {
        {"a hard link to another file", Plant::HardLink},
        {"a symbolic link to another file", Plant::FileSymlink},
        {"a symbolic link to a file not yet there", Plant::DanglingSymlink},
        {"the journal's folder a link to another folder", Plant::FolderSymlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const fs::path elsewhere = folder / "system";
        fs::create_directory(elsewhere);
        const fs::path precious = elsewhere / "precious.dat";
        test::WriteBytes(precious, "precious");
        fs::create_directory(folder / "LuxOrbita");
        fs::path journal = folder / "LuxOrbita" / "luxorbita.log";
        std::error_code error;
        switch (c.plant) {
        case Plant::HardLink: fs::create_hard_link(precious, journal, error); break;
        case Plant::FileSymlink: fs::create_symlink(precious, journal, error); break;
        case Plant::DanglingSymlink: fs::create_symlink(elsewhere / "made.dat", journal, error); break;
        case Plant::FolderSymlink:
            fs::create_directory_symlink(elsewhere, folder / "planted", error);
            journal = folder / "planted" / "luxorbita.log";
            break;
        }
        const fs::path planted = c.plant == Plant::FolderSymlink ? folder / "planted" : journal;
        if (error || (c.plant != Plant::HardLink && !fs::is_symlink(fs::symlink_status(planted)))) {
            std::cout << "[   NOTE   ] this platform made no " << c.name << ": not tried\n";
            continue;
        }
        {
            JournalFile file(journal);
            EXPECT_FALSE(file.IsOpen());
            EXPECT_FALSE(file.Append("forged\r\n"));
            EXPECT_FALSE(file.RenameTo("luxorbita.log.1"));
        }
        EXPECT_EQ(test::ReadBytes(precious), "precious");
        EXPECT_FALSE(fs::exists(elsewhere / "made.dat"));
        EXPECT_FALSE(fs::exists(elsewhere / "luxorbita.log")) << "a file made through the link";
        EXPECT_FALSE(fs::exists(elsewhere / "luxorbita.log.1"));
    }
}

#ifdef _WIN32
// A log viewer that keeps the journal open without delete sharing: lines still go in, the
// rename fails at once (nothing waits on the holder) and the file stays as it was.
TEST(JournalFile, ARenameRefusedByAHolderFailsAtOnce) {
    test::TempFolder folder;
    test::WriteBytes(folder / "log", "held\r\n");
    HANDLE viewer = CreateFileW((folder / "log").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
    {
        JournalFile file(folder / "log");
        ASSERT_TRUE(file.IsOpen());
        const ULONGLONG start = GetTickCount64();
        EXPECT_FALSE(file.RenameTo("log.1"));
        EXPECT_LT(GetTickCount64() - start, 500u);
        EXPECT_TRUE(file.Append("still\r\n"));
    }
    CloseHandle(viewer);
    EXPECT_EQ(test::ReadBytes(folder / "log"), "held\r\nstill\r\n");
    EXPECT_FALSE(fs::exists(folder / "log.1"));
}
#endif

}  // namespace
}  // namespace lux
