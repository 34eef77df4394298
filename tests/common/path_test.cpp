#include "file_system.h"
#include "path.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lux {
namespace {

Path P(std::string_view text) { return Path(Path::string_type(text.begin(), text.end())); }

// Paths are written here with the platform's separator in place of '|'.
Path Native(std::string text) {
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
    for (const auto& j : joins) EXPECT_EQ(Native(j.folder) / j.name, Native(j.joined)) << j.joined;

    const struct {
        const char* path;
        const char* folder;
    } folders[] = {
        {"|host|LuxOrbita|luxsend.exe", "|host|LuxOrbita"},
        {"|luxsend.exe", "|"},
        {"luxsend.exe", ""},
    };
    for (const auto& f : folders) EXPECT_EQ(Native(f.path).Folder(), Native(f.folder)) << f.path;
    EXPECT_EQ(Native("|a|Config07.ini").WithSuffix(".1a.tmp"), Native("|a|Config07.ini.1a.tmp"));
}

TEST(Path, TakesOverAStandardPathAsItIs) {
    const std::filesystem::path standard = std::filesystem::temp_directory_path() / "x.txt";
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
    EXPECT_EQ(KindOf(root / "absent" / "deeper"), FileKind::Missing);

    EXPECT_TRUE(RemoveFile(root / "file.txt"));
    EXPECT_EQ(KindOf(root / "file.txt"), FileKind::Missing);
    EXPECT_TRUE(RemoveFile(root / "absent")) << "nothing of that name is left";
    EXPECT_FALSE(RemoveFile(root / "folder"));
    EXPECT_EQ(KindOf(root / "folder"), FileKind::Folder);
}

TEST(FileSystem, AFileOfOurOwnReplacesALeftoverButNeverAFolder) {
    test::TempFolder folder;
    const Path root(folder.path());
    test::WriteBytes(folder / "own.tmp", "someone else's leftover");
    {
        OutputFile file(root / "own.tmp", FileCreation::OwnNew);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.Write("ours", 4));
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(test::ReadBytes(folder / "own.tmp"), "ours");

    std::filesystem::create_directory(folder / "dir.tmp");
    EXPECT_FALSE(OutputFile(root / "dir.tmp", FileCreation::OwnNew).IsOpen());
    EXPECT_FALSE(InputFile(root / "dir.tmp").IsOpen()) << "a folder is not read as a file";
    EXPECT_FALSE(InputFile(root / "absent").IsOpen());
}

}  // namespace
}  // namespace lux
