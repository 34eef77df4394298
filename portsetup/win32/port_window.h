// frmCONFIG_LUXORBITA, luxport's only window: the operator types the clock's serial port
// into txtPORTA and stores it with "Enviar", or leaves with "Fechar" (or the title bar,
// the system menu, Alt+F4) without writing anything. Closing it ends the program.
#pragma once

#include "operator_messages.h"
#include "run_events.h"

#include <windows.h>

namespace lux {

// Creates the window hidden, runs its Form_Load (centring, the station context, the port
// into txtPORTA) and shows it with the focus in txtPORTA. Nothing when the program must
// end before the window is shown: the equipment number was missing (its message has been
// shown) or Windows refused the window.
HWND OpenPortWindow(HINSTANCE instance, OperatorMessages& messages, RunEvents& events);

}  // namespace lux
