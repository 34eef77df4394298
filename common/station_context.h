// The station context: which clock this run serves, where its files lie and which
// serial port it uses; and the station settings file Config<NN>.ini that holds the port.
#pragma once

#include "operator_messages.h"
#include "path.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lux {

struct StationContext {
    Path AppDirectory;  // the executable's folder, ending in one separator
    std::uint8_t EquipmentNumber = 0;
    std::string SettingsFileName;  // bare name, "Config07.ini"
    std::uint8_t PortNumber = 0;   // 0 until a station settings file sets it
};

inline constexpr std::string_view kMissingEquipmentMessage = "Número do equipamento não informado!";

// The executable's folder with exactly one trailing separator (a drive root keeps its one).
Path AppDirectoryOf(const Path& executableFolder);

// "Config" + the number with at least two digits + ".ini".
std::string SettingsFileNameFor(std::uint8_t equipmentNumber);

// The equipment number in field 1 of the argument text, or nothing when that field is
// blank, not a number, or above 255 (the context cannot hold it).
std::optional<std::uint8_t> ReadEquipmentNumber(std::string_view argumentText);

// Sets EquipmentNumber and SettingsFileName from the argument text and returns true; or
// shows "Número do equipamento não informado!" and returns false, leaving the context as it was.
bool ParseEquipmentArgument(std::string_view argumentText, StationContext& context, OperatorMessages& messages);

// The port a station settings line sets, or nothing when it is not a port line. The key
// (before the first ":") is lower-cased but not trimmed; a value that is not a number
// from 0 to 255 gives port 1.
std::optional<std::uint8_t> ReadPortLine(std::string_view line);

// Applies every port line of the file in order, starting from `port`; blank lines and
// other keys change nothing. Nothing when the file exists but cannot be read.
std::optional<std::uint8_t> ReadStationSettings(const Path& file, std::uint8_t port);

// Builds the whole context. Nothing when the executable's folder is unknown (empty) or the
// equipment number is missing or invalid: the message has been shown and the program must
// end without touching any file.
std::optional<StationContext> LoadStationSettings(const Path& executableFolder,
                                                  std::string_view argumentText, OperatorMessages& messages);

}  // namespace lux
