// The send window frmENVIA: a heading and a link per send action (send_actions.h), each of
// which runs the device program with its switch. A click shows the program-wide hourglass,
// disables the links, waits its turn at the folder's device run lock, writes config.ini for
// this clock, runs the device program, and returns to idle: links enabled, default pointer.
// config.ini is the only file the window writes. Closing it ends the program, also during a
// run: the window goes at once, and the program ends when the run's wait is over. The links
// answer the keyboard too: Tab, Shift+Tab and the arrows move the focus through them, Enter
// or Space runs the focused one as a click does; the focus rectangle shows once a key has
// been pressed.
#pragma once

#include "operator_messages.h"
#include "run_events.h"
#include "station_context.h"

#include <windows.h>

namespace lux {

inline constexpr wchar_t kSendWindowCaption[] = L"Envio LuxOrbita";

// Creates the window with its controls, runs its Form_Load (centring) and shows it, not
// modal. nullptr when Windows refused the window. `context`, `messages` and `events` must
// outlive it.
HWND OpenSendWindow(HINSTANCE instance, const StationContext& context, OperatorMessages& messages, RunEvents& events);

}  // namespace lux
