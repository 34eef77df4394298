// The device program Luxorbita.exe: its settings file config.ini and how it is started.
#pragma once

#include "path.h"
#include "station_context.h"

#include <string>
#include <string_view>

namespace lux {

inline constexpr std::string_view kDeviceSettingsFileName = "config.ini";
inline constexpr std::string_view kDeviceProgramFileName = "Luxorbita.exe";
inline constexpr std::string_view kDeviceWindowTitle = "Luxorbita";

// Replaces config.ini in the application directory whole with its three lines: "COM" +
// port, "9600", the equipment number (no zeros in front). The lines go to config.ini.tmp,
// which is renamed over config.ini (MoveFileOver). False when it could not be written;
// then config.ini is as it was.
bool WriteDeviceSettings(const StationContext& context);

// The device program's full path.
Path DeviceProgramPath(const StationContext& context);

// The device program's command line: its full path in quotes, one space, the switch.
// The quotes keep a folder with spaces ("C:\Program Files\...") from starting another program.
Path::string_type DeviceCommandLine(const Path& program, std::string_view deviceSwitch);

}  // namespace lux
