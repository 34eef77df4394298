// DeviceLauncher, RunDeviceProgram and WindowExists.
#include "device_launcher.h"

#include "device_program.h"
#include "device_wait.h"
#include "folder_access.h"
#include "message_loop.h"
#include "system_function.h"
#include "wide_text.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

namespace lux {

namespace {

// CreateProcessW's error for a program that asks for an administrator (winerror.h of
// mingw-w64 lacks it).
constexpr DWORD kElevationRequired = 740;

// The wait's view of a started device program: the tick clock, Pause, the window test and
// the program's own process.
class StartedProgramWatch : public DeviceRunWatch {
public:
    explicit StartedProgramWatch(HANDLE process) : process_(process) {}

    std::chrono::milliseconds Now() override { return std::chrono::milliseconds(GetTickCount64()); }
    void Pause(std::chrono::milliseconds length) override { lux::Pause(static_cast<float>(length.count()) / 1000.0f); }
    bool DeviceWindowExists() override { return WindowExists(kDeviceWindowTitle); }
    bool DeviceProcessEnded() override { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }

private:
    HANDLE process_;
};

// The wait between two tries of a held file: the windows keep answering, a close is handled
// as during the run's wait (send_window.cpp).
void PauseBetweenTries(DWORD milliseconds) { Pause(static_cast<float>(milliseconds) / 1000.0f); }

struct TitleSearch {
    std::wstring title;
    bool found = false;
};

BOOL CALLBACK MatchExactTitle(HWND window, LPARAM search) {
    auto* s = reinterpret_cast<TitleSearch*>(search);
    // One more character than the title: a longer title does not fit and compares unequal.
    std::wstring text(s->title.size() + 2, L'\0');
    // InternalGetWindowText sends no message, so a hung window cannot hold the wait.
    const int length = InternalGetWindowText(window, text.data(), static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    if (text != s->title) return TRUE;
    s->found = true;
    return FALSE;
}

}  // namespace

DeviceLauncher::~DeviceLauncher() {
    if (suspendedThread_) EndStarted();
    if (process_) CloseHandle(process_);
}

bool DeviceLauncher::HoldFolder() {
    lock_.emplace(appDirectory_, events_);
    // A virtualized luxsend's luxsend.lock lies in its user's VirtualStore: the lock that all
    // users share keeps two users of the PC apart. Taken second, always in this order.
    if (ProcessVirtualized(GetCurrentProcess())) sharedLock_.emplace(SharedRunLockFolder(), appDirectory_);
    retries_.emplace(PauseBetweenTries);
    return true;
}

void DeviceLauncher::ReleaseFolder() {
    retries_.reset();
    sharedLock_.reset();
    lock_.reset();
}

void DeviceLauncher::Started(HANDLE process, HANDLE suspendedThread) {
    if (suspendedThread_) EndStarted();
    if (process_) CloseHandle(process_);
    process_ = process;
    suspendedThread_ = suspendedThread;
    Pause(0);  // the messages that came meanwhile
}

bool DeviceLauncher::StartedProgramVirtualized() { return process_ && ProcessVirtualized(process_); }

void DeviceLauncher::ResumeStarted() {
    if (!suspendedThread_) return;
    ResumeThread(suspendedThread_);
    CloseHandle(suspendedThread_);
    suspendedThread_ = nullptr;
}

void DeviceLauncher::EndStarted() {
    if (!suspendedThread_) return;
    TerminateProcess(process_, ERROR_ACCESS_DENIED);
    WaitForSingleObject(process_, 5000);  // ended at once: it never ran
    CloseHandle(suspendedThread_);
    suspendedThread_ = nullptr;
}

LuxsendFolderAccess DeviceLauncher::LuxsendAccess(const Path& folder, const std::vector<Path>& files) {
    return OwnFolderAccess(folder, files);
}

DeviceStart DeviceLauncher::Start(const Path& program, std::string_view deviceSwitch) {
    // CreateProcessW may write into the command line: it gets its own buffer.
    std::wstring commandLine = DeviceCommandLine(program, deviceSwitch);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process)) {
        return GetLastError() == kElevationRequired ? DeviceStart::NeedsAdministrator : DeviceStart::Failed;
    }
    Started(process.hProcess, process.hThread);
    return DeviceStart::Started;
}

DeviceStart DeviceLauncher::StartWithConsent(const Path& program, std::string_view deviceSwitch) {
    // The shell and COM are loaded only here, for the rare program that asks for an
    // administrator: imported, they would be loaded before luxsend's window exists.
    const auto coInitializeEx = SystemFunction<HRESULT(WINAPI*)(void*, DWORD)>(L"ole32.dll", "CoInitializeEx");
    const auto coUninitialize = SystemFunction<void(WINAPI*)()>(L"ole32.dll", "CoUninitialize");
    const auto shellExecuteEx = SystemFunction<BOOL(WINAPI*)(SHELLEXECUTEINFOW*)>(L"shell32.dll", "ShellExecuteExW");
    if (!coInitializeEx || !coUninitialize || !shellExecuteEx) return DeviceStart::Failed;
    // The shell may use COM to start the program.
    const HRESULT com = coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring parameters = WideText(deviceSwitch);
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    execute.lpFile = program.c_str();
    execute.lpParameters = parameters.c_str();
    execute.nShow = SW_SHOWMINIMIZED;
    const bool started = shellExecuteEx(&execute) && execute.hProcess;
    const DWORD error = started ? ERROR_SUCCESS : GetLastError();
    if (SUCCEEDED(com)) coUninitialize();
    if (!started) return error == ERROR_CANCELLED ? DeviceStart::ConsentRefused : DeviceStart::Failed;
    Started(execute.hProcess, nullptr);
    return DeviceStart::Started;
}

DeviceRunReport DeviceLauncher::WaitForEnd() {
    StartedProgramWatch watch(process_);
    DeviceRunReport report{WaitForDeviceProgram(watch), std::nullopt};
    DWORD exitCode = 0;
    if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(process_, &exitCode)) {
        report.exitCode = exitCode;
    }
    return report;
}

std::optional<DeviceRunReport> RunDeviceProgram(const StationContext& context, std::string_view deviceSwitch) {
    NoRunEvents events;  // no lock is taken
    DeviceLauncher launcher(context.AppDirectory, events);
    if (launcher.Start(DeviceProgramPath(context), deviceSwitch) != DeviceStart::Started) return std::nullopt;
    launcher.ResumeStarted();
    return launcher.WaitForEnd();
}

bool WindowExists(std::string_view title) {
    TitleSearch search{WideText(title)};
    EnumWindows(MatchExactTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace lux
