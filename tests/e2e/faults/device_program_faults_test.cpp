// luxsend.exe with a device program that is missing, crashes while it works, or never shows
// its window. The transfer program looks only at the device program's window, so it never
// hangs on a broken device program: a collection ends and the send window comes back to
// idle about a second after the window has gone (or failed to come), and old punches are
// never left for the host to read as new ones.
#include "faulty_host.h"

namespace lux::e2e {
namespace {

namespace fs = std::filesystem;

enum class Misbehaviour { Crash, NoWindow };

const char* MisbehaviourName(Misbehaviour misbehaviour) {
    return misbehaviour == Misbehaviour::Crash ? "crashes while its window shows" : "never shows its window";
}

// Sets the simulator up to misbehave: it crashes when the test kills it, or works for
// four seconds without a window.
void Prepare(const FaultyHost& host, Misbehaviour misbehaviour) {
    if (misbehaviour == Misbehaviour::Crash) SetSimulatorBehaviour(host.folder().path(), SimulatorBehaviour::Window, 60);
    else SetSimulatorBehaviour(host.folder().path(), SimulatorBehaviour::NoWindow, 4);
}

// Waits for the device program's start number `start` (counted from 1); for a crash, kills
// it the way an access violation ends a program once its window shows. Returns the moment
// from which luxsend should notice, within the once-a-second test, that the work is over:
// the crash, or the start of a program that shows no window. 0 when it went wrong.
ULONGLONG Misbehave(const FaultyHost& host, Misbehaviour misbehaviour, std::size_t start) {
    const fs::path folder = host.folder().path();
    if (!WaitUntil([&] { return ReadSimulatorLog(folder).size() >= start; }, kStartTimeout)) return 0;
    if (misbehaviour == Misbehaviour::NoWindow) return ReadSimulatorLog(folder)[start - 1].tick;

    HWND window = WaitForTopWindow(L"Luxorbita", kStartTimeout);
    if (!window) return 0;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, owner);
    if (!process) return 0;
    TerminateProcess(process, 0xC0000005);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
    return GetTickCount64();
}

// The simulator that shows no window works on after luxsend has moved on: the test waits
// for it, so the host folder can be removed.
void WaitForTheSimulatorToFinish(const FaultyHost& host) {
    WaitUntil(
        [&] {
            const std::vector<SimulatorStart> starts = ReadSimulatorLog(host.folder().path());
            return starts.empty() || starts.back().endTick != 0 || !FindTopWindow(L"Luxorbita");
        },
        10000);
    Sleep(300);
}

TEST(DeviceProgramFaults, AMissingDeviceProgramStopsTheCollectionWithAMessageAndLeavesNoOldPunches) {
    FaultyHost host;
    fs::remove(host / "Luxorbita.exe");
    test::WriteBytes(host / "bat_sai.txt", "old punches\r\n");

    auto run = host.Start(L"3 R");
    ExpectStopMessageAndEnd(*run, "Não foi possível iniciar o programa " + host.PathInMessages("Luxorbita.exe") +
                                      ". As marcações do relógio não foram coletadas.");
    EXPECT_FALSE(fs::exists(host / "bat_sai.txt")) << "the host would read the old punches as new ones";
    EXPECT_EQ(test::ReadBytes(host / "config.ini"), "COM4\r\n9600\r\n3\r\n");
}

TEST(DeviceProgramFaults, ACollectionEndsAboutASecondAfterTheDeviceProgramCrashesOrShowsNoWindow) {
    for (const Misbehaviour misbehaviour : {Misbehaviour::Crash, Misbehaviour::NoWindow}) {
        SCOPED_TRACE(MisbehaviourName(misbehaviour));
        FaultyHost host;
        Prepare(host, misbehaviour);
        test::WriteBytes(host / "bat_sai.txt", "old punches\r\n");

        auto run = host.Start(L"3 R");
        ASSERT_TRUE(WaitForTopWindow(L"luxsend", kStartTimeout, kApplicationWindowClass));
        const ULONGLONG from = Misbehave(host, misbehaviour, 1);
        ASSERT_NE(from, 0u);
        ASSERT_TRUE(run->WaitForExit(10000)) << "luxsend waits on a device program that is gone";
        const ULONGLONG ended = GetTickCount64();
        EXPECT_LE(ended - from, 3000u);
        EXPECT_EQ(run->ExitCode(), 0u);
        EXPECT_EQ(FindApplicationWindow(L"luxsend"), nullptr) << "the host would wait on";
        EXPECT_NE(test::ReadBytes(host / "bat_sai.txt"), "old punches\r\n") << "old punches were left for the host";
        WaitForTheSimulatorToFinish(host);
    }
}

TEST(DeviceProgramFaults, TheSendWindowComesBackToIdleAfterADeviceProgramThatCrashesOrShowsNoWindow) {
    for (const Misbehaviour misbehaviour : {Misbehaviour::Crash, Misbehaviour::NoWindow}) {
        SCOPED_TRACE(MisbehaviourName(misbehaviour));
        FaultyHost host;
        Prepare(host, misbehaviour);

        auto run = host.Start(L"3");
        HWND form = WaitForTopWindow(kSendCaption, kStartTimeout);
        ASSERT_TRUE(form);
        ASSERT_TRUE(WaitUntil([&] { return ChildControls(form).size() == 5; }, 5000));
        std::vector<HWND> links;
        for (const ControlInfo& control : ChildControls(form)) {
            if (control.style & SS_NOTIFY) links.push_back(control.handle);
        }
        ASSERT_EQ(links.size(), 4u);
        const auto allEnabled = [&](bool enabled) {
            for (HWND link : links) {
                if ((IsWindowEnabled(link) != FALSE) != enabled) return false;
            }
            return true;
        };

        ClickStatic(links[1]);  // "Enviar cadastro de funcionários"
        ASSERT_TRUE(WaitUntil([&] { return allEnabled(false); }, 5000));
        const ULONGLONG from = Misbehave(host, misbehaviour, 1);
        ASSERT_NE(from, 0u);
        ASSERT_TRUE(WaitUntil([&] { return allEnabled(true); }, 10000)) << "the window stays busy";
        EXPECT_LE(GetTickCount64() - from, 3000u);
        EXPECT_FALSE(WaitForMessageBox(run->ProcessId(), 0)) << "nothing the operator could act on";
        EXPECT_FALSE(run->HasExited());
        WaitForTheSimulatorToFinish(host);

        // The converted files are as the preparation left them, and the next run works.
        for (const ExchangeFile& file : kExchangeFiles) {
            EXPECT_EQ(test::ReadBytes(host / file.name), file.converted) << file.name;
        }
        SetSimulatorBehaviour(host.folder().path(), SimulatorBehaviour::Window, 1);
        ClickStatic(links[1]);
        ASSERT_TRUE(WaitUntil([&] { return ReadSimulatorLog(host.folder().path()).size() == 2; }, kStartTimeout));
        ASSERT_TRUE(WaitUntil([&] { return allEnabled(true) && ReadSimulatorLog(host.folder().path())[1].endTick; },
                              15000));
        EXPECT_EQ(ReadSimulatorLog(host.folder().path())[1].deviceSwitch, "/f");

        e2e::CloseWindow(form);
        EXPECT_TRUE(run->WaitForExit(5000));
    }
}

}  // namespace
}  // namespace lux::e2e
