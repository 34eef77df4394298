// luxsend.exe in a host folder where a file cannot be read, written or replaced, spoilt as
// Windows spoils files (held open by another program, a folder in its place):
// the operator is told which file, with the stop icon, before anything reaches the clock;
// every host file holds either the host's bytes or the complete converted bytes, and no
// converted file is left lying about.
#include "faulty_host.h"

namespace lux::e2e {
namespace {

constexpr char kNothingSent[] = " Nenhum dado foi enviado ao relógio.";
constexpr char kNothingCollected[] = " As marcações do relógio não foram coletadas.";

struct SendFault {
    const char* file;
    Spoil spoil;
    const char* messageBefore;  // the message is messageBefore + path + messageAfter + kNothingSent
    const char* messageAfter;
    bool inReplacement;  // the exchange files before this one were put in place before it stopped
};

TEST(HostFileFaults, SendPreparationNamesTheFileItCannotUseAndLeavesEveryHostFileWholeOrConverted) {
    const SendFault faults[] = {
        // Conversions: nothing has been replaced yet, so every host file is as the host wrote it.
        {"hor_sai.txt", Spoil::HeldWithoutSharing, "Não foi possível ler o arquivo ", ".", false},
        {"fun_sai.txt", Spoil::HeldWithoutSharing, "Não foi possível ler o arquivo ", ".", false},
        {"fun_sai.txt", Spoil::Folder, "Não foi possível ler o arquivo ", ".", false},
        {"LuxOrbita_sir.txt", Spoil::Folder, "Não foi possível gravar o arquivo ", ".", false},
        // Replacement, one pair after the other: the files before the one held open are
        // converted, the held one and those after it are as the host wrote them.
        {"fun_sai.txt", Spoil::HeldForReading, "Não foi possível substituir o arquivo ", " pelo arquivo convertido.",
         true},
        {"sir_sai.txt", Spoil::HeldForReading, "Não foi possível substituir o arquivo ", " pelo arquivo convertido.",
         true},
    };
    for (const SendFault& fault : faults) {
        SCOPED_TRACE(std::string(fault.file) + " " + SpoilName(fault.spoil));
        FaultyHost host;
        SpoiltFile spoilt(host / fault.file, fault.spoil);
        ASSERT_TRUE(spoilt.Ready());

        auto run = host.Start(L"3");
        ExpectStopMessageAndEnd(*run, fault.messageBefore + host.PathInMessages(fault.file) + fault.messageAfter +
                                          kNothingSent);

        spoilt.Release();
        for (const ExchangeFile& file : kExchangeFiles) {
            if (file.name == std::string(fault.file)) {
                spoilt.ExpectUnchanged(file.host);
            } else {
                const bool replaced =
                    fault.inReplacement && ExchangeFileIndex(file.name) < ExchangeFileIndex(fault.file);
                EXPECT_EQ(test::ReadBytes(host / file.name), replaced ? file.converted : file.host) << file.name;
            }
        }
        if (fault.file == std::string("LuxOrbita_sir.txt")) spoilt.ExpectUnchanged("");
        host.ExpectNoConvertedFileLeft();
        EXPECT_TRUE(ReadSimulatorLog(host.folder().path()).empty());
    }
}

TEST(HostFileFaults, AConfigIniThatCannotBeWrittenKeepsTheDeviceProgramFromRunning) {
    // Receive mode ends before the old punches or the clock are touched; the send window,
    // which writes config.ini before each run, tells the operator and goes back to idle.
    const std::string oldSettings = "COM9\r\n9600\r\n3\r\n";
    for (const bool receive : {true, false}) {
        for (const Spoil spoil : {Spoil::HeldWithoutSharing, Spoil::Folder}) {
            SCOPED_TRACE(std::string(receive ? "receive mode, " : "send mode, ") + "config.ini " + SpoilName(spoil));
            FaultyHost host;
            test::WriteBytes(host / "config.ini", oldSettings);
            test::WriteBytes(host / "bat_sai.txt", "old punches\r\n");
            SpoiltFile spoilt(host / "config.ini", spoil);
            ASSERT_TRUE(spoilt.Ready());

            auto run = host.Start(receive ? L"3 R" : L"3");
            const std::string message = "Não foi possível gravar o arquivo " + host.PathInMessages("config.ini") + "." +
                                        (receive ? kNothingCollected : kNothingSent);
            if (receive) {
                ExpectStopMessageAndEnd(*run, message);
            } else {
                std::vector<HWND> links;
                HWND form = host.OpenSendWindow(*run, links);
                ASSERT_TRUE(form);
                ClickStatic(links[0]);
                const std::optional<MessageBoxInfo> box = WaitForMessageBox(run->ProcessId(), kStartTimeout);
                ASSERT_TRUE(box);
                EXPECT_EQ(box->icon, MessageIcon::Stop);
                EXPECT_EQ(Utf8(box->text), message);
                EXPECT_NE(GetWindow(box->handle, GW_OWNER), nullptr) << "the send window keeps its owned boxes";
                EXPECT_TRUE(AllLinks(links, true)) << "idle again when the message shows";
                PressOk(box->handle);
                EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->handle); }, 5000));
                EXPECT_FALSE(run->HasExited());
                e2e::CloseWindow(form);
                EXPECT_TRUE(run->WaitForExit(5000));
            }

            spoilt.Release();
            spoilt.ExpectUnchanged(oldSettings);
            for (const ExchangeFile& file : kExchangeFiles) {
                EXPECT_EQ(test::ReadBytes(host / file.name), receive ? file.host : file.converted) << file.name;
            }
            // The old punches stay until a collection can really happen.
            EXPECT_EQ(test::ReadBytes(host / "bat_sai.txt"), "old punches\r\n");
            host.ExpectNoConvertedFileLeft();
            EXPECT_TRUE(ReadSimulatorLog(host.folder().path()).empty()) << "the device program ran";
        }
    }
}

}  // namespace
}  // namespace lux::e2e
