#include "receive_preparation.h"
#include "file_system.h"
#include "path_text.h"
#include "punch_archive.h"
#include "support/recording_events.h"
#include "support/test_files.h"
#include "transfer_messages.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

namespace fs = std::filesystem;

class ReceivePreparation : public testing::Test {
protected:
    ReceivePreparation() {
        context.AppDirectory = AppDirectoryOf(folder.path());
        context.EquipmentNumber = 7;
        context.SettingsFileName = "Config07.ini";
        context.PortNumber = 4;
    }

    test::TempFolder folder;
    StationContext context;
};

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
        if (blocked != "bat_sai.txt") test::WriteBytes(folder / "bat_sai.txt", "old punches\r\n");
        fs::create_directory(folder / blocked);
        test::WriteBytes(folder / blocked / "inside.txt", "x");
        EXPECT_EQ(PrepareReceiveFiles(context), message);
        if (blocked != "bat_sai.txt") {
            EXPECT_EQ(test::ReadBytes(folder / "bat_sai.txt"), "old punches\r\n");
        }
        fs::remove_all(folder / blocked);
        fs::remove(folder / "bat_sai.txt");
    }
}

TEST_F(ReceivePreparation, RemovesOldPunchesOnlyOnceTheyAreArchived) {
    // An old bat_sai.txt is archived under its last write unless that copy is there already,
    // and stays, stopping the collection, when the copy cannot be made.
    const std::string old = "0001 01032026 0800\r\n";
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
        ASSERT_EQ(ArchivePunchFile(context.AppDirectory, 7, {}).outcome, PunchArchiving::Outcome::Archived);
        test::RecordingEvents events;
        EXPECT_EQ(PrepareReceiveFiles(context, events), std::nullopt);
        EXPECT_FALSE(fs::exists(folder / "bat_sai.txt"));
        EXPECT_TRUE(events.events.empty());
        std::size_t archived = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder / "coletas")) archived += entry.is_regular_file();
        EXPECT_EQ(archived, 1u) << "no second copy";
    }
    {
        SCOPED_TRACE("the copy cannot be made");
        fs::remove_all(folder / "coletas");
        test::WriteBytes(folder / "coletas", "a file where the archive should be");
        test::WriteBytes(folder / "bat_sai.txt", old);
        test::RecordingEvents events;
        EXPECT_EQ(PrepareReceiveFiles(context, events),
                  "Não foi possível apagar o arquivo " + PathText(context.AppDirectory / "bat_sai.txt") +
                      ", e o sistema leria de novo as marcações antigas. As marcações do relógio não foram coletadas.");
        EXPECT_EQ(test::ReadBytes(folder / "bat_sai.txt"), old);
        EXPECT_EQ(events.Details(RunEvent::Warning),
                  std::vector<std::string>{"bat_sai.txt anterior não foi apagado: não está no arquivo de coletas e a "
                                           "cópia falhou (não foi possível criar a pasta " +
                                           PathText(context.AppDirectory / "coletas") + ")"});
    }
}

}  // namespace
}  // namespace lux
