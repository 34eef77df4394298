#include "conversion_test_files.h"
#include "line_io.h"
#include "send_preparation.h"
#include "path_text.h"
#include "support/recording_events.h"
#include "support/test_files.h"
#include "transfer_messages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lux {
namespace {

namespace fs = std::filesystem;

class SendPreparation : public testing::Test {
protected:
    SendPreparation() {
        context.AppDirectory = AppDirectoryOf(folder.path());
        context.EquipmentNumber = 12;
        context.SettingsFileName = "Config12.ini";
        context.PortNumber = 3;
    }

    void WriteHostFiles() {
        test::WriteBytes(folder / "hor_sai.txt", test::kHostScheduleFile);
        test::WriteBytes(folder / "fun_sai.txt", test::kHostEmployeeFile);
        test::WriteBytes(folder / "sir_sai.txt", test::kHostSirenFile);
    }

    // A folder with a file in it under `name`: no file can be written or renamed there.
    void BlockWithFolder(const std::string& name) {
        fs::create_directory(folder / name);
        test::WriteBytes(folder / name / "inside.txt", "x");
    }

    void ExpectNoConvertedFileLeft() {
        for (const char* name : {"LuxOrbita_hor.txt", "LuxOrbita_fun.txt", "LuxOrbita_sir.txt"}) {
            EXPECT_FALSE(fs::is_regular_file(folder / name)) << name;
        }
    }

    test::TempFolder folder;
    StationContext context;
    test::RecordingEvents events;
};

TEST_F(SendPreparation, ConvertsEveryHostFileInPlace) {
    WriteHostFiles();
    test::WriteBytes(folder / "config.ini", "COM9\r\n9600\r\n99\r\nold line\r\n");
    EXPECT_EQ(PrepareSendFiles(context, events), std::nullopt);

    // config.ini is written by each run of the device program, under the folder's lock: a
    // preparation that wrote it could redirect another luxsend's running collection.
    EXPECT_EQ(test::ReadBytes(folder / "config.ini"), "COM9\r\n9600\r\n99\r\nold line\r\n");
    EXPECT_EQ(test::ReadBytes(folder / "hor_sai.txt"), test::kConvertedScheduleFile);
    EXPECT_EQ(test::ReadBytes(folder / "fun_sai.txt"), test::kConvertedEmployeeFile);
    EXPECT_EQ(test::ReadBytes(folder / "sir_sai.txt"), test::kConvertedSirenFile);
    ExpectNoConvertedFileLeft();
}

TEST_F(SendPreparation, ReportsEachConversionWithItsLineCounts) {
    WriteHostFiles();
    fs::remove(folder / "fun_sai.txt");
    ASSERT_EQ(PrepareSendFiles(context, events), std::nullopt);
    const auto lines = [](std::string_view text) { return std::to_string(std::count(text.begin(), text.end(), '\n')); };
    const std::vector<std::string> expected = {
        "hor_sai.txt convertido: " + lines(test::kHostScheduleFile) + " linha(s) lida(s), " +
            lines(test::kConvertedScheduleFile) + " gravada(s) em LuxOrbita_hor.txt",
        "fun_sai.txt não existe: nada a converter",
        "sir_sai.txt convertido: " + lines(test::kHostSirenFile) + " linha(s) lida(s), " +
            lines(test::kConvertedSirenFile) + " gravada(s) em LuxOrbita_sir.txt",
    };
    EXPECT_EQ(events.Details(RunEvent::FileConverted), expected);
}

TEST_F(SendPreparation, MissingHostFilesAreLeftAlone) {
    // No sir_sai.txt: the other two are replaced and none is created.
    WriteHostFiles();
    fs::remove(folder / "sir_sai.txt");
    EXPECT_EQ(PrepareSendFiles(context, events), std::nullopt);
    EXPECT_EQ(test::ReadBytes(folder / "hor_sai.txt"), test::kConvertedScheduleFile);
    EXPECT_EQ(test::ReadBytes(folder / "fun_sai.txt"), test::kConvertedEmployeeFile);
    EXPECT_FALSE(fs::exists(folder / "sir_sai.txt"));

    // No hor_sai.txt: no table, every employee gets the default table.
    fs::remove(folder / "hor_sai.txt");
    test::WriteBytes(folder / "fun_sai.txt", test::kHostEmployeeFile);
    EXPECT_EQ(PrepareSendFiles(context, events), std::nullopt);
    EXPECT_FALSE(fs::exists(folder / "hor_sai.txt"));
    EXPECT_EQ(test::ReadBytes(folder / "fun_sai.txt"),
              "0000012345024\r\n0000012346024\r\n0000012347024\r\n0000012348255\r\n0000012349024\r\n0000012350024\r\n");
    ExpectNoConvertedFileLeft();
}

TEST_F(SendPreparation, LeftoverConvertedFileIsNotPutInPlace) {
    // A converted file left by an interrupted earlier run must not become the host's file.
    test::WriteBytes(folder / "fun_sai.txt", test::kHostEmployeeFile);
    test::WriteBytes(folder / "LuxOrbita_sir.txt", "00 old\r\n");
    EXPECT_EQ(PrepareSendFiles(context, events), std::nullopt);
    EXPECT_FALSE(fs::exists(folder / "sir_sai.txt"));
    ExpectNoConvertedFileLeft();
}

TEST_F(SendPreparation, FailedStepReplacesNothingAndNamesTheFile) {
    struct Case {
        std::string blocked;       // a folder takes this name
        std::string expectedMessage;
    };
    const Path dir = AppDirectoryOf(folder.path());
    const Case cases[] = {
        {"LuxOrbita_hor.txt", SendWriteFailedMessage(dir / "LuxOrbita_hor.txt")},
        {"LuxOrbita_fun.txt", SendWriteFailedMessage(dir / "LuxOrbita_fun.txt")},
        {"LuxOrbita_sir.txt", SendWriteFailedMessage(dir / "LuxOrbita_sir.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        WriteHostFiles();
        BlockWithFolder(c.blocked);
        EXPECT_EQ(PrepareSendFiles(context, events), c.expectedMessage);
        EXPECT_EQ(test::ReadBytes(folder / "hor_sai.txt"), test::kHostScheduleFile);
        EXPECT_EQ(test::ReadBytes(folder / "fun_sai.txt"), test::kHostEmployeeFile);
        EXPECT_EQ(test::ReadBytes(folder / "sir_sai.txt"), test::kHostSirenFile);
        ExpectNoConvertedFileLeft();
        fs::remove_all(folder / c.blocked);
    }
}

TEST_F(SendPreparation, EachRunWritesConfigIniForItsClockOrNamesIt) {
    test::WriteBytes(folder / "config.ini", "COM5\r\n9600\r\n4\r\nleft by another clock's run\r\n");
    EXPECT_EQ(PrepareSendRun(context), std::nullopt);
    EXPECT_EQ(test::ReadBytes(folder / "config.ini"), "COM3\r\n9600\r\n12\r\n");

    fs::remove(folder / "config.ini");
    BlockWithFolder("config.ini");
    EXPECT_EQ(PrepareSendRun(context), SendWriteFailedMessage(AppDirectoryOf(folder.path()) / "config.ini"));
}

TEST_F(SendPreparation, AHostFileTooLargeToBeAnExportIsUnreadableAndReplacesNothing) {
    struct Case {
        const char* file;
        std::string bytes;
    };
    std::string sirens;  // 220,000 siren times for one day: more than 1 MiB of entries
    for (int i = 0; i < 11000; ++i) sirens += "1" + std::string(20 * 5, '0') + "\r\n";
    const Case cases[] = {
        {"hor_sai.txt", "011" + std::string(kMaxLineBytes, ' ')},  // one line without an end
        {"fun_sai.txt", test::kHostEmployeeFile + std::string(kMaxLineBytes + 1, 'x')},
        {"sir_sai.txt", sirens},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteHostFiles();
        test::WriteBytes(folder / c.file, c.bytes);
        EXPECT_EQ(PrepareSendFiles(context, events), SendReadFailedMessage(AppDirectoryOf(folder.path()) / c.file));
        for (const auto& [name, bytes] : {std::pair<std::string, const std::string&>{"hor_sai.txt", test::kHostScheduleFile},
                                          {"fun_sai.txt", test::kHostEmployeeFile},
                                          {"sir_sai.txt", test::kHostSirenFile}}) {
            if (name != c.file) {
                EXPECT_EQ(test::ReadBytes(folder / name), bytes) << name;
            }
        }
        EXPECT_EQ(test::ReadBytes(folder / c.file), c.bytes);
        ExpectNoConvertedFileLeft();
    }
}

TEST_F(SendPreparation, UnreadableHostFileReplacesNothing) {
    WriteHostFiles();
    fs::remove(folder / "fun_sai.txt");
    BlockWithFolder("fun_sai.txt");
    EXPECT_EQ(PrepareSendFiles(context, events), SendReadFailedMessage(AppDirectoryOf(folder.path()) / "fun_sai.txt"));
    EXPECT_EQ(test::ReadBytes(folder / "hor_sai.txt"), test::kHostScheduleFile);
    EXPECT_EQ(test::ReadBytes(folder / "sir_sai.txt"), test::kHostSirenFile);
    ExpectNoConvertedFileLeft();
}

TEST_F(SendPreparation, MessagesNameTheFileInPortuguese) {
    const Path file = AppDirectoryOf(folder.path()) / "fun_sai.txt";
    const std::string name = PathText(file);
    EXPECT_EQ(SendReplaceFailedMessage(file), "Não foi possível substituir o arquivo " + name +
                                                  " pelo arquivo convertido. Nenhum dado foi enviado ao relógio.");
    EXPECT_EQ(SendWriteFailedMessage(file), "Não foi possível gravar o arquivo " + name + ". Nenhum dado foi enviado ao relógio.");
    EXPECT_EQ(SendReadFailedMessage(file), "Não foi possível ler o arquivo " + name + ". Nenhum dado foi enviado ao relógio.");
    const Path program = AppDirectoryOf(folder.path()) / "Luxorbita.exe";
    EXPECT_EQ(SendDeviceStartFailedMessage(program),
              "Não foi possível iniciar o programa " + PathText(program) + ". Nenhum dado foi enviado ao relógio.");
    EXPECT_EQ(ReceiveDeviceStartFailedMessage(program), "Não foi possível iniciar o programa " + PathText(program) +
                                                            ". As marcações do relógio não foram coletadas.");
}

TEST_F(SendPreparation, FailedRenameStopsAndKeepsTheHostFile) {
    // fun_sai.txt cannot be renamed over (a folder with a file in it stands in for a file
    // that another program holds): schedule tables are in place, the employee and siren
    // files keep the host's content, and no converted file stays.
    test::WriteBytes(folder / "hor_sai.txt", test::kHostScheduleFile);
    BlockWithFolder("fun_sai.txt");
    test::WriteBytes(folder / "sir_sai.txt", test::kHostSirenFile);
    test::WriteBytes(folder / "LuxOrbita_hor.txt", "new hor\r\n");
    test::WriteBytes(folder / "LuxOrbita_fun.txt", "new fun\r\n");
    test::WriteBytes(folder / "LuxOrbita_sir.txt", "new sir\r\n");

    EXPECT_EQ(ReplaceExchangeFiles(context.AppDirectory), SendReplaceFailedMessage(AppDirectoryOf(folder.path()) / "fun_sai.txt"));
    EXPECT_EQ(test::ReadBytes(folder / "hor_sai.txt"), "new hor\r\n");
    EXPECT_EQ(test::ReadBytes(folder / "fun_sai.txt" / "inside.txt"), "x");
    EXPECT_EQ(test::ReadBytes(folder / "sir_sai.txt"), test::kHostSirenFile);
    ExpectNoConvertedFileLeft();
}

TEST_F(SendPreparation, ReplacementRenamesTheConvertedFileItself) {
    // The converted file becomes the host's file in one rename, never by a delete and a
    // copy: the file under the host's name afterwards is the very file that was written
    // (a second link to it shows that), and its name never stood empty in between.
    test::WriteBytes(folder / "hor_sai.txt", "old\r\n");
    test::WriteBytes(folder / "LuxOrbita_hor.txt", "new\r\n");
    fs::create_hard_link(folder / "LuxOrbita_hor.txt", folder / "probe.txt");
    EXPECT_EQ(ReplaceExchangeFiles(context.AppDirectory), std::nullopt);
    EXPECT_EQ(test::ReadBytes(folder / "hor_sai.txt"), "new\r\n");
    EXPECT_TRUE(fs::equivalent(folder / "hor_sai.txt", folder / "probe.txt"));
    EXPECT_FALSE(fs::exists(folder / "fun_sai.txt"));
    ExpectNoConvertedFileLeft();
}

}  // namespace
}  // namespace lux
