// luxsend, the transfer program. The host starts it with the clock's equipment number, and
// with R behind it to collect punches: receive mode writes config.ini, removes the old
// bat_sai.txt and runs the device program with /b until its window has gone; send mode
// converts the host's exchange files into the clock's format and opens the send window.
// Runs of the device program from one folder never overlap (DeviceRunLock).
// The hidden application window "luxsend" exists from the first moment to the last, so
// the host knows the collection is over once it has gone.
#include "device_launcher.h"
#include "device_session.h"
#include "dll_search_order.h"
#include "message_box_messages.h"
#include "message_loop.h"
#include "run_events.h"
#include "send_preparation.h"
#include "send_window.h"
#include "startup_facts.h"
#include "station_context.h"
#include "transfer_mode.h"
#include "unexpected_failure.h"

#include <windows.h>

#include <optional>

namespace lux {

constexpr wchar_t kProgramName[] = L"luxsend";

namespace {

// The collection: one device session with /b; its message, if any, once the folder is free.
int RunReceiveMode(const StationContext& context, OperatorMessages& messages, RunEvents& events) {
    DeviceLauncher launcher(context.AppDirectory, events);
    const DeviceSessionResult session = RunDeviceSession(context, DeviceRunMode::Receive, "/b", launcher, events);
    if (!session.failure) return 0;
    ShowSessionFailure(session, messages);
    return 1;
}

int RunSendMode(HINSTANCE instance, const StationContext& context, OperatorMessages& messages, RunEvents& events) {
    if (const std::optional<std::string> failure = PrepareSendFiles(context, events)) {
        messages.ShowError(*failure);
        return 1;
    }
    if (!OpenSendWindow(instance, context, messages, events)) return 1;
    return RunMessageLoop();
}

}  // namespace

// The startup procedure: the station context, then the mode.
int StartTransfer(HINSTANCE instance, HWND applicationWindow, RunEvents& events) {
    MessageBoxMessages shown(applicationWindow, kProgramName);
    ReportedMessages messages(shown, events);

    const std::string argumentText = CommandArgumentText();
    // The station context lives until the program ends.
    const std::optional<StationContext> context = LoadStationSettings(ExecutableFolder(), argumentText, messages);
    int exitCode = 1;  // the equipment number was missing
    if (context) {
        events.ServeClock(context->EquipmentNumber);
        exitCode = IsReceiveMode(argumentText) ? RunReceiveMode(*context, messages, events)
                                               : RunSendMode(instance, *context, messages, events);
    }
    return exitCode;
}

}  // namespace lux

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    lux::RestrictDllSearchToSystem();
    return lux::RunProgramGuarded(lux::kProgramName, lux::StartTransfer, instance);
}
