/*
 * Exercises PrepareReceiveFiles, which readies the application folder before a collection. It
 * writes config.ini from the station context, then removes the previous bat_sai.txt only once a
 * copy sits in the coletas archive, under a month folder and a name built from the equipment
 * number and the file's last write time. It returns nothing on success, or the message that stops
 * the collection, and reports warnings to the events object when one is passed. When the copy
 * cannot be made, the old bytes are moved aside under a bat_sai.txt.<something>.old name, and a
 * later run archives and removes such leftovers.
 */
#include "receive_preparation.h"
#include "file_system.h"
#include "path_text.h"
#include "punch_archive.h"
#include "support/recording_events.h"
#include "support/test_files.h"
#include "transfer_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace lux {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder and a context for equipment 7 on port 4, which is where
// the expected config.ini text COM4, 9600, 7 comes from.
class ReceivePreparation : public testing::Test {
protected:
    ReceivePreparation() {
        context.AppDirectory = AppDirectoryOf(folder.path());
        context.EquipmentNumber = 7;
        context.SettingsFileName = "Config07.ini";
        context.PortNumber = 4;
    }

    // The files beside bat_sai.txt of the pattern it is taken out of the way under.
    std::vector<fs::path> TakenFiles() const {
        std::vector<fs::path> taken;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            // The length test requires at least one character between the prefix and ".old".
            // "bat_sai.txt.old" has both, but they overlap, so it is not a taken file; the
            // comparison is also case-sensitive.
            const bool named = name.size() > std::string("bat_sai.txt..old").size() && name.starts_with("bat_sai.txt.") &&
                               name.ends_with(".old");  // bat_sai.txt.<something>.old
            if (named) taken.push_back(entry.path());
        }
        return taken;
    }

    // The bytes of every file in the archive.
    std::vector<std::string> ArchivedBytes() const {
        std::vector<std::string> archived;
        // Iterating a folder that does not exist throws, so an absent archive yields an empty list
        // instead.
        if (!fs::exists(folder / "coletas")) return archived;
        for (const auto& entry : fs::recursive_directory_iterator(folder / "coletas")) {
            // Only regular files are collected, so the month folders themselves are skipped.
            if (entry.is_regular_file()) archived.push_back(test::ReadBytes(entry.path()));
        }
        return archived;
    }

    // Reads the file's last write time, so it has to be called while the file still exists, before
    // the preparation disposes of it.
    fs::path archivedCopyOf(const fs::path& file) const {
        const LocalTime written = LastWriteTime(file).value();
        return folder / "coletas" / ArchiveMonthFolderName(written) / ArchivedPunchFileName(7, written);
    }

    test::TempFolder folder;
    StationContext context;
};

// config.ini holds the port as COMn, then 9600, then the equipment number, each line ending in
// CRLF.
TEST_F(ReceivePreparation, WritesDeviceSettingsAndRemovesOldPunches) {
    test::WriteBytes(folder / "bat_sai.txt", "old punches\r\n");
    EXPECT_EQ(PrepareReceiveFiles(context), std::nullopt);
    EXPECT_EQ(test::ReadBytes(folder / "config.ini"), "COM4\r\n9600\r\n7\r\n");
    EXPECT_FALSE(fs::exists(folder / "bat_sai.txt"));

    EXPECT_EQ(PrepareReceiveFiles(context), std::nullopt) << "no old punch file: nothing to delete";
}

TEST_F(ReceivePreparation, ReportsTheFileThatStopsTheCollection) {
    // A folder with a file in it cannot be written as config.ini nor deleted as bat_sai.txt.
    // config.ini comes first: when it fails, the old punch file is not touched either.
    const Path dir = AppDirectoryOf(folder.path());
    const std::pair<std::string, std::string> cases[] = {
        {"config.ini", "Não foi possível gravar o arquivo " + PathText(dir / "config.ini") +
                           ". As marcações do relógio não foram coletadas."},
        {"bat_sai.txt", "Não foi possível apagar o arquivo " + PathText(dir / "bat_sai.txt") +
                            ", e o sistema leria de novo as marcações antigas. As marcações do relógio não foram coletadas."},
    };
    for (const auto& [blocked, message] : cases) {
        SCOPED_TRACE(blocked);
        // In the config.ini case an old punch file is seeded to show it stays as it was. In the
        // bat_sai.txt case the folder itself stands where the file would be.
        if (blocked != "bat_sai.txt") test::WriteBytes(folder / "bat_sai.txt", "old punches\r\n");
        fs::create_directory(folder / blocked);
        test::WriteBytes(folder / blocked / "inside.txt", "x");
        EXPECT_EQ(PrepareReceiveFiles(context), message);
        if (blocked != "bat_sai.txt") {
            EXPECT_EQ(test::ReadBytes(folder / "bat_sai.txt"), "old punches\r\n");
        }
        // remove_all is needed because the blocking folder holds a file. The punch file goes too,
        // so each case starts from an empty folder.
        fs::remove_all(folder / blocked);
        fs::remove(folder / "bat_sai.txt");
    }
}

TEST_F(ReceivePreparation, RemovesOldPunchesOnlyOnceTheyAreArchived) {
    // An old bat_sai.txt is archived under its last write unless that copy is there already,
    // and stays, stopping the collection, when the copy cannot be made.
    const std::string old = "0001 01032026 0800\r\n";
    // Must run before PrepareReceiveFiles, since it reads the last write time of the file that
    // call deletes.
    const auto archivedCopy = [&] {
        const LocalTime written = LastWriteTime(folder / "bat_sai.txt").value();
        return folder / "coletas" / ArchiveMonthFolderName(written) / ArchivedPunchFileName(7, written);
    };
    {
        SCOPED_TRACE("not yet archived");
        test::WriteBytes(folder / "bat_sai.txt", old);
        const fs::path copy = archivedCopy();
        test::RecordingEvents events;
        EXPECT_EQ(PrepareReceiveFiles(context, events), std::nullopt);
        EXPECT_FALSE(fs::exists(folder / "bat_sai.txt"));
        EXPECT_EQ(test::ReadBytes(copy), old);
        EXPECT_EQ(events.Details(RunEvent::Warning),
                  std::vector<std::string>{"bat_sai.txt anterior ainda não estava no arquivo de coletas; copiado para " +
                                           PathText(copy) + " antes de ser apagado"});
    }
    {
        SCOPED_TRACE("archived after its collection");
        fs::remove_all(folder / "coletas");
        test::WriteBytes(folder / "bat_sai.txt", old);
        // The file is archived beforehand with equipment 7 and an empty third argument. The
        // preparation then finds its copy, warns of nothing and copies nothing again.
        ASSERT_EQ(ArchivePunchFile(context.AppDirectory, 7, {}).outcome, PunchArchiving::Outcome::Archived);
        test::RecordingEvents events;
        EXPECT_EQ(PrepareReceiveFiles(context, events), std::nullopt);
        EXPECT_FALSE(fs::exists(folder / "bat_sai.txt"));
        EXPECT_TRUE(events.events.empty());
        std::size_t archived = 0;
        // A bool adds as 0 or 1, so this counts regular files and leaves out the month folders.
        for (const auto& entry : fs::recursive_directory_iterator(folder / "coletas")) archived += entry.is_regular_file();
        EXPECT_EQ(archived, 1u) << "no second copy";
    }
    {
        SCOPED_TRACE("the copy cannot be made");
        // The name bat_sai.txt is freed all the same, and the collection goes on: the old
        // punches wait under a name of our own, whole, for a collection that can archive them.
        fs::remove_all(folder / "coletas");
        // A regular file named coletas keeps the archive folder from being created, so the copy
        // fails.
        test::WriteBytes(folder / "coletas", "a file where the archive should be");
        test::WriteBytes(folder / "bat_sai.txt", old);
        test::RecordingEvents events;
        EXPECT_EQ(PrepareReceiveFiles(context, events), std::nullopt);
        EXPECT_FALSE(fs::exists(folder / "bat_sai.txt"));
        // The old bytes survive, unchanged, in exactly one file of the taken pattern.
        const std::vector<fs::path> kept = TakenFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(test::ReadBytes(kept.front()), old);
        EXPECT_EQ(events.Details(RunEvent::Warning),
                  std::vector<std::string>{PathText(kept.front()) +
                                           " não foi apagado: não está no arquivo de coletas e a cópia falhou (não foi "
                                           "possível criar a pasta " +
                                           PathText(context.AppDirectory / "coletas") + "); fica para a próxima coleta"});

        // This second trace stacks on the first, since both live in the same scope.
        SCOPED_TRACE("the next collection, the archive mended");
        fs::remove(folder / "coletas");
        // The expected archive path comes from the leftover's own last write time, read before the
        // run that removes it.
        const fs::path copy = archivedCopyOf(kept.front());
        test::RecordingEvents next;
        EXPECT_EQ(PrepareReceiveFiles(context, next), std::nullopt);
        EXPECT_TRUE(TakenFiles().empty());
        EXPECT_EQ(test::ReadBytes(copy), old);
        EXPECT_EQ(next.Details(RunEvent::Warning),
                  std::vector<std::string>{PathText(kept.front()) + " deixado por uma coleta anterior: copiado para " +
                                           PathText(copy) + "; apagado"});
    }
}

// Files of the pattern a collection takes bat_sai.txt out of the way under, left by earlier
// collections (one a writer held, one a crash cut short, one a read-only file could not
// lose), are archived unless the archive has their bytes, then removed; nothing else is.
TEST_F(ReceivePreparation, DisposesOfEveryLeftoverOfItsOwnPatternOnly) {
    // Only names of the exact form bat_sai.txt.<something>.old are disposed of. The bare .old
    // name, the .tmp name, the other prefix and the upper-case name must survive with their bytes.
    // A file already archived is recognised by its bytes, even under another clock's name, and a
    // read-only one goes all the same.
    const struct {
        std::string name;
        std::string bytes;
        bool archivedBefore;
        bool readOnly;
        bool disposedOf;
    } files[] = {
        {"bat_sai.txt.1a2b3c4d.old", "0001 01032026 0800\r\n", false, false, true},
        {"bat_sai.txt.000010e1.old", "0002 01032026 0801\r\n", true, false, true},
        {"bat_sai.txt.000010e1-2.old", "0003 01032026 0802\r\n", false, true, true},
        {"bat_sai.txt.5e6f7a8b.old", "", false, false, true},
        {"bat_sai.txt.old", "0004 01032026 0803\r\n", false, false, false},
        {"bat_sai.txt.1a2b3c4d.tmp", "0005 01032026 0804\r\n", false, false, false},
        {"config.ini.1a2b3c4d.old", "COM1\r\n", false, false, false},
        {"BAT_SAI.TXT.9abcdef0.OLD.txt", "0006 01032026 0805\r\n", false, false, false},
    };
    // A current bat_sai.txt sits beside the leftovers and must also end up archived exactly once.
    test::WriteBytes(folder / "bat_sai.txt", "0009 01032026 0900\r\n");
    for (const auto& file : files) {
        test::WriteBytes(folder / file.name, file.bytes);
        const LocalTime written = LastWriteTime(folder / file.name).value();
        if (file.archivedBefore) {
            const fs::path month = folder / "coletas" / ArchiveMonthFolderName(written);
            fs::create_directories(month);
            test::WriteBytes(month / ArchivedPunchFileName(3, written), file.bytes);  // another clock's copy
        }
        // The file is made read-only for owner and group, yet it is still expected to be removed.
        if (file.readOnly) fs::permissions(folder / file.name, fs::perms::owner_read | fs::perms::group_read);
    }
    // A snapshot of the archive before the run, used afterwards to check that no existing copy was
    // changed or lost.
    const std::vector<std::string> archivedBefore = ArchivedBytes();

    test::RecordingEvents events;
    ASSERT_EQ(PrepareReceiveFiles(context, events), std::nullopt);

    std::vector<std::string> archived = ArchivedBytes();
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(fs::exists(folder / file.name), !file.disposedOf);
        if (!file.disposedOf) {
            EXPECT_EQ(test::ReadBytes(folder / file.name), file.bytes);
            continue;
        }
        // An empty leftover need only be gone: its bytes are not looked for in the archive, and
        // its journal line is not checked.
        if (file.bytes.empty()) continue;
        EXPECT_EQ(std::count(archived.begin(), archived.end(), file.bytes), 1) << "archived once, and only once";
        // The journal entry is found by the leftover's full path followed by the "left by an
        // earlier collection" phrase.
        const auto said = std::find_if(events.events.begin(), events.events.end(), [&](const auto& event) {
            return event.second.starts_with(PathText(folder / file.name) + " deixado por uma coleta anterior: ");
        });
        EXPECT_NE(said, events.events.end()) << "not journaled";
    }
    EXPECT_FALSE(fs::exists(folder / "bat_sai.txt"));
    EXPECT_EQ(std::count(archived.begin(), archived.end(), "0009 01032026 0900\r\n"), 1);
    EXPECT_TRUE(TakenFiles().empty());
    for (const std::string& bytes : archivedBefore) {
        EXPECT_NE(std::find(archived.begin(), archived.end(), bytes), archived.end()) << "an archived file changed";
    }
}

TEST_F(ReceivePreparation, RemovesAReadOnlyOldPunchFileAfterArchivingIt) {
    // A device program or a technician made bat_sai.txt read-only: it is archived and goes
    // all the same, collection after collection, leaving nothing behind.
    for (int collection = 1; collection <= 3; ++collection) {
        SCOPED_TRACE(collection);
        // Each round writes a different badge, 0001 to 0003, so each round's archived copy can be
        // told apart.
        const std::string punches = "000" + std::to_string(collection) + " 01032026 0800\r\n";
        test::WriteBytes(folder / "bat_sai.txt", punches);
        // Set again each round, as the previous round's file has been removed.
        fs::permissions(folder / "bat_sai.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(PrepareReceiveFiles(context), std::nullopt);
        EXPECT_FALSE(fs::exists(folder / "bat_sai.txt"));
        EXPECT_TRUE(TakenFiles().empty());
        const std::vector<std::string> archived = ArchivedBytes();
        EXPECT_NE(std::find(archived.begin(), archived.end(), punches), archived.end());
    }
}

}  // namespace
}  // namespace lux
