// "Atualizar data e hora" sets the clock from this PC's date and time. A PC that woke after a
// dead CMOS battery in 2000 or 2002 would stamp every later punch with that date, so before
// that action a date earlier than the day the programs were built (kBuildDay, build_day.h)
// is put to the operator first, No by default. Every date from the build day on goes on as
// before, without a question.
#pragma once

#include "local_time.h"
#include "operator_messages.h"

#include <string>

namespace lux {

// True when `today` is a day before `buildDay` (the times of day are not compared).
bool PcDateLooksWrong(const LocalTime& today, const LocalTime& buildDay);

// "A data deste computador (dd/mm/aaaa) parece errada. ..."
std::string WrongPcDateQuestion(const LocalTime& today);

// True when the clock may be set from this PC: its date is plausible, or the operator said
// Yes to the question (asked through `messages`, which journal it and the answer).
bool MaySetClockFromPc(const LocalTime& today, const LocalTime& buildDay, OperatorMessages& messages);

}  // namespace lux
