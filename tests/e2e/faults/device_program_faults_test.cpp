// luxsend.exe with a device program that is missing, ends at once, works without a window,
// crashes, or shows its window late; with a window of the same name in other capitals on
// the desktop; and with a second luxsend running the device program from the same folder,
// in this session or, holding the folder's lock file, in another session or on another PC.
// luxsend never hangs on a broken device program and never moves on while one works: a
// collection ends, and the send window comes back to idle, about a second after the device
// program is done (its window gone, or its process ended without one); old punches are
// never left for the host to read as new ones, and runs from one folder never overlap.
#include "faulty_host.h"
#include "simulator_files.h"

#include <functional>

namespace lux::e2e {
namespace {

namespace fs = std::filesystem;

enum class Misbehaviour { EndsAtOnce, NoWindow, Crash, LateWindow };

struct MisbehaviourCase {
    Misbehaviour misbehaviour;
    const char* name;
};

const MisbehaviourCase kMisbehaviours[] = {
    {Misbehaviour::EndsAtOnce, "ends at once"},
    {Misbehaviour::NoWindow, "works 4 s without ever showing a window"},
    {Misbehaviour::Crash, "crashes while its window shows"},
    {Misbehaviour::LateWindow, "shows its window 3 s after its start"},
};

void Prepare(const FaultyHost& host, Misbehaviour misbehaviour) {
    const fs::path folder = host.folder().path();
    switch (misbehaviour) {
    case Misbehaviour::EndsAtOnce: SetSimulatorBehaviour(folder, SimulatorBehaviour::ExitAtOnce, 0); break;
    case Misbehaviour::NoWindow: SetSimulatorBehaviour(folder, SimulatorBehaviour::NoWindow, 4); break;
    case Misbehaviour::Crash: SetSimulatorBehaviour(folder, SimulatorBehaviour::Window, 60); break;
    case Misbehaviour::LateWindow: SetSimulatorBehaviour(folder, SimulatorBehaviour::Window, 2, 3); break;
    }
}

// When the device program was done: luxsend must not have moved on before `notBefore`, and
// must do so within the once-a-second test after `lastMoment`.
struct DeviceDone {
    ULONGLONG notBefore = 0;
    ULONGLONG lastMoment = 0;
};

// Follows the device program's start number `start` (counted from 1) until it is done; for a
// crash, kills it the way an access violation ends a program once its window shows. Until
// then `busy` (luxsend still waiting) must hold. Nothing when it went wrong.
std::optional<DeviceDone> Misbehave(const FaultyHost& host, Misbehaviour misbehaviour, std::size_t start,
                                    const std::function<bool()>& busy) {
    const fs::path folder = host.folder().path();
    std::optional<std::vector<SimulatorStart>> log;
    const auto waitWhileBusy = [&](const std::function<bool(const SimulatorStart&)>& done) {
        bool stayedBusy = true;
        log = WaitForSimulatorLog(
            folder,
            [&](const std::vector<SimulatorStart>& starts) {
                if (starts.size() >= start && done(starts[start - 1])) return true;
                if (!busy()) stayedBusy = false;
                return !stayedBusy;
            },
            30000);
        EXPECT_TRUE(stayedBusy) << "luxsend moved on while the device program worked";
        return log && stayedBusy;
    };
    switch (misbehaviour) {
    case Misbehaviour::EndsAtOnce:
        // Ends before luxsend's first test, so luxsend may be done before the log is read.
        log = WaitForSimulatorLog(folder, [&](const auto& starts) { return starts.size() >= start && starts[start - 1].endTick; },
                                  kStartTimeout);
        if (!log) return std::nullopt;
        return DeviceDone{(*log)[start - 1].tick, (*log)[start - 1].endTick};
    case Misbehaviour::NoWindow:
        if (!waitWhileBusy([](const SimulatorStart& s) { return s.endTick != 0; })) return std::nullopt;
        return DeviceDone{(*log)[start - 1].endTick, (*log)[start - 1].endTick};
    case Misbehaviour::LateWindow:
        if (!waitWhileBusy([](const SimulatorStart& s) { return s.closeTick != 0; })) return std::nullopt;
        log = WaitForSimulatorLog(folder, [&](const auto& starts) { return starts[start - 1].goneTick != 0; }, 10000);
        if (!log) return std::nullopt;
        return DeviceDone{(*log)[start - 1].closeTick, (*log)[start - 1].goneTick};
    case Misbehaviour::Crash: {
        if (!waitWhileBusy([](const SimulatorStart&) { return true; })) return std::nullopt;
        HWND window = WaitForTopWindow(L"Luxorbita", kStartTimeout);
        if (!window) return std::nullopt;
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, owner);
        if (!process) return std::nullopt;
        EXPECT_TRUE(busy());
        const ULONGLONG killed = GetTickCount64();
        TerminateProcess(process, 0xC0000005);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
        return DeviceDone{killed, GetTickCount64()};
    }
    }
    return std::nullopt;
}

void ExpectMovedOnInTime(const DeviceDone& done, ULONGLONG movedOn) {
    EXPECT_GE(movedOn, done.notBefore) << "luxsend moved on before the device program was done";
    EXPECT_LE(movedOn, done.lastMoment + 1000 + 1500) << "luxsend went on waiting after the device program was done";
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

TEST(DeviceProgramFaults, ACollectionEndsAboutASecondAfterTheDeviceProgramIsDoneHoweverItMisbehaves) {
    for (const MisbehaviourCase& c : kMisbehaviours) {
        SCOPED_TRACE(c.name);
        FaultyHost host;
        Prepare(host, c.misbehaviour);
        test::WriteBytes(host / "bat_sai.txt", "old punches\r\n");

        auto run = host.Start(L"3 R");
        ASSERT_TRUE(WaitForTopWindow(L"luxsend", kStartTimeout, kApplicationWindowClass));
        const std::optional<DeviceDone> done =
            Misbehave(host, c.misbehaviour, 1, [&] { return FindApplicationWindow(L"luxsend") != nullptr; });
        ASSERT_TRUE(done);
        ASSERT_TRUE(run->WaitForExit(10000)) << "luxsend waits on a device program that is done";
        ExpectMovedOnInTime(*done, GetTickCount64());
        EXPECT_EQ(run->ExitCode(), 0u);
        EXPECT_EQ(FindApplicationWindow(L"luxsend"), nullptr) << "the host would wait on";
        const std::string punches = test::ReadBytes(host / "bat_sai.txt");
        EXPECT_NE(punches, "old punches\r\n") << "old punches were left for the host";
        if (c.misbehaviour != Misbehaviour::Crash) {
            EXPECT_EQ(punches, simulator::kPunches) << "half-written";
        }
    }
}

TEST(DeviceProgramFaults, TheSendWindowComesBackToIdleAboutASecondAfterTheDeviceProgramIsDoneHoweverItMisbehaves) {
    for (const MisbehaviourCase& c : kMisbehaviours) {
        SCOPED_TRACE(c.name);
        FaultyHost host;
        Prepare(host, c.misbehaviour);

        auto run = host.Start(L"3");
        std::vector<HWND> links;
        HWND form = host.OpenSendWindow(*run, links);
        ASSERT_TRUE(form);

        ClickStatic(links[1]);  // "Enviar cadastro de funcionários"
        ASSERT_TRUE(WaitUntil([&] { return AllLinks(links, false); }, 5000));
        const std::optional<DeviceDone> done = Misbehave(host, c.misbehaviour, 1, [&] { return AllLinks(links, false); });
        ASSERT_TRUE(done);
        ASSERT_TRUE(WaitUntil([&] { return AllLinks(links, true); }, 10000)) << "the window stays busy";
        ExpectMovedOnInTime(*done, GetTickCount64());
        EXPECT_FALSE(WaitForMessageBox(run->ProcessId(), 0)) << "nothing the operator could act on";
        EXPECT_FALSE(run->HasExited());

        // The converted files are as the preparation left them, and the next run works.
        for (const ExchangeFile& file : kExchangeFiles) {
            EXPECT_EQ(test::ReadBytes(host / file.name), file.converted) << file.name;
        }
        SetSimulatorBehaviour(host.folder().path(), SimulatorBehaviour::Window, 1);
        ClickStatic(links[1]);
        const auto log = WaitForSimulatorLog(
            host.folder().path(), [](const auto& starts) { return starts.size() == 2 && starts[1].goneTick; }, kStartTimeout);
        ASSERT_TRUE(log);
        EXPECT_EQ((*log)[1].deviceSwitch, kSendActions[1].deviceSwitch);
        ASSERT_TRUE(WaitUntil([&] { return AllLinks(links, true); }, 15000));

        e2e::CloseWindow(form);
        EXPECT_TRUE(run->WaitForExit(5000));
    }
}

TEST(DeviceProgramFaults, AWindowTitledLuxOrbitaInOtherCapitalsDoesNotHoldACollection) {
    // An Explorer window open on the host's LuxOrbita folder bears its name: "LuxOrbita".
    FaultyHost host;
    SetSimulatorBehaviour(host.folder().path(), SimulatorBehaviour::Window, 1.5);
    HWND folderWindow = CreateWindowExW(0, L"STATIC", L"LuxOrbita", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(folderWindow);

    auto run = host.Start(L"3 R");
    const auto log = WaitForSimulatorLog(
        host.folder().path(), [](const auto& starts) { return !starts.empty() && starts[0].goneTick; }, 30000);
    ASSERT_TRUE(log);
    const bool ended = run->WaitForExit(10000);
    const ULONGLONG endedTick = GetTickCount64();
    DestroyWindow(folderWindow);
    ASSERT_TRUE(ended) << "the collection waits on the folder's window";
    ExpectMovedOnInTime(DeviceDone{(*log)[0].closeTick, (*log)[0].goneTick}, endedTick);
    EXPECT_EQ(test::ReadBytes(host / "bat_sai.txt"), simulator::kPunches);
}

TEST(DeviceProgramFaults, ACollectionStartedWhileAnotherClocksSendWindowRunsTheDeviceProgramWaitsItsTurn) {
    // Clock 4's send window and clock 3's collection in one folder, each clock on its port.
    FaultyHost host;
    test::WriteBytes(host / "Config04.ini", "Porta:5\r\n");
    SetSimulatorBehaviour(host.folder().path(), SimulatorBehaviour::Window, 3);
    const fs::path folder = host.folder().path();

    auto send = host.Start(L"4");
    std::vector<HWND> links;
    HWND form = host.OpenSendWindow(*send, links);
    ASSERT_TRUE(form);
    ClickStatic(links[1]);  // a run of clock 4
    ASSERT_TRUE(WaitForSimulatorLog(folder, [](const auto& starts) { return starts.size() == 1; }, kStartTimeout));

    // The collection starts while clock 4's device program works; then the operator clicks
    // again while clock 3's collection runs.
    auto collect = host.Start(L"3 R");
    EXPECT_FALSE(WaitUntil([&] { return test::ReadBytes(host / "config.ini") != "COM5\r\n9600\r\n4\r\n"; }, 1500))
        << "config.ini was rewritten while clock 4's device program worked";
    ASSERT_TRUE(WaitUntil([&] { return AllLinks(links, true); }, 20000));
    EXPECT_TRUE(FindApplicationWindow(L"luxsend")) << "the host would take the collection for over";
    const auto second = WaitForSimulatorLog(folder, [](const auto& starts) { return starts.size() == 2; }, 20000);
    ASSERT_TRUE(second) << "the collection never ran";
    ClickStatic(links[2]);  // another run of clock 4
    ASSERT_TRUE(WaitUntil([&] { return AllLinks(links, false); }, 5000));
    const auto third = WaitForSimulatorLog(
        folder, [](const auto& starts) { return starts.size() == 3 && starts[2].goneTick; }, 30000);
    ASSERT_TRUE(third);
    ASSERT_TRUE(collect->WaitForExit(10000));
    ASSERT_TRUE(WaitUntil([&] { return AllLinks(links, true); }, 10000));

    const std::vector<SimulatorStart>& starts = *third;
    const std::string_view expectedSwitch[] = {kSendActions[1].deviceSwitch, "/b", kSendActions[2].deviceSwitch};
    const char* expectedConfig[] = {"COM5\r\n9600\r\n4\r\n", "COM4\r\n9600\r\n3\r\n", "COM5\r\n9600\r\n4\r\n"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expectedSwitch[i]);
        EXPECT_EQ(starts[i].deviceSwitch, expectedSwitch[i]);
        EXPECT_EQ(starts[i].configIni, expectedConfig[i]) << "the device program was pointed at another clock";
        if (i > 0) {
            EXPECT_GE(starts[i].tick, starts[i - 1].closeTick) << "two device programs ran at once";
            EXPECT_NE(starts[i - 1].closeTick, 0u);
        }
    }
    EXPECT_EQ(test::ReadBytes(host / "bat_sai.txt"), simulator::kPunches);
    e2e::CloseWindow(form);
    EXPECT_TRUE(send->WaitForExit(5000));
}

TEST(DeviceProgramFaults, ALockFileHeldElsewhereKeepsTheCollectionWaitingUntilItIsLetGo) {
    // A luxsend in another session, or on another PC using the host's share, holds the lock
    // file as every luxsend does: open without sharing, which the mutex of a session never saw.
    FaultyHost host;
    const fs::path folder = host.folder().path();
    SetSimulatorBehaviour(folder, SimulatorBehaviour::Window, 1);
    test::WriteBytes(host / "bat_sai.txt", "old punches\r\n");
    HANDLE held = CreateFileW((host / "luxsend.lock").c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    auto collect = host.Start(L"3 R");
    HWND window = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (window = FindApplicationWindow(L"luxsend")) != nullptr; }, kStartTimeout));
    EXPECT_FALSE(WaitForSimulatorLog(folder, [](const auto& starts) { return !starts.empty(); }, 3000))
        << "the device program ran while the lock file was held";
    EXPECT_FALSE(fs::exists(host / "config.ini")) << "config.ini written before the run's turn";
    EXPECT_EQ(test::ReadBytes(host / "bat_sai.txt"), "old punches\r\n");
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer))
        << "luxsend stopped answering while it waited";
    EXPECT_FALSE(collect->HasExited());
    // The wait is in the journal from its start: a support person can tell why nothing ran.
    const std::string waiting = "| trava | luxsend.lock em uso por outro programa: aguardando\r\n";
    EXPECT_NE(test::ReadBytes(host / "luxorbita.log").find(waiting), std::string::npos)
        << test::ReadBytes(host / "luxorbita.log");

    const ULONGLONG released = GetTickCount64();
    CloseHandle(held);
    const auto log = WaitForSimulatorLog(
        folder, [](const auto& starts) { return starts.size() == 1 && starts[0].goneTick; }, 20000);
    ASSERT_TRUE(log) << "the collection never ran once the lock file was let go";
    EXPECT_GE((*log)[0].tick, released);
    EXPECT_EQ((*log)[0].configIni, "COM4\r\n9600\r\n3\r\n");
    ASSERT_TRUE(collect->WaitForExit(10000));
    EXPECT_EQ(collect->ExitCode(), 0u);
    EXPECT_EQ(test::ReadBytes(host / "bat_sai.txt"), simulator::kPunches);
    const std::string journal = test::ReadBytes(host / "luxorbita.log");
    const std::size_t freed = journal.find("| trava | luxsend.lock liberado após ");
    EXPECT_GT(freed, journal.find(waiting)) << journal;
    EXPECT_LT(freed, journal.find("| Luxorbita iniciado |")) << journal;
}

TEST(DeviceProgramFaults, ALockFileThatCannotBeOpenedLetsTheRunGoAheadAndIsJournaled) {
    // A folder named luxsend.lock (a technician's copy gone wrong, a hostile site): the lock
    // cannot be had, the collection runs without it, and the journal says so.
    FaultyHost host;
    const fs::path folder = host.folder().path();
    SetSimulatorBehaviour(folder, SimulatorBehaviour::Window, 1);
    fs::create_directory(host / "luxsend.lock");

    auto collect = host.Start(L"3 R");
    ASSERT_TRUE(collect->WaitForExit(30000));
    EXPECT_EQ(collect->ExitCode(), 0u);
    EXPECT_EQ(test::ReadBytes(host / "bat_sai.txt"), simulator::kPunches);
    const std::string journal = test::ReadBytes(host / "luxorbita.log");
    const std::size_t told = journal.find("| trava | luxsend.lock não pôde ser aberto (erro 5");
    EXPECT_NE(told, std::string::npos) << journal;
    EXPECT_NE(journal.find("): o Luxorbita roda sem a trava da pasta\r\n", told), std::string::npos) << journal;
    EXPECT_LT(told, journal.find("| Luxorbita iniciado |")) << journal;
}

}  // namespace
}  // namespace lux::e2e
