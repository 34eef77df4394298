/*
 * Checks how the host's siren list is converted: ConvertSirenTimes turns one day's packed times
 * into entries, and ConvertSirenList reads sir_sai.txt from a folder and writes LuxOrbita_sir.txt
 * with one line per day.
 */
#include "conversion_test_files.h"
#include "siren_list.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

// Each five-character group gives its first two and last two characters followed by 05, so
// "08:0012:00" splits into "08:00" and "12:00" and gives "080005120005"; the shorter last groups
// below fix the exact output for a trailing fragment.
TEST(ConvertSirenTimes, GroupsOfFiveGiveHoursMinutesAnd05) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"08:00", "080005"},
        {"08:0012:00", "080005120005"},
        {"08h00", "080005"},           // the third character is dropped whatever it is
        {"08:001", "0800051105"},      // a one-character last group overlaps itself
        {"08:0012", "080005121205"},
        {"08:0012:", "080005122:05"},
        {"08:0012:3", "08000512:305"},
    };
    for (const auto& [times, entries] : cases) EXPECT_EQ(ConvertSirenTimes(times), entries) << '"' << times << '"';
}

TEST(ConvertSirenList, TypicalFileByteForByte) {
    test::TempFolder folder;
    test::WriteBytes(folder / "sir_sai.txt", test::kHostSirenFile);
    EXPECT_EQ(ConvertSirenList(folder.path()), ConversionStatus::Converted);
    EXPECT_EQ(test::ReadBytes(folder / "LuxOrbita_sir.txt"), test::kConvertedSirenFile);
}

// Day digit d's entries go on the line that starts with twice d (2 gives 04, 6 gives 12), in file
// order, and a last line with no line ending is still read.
TEST(ConvertSirenList, AlwaysSevenDaysDaySevenFirst) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "00\r\n02\r\n04\r\n06\r\n08\r\n10\r\n12\r\n"},
        {"1\r\n7\r\n", "00\r\n02\r\n04\r\n06\r\n08\r\n10\r\n12\r\n"},  // a day digit alone appends nothing
        {"608:00\r\n207:00\r\n606:00\n", "00\r\n02\r\n04070005\r\n06\r\n08\r\n10\r\n12080005060005\r\n"},
        // Day digits 0, 8 and 9, empty lines and lines that do not start with a digit are passed over.
        {"008:00\r\n808:00\r\n\r\n 108:00\r\nx08:00\r\n-108:00\r\n309:15", "00\r\n02\r\n04\r\n06091505\r\n08\r\n10\r\n12\r\n"},
    };
    test::TempFolder folder;
    for (const auto& [input, output] : cases) {
        test::WriteBytes(folder / "sir_sai.txt", input);
        EXPECT_EQ(ConvertSirenList(folder.path()), ConversionStatus::Converted);
        EXPECT_EQ(test::ReadBytes(folder / "LuxOrbita_sir.txt"), output) << testing::PrintToString(input);
    }
}

TEST(ConvertSirenList, MissingFileWritesNothing) {
    test::TempFolder folder;
    EXPECT_EQ(ConvertSirenList(folder.path()), ConversionStatus::NoInput);
    EXPECT_FALSE(std::filesystem::exists(folder / "LuxOrbita_sir.txt"));
}

}  // namespace
}  // namespace lux
