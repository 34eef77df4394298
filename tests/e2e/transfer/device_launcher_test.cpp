// The device launcher inside this test process: the safe start in a folder with spaces,
// the once-a-second window test, a wait that keeps messages flowing without using the
// processor, a WM_QUIT that survives the wait, a window that shows late, the exact title of
// any process's window.
#include "device_launcher.h"
#include "device_program.h"
#include "device_simulator_control.h"
#include "folder_view.h"
#include "host_folder.h"
#include "message_loop.h"
#include "shared_run_lock.h"
#include "window_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lux::e2e {
namespace {

namespace fs = std::filesystem;

double OwnCpuMilliseconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ticks = [](const FILETIME& t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

int timerCalls = 0;
void CALLBACK CountTimer(HWND, UINT, UINT_PTR, DWORD) { ++timerCalls; }

StationContext ContextIn(const fs::path& folder) {
    StationContext context;
    context.AppDirectory = AppDirectoryOf(folder);
    return context;
}

TEST(RunDeviceProgram, StartsTheQuotedPathAndWaitsUntilTheWindowHasGoneWhileMessagesFlow) {
    HostFolder host("my host");  // a space: unquoted, the text before it would name a program
    host.CopyProgram(BuildPath(DEVICE_SIMULATOR_EXE), "Luxorbita.exe");
    SetSimulatorBehaviour(host.path(), SimulatorBehaviour::Window, 2.5);
    // The program an unquoted command line would start instead.
    const std::string folderName = host.path().filename().string();
    const fs::path decoyFolder = host.path().parent_path();
    const fs::path decoy = decoyFolder / (folderName.substr(0, folderName.find(' ')) + ".exe");
    fs::copy_file(BuildPath(DEVICE_SIMULATOR_EXE), decoy, fs::copy_options::overwrite_existing);
    SetSimulatorBehaviour(decoyFolder, SimulatorBehaviour::ExitAtOnce, 0);
    const std::size_t decoyStartsBefore = ReadSimulatorLog(decoyFolder).size();

    timerCalls = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, CountTimer);
    PostQuitMessage(7);
    const double cpuBefore = OwnCpuMilliseconds();
    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(RunDeviceProgram(ContextIn(host.path()), "/h"));
    const ULONGLONG end = GetTickCount64();
    const ULONGLONG elapsed = end - start;
    const double cpu = OwnCpuMilliseconds() - cpuBefore;
    KillTimer(nullptr, timer);

    // One window test a second from the start: the call returns at the first test after the
    // device program's window went.
    EXPECT_GE(elapsed, 2900u);
    EXPECT_GE(timerCalls, 15) << "messages were not handled during the wait";
    EXPECT_LT(cpu, 400.0) << "the wait used the processor";

    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the WM_QUIT was lost";
    EXPECT_EQ(message.wParam, 7u);

    const std::vector<SimulatorStart> starts = ReadSimulatorLog(host.path());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].deviceSwitch, "/h");
    EXPECT_EQ(starts[0].show, "2");
    // The window went between the closing and the gone record: the wait cannot have ended
    // before the first, and ends at the next test after the second, one second on at most.
    ASSERT_NE(starts[0].goneTick, 0u);
    EXPECT_GE(end, starts[0].closeTick);
    EXPECT_LE(end, starts[0].goneTick + 1000 + 500);
    EXPECT_EQ(ReadSimulatorLog(decoyFolder).size(), decoyStartsBefore) << "the unquoted path's program ran";
    fs::remove(decoy);
}

// A top-level window of this test process, hidden, destroyed by a timer during the wait.
HWND ownWindow = nullptr;
void CALLBACK DestroyOwnWindow(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (ownWindow) DestroyWindow(ownWindow);
    ownWindow = nullptr;
}

TEST(RunDeviceProgram, WaitsForALateWindowAndForAnyProcessWindowTitledExactlyLuxorbita) {
    struct Case {
        const char* name;
        SimulatorBehaviour behaviour;
        double windowSeconds, delaySeconds;
        const wchar_t* ownTitle;  // a window of this process, or none
        UINT ownMilliseconds;     // until the timer destroys it
        ULONGLONG least, most;    // how long the wait lasts, from the call
    };
    const Case cases[] = {
        // Shows its window 3 s after its start: the wait goes on until that window has gone.
        {"window 3 s late", SimulatorBehaviour::Window, 1, 3, nullptr, 0, 4000, 9000},
        // Any process's window counts, this test's own too.
        {"own window, device program ends at once", SimulatorBehaviour::ExitAtOnce, 0, 0, L"Luxorbita", 2500, 2500,
         5000},
        // Another spelling of the title is not the device program's window.
        {"own window LuxOrbita", SimulatorBehaviour::ExitAtOnce, 0, 0, L"LuxOrbita", 20000, 900, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostFolder host;
        host.CopyProgram(BuildPath(DEVICE_SIMULATOR_EXE), "Luxorbita.exe");
        SetSimulatorBehaviour(host.path(), c.behaviour, c.windowSeconds, c.delaySeconds);
        UINT_PTR timer = 0;
        if (c.ownTitle) {
            ownWindow = CreateWindowExW(0, L"STATIC", c.ownTitle, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
            ASSERT_TRUE(ownWindow);
            timer = SetTimer(nullptr, 0, c.ownMilliseconds, DestroyOwnWindow);
        }
        const ULONGLONG start = GetTickCount64();
        EXPECT_TRUE(RunDeviceProgram(ContextIn(host.path()), "/b"));
        const ULONGLONG end = GetTickCount64();
        if (ownWindow) {
            KillTimer(nullptr, timer);
            DestroyWindow(ownWindow);
            ownWindow = nullptr;
        }
        EXPECT_GE(end - start, c.least);
        EXPECT_LE(end - start, c.most);
        const std::vector<SimulatorStart> starts = ReadSimulatorLog(host.path());
        ASSERT_EQ(starts.size(), 1u);
        if (c.behaviour == SimulatorBehaviour::Window) {
            ASSERT_NE(starts[0].goneTick, 0u) << "returned before the late window had gone";
            EXPECT_GE(end, starts[0].closeTick);
            EXPECT_LE(end, starts[0].goneTick + 1500);
        }
        EndSimulators(host.path());
    }
}

// The device session's start: the program is started suspended, runs nothing until it is
// resumed, and one ended unrun has never run. Wine virtualizes nothing, so its token and
// this test's tell "not virtualized" and luxsend's view is not looked at further.
TEST(DeviceLauncher, StartsSuspendedAndRunsTheProgramOnlyOnceResumed) {
    HostFolder host("my host");
    host.CopyProgram(BuildPath(DEVICE_SIMULATOR_EXE), "Luxorbita.exe");
    SetSimulatorBehaviour(host.path(), SimulatorBehaviour::ExitAtOnce, 0);
    const StationContext context = ContextIn(host.path());
    NoRunEvents events;
    {
        DeviceLauncher launcher(context.AppDirectory, events);
        ASSERT_EQ(launcher.Start(DeviceProgramPath(context), "/f"), DeviceStart::Started);
        EXPECT_FALSE(launcher.StartedProgramVirtualized());
        EXPECT_FALSE(launcher.LuxsendAccess(context.AppDirectory, DeviceRunFiles(context)).virtualized);
        Pause(0.7f);
        EXPECT_TRUE(ReadSimulatorLog(host.path()).empty()) << "the program ran before it was resumed";
        launcher.EndStarted();
        Pause(0.3f);
        EXPECT_TRUE(ReadSimulatorLog(host.path()).empty()) << "the program ended unrun left a trace";
    }
    {
        DeviceLauncher launcher(context.AppDirectory, events);
        ASSERT_EQ(launcher.Start(DeviceProgramPath(context), "/s"), DeviceStart::Started);
        launcher.ResumeStarted();
        const DeviceRunReport report = launcher.WaitForEnd();
        EXPECT_EQ(report.wait.end, DeviceWaitEnd::ProcessEnded);
        const std::vector<SimulatorStart> starts = ReadSimulatorLog(host.path());
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].deviceSwitch, "/s");
    }
}

HANDLE heldLock = INVALID_HANDLE_VALUE;
void CALLBACK LetGoOfLock(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    CloseHandle(heldLock);
    heldLock = INVALID_HANDLE_VALUE;
}

// The lock all users share: made with its folder, waited for while another program holds it
// (its windows answering), then held without sharing until it is let go.
TEST(SharedRunLock, WaitsForAnotherHolderAndThenKeepsEveryoneElseOut) {
    HostFolder host;
    const Path appDirectory = AppDirectoryOf(host.path());
    const Path lockFolder = Path(host.path().parent_path()) / "ProgramData-LuxOrbita";
    const std::wstring lockFile = (lockFolder / SharedRunLockFileName(appDirectory)).native();
    const auto openUnshared = [&] {
        return CreateFileW(lockFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    { SharedRunLock first(lockFolder, appDirectory); EXPECT_TRUE(first.Held()) << "the folder is made when missing"; }

    heldLock = openUnshared();
    ASSERT_NE(heldLock, INVALID_HANDLE_VALUE);
    const UINT_PTR timer = SetTimer(nullptr, 0, 600, LetGoOfLock);
    const ULONGLONG start = GetTickCount64();
    {
        SharedRunLock lock(lockFolder, appDirectory);
        EXPECT_GE(GetTickCount64() - start, 550u) << "the lock was taken while another held it";
        EXPECT_TRUE(lock.Held());
        const HANDLE other = openUnshared();
        EXPECT_EQ(other, INVALID_HANDLE_VALUE) << "another program got the lock while it was held";
        if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    }
    KillTimer(nullptr, timer);
    const HANDLE after = openUnshared();
    EXPECT_NE(after, INVALID_HANDLE_VALUE) << "the lock was not let go";
    CloseHandle(after);
    std::error_code ignored;
    fs::remove_all(fs::path(lockFolder.native()), ignored);
}

TEST(RunDeviceProgram, FailsAtOnceWhenTheProgramCannotBeStarted) {
    HostFolder host;
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(RunDeviceProgram(ContextIn(host.path()), "/d"));
    EXPECT_LT(GetTickCount64() - start, 500u);
}

TEST(Pause, LastsItsTimeAndTakesNoneForNothingOrNonsense) {
    struct Case {
        float seconds;
        ULONGLONG least, most;
    };
    const Case cases[] = {
        {0.3f, 300, 700},
        {0.0f, 0, 100},
        {-5.0f, 0, 100},
        {std::numeric_limits<float>::quiet_NaN(), 0, 100},
    };
    for (const Case& c : cases) {
        const ULONGLONG start = GetTickCount64();
        Pause(c.seconds);
        const ULONGLONG elapsed = GetTickCount64() - start;
        EXPECT_GE(elapsed, c.least) << c.seconds;
        EXPECT_LE(elapsed, c.most) << c.seconds;
    }
}

TEST(WindowExists, FindsAHiddenTopLevelWindowByItsTitle) {
    HWND window = CreateWindowExW(0, L"STATIC", L"Luxorbita test window", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(window);
    EXPECT_TRUE(WindowExists("Luxorbita test window"));
    EXPECT_FALSE(WindowExists("Luxorbita test"));
    EXPECT_FALSE(WindowExists("Luxorbita test window and more"));
    EXPECT_FALSE(WindowExists("LuxOrbita test window")) << "FindWindow's way: capitals do not count";
    DestroyWindow(window);
    EXPECT_FALSE(WindowExists("Luxorbita test window"));
}

}  // namespace
}  // namespace lux::e2e
