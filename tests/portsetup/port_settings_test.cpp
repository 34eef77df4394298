/*
 * Tests that saving a station's port rewrites the settings file for its equipment number with one
 * "Porta:" line holding the text exactly as typed. They also check that text that is not a port is
 * refused with a warning and the file left untouched, that a file that cannot be replaced is
 * reported and kept, and that the stored value is what the station settings loader reads back.
 * Each test builds a StationContext for a scratch folder with ClockIn and passes recording message
 * and event sinks to SavePortSettings. It then inspects the folder's files, the recorded messages
 * and the PortStored event details.
 */
#include "port_settings.h"
#include "support/recording_events.h"
#include "support/recording_messages.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

// Builds the context SavePortSettings needs. The file name comes from the equipment number, and
// the tests expect equipment 7 to write Config07.ini and equipment 123 to write Config123.ini.
StationContext ClockIn(const test::TempFolder& folder, std::uint8_t equipment) {
    StationContext context;
    context.AppDirectory = AppDirectoryOf(folder.path());
    context.EquipmentNumber = equipment;
    context.SettingsFileName = SettingsFileNameFor(equipment);
    return context;
}

// Lists the folder's entries by bare name, unsorted. The tests compare against a single name, so
// order never matters, and a leftover temporary file would show up as a second entry.
std::vector<std::string> FileNames(const test::TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(SavePortSettings, WritesTheTextExactlyAsTypedReplacingTheWholeFile) {
    // Leading spaces and zeros are kept as typed: " 5" is stored as "Porta: 5" and "05" as
    // "Porta:05". The text is checked but never normalized, and the event detail repeats it
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"5", "Porta:5\r\n"}, {" 5", "Porta: 5\r\n"}, {"05", "Porta:05\r\n"}, {"99", "Porta:99\r\n"},
    };
    for (const auto& [typed, expected] : cases) {
        test::TempFolder folder;
        // The old file has a second line, but each expected text has only the Porta line, so the
        // whole file is replaced rather than one line edited.
        test::WriteBytes(folder / "Config07.ini", "Porta:3\r\nOutra:1\r\n");
        test::RecordingMessages messages;
    test::RecordingEvents events;
        EXPECT_EQ(SavePortSettings(ClockIn(folder, 7), typed, messages, events), PortSaveResult::Saved);
        EXPECT_EQ(test::ReadBytes(folder / "Config07.ini"), expected) << '"' << typed << '"';
        EXPECT_TRUE(messages.errors.empty() && messages.warnings.empty());
        EXPECT_EQ(FileNames(folder), std::vector<std::string>{"Config07.ini"}) << "a new file was left";
        EXPECT_EQ(events.Details(RunEvent::PortStored),
                  std::vector<std::string>{"Config07.ini: Porta:" + std::string(typed)});
    }
}

TEST(SavePortSettings, RejectsWhatIsNotAPortAndLeavesTheFileAlone) {
    // Empty, blank, letters, trailing letters, a sign and a decimal are all refused. " 5" passes
    // above, so a leading space before digits is accepted while blanks alone are not.
    for (const char* typed : {"", "  ", "a", "7a", "-1", "1.5"}) {
        test::TempFolder folder;
        test::WriteBytes(folder / "Config07.ini", "Porta:3\r\n");
        test::RecordingMessages messages;
    test::RecordingEvents events;
        EXPECT_EQ(SavePortSettings(ClockIn(folder, 7), typed, messages, events), PortSaveResult::Rejected);
        EXPECT_EQ(messages.warnings, std::vector<std::string>{"Preencha corretamente a porta"}) << '"' << typed << '"';
        EXPECT_EQ(test::ReadBytes(folder / "Config07.ini"), "Porta:3\r\n");
        EXPECT_TRUE(events.Details(RunEvent::PortStored).empty());
    }
}

TEST(SavePortSettings, AFileThatCannotBeReplacedIsReportedAndKept) {
    test::TempFolder folder;
    // A folder in the file's place cannot be replaced by a file, not even by root.
    std::filesystem::create_directories(folder / "Config123.ini" / "kept");
    test::RecordingMessages messages;
    test::RecordingEvents events;
    // With a folder in the file's place the save must fail, report exactly one error naming the
    // file, keep the folder's content and leave no temporary file beside it.
    EXPECT_EQ(SavePortSettings(ClockIn(folder, 123), "4", messages, events), PortSaveResult::Failed);
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_NE(messages.errors[0].find("Config123.ini"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "Config123.ini" / "kept"));
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"Config123.ini"}) << "a new file was left";
}

TEST(SavePortSettings, TheStoredPortIsWhatTheTransferProgramReadsNext) {
    test::TempFolder folder;
    test::RecordingMessages messages;
    test::RecordingEvents events;
    ASSERT_EQ(SavePortSettings(ClockIn(folder, 3), " 12", messages, events), PortSaveResult::Saved);
    const std::optional<StationContext> next = LoadStationSettings(folder.path(), "3 R", messages);
    ASSERT_TRUE(next);
    // The stored text " 12" reads back as the number 12, and PortText renders it without the
    // space, so the space survives only in the file.
    EXPECT_EQ(next->PortNumber, 12);
    EXPECT_EQ(PortText(*next), "12");
}

}  // namespace
}  // namespace lux
