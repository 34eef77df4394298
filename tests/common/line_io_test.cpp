#include "line_io.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace lux {
namespace {

std::vector<std::string> ReadAll(const std::filesystem::path& file) {
    LineReader reader(file);
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line)) lines.push_back(line);
    EXPECT_FALSE(reader.Failed());
    return lines;
}

TEST(LineReader, ReadsEveryKindOfLineEnd) {
    test::TempFolder folder;
    using Lines = std::vector<std::string>;
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
        {"\xE1\xE7\x80 x\r\n", {"\xE1\xE7\x80 x"}},  // 8-bit text stays as it is
    };
    for (const auto& [bytes, expected] : cases) {
        test::WriteBytes(folder / "in.txt", bytes);
        EXPECT_EQ(ReadAll(folder / "in.txt"), expected) << testing::PrintToString(bytes);
    }
}

TEST(LineReader, FindsLineEndsAcrossItsBuffer) {
    // CR at the very end of one read and LF at the start of the next is still one line end.
    test::TempFolder folder;
    std::string bytes(64 * 1024 - 1, 'x');
    bytes += "\r\nyz\r\n";
    test::WriteBytes(folder / "in.txt", bytes);
    const std::vector<std::string> lines = ReadAll(folder / "in.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 64u * 1024 - 1);
    EXPECT_EQ(lines[1], "yz");
}

TEST(LineReader, ALineLongerThanItsCapMakesTheFileUnreadable) {
    // A line without an end, as a broken export or a file that is not text gives: refused
    // once it passes 1 MiB, whatever follows, so memory stays flat.
    test::TempFolder folder;
    const std::pair<std::size_t, bool> cases[] = {{kMaxLineBytes, true}, {kMaxLineBytes + 1, false}};
    for (const auto& [length, readable] : cases) {
        SCOPED_TRACE(length);
        test::WriteBytes(folder / "in.txt", "first\r\n" + std::string(length, 'x') + "\r\nlast\r\n");
        LineReader reader(folder / "in.txt");
        std::string line;
        ASSERT_TRUE(reader.Next(line));
        EXPECT_EQ(reader.Next(line), readable);
        EXPECT_EQ(reader.Failed(), !readable);
        if (readable) {
            EXPECT_EQ(line.size(), length);
        }
        EXPECT_EQ(reader.Next(line) && line == "last", readable);
    }
}

TEST(LineReader, MissingFileIsNotOpen) {
    test::TempFolder folder;
    LineReader reader(folder / "absent.txt");
    EXPECT_FALSE(reader.IsOpen());
    std::string line;
    EXPECT_FALSE(reader.Next(line));
}

bool WriteLines(const std::filesystem::path& file, std::initializer_list<std::string_view> lines) {
    LineWriter writer(file);
    if (!writer.IsOpen()) return false;
    for (const std::string_view line : lines) writer.Write(line);
    return writer.Close();
}

TEST(LineWriter, WritesCrLfAndReplacesEarlierContent) {
    test::TempFolder folder;
    test::WriteBytes(folder / "out.txt", "a much longer earlier content\n\n\n");
    ASSERT_TRUE(WriteLines(folder / "out.txt", {"one", "", "\xE9"}));
    EXPECT_EQ(test::ReadBytes(folder / "out.txt"), "one\r\n\r\n\xE9\r\n");
}

TEST(LineWriter, WritesALongLineWholeAmongShortOnes) {
    test::TempFolder folder;
    const std::string longLine(200 * 1024, 'y');
    ASSERT_TRUE(WriteLines(folder / "out.txt", {"a", longLine, "b"}));
    EXPECT_EQ(test::ReadBytes(folder / "out.txt"), "a\r\n" + longLine + "\r\nb\r\n");
}

TEST(LineWriter, AnOwnNewFileNeverWritesIntoAFileFoundThere) {
    // A file left under the name, which another user may still reach through a link of
    // their own: the new content goes into a new file, and theirs keeps its bytes.
    test::TempFolder folder;
    test::WriteBytes(folder / "out.txt", "someone else's\r\n");
    std::filesystem::create_hard_link(folder / "out.txt", folder / "theirs.txt");
    LineWriter writer(folder / "out.txt", FileCreation::OwnNew);
    ASSERT_TRUE(writer.IsOpen());
    writer.Write("ours");
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(test::ReadBytes(folder / "out.txt"), "ours\r\n");
    EXPECT_EQ(test::ReadBytes(folder / "theirs.txt"), "someone else's\r\n");

    // A folder under the name stays, and nothing is written.
    std::filesystem::create_directory(folder / "dir.txt");
    EXPECT_FALSE(LineWriter(folder / "dir.txt", FileCreation::OwnNew).IsOpen());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dir.txt"));
}

TEST(LineWriter, ReportsAFolderThatDoesNotExist) {
    test::TempFolder folder;
    EXPECT_FALSE(WriteLines(folder / "absent" / "out.txt", {"x"}));
}

}  // namespace
}  // namespace lux
