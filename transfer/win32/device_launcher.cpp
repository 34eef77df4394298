// RunDeviceProgram, Pause and WindowExists.
#include "device_launcher.h"

#include "device_program.h"
#include "message_loop.h"

#include <windows.h>

#include <cmath>
#include <string>

namespace lux {

namespace {

constexpr float kTestPeriodSeconds = 1.0f;

// Handles the pending messages, keeping a WM_QUIT aside in `quit`.
void ProcessPendingMessagesKeepingQuit(std::optional<int>& quit) {
    while (const std::optional<int> code = ProcessPendingMessages()) {
        if (!quit) quit = code;
    }
}

}  // namespace

bool RunDeviceProgram(const StationContext& context, std::string_view deviceSwitch) {
    const std::filesystem::path program = DeviceProgramPath(context);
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
    CloseHandle(process.hProcess);

    std::optional<int> quit;
    ProcessPendingMessagesKeepingQuit(quit);
    if (quit) PostQuitMessage(*quit);

    do {
        Pause(kTestPeriodSeconds);
    } while (WindowExists(kDeviceWindowTitle));
    return true;
}

void Pause(float seconds) {
    const ULONGLONG start = GetTickCount64();
    // Not a number, or below zero, is no pause; a day is more than any caller asks for.
    const double wanted = std::isfinite(seconds) && seconds > 0 ? std::fmin(seconds, 86400.0f) : 0.0;
    const ULONGLONG length = static_cast<ULONGLONG>(std::llround(wanted * 1000.0));

    std::optional<int> quit;
    for (;;) {
        ProcessPendingMessagesKeepingQuit(quit);
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (elapsed >= length) break;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(length - elapsed), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
    if (quit) PostQuitMessage(*quit);
}

bool WindowExists(std::string_view title) {
    const std::string text(title);
    return FindWindowA(nullptr, text.c_str()) != nullptr;
}

}  // namespace lux
