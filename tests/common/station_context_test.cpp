/*
 * Tests how a station's context is built from its pieces: the app directory, the settings file
 * name, the equipment argument and the port read from the settings file, then LoadStationSettings
 * putting all of them together. Errors and warnings are caught by a RecordingMessages, so each
 * case checks both the result and what the user would be shown.
 */
#include "station_context.h"
#include "support/recording_messages.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

// Comparing native() strings makes the separator kind count: "host/LuxOrbita" and the same path
// already ending in the preferred separator both give the folder followed by one preferred
// separator, never two.
TEST(StationContext, AppDirectoryEndsInExactlyOneSeparator) {
    const auto sep = std::filesystem::path::preferred_separator;
    const std::filesystem::path folder = std::filesystem::path("host") / "LuxOrbita";
    std::filesystem::path expected = folder;
    expected += sep;
    EXPECT_EQ(AppDirectoryOf(folder).native(), expected.native());
    EXPECT_EQ(AppDirectoryOf(expected).native(), expected.native());
}

// Numbers below ten are padded to two digits (7 gives "07"); 123 keeps all three.
TEST(StationContext, SettingsFileNameHasAtLeastTwoDigits) {
    EXPECT_EQ(SettingsFileNameFor(0), "Config00.ini");
    EXPECT_EQ(SettingsFileNameFor(7), "Config07.ini");
    EXPECT_EQ(SettingsFileNameFor(42), "Config42.ini");
    EXPECT_EQ(SettingsFileNameFor(123), "Config123.ini");
}

// Only field one of the argument counts, so "7 R" gives 7; it must be all digits in 0..255, so a
// leading zero passes but " 3" (empty field one), "-1", "3.5" and "256" are refused with the one
// message.
TEST(ParseEquipmentArgument, TakesFieldOneOrShowsTheMessage) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"7", 7},  {"7 R", 7},  {"0", 0},  {"200", 200},  {"255", 255},  {"07", 7},
        {"", std::nullopt},    {"abc", std::nullopt},  {" 3", std::nullopt},
        {"R", std::nullopt},   {"256", std::nullopt},  {"-1", std::nullopt},
        {"3.5", std::nullopt},
    };
    for (const auto& [argument, expected] : cases) {
        test::RecordingMessages messages;
        StationContext context;
        // 99 is set first so a refused argument can be seen to leave the number unchanged.
        context.EquipmentNumber = 99;
        const bool valid = ParseEquipmentArgument(argument, context, messages);
        EXPECT_EQ(valid, expected.has_value()) << '"' << argument << '"';
        if (expected) {
            EXPECT_EQ(context.EquipmentNumber, *expected);
            EXPECT_EQ(context.SettingsFileName, SettingsFileNameFor(static_cast<std::uint8_t>(*expected)));
            EXPECT_TRUE(messages.errors.empty());
        } else {
            EXPECT_EQ(context.EquipmentNumber, 99) << "the context is left unchanged";
            EXPECT_TRUE(context.SettingsFileName.empty());
            EXPECT_EQ(messages.errors, std::vector<std::string>{"Número do equipamento não informado!"});
        }
    }
}

// The same file is rewritten for each case: the key matches in any case, the value is field two of
// ':' ("Porta:4:9" gives 4), the last port line wins, and a port line whose value is not a port
// ("porta:x", "Porta:", "Porta", "Porta:256") gives 1. A leading space or a space before the colon
// makes the line not a port line.
TEST(StationSettings, ReadsThePortLineByLineLastOneWins) {
    test::TempFolder folder;
    const std::pair<std::string, int> cases[] = {
        {"", 0},
        {"Porta:3\r\n", 3},
        {"Porta:3\r\nPorta:5\r\n", 5},
        {"Porta:3\r\nporta:x\r\n", 1},
        {"Porta:\r\n", 1},
        {"Porta\r\n", 1},
        {"Porta:4:9\r\n", 4},
        {"PORTA: 6\r\n", 6},
        {"Porta:3\r\n Porta:7\r\n", 3},
        {"Porta:3\r\nPorta :7\r\n", 3},
        {"\r\n   \r\nOutra:9\r\nPorta:2\r\n\r\nx:1", 2},
        {"Porta:256\r\n", 1},
        {"Porta:12", 12},
    };
    for (const auto& [content, port] : cases) {
        test::WriteBytes(folder / "Config03.ini", content);
        EXPECT_EQ(ReadStationSettings(folder / "Config03.ini", 0), port) << testing::PrintToString(content);
    }
}

TEST(LoadStationSettings, BuildsTheContextFromFolderArgumentAndFile) {
    test::TempFolder folder;
    test::RecordingMessages messages;

    // With no settings file the context is still built, with port 0.
    std::optional<StationContext> context = LoadStationSettings(folder.path(), "3 R", messages);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->AppDirectory, AppDirectoryOf(folder.path()));
    EXPECT_EQ(context->EquipmentNumber, 3);
    EXPECT_EQ(context->SettingsFileName, "Config03.ini");
    EXPECT_EQ(context->PortNumber, 0) << "no settings file";

    test::WriteBytes(folder / "Config03.ini", "Porta:7\r\n");
    context = LoadStationSettings(folder.path(), "3", messages);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->PortNumber, 7);
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_TRUE(messages.warnings.empty());
}

// The folder staying empty shows that an invalid argument stops before the settings file is read
// or any file is made.
TEST(LoadStationSettings, InvalidNumberEndsBeforeAnyFileIsRead) {
    test::TempFolder folder;
    test::RecordingMessages messages;
    EXPECT_FALSE(LoadStationSettings(folder.path(), "", messages));
    EXPECT_EQ(messages.errors.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// An empty program folder gives the one kProgramFolderUnknownMessage error and no context.
TEST(LoadStationSettings, AnUnknownProgramFolderIsRefusedRatherThanTheDriveRoot) {
    test::RecordingMessages messages;
    EXPECT_FALSE(LoadStationSettings({}, "3 R", messages));
    EXPECT_EQ(messages.errors, std::vector<std::string>{std::string(kProgramFolderUnknownMessage)});
}

TEST(LoadStationSettings, UnreadableSettingsFileIsReported) {
    test::TempFolder folder;
    test::RecordingMessages messages;
    // A folder under the settings file's name cannot be read as a file: the context still comes
    // back with port 0, and the single warning names the file.
    std::filesystem::create_directory(folder / "Config04.ini");  // exists, but cannot be read as a file
    const std::optional<StationContext> context = LoadStationSettings(folder.path(), "4", messages);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->PortNumber, 0);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_NE(messages.warnings[0].find("Config04.ini"), std::string::npos);
}

}  // namespace
}  // namespace lux
