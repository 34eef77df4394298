// Receive mode's preparation before the device program collects the punches.
#pragma once

#include "run_events.h"
#include "station_context.h"

#include <optional>
#include <string>

namespace lux {

// Writes config.ini, then takes an old bat_sai.txt out of the way: it is renamed to a name
// of our own beside it ("bat_sai.txt.<hex>.old"), so that its name is free and a writer
// that opens bat_sai.txt from then on makes a new file; then it is opened so that no
// program writes into it any more, archived unless the archive holds its bytes already,
// and removed through the same handle, so nothing written into it is ever lost. One that a
// writer keeps open past the retries, or whose copy cannot be made, stays under our name,
// and the collection goes on. Every file of that pattern an earlier collection left (held,
// not archived, or left by a crash) is disposed of the same way first. Nothing on success;
// otherwise the operator's message naming the file, and the collection must not start:
// config.ini could not be written, or bat_sai.txt could not be renamed, and the host would
// read the old punches again. What happened to each old file goes to `events`.
// (The caller holds the folder's device run lock.)
std::optional<std::string> PrepareReceiveFiles(const StationContext& context, RunEvents& events);
std::optional<std::string> PrepareReceiveFiles(const StationContext& context);

}  // namespace lux
