// RunDeviceProgram and WindowExists.
#include "device_launcher.h"

#include "device_program.h"
#include "device_wait.h"
#include "message_loop.h"
#include "wide_text.h"

#include <windows.h>

#include <string>

namespace lux {

namespace {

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

bool RunDeviceProgram(const StationContext& context, std::string_view deviceSwitch) {
    const Path program = DeviceProgramPath(context);
    // CreateProcessW may write into the command line: it gets its own buffer.
    std::wstring commandLine = DeviceCommandLine(program, deviceSwitch);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    CloseHandle(process.hThread);

    Pause(0);  // the messages that came meanwhile

    StartedProgramWatch watch(process.hProcess);
    WaitForDeviceProgram(watch);
    CloseHandle(process.hProcess);
    return true;
}

bool WindowExists(std::string_view title) {
    TitleSearch search{WideText(title)};
    EnumWindows(MatchExactTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace lux
