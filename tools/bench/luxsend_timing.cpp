// luxsend_timing: two figures of luxsend.exe under real conditions, for the benchmark
// script. (1) The time from the process's creation until its application window
// "luxsend" exists, which is how soon the host can see it. (2) The processor time that
// luxsend uses while the device program works for 10 seconds, once in receive mode and
// once from a link of the send window; the wait should sleep, so this stays near zero,
// near what the same window uses in 10 idle seconds (also printed).
//
//   luxsend_timing [luxsend.exe device_simulator.exe]
//
// Prints "name=value" lines (milliseconds). Run it on a desktop (Xvfb under Wine).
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
constexpr int kStartupRuns = 5;

double FileTimeMilliseconds(const FILETIME& time) {
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) /
           10000.0;
}

// Milliseconds from the process's creation until the "luxsend" window exists; -1 if never.
double StartupMilliseconds(const fs::path& luxsend) {
    ProgramRun run(luxsend, L"3 R");
    if (!run.Started()) return -1;
    const ULONGLONG limit = GetTickCount64() + 30000;
    while (!FindTopWindow(L"luxsend")) {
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
    run.WaitForExit(30000);
    return milliseconds;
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
    const fs::path luxsendBuilt = argc > 2 ? BuildPath(argv[1]) : BuildPath(LUXSEND_EXE);
    const fs::path simulatorBuilt = argc > 2 ? BuildPath(argv[2]) : BuildPath(DEVICE_SIMULATOR_EXE);
    HostFolder host("timing");
    const fs::path luxsend = host.CopyProgram(luxsendBuilt, "luxsend.exe");
    host.CopyProgram(simulatorBuilt, "Luxorbita.exe");
    const std::string marker = host.path().filename().string();

    SetSimulatorBehaviour(host.path(), SimulatorBehaviour::ExitAtOnce, 0);
    std::vector<double> startups;
    for (int i = 0; i < kStartupRuns; ++i) startups.push_back(StartupMilliseconds(luxsend));
    std::sort(startups.begin(), startups.end());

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

    std::printf("startup_until_luxsend_window_ms_min=%.1f\n", startups.front());
    std::printf("startup_until_luxsend_window_ms_median=%.1f\n", startups[startups.size() / 2]);
    std::printf("startup_until_luxsend_window_ms_max=%.1f\n", startups.back());
    std::printf("cpu_ms_first_second_of_device_run_receive=%.1f\n", receiveStartCpu);
    std::printf("cpu_ms_remaining_9s_of_device_run_receive=%.1f\n", receiveCpu);
    std::printf("cpu_ms_first_second_of_device_run_send_window=%.1f\n", sendStartCpu);
    std::printf("cpu_ms_remaining_9s_of_device_run_send_window=%.1f\n", sendCpu);
    std::printf("cpu_ms_during_10s_idle_send_window=%.1f\n", idleCpu);
    const bool complete = startups.front() >= 0 && receiveCpu >= 0 && sendCpu >= 0;
    return complete ? 0 : 1;
}
