// Receive mode's preparation before the device program collects the punches.
#pragma once

#include "station_context.h"

#include <optional>
#include <string>

namespace lux {

// Writes config.ini, then deletes an old bat_sai.txt if there is one. Nothing on success;
// otherwise the operator's message naming the file: the collection must not start, since
// the host would read the old punches again.
std::optional<std::string> PrepareReceiveFiles(const StationContext& context);

}  // namespace lux
