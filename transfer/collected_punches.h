// What a collection leaves behind, told and kept: after the device program's wait has ended
// and before the "luxsend" window goes, bat_sai.txt is copied into the punch archive and the
// journal gets the collection's line (its receipt and where the copy lies) and each warning
// of the receipt. Nothing the host sees changes and nothing is shown: a copy that cannot be
// made is a warning of the journal, and the collection ends as it would without it.
#pragma once

#include "local_time.h"
#include "run_events.h"
#include "station_context.h"

namespace lux {

// `now` is the PC's clock when the wait ended.
void KeepCollectedPunches(const StationContext& context, const LocalTime& now, RunEvents& events);

}  // namespace lux
