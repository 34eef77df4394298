#include "conversion_test_files.h"
#include "line_io.h"
#include "send_preparation.h"
#include "path_text.h"
#include "support/recording_events.h"
#include "support/test_files.h"
#include "transfer_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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
        for (const test::ExchangeFileSample& sample : samples) test::WriteBytes(HostFile(sample), sample.host);
    }

    fs::path HostFile(const test::ExchangeFileSample& sample) const {
        return folder / std::string(sample.files.hostFileName);
    }
    fs::path ConvertedFile(const test::ExchangeFileSample& sample) const {
        return folder / std::string(sample.files.convertedFileName);
    }
    Path InApp(std::string_view name) const { return AppDirectoryOf(folder.path()) / std::string(name); }

    // A folder with a file in it under `name`: no file can be written or renamed there.
    void BlockWithFolder(const std::string& name) {
        fs::create_directory(folder / name);
        test::WriteBytes(folder / name / "inside.txt", "x");
    }

    void ExpectNoConvertedFileLeft() {
        for (const ExchangeConversion& conversion : ExchangeConversions()) {
            EXPECT_FALSE(fs::is_regular_file(folder / std::string(conversion.files.convertedFileName)))
                << conversion.files.convertedFileName;
        }
    }

    const std::vector<test::ExchangeFileSample> samples = test::ExchangeSamples();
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
    for (const test::ExchangeFileSample& sample : samples) {
        EXPECT_EQ(test::ReadBytes(HostFile(sample)), sample.converted) << sample.files.hostFileName;
    }
    ExpectNoConvertedFileLeft();
}

TEST_F(SendPreparation, ReportsEachConversionWithItsLineCounts) {
    const auto lines = [](std::string_view text) { return std::to_string(std::count(text.begin(), text.end(), '\n')); };
    const auto converted = [&](const test::ExchangeFileSample& sample) {
        return std::string(sample.files.hostFileName) + " convertido: " + lines(sample.host) + " linha(s) lida(s), " +
               lines(sample.converted) + " gravada(s) em " + std::string(sample.files.convertedFileName);
    };
    // Every host file there: each conversion reports its counts, in the order they run.
    WriteHostFiles();
    ASSERT_EQ(PrepareSendFiles(context, events), std::nullopt);
    std::vector<std::string> expected;
    for (const test::ExchangeFileSample& sample : samples) expected.push_back(converted(sample));
    EXPECT_EQ(events.Details(RunEvent::FileConverted), expected);

    // One host file missing: that one says so, and the others still report what they read.
    for (std::size_t missing = 0; missing < samples.size(); ++missing) {
        SCOPED_TRACE(samples[missing].files.hostFileName);
        test::RecordingEvents reported;
        WriteHostFiles();
        fs::remove(HostFile(samples[missing]));
        ASSERT_EQ(PrepareSendFiles(context, reported), std::nullopt);
        const std::vector<std::string> details = reported.Details(RunEvent::FileConverted);
        ASSERT_EQ(details.size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::string host(samples[i].files.hostFileName);
            if (i == missing) {
                EXPECT_EQ(details[i], host + " não existe: nada a converter");
            } else {
                EXPECT_EQ(details[i].rfind(host + " convertido: " + lines(samples[i].host) + " linha(s) lida(s), ", 0), 0u)
                    << details[i];
            }
        }
    }
}

TEST_F(SendPreparation, MissingHostFilesAreLeftAlone) {
    // Any one host file missing: the others are replaced and that one is not created.
    for (const test::ExchangeFileSample& missing : samples) {
        SCOPED_TRACE(missing.files.hostFileName);
        WriteHostFiles();
        fs::remove(HostFile(missing));
        EXPECT_EQ(PrepareSendFiles(context, events), std::nullopt);
        EXPECT_FALSE(fs::exists(HostFile(missing)));
        for (const test::ExchangeFileSample& sample : samples) {
            if (&sample != &missing) {
                EXPECT_NE(test::ReadBytes(HostFile(sample)), sample.host) << sample.files.hostFileName;
            }
        }
        ExpectNoConvertedFileLeft();
    }

    // No hor_sai.txt: no table, every employee gets the default table.
    WriteHostFiles();
    fs::remove(folder / "hor_sai.txt");
    EXPECT_EQ(PrepareSendFiles(context, events), std::nullopt);
    EXPECT_FALSE(fs::exists(folder / "hor_sai.txt"));
    EXPECT_EQ(test::ReadBytes(folder / "fun_sai.txt"),
              "0000012345024\r\n0000012346024\r\n0000012347024\r\n0000012348255\r\n0000012349024\r\n0000012350024\r\n");
    ExpectNoConvertedFileLeft();
}

TEST_F(SendPreparation, LeftoverConvertedFileIsNotPutInPlace) {
    // A converted file left by an interrupted earlier run must not become the host's file.
    for (const test::ExchangeFileSample& missing : samples) {
        SCOPED_TRACE(missing.files.convertedFileName);
        WriteHostFiles();
        fs::remove(HostFile(missing));
        test::WriteBytes(ConvertedFile(missing), "00 old\r\n");
        EXPECT_EQ(PrepareSendFiles(context, events), std::nullopt);
        EXPECT_FALSE(fs::exists(HostFile(missing)));
        ExpectNoConvertedFileLeft();
    }
}

TEST_F(SendPreparation, FailedStepReplacesNothingAndNamesTheFile) {
    struct Case {
        std::string blocked;       // a folder takes this name
        std::string expectedMessage;
    };
    // Each converted file in turn cannot be written; the last one's failure comes after
    // every other conversion has written its file.
    std::vector<Case> cases;
    for (const test::ExchangeFileSample& sample : samples) {
        const std::string converted(sample.files.convertedFileName);
        cases.push_back({converted, SendWriteFailedMessage(InApp(converted))});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        WriteHostFiles();
        BlockWithFolder(c.blocked);
        EXPECT_EQ(PrepareSendFiles(context, events), c.expectedMessage);
        for (const test::ExchangeFileSample& sample : samples) {
            EXPECT_EQ(test::ReadBytes(HostFile(sample)), sample.host) << sample.files.hostFileName;
        }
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
        std::string file;
        std::string bytes;
    };
    std::string sirens;  // 220,000 siren times for one day: more than 1 MiB of entries
    for (int i = 0; i < 11000; ++i) sirens += "1" + std::string(20 * 5, '0') + "\r\n";
    std::vector<Case> cases = {
        {"hor_sai.txt", "011" + std::string(kMaxLineBytes, ' ')},  // one line without an end
        {"sir_sai.txt", sirens},
    };
    // Every exchange file: its sample, then a line longer than any export's.
    for (const test::ExchangeFileSample& sample : samples) {
        cases.push_back({std::string(sample.files.hostFileName), sample.host + std::string(kMaxLineBytes + 1, 'x')});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteHostFiles();
        test::WriteBytes(folder / c.file, c.bytes);
        EXPECT_EQ(PrepareSendFiles(context, events), SendReadFailedMessage(InApp(c.file)));
        for (const test::ExchangeFileSample& sample : samples) {
            if (sample.files.hostFileName != c.file) {
                EXPECT_EQ(test::ReadBytes(HostFile(sample)), sample.host) << sample.files.hostFileName;
            }
        }
        EXPECT_EQ(test::ReadBytes(folder / c.file), c.bytes);
        ExpectNoConvertedFileLeft();
    }
}

TEST_F(SendPreparation, UnreadableHostFileReplacesNothing) {
    for (const test::ExchangeFileSample& unreadable : samples) {
        const std::string name(unreadable.files.hostFileName);
        SCOPED_TRACE(name);
        WriteHostFiles();
        fs::remove(HostFile(unreadable));
        BlockWithFolder(name);
        EXPECT_EQ(PrepareSendFiles(context, events), SendReadFailedMessage(InApp(name)));
        for (const test::ExchangeFileSample& sample : samples) {
            if (&sample != &unreadable) {
                EXPECT_EQ(test::ReadBytes(HostFile(sample)), sample.host) << sample.files.hostFileName;
            }
        }
        ExpectNoConvertedFileLeft();
        fs::remove_all(HostFile(unreadable));
    }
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
    // Each host file in turn cannot be renamed over (a folder with a file in it stands in
    // for a file that another program holds): the files before it are in place, it and the
    // files after it keep the host's content, and no converted file stays.
    for (std::size_t held = 0; held < samples.size(); ++held) {
        const std::string heldName(samples[held].files.hostFileName);
        SCOPED_TRACE(heldName);
        for (const test::ExchangeFileSample& sample : samples) {
            test::WriteBytes(HostFile(sample), sample.host);
            test::WriteBytes(ConvertedFile(sample), "new " + std::string(sample.files.hostFileName) + "\r\n");
        }
        fs::remove(HostFile(samples[held]));
        BlockWithFolder(heldName);

        EXPECT_EQ(ReplaceExchangeFiles(context.AppDirectory), SendReplaceFailedMessage(InApp(heldName)));
        EXPECT_EQ(test::ReadBytes(HostFile(samples[held]) / "inside.txt"), "x");
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::string name(samples[i].files.hostFileName);
            if (i < held) {
                EXPECT_EQ(test::ReadBytes(HostFile(samples[i])), "new " + name + "\r\n") << name;
            }
            if (i > held) {
                EXPECT_EQ(test::ReadBytes(HostFile(samples[i])), samples[i].host) << name;
            }
        }
        ExpectNoConvertedFileLeft();
        fs::remove_all(HostFile(samples[held]));
    }
}

TEST_F(SendPreparation, ReplacementRenamesTheConvertedFileItself) {
    // The converted file becomes the host's file in one rename, never by a delete and a
    // copy: the file under the host's name afterwards is the very file that was written
    // (a second link to it shows that), and its name never stood empty in between.
    for (const test::ExchangeFileSample& replaced : samples) {
        SCOPED_TRACE(replaced.files.hostFileName);
        test::TempFolder alone;
        test::WriteBytes(alone / std::string(replaced.files.hostFileName), "old\r\n");
        test::WriteBytes(alone / std::string(replaced.files.convertedFileName), "new\r\n");
        fs::create_hard_link(alone / std::string(replaced.files.convertedFileName), alone / "probe.txt");
        EXPECT_EQ(ReplaceExchangeFiles(AppDirectoryOf(alone.path())), std::nullopt);
        EXPECT_EQ(test::ReadBytes(alone / std::string(replaced.files.hostFileName)), "new\r\n");
        EXPECT_TRUE(fs::equivalent(alone / std::string(replaced.files.hostFileName), alone / "probe.txt"));
        for (const test::ExchangeFileSample& other : samples) {
            if (&other != &replaced) {
                EXPECT_FALSE(fs::exists(alone / std::string(other.files.hostFileName)));
            }
        }
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(alone.path())) left.insert(entry.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{std::string(replaced.files.hostFileName), "probe.txt"}));
    }
}

}  // namespace
}  // namespace lux
