/*
 * Tests the Path type (joining, taking the folder, adding a suffix) and the file helpers built on
 * it. KindOf, RemoveFile, OutputFile, InputFile, RemoveFileFreeingName and MoveFileOver are run in
 * real temporary folders, including one whose file paths pass 260 characters. On Windows,
 * LongPathForm is also checked.
 */
#include "file_replacement.h"
#include "file_system.h"
#include "path.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include "long_path.h"
#endif

namespace lux {
namespace {

// Each char is copied into the platform's string type one by one, so the text is meant to be plain
// ASCII.
Path P(std::string_view text) { return Path(Path::string_type(text.begin(), text.end())); }

// Paths are written here with the platform's separator in place of '|'.
Path Native(std::string text) {
    // '|' stands in for the separator, so the same cases hold where it is a backslash and where it
    // is a slash.
    for (char& c : text) {
        if (c == '|') c = static_cast<char>(kPathSeparator);
    }
    return P(text);
}

TEST(Path, JoinsANameBehindOneSeparatorAndTakesTheFolderBack) {
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } joins[] = {
        {"|host|LuxOrbita", "Config07.ini", "|host|LuxOrbita|Config07.ini"},
        {"|host|LuxOrbita|", "Config07.ini", "|host|LuxOrbita|Config07.ini"},
        {"", "x.txt", "x.txt"},
    };
    // A separator already ending the folder is not doubled, and an empty folder leaves the name as
    // it is.
    for (const auto& j : joins) EXPECT_EQ(Native(j.folder) / j.name, Native(j.joined)) << j.joined;

    const struct {
        const char* path;
        const char* folder;
    } folders[] = {
        {"|host|LuxOrbita|luxsend.exe", "|host|LuxOrbita"},
        {"|luxsend.exe", "|"},
        {"luxsend.exe", ""},
    };
    // A name directly under the root keeps the root separator as its folder, and a bare name has
    // an empty folder.
    for (const auto& f : folders) EXPECT_EQ(Native(f.path).Folder(), Native(f.folder)) << f.path;
    // The suffix is appended to the whole name; the ".ini" is kept, not replaced.
    EXPECT_EQ(Native("|a|Config07.ini").WithSuffix(".1a.tmp"), Native("|a|Config07.ini.1a.tmp"));
}

TEST(Path, TakesOverAStandardPathAsItIs) {
    const std::filesystem::path standard = std::filesystem::temp_directory_path() / "x.txt";
    // A standard path keeps its exact native string when it becomes a Path.
    EXPECT_EQ(Path(standard).native(), standard.native());
}

TEST(FileSystem, TellsWhatANameIsAndRemovesFilesOnly) {
    test::TempFolder folder;
    test::WriteBytes(folder / "file.txt", "x");
    std::filesystem::create_directory(folder / "folder");
    const Path root(folder.path());

    EXPECT_EQ(KindOf(root / "file.txt"), FileKind::File);
    EXPECT_EQ(KindOf(root / "folder"), FileKind::Folder);
    EXPECT_EQ(KindOf(root / "absent"), FileKind::Missing);
    // A name under a missing folder is also reported as Missing, not as an error.
    EXPECT_EQ(KindOf(root / "absent" / "deeper"), FileKind::Missing);

    EXPECT_TRUE(RemoveFile(root / "file.txt"));
    EXPECT_EQ(KindOf(root / "file.txt"), FileKind::Missing);
    EXPECT_TRUE(RemoveFile(root / "absent")) << "nothing of that name is left";
    // A folder is neither removed nor changed by RemoveFile.
    EXPECT_FALSE(RemoveFile(root / "folder"));
    EXPECT_EQ(KindOf(root / "folder"), FileKind::Folder);
}

TEST(FileSystem, AFileOfOurOwnReplacesALeftoverButNeverAFolder) {
    test::TempFolder folder;
    const Path root(folder.path());
    // Leftover content longer than ours. The check after the write shows only the 4 new bytes,
    // with no tail of the old file.
    test::WriteBytes(folder / "own.tmp", "someone else's leftover");
    {
        OutputFile file(root / "own.tmp", FileCreation::OwnNew);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.Write("ours", 4));
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(test::ReadBytes(folder / "own.tmp"), "ours");

    std::filesystem::create_directory(folder / "dir.tmp");
    // A folder under the name is refused both for writing and for reading.
    EXPECT_FALSE(OutputFile(root / "dir.tmp", FileCreation::OwnNew).IsOpen());
    EXPECT_FALSE(InputFile(root / "dir.tmp").IsOpen()) << "a folder is not read as a file";
    EXPECT_FALSE(InputFile(root / "absent").IsOpen());
}

TEST(FileSystem, RemovingAFileFreeingItsNameLeavesNothingOfItAndNoFolderIsRemoved) {
    test::TempFolder folder;
    const Path root(folder.path());
    test::WriteBytes(folder / "bat_sai.txt", "old punches\r\n");
    std::filesystem::create_directory(folder / "dir.txt");

    EXPECT_TRUE(RemoveFileFreeingName(root / "bat_sai.txt"));
    EXPECT_TRUE(RemoveFileFreeingName(root / "absent"));
    EXPECT_FALSE(RemoveFileFreeingName(root / "dir.txt"));
    std::vector<std::string> left;
    // Listing the whole folder afterwards would catch any entry the removal left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"dir.txt"}) << "the file went under its second name as well";
}

TEST(FileSystem, FilesInAFolderNearTheLongestPathAreWrittenReplacedAndRemoved) {
    // A host folder whose path is just short enough for Windows to make, with our longer
    // temporary names in it: every path to a file passes MAX_PATH (260) characters.
    test::TempFolder scratch;
    std::filesystem::path deep = scratch.path();
    while (deep.native().size() < 238) deep /= "pasta";
    std::filesystem::create_directories(deep);
    const Path folder(deep);
    const Path file = folder / "Config07.ini";
    const Path beside = file.WithSuffix(".1a2b3c4d.tmp");
    // With 238 + 1 separator + 12 for "Config07.ini" + 13 for ".1a2b3c4d.tmp", the temporary name
    // is at least 264 characters.
    ASSERT_GE(beside.native().size(), 260u);
    // Both contents are exactly 7 bytes. The second round moves onto the file made by the first,
    // so MoveFileOver must replace an existing file.
    for (const char* content : {"Porta:4", "Porta:5"}) {
        {
            OutputFile out(beside, FileCreation::OwnNew);
            ASSERT_TRUE(out.IsOpen());
            EXPECT_TRUE(out.Write(content, 7));
            EXPECT_TRUE(out.Close());
        }
        EXPECT_TRUE(MoveFileOver(beside, file));
        EXPECT_EQ(KindOf(beside), FileKind::Missing);
        InputFile in(file);
        // The buffer is zeroed and longer than the 7 bytes read, so std::string(bytes) stops right
        // after them.
        char bytes[16] = {};
        ASSERT_TRUE(in.IsOpen());
        EXPECT_EQ(in.Read(bytes, sizeof bytes), 7u);
        EXPECT_EQ(std::string(bytes), content);
    }
    EXPECT_TRUE(RemoveFileFreeingName(file));
    EXPECT_EQ(KindOf(file), FileKind::Missing);
}

#ifdef _WIN32
TEST(LongPathForm, IsThePlainPathBelowTheLimitAndTheLiteralFormAtIt) {
    // 260 characters of tail put every case but the first at or over the limit.
    const std::wstring tail(260, L'x');
    struct Case {
        std::wstring path, expected;
    };
    const Case cases[] = {
        {L"C:\\Velorin\\LuxOrbita\\bat_sai.txt", L"C:\\Velorin\\LuxOrbita\\bat_sai.txt"},
        {L"C:\\" + tail, L"\\\\?\\C:\\" + tail},
        {L"c:/Velorin/" + tail, L"\\\\?\\c:\\Velorin\\" + tail},
        {L"\\\\servidor\\sistema\\" + tail, L"\\\\?\\UNC\\servidor\\sistema\\" + tail},
        {L"\\\\?\\C:\\" + tail, L"\\\\?\\C:\\" + tail},
        {L"Velorin\\" + tail, L"Velorin\\" + tail},
    };
    // The loop runs by index so that a failure names its case.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(LongPathForm(Path(cases[i].path)), cases[i].expected) << "case " << i;
    }
}
#endif

}  // namespace
}  // namespace lux
