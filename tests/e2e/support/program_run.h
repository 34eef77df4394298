// One run of a program under test: started with CreateProcessW from a command line (the
// program's quoted path and the argument text), waited for with a time-out, and ended by
// force when the test leaves it running.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace lux::e2e {

class ProgramRun {
public:
    // Starts `program` with the argument text `arguments` (UTF-16, as typed after the name),
    // in `workingFolder` when given. Started() is false when CreateProcessW failed.
    ProgramRun(const std::filesystem::path& program, const std::wstring& arguments,
               const std::filesystem::path& workingFolder = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD ProcessId() const { return processId_; }
    // The moment CreateProcessW returned, on the GetTickCount64 clock.
    ULONGLONG StartTick() const { return startTick_; }

    // True when the program has ended within `milliseconds`.
    bool WaitForExit(DWORD milliseconds) const;
    bool HasExited() const { return WaitForExit(0); }
    std::optional<DWORD> ExitCode() const;
    // User plus kernel processor time used so far, in milliseconds.
    double CpuMilliseconds() const;

    void Terminate();

private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    ULONGLONG startTick_ = 0;
};

}  // namespace lux::e2e
