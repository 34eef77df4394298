// Starting the device program Luxorbita.exe and waiting for it. The program is started
// with its full path as the application name and its quoted path in the command line, so
// a host folder with spaces cannot start another program; its window comes up minimized
// and active. The wait then tests once a second, the first time one second after the
// start, for a top-level window titled exactly "Luxorbita", as device_wait.h tells: a
// window that has been seen ends the wait when it goes; a device program that has not
// shown one yet is waited for until its process ends or kLateWindowBound has passed.
// While waiting the program's windows keep repainting and reacting, without using the
// processor: the wait sleeps in MsgWaitForMultipleObjectsEx until a message comes or the
// time is up, on a clock that only moves forward.
#pragma once

#include "station_context.h"

#include <windows.h>

#include <string_view>

namespace lux {

// Starts the device program with `deviceSwitch` ("/b", "/d", "/f", "/h", "/s") and returns
// true once the wait is over; false at once, with nothing waited for, when it could not be
// started. The caller tells the operator. It writes no file: the caller holds the folder's
// DeviceRunLock and has written config.ini.
bool RunDeviceProgram(const StationContext& context, std::string_view deviceSwitch);

// True when some top-level window of any process, hidden or not, has exactly this title,
// capitals as they are ("LuxOrbita" is not "Luxorbita"; FindWindow would take it).
bool WindowExists(std::string_view title);

}  // namespace lux
