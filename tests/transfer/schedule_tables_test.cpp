/*
 * Checks ConvertScheduleTables, which reads hor_sai.txt from a folder and writes
 * LuxOrbita_hor.txt. The output holds seven default lines, then each non-empty input line with its
 * leading code replaced by a table number and spaces in the rest turned into '9'. A new table
 * opens whenever the code differs from the previous line's. The ScheduleCodeList passed in is
 * refilled with the code of each table, in order.
 */
#include "conversion_test_files.h"
#include "schedule_tables.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace lux {
namespace {

// List positions are 1-based, from 1 to Count().
std::vector<std::int16_t> CodesOf(const ScheduleCodeList& list) {
    std::vector<std::int16_t> codes;
    for (std::uint64_t position = 1; position <= list.Count(); ++position) codes.push_back(list.At(position));
    return codes;
}

// Code 5 comes back after 12, so a repeat that is not adjacent opens a new table and adds a second
// entry.
TEST(ConvertScheduleTables, TypicalFileByteForByte) {
    test::TempFolder folder;
    test::WriteBytes(folder / "hor_sai.txt", test::kHostScheduleFile);
    ScheduleCodeList list;
    EXPECT_EQ(ConvertScheduleTables(folder.path(), list), ConversionStatus::Converted);
    EXPECT_EQ(test::ReadBytes(folder / "LuxOrbita_hor.txt"), test::kConvertedScheduleFile);
    EXPECT_EQ(CodesOf(list), (std::vector<std::int16_t>{5, 12, 5}));
    EXPECT_EQ(test::ReadBytes(folder / "hor_sai.txt"), test::kHostScheduleFile) << "the host file is only read";
}

TEST(ConvertScheduleTables, NumbersTablesAndFillsTheList) {
    struct Case {
        std::string input;
        std::string tables;  // output after the seven default lines
        std::vector<std::int16_t> codes;
    };
    // Code 0 before any table gets number 00 and no entry, but after a table it opens one like any
    // other code. In the case with AB, blank and -1 codes, those lines all read as 0 and share
    // table 02 with entry 0. Spaces before or after a code do not change it, so 07, "7 " and " 7"
    // are one table.
    const Case cases[] = {
        {"", "", {}},
        {"05\r\n", "01\r\n", {5}},                                       // two characters: the number alone
        {"07a\r\n7 b\n 7c\r", "01a\r\n01b\r\n01c\r\n", {7}},              // 07, 7 and a space, a space and 7: one table
        {"00x y\r\n00z\r\n05w\r\n", "00x9y\r\n00z\r\n01w\r\n", {5}},      // code 0 first: number 00, no entry
        {"05a\r\n\r\n\r\n05b\r\n", "01a\r\n01b\r\n", {5}},                // empty lines change nothing
        // Codes that do not read as whole numbers count as 0.
        {"AB x\r\n05y\r\n", "009x\r\n01y\r\n", {5}},
        {"05a\r\nABb\r\n  c\r\n-1d\r\n05e\r\n", "01a\r\n02b\r\n02c\r\n02d\r\n03e\r\n", {5, 0, 5}},
        // One character: the code is that character, the line gives the table number alone.
        {"5\r\n05 a\r\n7\r\n", "01\r\n019a\r\n02\r\n", {5, 7}},
        {"x\r\n", "00\r\n", {}},
        {"05\xE9 \xE7\r\n", "01\xE9" "9\xE7\r\n", {5}},                      // 8-bit text is copied as it is
    };
    // One folder serves all cases, and each run overwrites both the input and the output.
    test::TempFolder folder;
    for (const Case& c : cases) {
        test::WriteBytes(folder / "hor_sai.txt", c.input);
        ScheduleCodeList list;
        EXPECT_EQ(ConvertScheduleTables(folder.path(), list), ConversionStatus::Converted);
        EXPECT_EQ(test::ReadBytes(folder / "LuxOrbita_hor.txt"), test::kDefaultScheduleLines + c.tables)
            << testing::PrintToString(c.input);
        EXPECT_EQ(CodesOf(list), c.codes) << testing::PrintToString(c.input);
    }
}

TEST(ConvertScheduleTables, NumbersPastTwoDigitsAndPastSixteenBits) {
    // Codes 1 and 2 alternate, so every line opens a table: 40000 tables, more than a
    // 16-bit counter holds. Numbering goes on in whole digits.
    constexpr int kTables = 40000;
    std::string input;
    // Odd lines get code 01 and even lines get 02.
    for (int i = 1; i <= kTables; ++i) input += (i % 2 ? "01" : "02") + std::string(" x\r\n");
    test::TempFolder folder;
    test::WriteBytes(folder / "hor_sai.txt", input);
    ScheduleCodeList list;
    ASSERT_EQ(ConvertScheduleTables(folder.path(), list), ConversionStatus::Converted);

    const std::string output = test::ReadBytes(folder / "LuxOrbita_hor.txt");
    const std::string tables = output.substr(test::kDefaultScheduleLines.size());
    EXPECT_EQ(output.substr(0, test::kDefaultScheduleLines.size()), test::kDefaultScheduleLines);
    EXPECT_EQ(tables.substr(0, 18), "019x\r\n029x\r\n039x\r\n");
    EXPECT_NE(tables.find("\r\n249x\r\n"), std::string::npos) << "table 24 beside the default table 24";
    EXPECT_NE(tables.find("\r\n999x\r\n1009x\r\n"), std::string::npos);
    // Tables 32767 and 32768 sit across the 16-bit limit, each number followed by the "9x" made
    // from " x".
    EXPECT_NE(tables.find("\r\n327679x\r\n327689x\r\n"), std::string::npos);
    EXPECT_TRUE(tables.ends_with("\r\n399999x\r\n400009x\r\n"));
    EXPECT_EQ(list.Count(), static_cast<std::uint64_t>(kTables));
    EXPECT_EQ(list.At(kTables), 2);
    EXPECT_EQ(list.FirstPosition(1), 1u);
    EXPECT_EQ(list.FirstPosition(2), 2u);
}

TEST(ConvertScheduleTables, MissingFileWritesNothingAndEmptiesTheList) {
    test::TempFolder folder;
    ScheduleCodeList list;
    // A leftover entry shows the list is emptied even when there is no input.
    list.Append(5);
    EXPECT_EQ(ConvertScheduleTables(folder.path(), list), ConversionStatus::NoInput);
    EXPECT_FALSE(std::filesystem::exists(folder / "LuxOrbita_hor.txt"));
    EXPECT_EQ(list.Count(), 0u);
}

TEST(ConvertScheduleTables, SecondRunDescribesOnlyTheNewFile) {
    test::TempFolder folder;
    ScheduleCodeList list;
    test::WriteBytes(folder / "hor_sai.txt", "05a\r\n06b\r\n07c\r\n");
    ConvertScheduleTables(folder.path(), list);
    test::WriteBytes(folder / "hor_sai.txt", "09a\r\n");
    ConvertScheduleTables(folder.path(), list);
    EXPECT_EQ(CodesOf(list), std::vector<std::int16_t>{9});
    // The second run replaces the list rather than adding to it, so code 5 from the first file has
    // no position.
    EXPECT_FALSE(list.FirstPosition(5));
}

}  // namespace
}  // namespace lux
