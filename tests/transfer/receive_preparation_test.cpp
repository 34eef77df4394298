#include "receive_preparation.h"
#include "path_text.h"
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

}  // namespace
}  // namespace lux
