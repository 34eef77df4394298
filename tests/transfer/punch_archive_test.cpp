/*
 * Tests archiving of bat_sai.txt under coletas/<year-month>/ with a name built from the clock
 * number and the file's last write time. An identical earlier copy is found by whole-byte
 * comparison, and different bytes under the same second get a numbered name. Blocked folders give
 * a failure text, and after a collection KeepCollectedPunches journals the receipt and the copy or
 * the reason there is none.
 */
#include "collected_punches.h"
#include "file_system.h"
#include "path_text.h"
#include "punch_archive.h"
#include "support/recording_events.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lux {
namespace {

namespace fs = std::filesystem;

// The collection time. The archive path comes from the file's last write time, as ExpectedCopy
// shows, so kNow only reaches the names in the first test.
constexpr LocalTime kNow{2026, 3, 2, 7, 5, 9};
const std::string kPunches = "0001 02032026 0705\r\n0002 02032026 0706\r\n";

// The clock number is padded to two digits but 200 is kept whole. Copy 2 adds "-2", and the first
// copy has no suffix.
TEST(PunchArchiveNames, HoldTheClockAndTheTimeOfTheCollection) {
    EXPECT_EQ(ArchiveMonthFolderName(kNow), "2026-03");
    EXPECT_EQ(ArchivedPunchFileName(7, kNow), "bat_sai-07-20260302-070509.txt");
    EXPECT_EQ(ArchivedPunchFileName(7, kNow, 2), "bat_sai-07-20260302-070509-2.txt");
    EXPECT_EQ(ArchivedPunchFileName(200, {1999, 12, 31, 23, 59, 58}), "bat_sai-200-19991231-235958.txt");
}

TEST(SameBytes, ComparesWholeFiles) {
    test::TempFolder folder;
    // A large file so that whole-file comparison is tested beyond a few bytes.
    const std::string large(200 * 1024, 'x');
    const struct {
        std::string name;
        std::string one, other;
        bool same;
    } cases[] = {
        {"equal", large, large, true},
        {"both empty", "", "", true},
        {"last byte differs", large, large.substr(0, large.size() - 1) + "y", false},
        {"one is longer", large, large + "x", false},
        {"one is a prefix of the other", "", "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(folder / "a", c.one);
        test::WriteBytes(folder / "b", c.other);
        EXPECT_EQ(SameBytes(folder / "a", folder / "b"), c.same);
        // Compared both ways, so that a shorter first file is no match either.
        EXPECT_EQ(SameBytes(folder / "b", folder / "a"), c.same);
    }
    // A missing file is never the same as an existing one.
    EXPECT_FALSE(SameBytes(folder / "a", folder / "absent"));
}

class PunchArchive : public testing::Test {
protected:
    Path App() const { return AppDirectoryOf(folder.path()); }
    fs::path Punches() const { return folder / "bat_sai.txt"; }

    // Where an archived copy of the current bat_sai.txt goes.
    fs::path ExpectedCopy(int copy = 1) const {
        // value() assumes the punch file exists when a test asks for its copy path.
        const LocalTime written = LastWriteTime(Punches()).value();
        return folder / "coletas" / ArchiveMonthFolderName(written) / ArchivedPunchFileName(7, written, copy);
    }

    // Every file under coletas, as paths relative to it.
    std::vector<std::string> ArchivedFiles() const {
        std::vector<std::string> files;
        // No archive folder yet simply means nothing archived.
        if (!fs::exists(folder / "coletas")) return files;
        for (const auto& entry : fs::recursive_directory_iterator(folder / "coletas")) {
            if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder / "coletas").generic_string());
        }
        return files;
    }

    test::TempFolder folder;
};

TEST_F(PunchArchive, CopiesTheFileWholeOnceUnderItsLastWrite) {
    test::WriteBytes(Punches(), kPunches);
    const fs::path copy = ExpectedCopy();

    const PunchArchiving first = ArchivePunchFile(App(), 7, kNow);
    EXPECT_EQ(first.outcome, PunchArchiving::Outcome::Archived);
    EXPECT_EQ(first.file, Path(copy));
    EXPECT_EQ(test::ReadBytes(copy), kPunches);
    EXPECT_EQ(test::ReadBytes(Punches()), kPunches) << "bat_sai.txt is only read";

    // Same bytes archived again give AlreadyArchived and the first path, with no new file.
    const PunchArchiving again = ArchivePunchFile(App(), 7, kNow);
    EXPECT_EQ(again.outcome, PunchArchiving::Outcome::AlreadyArchived);
    EXPECT_EQ(again.file, Path(copy));

    // Other punches with the same last write (two collections within a second) get a name
    // of their own; the first copy stays as it was.
    const auto written = fs::last_write_time(Punches());
    test::WriteBytes(Punches(), "0003 02032026 0707\r\n");
    // Restoring the old write time forces the same name stem, so differing bytes must go to copy
    // 2.
    fs::last_write_time(Punches(), written);
    const PunchArchiving second = ArchivePunchFile(App(), 7, kNow);
    EXPECT_EQ(second.outcome, PunchArchiving::Outcome::Archived);
    EXPECT_EQ(second.file, Path(ExpectedCopy(2)));
    EXPECT_EQ(test::ReadBytes(copy), kPunches);
    EXPECT_EQ(ArchivedFiles().size(), 2u) << "no temporary file is left";
}

TEST_F(PunchArchive, NeverRunsOutOfNamesForOneSecond) {
    // A device program that keeps the file's time: every collection brings other punches
    // under the same last write. Each is archived under a name of its own, and a file seen
    // before is found under its name, however many came in between.
    test::WriteBytes(Punches(), kPunches);
    const auto written = fs::last_write_time(Punches());
    std::vector<std::string> collected;
    for (int collection = 1; collection <= 14; ++collection) {
        SCOPED_TRACE(collection);
        // A growing run of 'x' makes every collection's bytes distinct.
        collected.push_back("0001 02032026 0705\r\n" + std::string(static_cast<std::size_t>(collection), 'x') + "\r\n");
        test::WriteBytes(Punches(), collected.back());
        fs::last_write_time(Punches(), written);
        const PunchArchiving archiving = ArchivePunchFile(App(), 7, kNow);
        ASSERT_EQ(archiving.outcome, PunchArchiving::Outcome::Archived) << archiving.failure;
        EXPECT_EQ(archiving.file, Path(ExpectedCopy(collection)));
    }
    // Copies 1, 10 and 14 are each found under their own numbered name, not only the latest one.
    for (const std::size_t seen : {0u, 9u, 13u}) {
        test::WriteBytes(Punches(), collected[seen]);
        fs::last_write_time(Punches(), written);
        const PunchArchiving again = ArchiveOldPunchFile(App(), 7, kNow);
        EXPECT_EQ(again.outcome, PunchArchiving::Outcome::AlreadyArchived);
        EXPECT_EQ(again.file, Path(ExpectedCopy(static_cast<int>(seen) + 1)));
    }
    for (std::size_t i = 0; i < collected.size(); ++i) {
        EXPECT_EQ(test::ReadBytes(ExpectedCopy(static_cast<int>(i) + 1)), collected[i]);
    }
}

TEST_F(PunchArchive, FindsTheOldFileOfAnotherClockCollectedIntoTheSameFolder) {
    // Clock 4's collection archived its punches; clock 7's collection comes next.
    test::WriteBytes(Punches(), kPunches);
    const LocalTime written = LastWriteTime(Punches()).value();
    // Archived under clock 4's number from the same punch file and write time.
    const PunchArchiving fours = ArchivePunchFile(App(), 4, kNow);
    ASSERT_EQ(fours.outcome, PunchArchiving::Outcome::Archived);

    const PunchArchiving old = ArchiveOldPunchFile(App(), 7, kNow);
    EXPECT_EQ(old.outcome, PunchArchiving::Outcome::AlreadyArchived);
    EXPECT_EQ(old.file, fours.file);
    // Finding clock 4's identical copy stops clock 7 from adding a duplicate under its own number.
    EXPECT_EQ(ArchivedFiles().size(), 1u) << "archived twice, once under the wrong clock";

    // Another clock's name for that time with other bytes is no copy of it.
    test::WriteBytes(fs::path(fours.file.native()), "0009 02032026 0709\r\n");
    const PunchArchiving copied = ArchiveOldPunchFile(App(), 7, kNow);
    EXPECT_EQ(copied.outcome, PunchArchiving::Outcome::Archived);
    EXPECT_EQ(copied.file, Path(folder / "coletas" / ArchiveMonthFolderName(written) / ArchivedPunchFileName(7, written)));
}

TEST_F(PunchArchive, KeepsNothingWhenThereAreNoPunches) {
    // A missing file and an empty file both archive nothing.
    EXPECT_EQ(ArchivePunchFile(App(), 7, kNow).outcome, PunchArchiving::Outcome::NothingToArchive);
    test::WriteBytes(Punches(), "");
    EXPECT_EQ(ArchivePunchFile(App(), 7, kNow).outcome, PunchArchiving::Outcome::NothingToArchive);
    EXPECT_TRUE(ArchivedFiles().empty());
}

TEST_F(PunchArchive, TellsWhatCouldNotBeMade) {
    // A file where the archive's folder or the month's folder should be.
    test::WriteBytes(Punches(), kPunches);
    const LocalTime written = LastWriteTime(Punches()).value();
    const fs::path month = folder / "coletas" / ArchiveMonthFolderName(written);
    // First the archive folder, then the month folder, is blocked by a plain file.
    const std::vector<fs::path> blocked = {folder / "coletas", month};
    for (const fs::path& place : blocked) {
        SCOPED_TRACE(place.string());
        // Cleared each round so the first round's blocking file does not stand in the way of the
        // second.
        fs::remove_all(folder / "coletas");
        fs::create_directories(place.parent_path());
        test::WriteBytes(place, "not a folder");
        const PunchArchiving archiving = ArchivePunchFile(App(), 7, kNow);
        EXPECT_EQ(archiving.outcome, PunchArchiving::Outcome::Failed);
        // The failure names exactly the path that could not become a folder, and the punch file
        // stays untouched.
        EXPECT_EQ(archiving.failure, "não foi possível criar a pasta " + PathText(place));
        EXPECT_EQ(test::ReadBytes(Punches()), kPunches);
    }
}

TEST_F(PunchArchive, AfterACollectionJournalsTheReceiptAndTheCopy) {
    StationContext context;
    context.AppDirectory = App();
    context.EquipmentNumber = 7;
    test::WriteBytes(Punches(), kPunches + "0003 01011999 0800\r\n");
    {
        test::RecordingEvents events;
        KeepCollectedPunches(context, kNow, events);
        const std::string receipt = "bat_sai.txt: 3 marcações, de 01/01/1999 08:00 a 02/03/2026 07:06";
        EXPECT_EQ(events.events, (std::vector<std::pair<RunEvent, std::string>>{
                                     {RunEvent::Collected, receipt + "; cópia em " + PathText(ExpectedCopy())},
                                     {RunEvent::Warning, "1 marcação com data anterior a 2000: linha 3"},
                                 }));
    }
    {
        // A copy that cannot be made is only a warning; bat_sai.txt stays for the host.
        fs::remove_all(folder / "coletas");
        // An empty file named coletas blocks the archive. The receipt still counts the punches,
        // notes there is no copy, and a warning gives the reason.
        test::WriteBytes(folder / "coletas", "");
        test::WriteBytes(Punches(), kPunches);
        test::RecordingEvents events;
        KeepCollectedPunches(context, kNow, events);
        EXPECT_EQ(events.events, (std::vector<std::pair<RunEvent, std::string>>{
                                     {RunEvent::Collected, "bat_sai.txt: 2 marcações, de 02/03/2026 07:05 a 02/03/2026 "
                                                           "07:06; sem cópia no arquivo de coletas"},
                                     {RunEvent::Warning, "não foi possível arquivar bat_sai.txt: não foi possível criar "
                                                         "a pasta " + PathText(folder / "coletas")},
                                 }));
        EXPECT_EQ(test::ReadBytes(Punches()), kPunches);
    }
    {
        // With no punch file, both the receipt and the warning say it does not exist.
        fs::remove(Punches());
        test::RecordingEvents events;
        KeepCollectedPunches(context, kNow, events);
        EXPECT_EQ(events.Details(RunEvent::Collected), std::vector<std::string>{"bat_sai.txt não existe"});
        EXPECT_EQ(events.Details(RunEvent::Warning),
                  std::vector<std::string>{"bat_sai.txt não existe: nenhuma marcação foi coletada"});
    }
}

}  // namespace
}  // namespace lux
