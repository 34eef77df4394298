// Send mode's preparation: the three conversions and the converted files put in place of
// the host's files; and what each of the send window's runs of the device program writes
// before it starts.
#pragma once

#include "path.h"
#include "station_context.h"

#include <optional>
#include <string>

namespace lux {

// Converts hor_sai.txt, fun_sai.txt and sir_sai.txt (every host file is read before any is
// replaced; the employee conversion numbers the schedules with the code
// list that the schedule conversion has just built), then
// ReplaceExchangeFiles. Nothing on success; otherwise the operator's message naming the
// file that failed. Either way each host file is untouched or completely converted, and no
// LuxOrbita_*.txt is left behind.
std::optional<std::string> PrepareSendFiles(const StationContext& context);

// Writes config.ini for one run of the device program from the send window. Nothing on
// success; otherwise the operator's message naming config.ini. Each run writes it anew,
// holding the folder's device run lock, so a run of another luxsend in the same folder
// (another clock) that wrote it meanwhile cannot send this clock's data to that one.
std::optional<std::string> PrepareSendRun(const StationContext& context);

// Renames each converted file over its host file, in the order hor, fun, sir, one step
// each; a pair whose converted file does not exist is skipped. On a failed rename it stops,
// removes the converted files not yet in place and returns the message naming the host file.
std::optional<std::string> ReplaceExchangeFiles(const Path& appDirectory);

}  // namespace lux
