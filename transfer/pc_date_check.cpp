/*
 * Compares this PC's date with the build day by whole days and asks the operator before the clock
 * is set from an earlier date.
 */
#include "pc_date_check.h"

namespace lux {

bool PcDateLooksWrong(const LocalTime& today, const LocalTime& buildDay) {
    return DaysSinceEpoch(today.year, today.month, today.day) <
           DaysSinceEpoch(buildDay.year, buildDay.month, buildDay.day);
}

std::string WrongPcDateQuestion(const LocalTime& today) {
    return "A data deste computador (" + FormatDay(today) +
           ") parece errada. Acerte a data do Windows antes de enviar. Deseja enviar assim mesmo?";
}

bool MaySetClockFromPc(const LocalTime& today, const LocalTime& buildDay, OperatorMessages& messages) {
    // The || short-circuits, so the question is only asked for a date before the build day.
    return !PcDateLooksWrong(today, buildDay) || messages.Ask(WrongPcDateQuestion(today));
}

}  // namespace lux
