// Starting the device program Luxorbita.exe and waiting for it. The program is started
// with its full path as the application name and its quoted path in the command line, so
// a host folder with spaces cannot start another program; its window comes up minimized
// and active. The wait then tests once a second, the first time one second after the
// start, for a top-level window titled "Luxorbita", and returns at the first test that
// finds none. The process itself is never waited on. While waiting the program's windows
// keep repainting and reacting, without using the processor: the wait sleeps in
// MsgWaitForMultipleObjectsEx until a message comes or the time is up, on a clock that
// only moves forward.
#pragma once

#include "station_context.h"

#include <string_view>

namespace lux {

// Starts the device program with `deviceSwitch` ("/b", "/d", "/f", "/h", "/s") and returns
// true once its window has gone; false at once, with nothing waited for, when it could
// not be started. The caller tells the operator.
bool RunDeviceProgram(const StationContext& context, std::string_view deviceSwitch);

// Waits `seconds` while processing the program's window messages. A WM_QUIT that arrives
// meanwhile is posted again when the pause is over, so the program still ends.
void Pause(float seconds);

// True when some top-level window, hidden or not, has this title (FindWindowA, any class).
bool WindowExists(std::string_view title);

}  // namespace lux
