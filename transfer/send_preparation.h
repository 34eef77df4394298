// Send mode's preparation: config.ini, the three conversions, and the converted files put
// in place of the host's files.
#pragma once

#include "station_context.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lux {

// Writes config.ini, converts hor_sai.txt, fun_sai.txt and sir_sai.txt (every host file is
// read before any is replaced; the employee conversion numbers the schedules with the code
// list that the schedule conversion has just built), then
// ReplaceExchangeFiles. Nothing on success; otherwise the operator's message naming the
// file that failed. Either way each host file is untouched or completely converted, and no
// LuxOrbita_*.txt is left behind.
std::optional<std::string> PrepareSendFiles(const StationContext& context);

// Renames each converted file over its host file, in the order hor, fun, sir, one step
// each; a pair whose converted file does not exist is skipped. On a failed rename it stops,
// removes the converted files not yet in place and returns the message naming the host file.
std::optional<std::string> ReplaceExchangeFiles(const std::filesystem::path& appDirectory);

}  // namespace lux
