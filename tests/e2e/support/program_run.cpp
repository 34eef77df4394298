// ProgramRun over CreateProcessW, WaitForSingleObject and GetProcessTimes.
#include "program_run.h"

namespace lux::e2e {

ProgramRun::ProgramRun(const std::filesystem::path& program, const std::wstring& arguments,
                       const std::filesystem::path& workingFolder) {
    // The path is quoted so that spaces in it stay within the first argument the child parses. The
    // argument text follows unchanged after one space.
    std::wstring commandLine = L"\"" + program.native() + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // If creation fails, process_ stays null: Started() is false and the other methods return
    // their empty results.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info)) {
        return;
    }
    // Read after CreateProcessW has returned, so it is never earlier than the child's start.
    startTick_ = GetTickCount64();
    // Only the process handle is kept, for the waits, exit codes and times.
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    processId_ = info.dwProcessId;
}

// A run still going when the object is destroyed is terminated before its handle is closed.
ProgramRun::~ProgramRun() {
    if (!process_) return;
    Terminate();
    CloseHandle(process_);
}

bool ProgramRun::WaitForExit(DWORD milliseconds) const {
    return process_ && WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0;
}

std::optional<DWORD> ProgramRun::ExitCode() const {
    DWORD code = 0;
    // A program that exits with code 259, the value of STILL_ACTIVE, also reads as nullopt.
    if (!process_ || !GetExitCodeProcess(process_, &code) || code == STILL_ACTIVE) return std::nullopt;
    return code;
}

double ProgramRun::CpuMilliseconds() const {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!process_ || !GetProcessTimes(process_, &created, &exited, &kernel, &user)) return -1;
    auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // 10,000 units make a millisecond: 5,000,000 kernel units plus 20,000,000 user units give 2500
    // ms.
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;  // 100 ns units
}

void ProgramRun::Terminate() {
    if (process_ && !HasExited()) {
        TerminateProcess(process_, 1);
        // Waits up to five seconds for the termination to take effect.
        WaitForSingleObject(process_, 5000);
    }
}

}  // namespace lux::e2e
