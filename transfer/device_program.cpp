#include "device_program.h"

#include "file_replacement.h"
#include "file_system.h"
#include "line_io.h"

namespace lux {

bool WriteDeviceSettings(const StationContext& context) {
    // Written beside config.ini and renamed over it, so a crash or a power cut never leaves
    // the device program a half-written file. The name beside it is fixed: config.ini is
    // only written under the folder's device run lock, and a leftover is removed first.
    const Path file = context.AppDirectory / kDeviceSettingsFileName;
    const Path beside = file.WithSuffix(".tmp");
    LineWriter writer(beside, FileCreation::OwnNew);
    if (!writer.IsOpen()) return false;
    writer.Write("COM" + std::to_string(context.PortNumber));
    writer.Write("9600");
    writer.Write(std::to_string(context.EquipmentNumber));
    if (writer.Close() && MoveFileOver(beside, file)) return true;
    RemoveFile(beside);
    return false;
}

Path DeviceProgramPath(const StationContext& context) {
    return context.AppDirectory / kDeviceProgramFileName;
}

Path::string_type DeviceCommandLine(const Path& program, std::string_view deviceSwitch) {
    Path::string_type line;
    line += '"';
    line += program.native();
    line += '"';
    line += ' ';
    line.append(deviceSwitch.begin(), deviceSwitch.end());  // switches are ASCII
    return line;
}

}  // namespace lux
