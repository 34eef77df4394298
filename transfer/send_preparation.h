// Send mode's preparation: the conversions of the host's exchange files and the converted
// files put in place of the host's files; and what each of the send window's runs of the
// device program writes before it starts.
#pragma once

#include "exchange_files.h"
#include "path.h"
#include "run_events.h"
#include "schedule_tables.h"
#include "station_context.h"

#include <optional>
#include <span>
#include <string>

namespace lux {

// What the conversions of one send share: the schedule code list that the schedule
// conversion builds and the employee conversion numbers the schedules with.
struct SharedConversionData {
    ScheduleCodeList scheduleCodes;
};

// One exchange file of send mode: its pair of files and its conversion.
struct ExchangeConversion {
    ExchangeFilePair files;
    ConversionResult (*convert)(const Path& appDirectory, SharedConversionData& shared);
};

// The conversions in the order in which they run and their files are put in place. A
// conversion that uses what another builds (SharedConversionData) comes after it. A new
// exchange file is one more row.
std::span<const ExchangeConversion> ExchangeConversions();

// Runs every conversion (every host file is read before any is replaced), reporting each
// with its line counts, then ReplaceExchangeFiles. Nothing on success; otherwise the
// operator's message naming the file that failed. Either way each host file is untouched
// or completely converted, and no LuxOrbita_*.txt is left behind.
std::optional<std::string> PrepareSendFiles(const StationContext& context, RunEvents& events);

// Writes config.ini for one run of the device program from the send window. Nothing on
// success; otherwise the operator's message naming config.ini. Each run writes it anew,
// holding the folder's device run lock, so a run of another luxsend in the same folder
// (another clock) that wrote it meanwhile cannot send this clock's data to that one.
std::optional<std::string> PrepareSendRun(const StationContext& context);

// Renames each converted file over its host file, in the order of ExchangeConversions, one
// step each; a pair whose converted file does not exist is skipped. On a failed rename it stops,
// removes the converted files not yet in place and returns the message naming the host file.
std::optional<std::string> ReplaceExchangeFiles(const Path& appDirectory);

}  // namespace lux
