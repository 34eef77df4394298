#include "conversion_test_files.h"
#include "employee_list.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

ScheduleCodeList ListOf(std::initializer_list<std::int16_t> codes) {
    ScheduleCodeList list;
    for (const std::int16_t code : codes) list.Append(code);
    return list;
}

TEST(LookupScheduleIndex, FirstPositionInThreeDigitsOr024) {
    const ScheduleCodeList list = ListOf({5, 12, 5, 0});
    EXPECT_EQ(LookupScheduleIndex(list, 5), "001") << "the lowest position wins";
    EXPECT_EQ(LookupScheduleIndex(list, 12), "002");
    EXPECT_EQ(LookupScheduleIndex(list, 0), "004");
    EXPECT_EQ(LookupScheduleIndex(list, 7), "024");
    EXPECT_EQ(LookupScheduleIndex(ScheduleCodeList{}, 5), "024");

    ScheduleCodeList longList;
    for (int i = 0; i < 1200; ++i) longList.Append(static_cast<std::int16_t>(i % 2 ? 40 : i < 1000 ? 1 : 2));
    EXPECT_EQ(LookupScheduleIndex(longList, 40), "002");
    EXPECT_EQ(LookupScheduleIndex(longList, 2), "1001") << "a position from 1000 on takes four digits";
}

TEST(ConvertEmployeeList, TypicalFileByteForByte) {
    test::TempFolder folder;
    test::WriteBytes(folder / "fun_sai.txt", test::kHostEmployeeFile);
    EXPECT_EQ(ConvertEmployeeList(folder.path(), ListOf({5, 12, 5})), ConversionStatus::Converted);
    EXPECT_EQ(test::ReadBytes(folder / "LuxOrbita_fun.txt"), test::kConvertedEmployeeFile);
}

TEST(ConvertEmployeeList, CodeColumnsAndShortLines) {
    // The list holds 99 at position 4 and 0 at position 5, so a code that counts as 0
    // shows that it was looked up as 0.
    const ScheduleCodeList list = ListOf({5, 12, 5, 99, 0});
    const std::pair<std::string, std::string> cases[] = {
        {"ABCDEFGHIJ000001234599 ", "0000012345004"},   // 99 and a space is not the reserved 999
        {"ABCDEFGHIJ0000012345 99", "0000012345004"},
        {"ABCDEFGHIJ0000012345998XYZ", "0000012345255"},
        {"ABCDEFGHIJ00000123455", "0000012345001"},     // 21 characters: the code is the last one
        {"ABCDEFGHIJ000001234512", "0000012345002"},    // 22 characters: the last two
        {"ABCDEFGHIJ00000123457 ", "0000012345024"},    // a code the list does not hold
        // No rule from the host for these: a code that does not read as a whole number,
        // or no code columns at all, counts as 0.
        {"ABCDEFGHIJ0000012345abc", "0000012345005"},
        {"ABCDEFGHIJ0000012345-5 ", "0000012345005"},
        {"ABCDEFGHIJ0000012345   ", "0000012345005"},
        {"ABCDEFGHIJ0000012345", "0000012345005"},      // 20 characters
        {"ABCDEFGHIJKLMNO", "FGHIJKLMNO005"},           // the last ten of its first twenty
        {"ABCDE", "ABCDE005"},
        {"", "005"},
    };
    test::TempFolder folder;
    for (const auto& [line, converted] : cases) {
        test::WriteBytes(folder / "fun_sai.txt", line + "\r\n");
        EXPECT_EQ(ConvertEmployeeList(folder.path(), list), ConversionStatus::Converted);
        EXPECT_EQ(test::ReadBytes(folder / "LuxOrbita_fun.txt"), converted + "\r\n") << '"' << line << '"';
    }
}

TEST(ConvertEmployeeList, EveryCodeIs024WithoutTables) {
    test::TempFolder folder;
    test::WriteBytes(folder / "fun_sai.txt", test::kHostEmployeeFile);
    ConvertEmployeeList(folder.path(), ScheduleCodeList{});
    EXPECT_EQ(test::ReadBytes(folder / "LuxOrbita_fun.txt"),
              "0000012345024\r\n0000012346024\r\n0000012347024\r\n0000012348255\r\n0000012349024\r\n0000012350024\r\n");
}

TEST(ConvertEmployeeList, EmptyFileGivesEmptyFileMissingFileNone) {
    test::TempFolder folder;
    EXPECT_EQ(ConvertEmployeeList(folder.path(), ScheduleCodeList{}), ConversionStatus::NoInput);
    EXPECT_FALSE(std::filesystem::exists(folder / "LuxOrbita_fun.txt"));

    test::WriteBytes(folder / "fun_sai.txt", "");
    EXPECT_EQ(ConvertEmployeeList(folder.path(), ScheduleCodeList{}), ConversionStatus::Converted);
    EXPECT_EQ(test::ReadBytes(folder / "LuxOrbita_fun.txt"), "");
}

}  // namespace
}  // namespace lux
