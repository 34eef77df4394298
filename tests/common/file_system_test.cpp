/*
 * Tests MakeFolder, LastWriteTime, RenameFile, FileNamesIn and ClaimedFile against a fresh
 * temporary folder from the test support. Each test lays out files with WriteBytes, calls the
 * function under test, and checks both its return value and what is left on disk afterwards.
 */
#include "file_system.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace lux {
namespace {

namespace fs = std::filesystem;

TEST(MakeFolder, MakesOrFindsAFolderAndNothingElse) {
    test::TempFolder folder;
    test::WriteBytes(folder / "file", "x");
    // The cases run in order against one folder. The second "new" therefore finds the folder the
    // first one made and still counts as made. A file under the name, or a missing parent, gives
    // false, so parents are not created.
    const struct {
        std::string name;
        bool made;
    } cases[] = {
        {"new", true},
        {"new", true},  // already there
        {"file", false},
        {"absent/inner", false},  // its parent is missing
    };
    for (const auto& [name, made] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MakeFolder(folder / name), made);
    }
    EXPECT_TRUE(fs::is_directory(folder / "new"));
    // The file named "file" keeps its byte: the failed MakeFolder did not replace it.
    EXPECT_EQ(test::ReadBytes(folder / "file"), "x");
}

TEST(LastWriteTime, IsThePcsLocalTimeOfTheLastWrite) {
    test::TempFolder folder;
    // The write is bracketed by two clock readings, so the file's time must fall between them,
    // allowing a minute either side.
    const LocalTime before = NowLocal();
    test::WriteBytes(folder / "bat_sai.txt", "0001 02032026 0705\r\n");
    const LocalTime after = NowLocal();
    const std::optional<LocalTime> written = LastWriteTime(folder / "bat_sai.txt");
    ASSERT_TRUE(written.has_value());
    // File times and the clock may round differently: within a minute of the write.
    EXPECT_GE(MinutesSinceEpoch(*written), MinutesSinceEpoch(before) - 1);
    EXPECT_LE(MinutesSinceEpoch(*written), MinutesSinceEpoch(after) + 1);

    // A missing name and a folder both give no time, not an error.
    EXPECT_EQ(LastWriteTime(folder / "absent.txt"), std::nullopt);
    EXPECT_EQ(LastWriteTime(folder.path()), std::nullopt) << "a folder is not a file";
}

}  // namespace
}  // namespace lux

namespace lux {
namespace {

TEST(RenameFile, RenamesAFileButNeverOverAnother) {
    test::TempFolder folder;
    test::WriteBytes(folder / "bat_sai.txt", "punches");
    test::WriteBytes(folder / "taken", "someone else's");
    fs::create_directory(folder / "folder");
    // The cases run in order. The three refusals leave bat_sai.txt where it was, so the last case
    // can still rename it. A folder is refused even when the new name is free.
    const struct {
        std::string from;
        std::string to;
        bool renamed;
    } cases[] = {
        {"bat_sai.txt", "taken", false},
        {"folder", "moved", false},
        {"absent", "moved", false},
        {"bat_sai.txt", "moved", true},
    };
    for (const auto& [from, to, renamed] : cases) {
        SCOPED_TRACE(from + " -> " + to);
        EXPECT_EQ(RenameFile(folder / from, folder / to), renamed);
    }
    EXPECT_EQ(test::ReadBytes(folder / "taken"), "someone else's");
    EXPECT_EQ(test::ReadBytes(folder / "moved"), "punches");
    EXPECT_FALSE(fs::exists(folder / "bat_sai.txt"));
    EXPECT_TRUE(fs::is_directory(folder / "folder"));
}

TEST(FileNamesIn, FindsTheFilesOfAPatternOnly) {
    test::TempFolder folder;
    // Only exact, case-sensitive matches count. "bat_sai.txt.old" is left out because its prefix
    // and suffix would overlap, and the ".tmp" name does not end in the suffix. The folder under a
    // matching name is left out too.
    for (const char* name : {"bat_sai.txt.1a2b.old", "bat_sai.txt.x.old", "bat_sai.txt.old", "bat_sai.txt",
                             "bat_sai.txt.1a2b.old.tmp", "xbat_sai.txt.1a2b.old", "Bat_sai.txt.1a2b.old"}) {
        test::WriteBytes(folder / name, "x");
    }
    fs::create_directory(folder / "bat_sai.txt.folder.old");
    std::vector<std::string> names = FileNamesIn(folder.path(), "bat_sai.txt.", ".old");
    // Sorted first, because the order of a folder listing is not fixed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bat_sai.txt.1a2b.old", "bat_sai.txt.x.old"}));
    // A missing folder gives an empty list rather than a failure.
    EXPECT_EQ(FileNamesIn(folder / "absent", "bat_sai.txt.", ".old"), std::vector<std::string>{});
}

TEST(ClaimedFile, ReadsAFileAndRemovesIt) {
    // Read-only or not, the file that was read is the one removed.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        test::TempFolder folder;
        // 100000 bytes is far more than one 4096-byte block, so Read is called many times.
        const std::string bytes(100'000, 'p');
        test::WriteBytes(folder / "bat_sai.txt.1.old", bytes);
        if (readOnly) fs::permissions(folder / "bat_sai.txt.1.old", fs::perms::owner_read);
        {
            ClaimedFile file(folder / "bat_sai.txt.1.old");
            ASSERT_TRUE(file.IsOpen());
            std::string read;
            char block[4096];
            // The loop stops on either a failed read (nullopt) or a read of zero bytes at the end.
            for (std::optional<std::size_t> got; (got = file.Read(block, sizeof block)) && *got > 0;) read.append(block, *got);
            EXPECT_EQ(read, bytes);
            EXPECT_TRUE(file.Remove());
        }
        // Removal has taken effect by the time the ClaimedFile is destroyed.
        EXPECT_FALSE(fs::exists(folder / "bat_sai.txt.1.old"));
    }
    test::TempFolder folder;
    fs::create_directory(folder / "a folder");
    // Neither a folder nor a missing name can be claimed.
    EXPECT_FALSE(ClaimedFile(folder / "a folder").IsOpen());
    EXPECT_FALSE(ClaimedFile(folder / "absent").IsOpen());
}

}  // namespace
}  // namespace lux
