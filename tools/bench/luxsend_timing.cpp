// luxsend_timing: figures of luxsend.exe under real conditions, for the benchmark script.
// (1) The time from the process's creation until its application window "luxsend" exists,
// which is how soon the host can see it, against the same time of minimal_window.exe, a
// program built the same way that only registers a class and shows a window "luxsend".
// The machines this runs on are shared and noisy, so the two are started in turn, in
// rounds, each process ended and its window gone before the next starts; each round gives
// both medians and their ratio, and the figure to follow is the median of the rounds'
// ratios. (2) The processor time that luxsend uses while the device program works for
// 10 seconds, once in receive mode and once from a link of the send window; the wait
// should sleep, so this stays near zero, near what the same window uses in 10 idle seconds
// (also printed).
//
//   luxsend_timing [--startup-only] [luxsend.exe device_simulator.exe minimal_window.exe]
//
// Prints "name=value" lines (milliseconds, or a ratio). Run it on a desktop (Xvfb under Wine).
#include "device_simulator_control.h"
#include "host_folder.h"
#include "program_run.h"
#include "window_probe.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace lux::e2e;
namespace fs = std::filesystem;

constexpr double kDeviceSeconds = 10.0;
constexpr int kStartupRounds = 9;
constexpr int kStartsPerRound = 7;

double FileTimeMilliseconds(const FILETIME& time) {
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) /
           10000.0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Milliseconds from the process's creation until a window "luxsend" exists; -1 if never.
// The program is then ended: luxsend in receive mode ends by itself once the device
// program has (at once here), the minimal window is closed. Either way its process has
// ended and no window "luxsend" is left when this returns, so the next start has the
// machine to itself and cannot be mistaken for this one.
double StartupMilliseconds(const fs::path& program, const std::wstring& arguments, bool closeWindow) {
    if (!WaitForNoTopWindow(L"luxsend", 30000)) return -1;
    ProgramRun run(program, arguments);
    if (!run.Started()) return -1;
    const ULONGLONG limit = GetTickCount64() + 30000;
    HWND window = nullptr;
    while (!(window = FindTopWindow(L"luxsend"))) {
        if (GetTickCount64() > limit || run.HasExited()) return -1;
        Sleep(1);
    }
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    FILETIME created{}, exited{}, kernel{}, user{};
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, run.ProcessId());
    double milliseconds = -1;
    if (process && GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        milliseconds = FileTimeMilliseconds(now) - FileTimeMilliseconds(created);
    }
    if (process) CloseHandle(process);
    if (closeWindow) PostMessageW(window, WM_CLOSE, 0, 0);
    if (!run.WaitForExit(30000) || !WaitForNoTopWindow(L"luxsend", 30000)) return -1;
    return milliseconds;
}

struct StartupRound {
    double luxsendMedian = -1;
    double minimalMedian = -1;
    double ratio() const { return luxsendMedian / minimalMedian; }
};

// One round: luxsend and the minimal window started in turn, kStartsPerRound times each.
StartupRound MeasureStartupRound(const fs::path& luxsend, const fs::path& minimal) {
    std::vector<double> luxsendTimes;
    std::vector<double> minimalTimes;
    for (int i = 0; i < kStartsPerRound; ++i) {
        luxsendTimes.push_back(StartupMilliseconds(luxsend, L"3 R", false));
        minimalTimes.push_back(StartupMilliseconds(minimal, L"", true));
    }
    const auto failed = [](double time) { return time < 0; };
    if (std::ranges::any_of(luxsendTimes, failed) || std::ranges::any_of(minimalTimes, failed)) return {};
    return {Median(luxsendTimes), Median(minimalTimes)};
}

// The processor time of the program whose command line holds `marker` (our unique host
// folder's name). GetProcessTimes of another process is what Windows offers, but Wine 8
// answers it with the caller's own times; under Wine the true figure is in the Linux
// process's /proc/<pid>/stat (utime and stime, in ticks of 10 ms), reached through Z:.
class ProcessorTime {
public:
    ProcessorTime(const ProgramRun& run, std::string marker) : run_(run), marker_(std::move(marker)) {}

    double Milliseconds() {
        std::error_code error;
        if (!fs::exists("Z:\\proc\\self\\stat", error)) return run_.CpuMilliseconds();  // Windows itself
        if (statFile_.empty()) statFile_ = FindStatFile();
        std::ifstream in(statFile_, std::ios::binary);
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int number = 3; number <= 15 && fields >> field; ++number) {
            if (number >= 14) ticks += std::stod(field);  // utime, stime
        }
        return ticks * 10.0;
    }

private:
    fs::path FindStatFile() const {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("Z:\\proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream in(entry.path() / "cmdline", std::ios::binary);
            const std::string commandLine((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (commandLine.find(marker_) != std::string::npos && commandLine.find("luxsend.exe") != std::string::npos) {
                return entry.path() / "stat";
            }
        }
        return {};
    }

    const ProgramRun& run_;
    std::string marker_;
    fs::path statFile_;
};

// luxsend's processor time from the device program's start to the end of its work, as
// the simulator's log tells them. The log is watched, not the windows: under Wine a
// FindWindow from this process makes every program with windows answer, which would
// charge luxsend with processor time of our own polling.
// The figure is split: `startCpu` from the device program's start to one second later
// (what CreateProcessW costs the caller, under Wine mostly the loader's work), the result
// from then to the end of the device program's work (the wait itself).
double CpuWhileDeviceWorks(ProcessorTime& time, const fs::path& folder, std::size_t earlierStarts, double& startCpu) {
    const auto started = [&] { return ReadSimulatorLog(folder).size() > earlierStarts; };
    if (!WaitUntil(started, 30000)) return -1;
    const double atStart = time.Milliseconds();
    Sleep(1000);
    const double afterStart = time.Milliseconds();
    const auto ended = [&] { return ReadSimulatorLog(folder).back().endTick != 0; };
    if (!WaitUntil(ended, static_cast<DWORD>(kDeviceSeconds * 1000 + 30000))) return -1;
    const double atEnd = time.Milliseconds();
    if (atStart < 0 || afterStart < 0 || atEnd < 0) return -1;
    startCpu = afterStart - atStart;
    std::printf("# luxsend processor time so far: %.1f ms\n", atEnd);
    return atEnd - afterStart;
}

}  // namespace

int main(int argc, char** argv) {
    const bool startupOnly = argc > 1 && std::string(argv[1]) == "--startup-only";
    const int first = startupOnly ? 2 : 1;
    const bool programsGiven = argc > first + 2;
    const fs::path luxsendBuilt = BuildPath(programsGiven ? argv[first] : LUXSEND_EXE);
    const fs::path simulatorBuilt = BuildPath(programsGiven ? argv[first + 1] : DEVICE_SIMULATOR_EXE);
    const fs::path minimalBuilt = BuildPath(programsGiven ? argv[first + 2] : MINIMAL_WINDOW_EXE);
    HostFolder host("timing");
    const fs::path luxsend = host.CopyProgram(luxsendBuilt, "luxsend.exe");
    const fs::path minimal = host.CopyProgram(minimalBuilt, "minimal_window.exe");
    host.CopyProgram(simulatorBuilt, "Luxorbita.exe");
    const std::string marker = host.path().filename().string();

    SetSimulatorBehaviour(host.path(), SimulatorBehaviour::ExitAtOnce, 0);
    // A first start of each, not counted: the system's files they load are read from the
    // disk once, and both then find them in the cache.
    StartupMilliseconds(luxsend, L"3 R", false);
    StartupMilliseconds(minimal, L"", true);
    std::vector<double> luxsendTimes;
    std::vector<double> minimalTimes;
    std::vector<double> ratios;
    bool startupsComplete = true;
    for (int round = 1; round <= kStartupRounds; ++round) {
        const StartupRound measured = MeasureStartupRound(luxsend, minimal);
        if (measured.luxsendMedian < 0) {
            startupsComplete = false;
            std::printf("startup_round_%d=failed\n", round);
            continue;
        }
        std::printf("startup_round_%d=luxsend %.1f ms, minimal %.1f ms, ratio %.2f\n", round, measured.luxsendMedian,
                    measured.minimalMedian, measured.ratio());
        std::fflush(stdout);
        luxsendTimes.push_back(measured.luxsendMedian);
        minimalTimes.push_back(measured.minimalMedian);
        ratios.push_back(measured.ratio());
    }
    if (ratios.empty()) return 1;
    std::printf("startup_rounds=%zu rounds of %d starts each\n", ratios.size(), kStartsPerRound);
    std::printf("startup_until_luxsend_window_ms_median=%.1f\n", Median(luxsendTimes));
    std::printf("startup_until_luxsend_window_ms_min=%.1f\n", *std::ranges::min_element(luxsendTimes));
    std::printf("startup_until_luxsend_window_ms_max=%.1f\n", *std::ranges::max_element(luxsendTimes));
    std::printf("startup_until_minimal_window_ms_median=%.1f\n", Median(minimalTimes));
    std::printf("startup_ratio_to_minimal_min=%.2f\n", *std::ranges::min_element(ratios));
    std::printf("startup_ratio_to_minimal_max=%.2f\n", *std::ranges::max_element(ratios));
    std::printf("startup_ratio_to_minimal_median=%.2f\n", Median(ratios));
    std::fflush(stdout);
    if (startupOnly) return startupsComplete ? 0 : 1;

    SetSimulatorBehaviour(host.path(), SimulatorBehaviour::Window, kDeviceSeconds);
    double receiveCpu = -1;
    double receiveStartCpu = -1;
    {
        ProgramRun run(luxsend, L"3 R");
        ProcessorTime time(run, marker);
        receiveCpu = CpuWhileDeviceWorks(time, host.path(), ReadSimulatorLog(host.path()).size(), receiveStartCpu);
        run.WaitForExit(30000);
    }
    double sendCpu = -1;
    double idleCpu = -1;
    double sendStartCpu = -1;
    {
        ProgramRun run(luxsend, L"3");
        ProcessorTime time(run, marker);
        if (HWND form = WaitForTopWindow(L"Envio LuxOrbita", 30000)) {
            WaitUntil([&] { return ChildControls(form).size() == 5; }, 5000);
            const std::vector<ControlInfo> controls = ChildControls(form);
            if (controls.size() == 5) {
                // For comparison: the same window idle for as long, waiting in GetMessage.
                const double before = time.Milliseconds();
                Sleep(static_cast<DWORD>(kDeviceSeconds * 1000));
                idleCpu = time.Milliseconds() - before;
                const std::size_t earlierStarts = ReadSimulatorLog(host.path()).size();
                ClickStatic(controls[1].handle);
                sendCpu = CpuWhileDeviceWorks(time, host.path(), earlierStarts, sendStartCpu);
            }
            lux::e2e::CloseWindow(form);
        }
        run.WaitForExit(30000);
    }

    std::printf("cpu_ms_first_second_of_device_run_receive=%.1f\n", receiveStartCpu);
    std::printf("cpu_ms_remaining_9s_of_device_run_receive=%.1f\n", receiveCpu);
    std::printf("cpu_ms_first_second_of_device_run_send_window=%.1f\n", sendStartCpu);
    std::printf("cpu_ms_remaining_9s_of_device_run_send_window=%.1f\n", sendCpu);
    std::printf("cpu_ms_during_10s_idle_send_window=%.1f\n", idleCpu);
    const bool complete = startupsComplete && receiveCpu >= 0 && sendCpu >= 0;
    return complete ? 0 : 1;
}
