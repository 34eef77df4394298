// luxport.exe: the port setup program. The host starts it with a clock's equipment number;
// it shows frmCONFIG_LUXORBITA, in which the operator stores the clock's serial port, and
// ends when that window closes.
#include "application_window.h"
#include "message_box_messages.h"
#include "message_loop.h"
#include "port_window.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    constexpr wchar_t kProgramName[] = L"luxport";

    HWND applicationWindow = lux::CreateApplicationWindow(instance, kProgramName);
    lux::MessageBoxMessages messages(applicationWindow, kProgramName);

    int exitCode = 1;  // the equipment number was missing, or Windows refused the window
    if (lux::OpenPortWindow(instance, messages)) exitCode = lux::RunMessageLoop();

    if (applicationWindow) DestroyWindow(applicationWindow);
    return exitCode;
}
