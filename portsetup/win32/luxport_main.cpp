// luxport.exe: the port setup program. The host starts it with a clock's equipment number;
// it shows frmCONFIG_LUXORBITA, in which the operator stores the clock's serial port, and
// ends when that window closes. The window builds the station context when it loads.
#include "dll_search_order.h"
#include "message_box_messages.h"
#include "message_loop.h"
#include "port_window.h"
#include "run_events.h"
#include "unexpected_failure.h"

#include <windows.h>


namespace lux {

constexpr wchar_t kProgramName[] = L"luxport";

// The startup procedure: the port window until it closes.
int StartPortSetup(HINSTANCE instance, HWND applicationWindow, RunEvents& events) {
    MessageBoxMessages shown(applicationWindow, kProgramName);
    ReportedMessages messages(shown, events);

    int exitCode = 1;  // the equipment number was missing, or Windows refused the window
    if (OpenPortWindow(instance, messages, events)) exitCode = RunMessageLoop();
    return exitCode;
}

}  // namespace lux

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    lux::RestrictDllSearchToSystem();
    return lux::RunProgramGuarded(lux::kProgramName, lux::StartPortSetup, instance);
}
