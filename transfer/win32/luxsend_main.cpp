// luxsend, the transfer program. The host starts it with the clock's equipment number, and
// with R behind it to collect punches: receive mode writes config.ini, removes the old
// bat_sai.txt and runs the device program with /b until its window has gone; send mode
// converts the host's exchange files into the clock's format and opens the send window.
// Runs of the device program from one folder never overlap (DeviceRunLock).
// The hidden application window "luxsend" exists from the first moment to the last, so
// the host knows the collection is over once it has gone.
#include "application_window.h"
#include "device_launcher.h"
#include "device_program.h"
#include "device_run_lock.h"
#include "dll_search_order.h"
#include "message_box_messages.h"
#include "message_loop.h"
#include "receive_preparation.h"
#include "send_preparation.h"
#include "send_window.h"
#include "startup_facts.h"
#include "station_context.h"
#include "transfer_messages.h"
#include "transfer_mode.h"
#include "unexpected_failure.h"

#include <windows.h>

namespace lux {

constexpr wchar_t kProgramName[] = L"luxsend";

namespace {

// The collection holds the folder's device run lock from before config.ini is written until
// the wait is over; a message is shown once it is released.
int RunReceiveMode(const StationContext& context, OperatorMessages& messages) {
    std::optional<std::string> failure;
    {
        const DeviceRunLock lock(context.AppDirectory);
        failure = PrepareReceiveFiles(context);
        if (!failure && !RunDeviceProgram(context, "/b")) {
            failure = ReceiveDeviceStartFailedMessage(DeviceProgramPath(context));
        }
    }
    if (!failure) return 0;
    messages.ShowError(*failure);
    return 1;
}

int RunSendMode(HINSTANCE instance, const StationContext& context, OperatorMessages& messages) {
    if (const std::optional<std::string> failure = PrepareSendFiles(context)) {
        messages.ShowError(*failure);
        return 1;
    }
    if (!OpenSendWindow(instance, context, messages)) return 1;
    return RunMessageLoop();
}

}  // namespace

// The startup procedure: the application window, the station context, then the mode.
int StartTransfer(HINSTANCE instance) {
    HWND applicationWindow = CreateApplicationWindow(instance, kProgramName);
    MessageBoxMessages messages(applicationWindow, kProgramName);

    const std::string argumentText = CommandArgumentText();
    // The station context lives until the program ends.
    const std::optional<StationContext> context = LoadStationSettings(ExecutableFolder(), argumentText, messages);
    int exitCode = 1;  // the equipment number was missing
    if (context) {
        exitCode = IsReceiveMode(argumentText) ? RunReceiveMode(*context, messages)
                                               : RunSendMode(instance, *context, messages);
    }
    if (applicationWindow) DestroyWindow(applicationWindow);
    return exitCode;
}

}  // namespace lux

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    lux::RestrictDllSearchToSystem();
    return lux::RunProgramGuarded(lux::kProgramName, lux::StartTransfer, instance);
}
