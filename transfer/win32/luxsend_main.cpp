// luxsend, the transfer program. The host starts it with the clock's equipment number, and
// with R behind it to collect punches: receive mode writes config.ini, removes the old
// bat_sai.txt and runs the device program with /b until its window has gone; send mode
// converts the host's exchange files into the clock's format and opens the send window.
// The hidden application window "luxsend" exists from the first moment to the last, so
// the host knows the collection is over once it has gone.
#include "application_window.h"
#include "device_launcher.h"
#include "device_program.h"
#include "message_box_messages.h"
#include "message_loop.h"
#include "receive_preparation.h"
#include "schedule_tables.h"
#include "send_preparation.h"
#include "send_window.h"
#include "startup_facts.h"
#include "station_context.h"
#include "transfer_mode.h"

#include <windows.h>

namespace lux {

namespace {

constexpr wchar_t kProgramName[] = L"luxsend";

// The program's module-level state: set at startup, kept until the program ends.
StationContext stationContext;
ScheduleCodeList scheduleCodes;
SendWindow sendWindow;

int RunReceiveMode(OperatorMessages& messages) {
    if (const std::optional<std::string> failure = PrepareReceiveFiles(stationContext)) {
        messages.ShowError(*failure);
        return 1;
    }
    if (!RunDeviceProgram(stationContext, "/b")) {
        messages.ShowError(DeviceStartFailedMessage(DeviceProgramPath(stationContext)) +
                           " As marcações do relógio não foram coletadas.");
        return 1;
    }
    return 0;
}

int RunSendMode(HINSTANCE instance, OperatorMessages& messages) {
    if (const std::optional<std::string> failure = PrepareSendFiles(stationContext, scheduleCodes)) {
        messages.ShowError(*failure);
        return 1;
    }
    if (!ShowSendWindow(sendWindow, instance, stationContext, messages)) return 1;
    return RunMessageLoop();
}

}  // namespace

int StartTransfer(HINSTANCE instance) {
    HWND applicationWindow = CreateApplicationWindow(instance, kProgramName);
    MessageBoxMessages messages(applicationWindow, kProgramName);

    const std::string argumentText = CommandArgumentText();
    std::optional<StationContext> context = LoadStationSettings(ExecutableFolder(), argumentText, messages);
    if (!context) return 1;
    stationContext = *context;

    const int exitCode = IsReceiveMode(argumentText) ? RunReceiveMode(messages) : RunSendMode(instance, messages);
    if (applicationWindow) DestroyWindow(applicationWindow);
    return exitCode;
}

}  // namespace lux

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return lux::StartTransfer(instance); }
