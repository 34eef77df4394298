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

TEST(LineWriter, ReportsAFolderThatDoesNotExist) {
    test::TempFolder folder;
    EXPECT_FALSE(WriteLines(folder / "absent" / "out.txt", {"x"}));
}

}  // namespace
}  // namespace lux
