#include "device_program.h"

#include "line_io.h"

namespace lux {

bool WriteDeviceSettings(const StationContext& context) {
    LineWriter writer(context.AppDirectory / kDeviceSettingsFileName);
    if (!writer.IsOpen()) return false;
    writer.Write("COM" + std::to_string(context.PortNumber));
    writer.Write("9600");
    writer.Write(std::to_string(context.EquipmentNumber));
    return writer.Close();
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
