// Receive mode's preparation before the device program collects the punches.
#pragma once

#include "run_events.h"
#include "station_context.h"

#include <optional>
#include <string>

namespace lux {

// Writes config.ini, then removes an old bat_sai.txt if there is one, once it is in the
// punch archive: a file not yet archived (a collection whose archiving failed, a power cut
// right after the device program) is archived first. Nothing on success; otherwise the
// operator's message naming the file, and the collection must not start, since the host
// would read the old punches again. An old file whose copy cannot be made stays, with the
// message of a file that cannot be removed: punches are never removed without a copy. What
// happened to the old file goes to `events`.
std::optional<std::string> PrepareReceiveFiles(const StationContext& context, RunEvents& events);
std::optional<std::string> PrepareReceiveFiles(const StationContext& context);

}  // namespace lux
