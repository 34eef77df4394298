/*
 * Tests the check that takes a PC date before the build day as wrong and then asks the operator
 * whether to send anyway. The question and answer go through ReportedMessages into the journal,
 * and the compiled build day must itself be a real day not after today.
 */
#include "build_day.h"
#include "pc_date_check.h"
#include "run_events.h"
#include "support/recording_events.h"
#include "support/recording_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lux {
namespace {

// Midnight at the start of the fixed build day used by these cases.
constexpr LocalTime kBuilt{2026, 12, 13, 0, 0, 0};

// The comparison is on the whole instant: 23:59:59 the day before asks, one second into the build
// day does not. Year counts first, so 2025-12-31 asks.
TEST(PcDateCheck, AsksOnlyWhenThePcIsBeforeTheBuildDay) {
    const struct {
        LocalTime today;
        bool asked;
    } cases[] = {
        {{2026, 12, 13, 0, 0, 1}, false},   // the build day itself
        {{2026, 12, 12, 23, 59, 59}, true},  // the evening before
        {{2027, 3, 1, 8, 0, 0}, false},
        {{2002, 1, 1, 0, 0, 0}, true},      // a PC after a dead CMOS battery
        {{2000, 1, 1, 0, 3, 0}, true},
        {{2025, 12, 31, 12, 0, 0}, true},   // day and month later, year earlier
    };
    for (const auto& [today, asked] : cases) {
        SCOPED_TRACE(FormatSortable(today));
        EXPECT_EQ(PcDateLooksWrong(today, kBuilt), asked);
        // When not asked, sending is allowed whatever the answer. When asked, the operator's
        // answer decides. Exactly one question is shown when asked.
        for (const bool answer : {false, true}) {
            test::RecordingMessages messages;
            messages.answer = answer;
            EXPECT_EQ(MaySetClockFromPc(today, kBuilt, messages), !asked || answer);
            EXPECT_EQ(messages.questions.size(), asked ? 1u : 0u);
        }
    }
}

TEST(PcDateCheck, ShowsTheDateAndJournalsTheAnswer) {
    const LocalTime today{2002, 1, 5, 9, 30, 0};
    const std::string question =
        "A data deste computador (05/01/2002) parece errada. Acerte a data do Windows antes de enviar. "
        "Deseja enviar assim mesmo?";
    EXPECT_EQ(WrongPcDateQuestion(today), question);

    for (const bool answer : {false, true}) {
        test::RecordingMessages shown;
        shown.answer = answer;
        test::RecordingEvents events;
        // Wraps the shown messages and the journal so that each question and the operator's answer
        // are journaled as MessageShown.
        ReportedMessages messages(shown, events);
        EXPECT_EQ(MaySetClockFromPc(today, kBuilt, messages), answer);
        EXPECT_EQ(shown.questions, std::vector<std::string>{question});
        EXPECT_EQ(events.Details(RunEvent::MessageShown),
                  (std::vector<std::string>{question, answer ? "resposta do operador: Sim" : "resposta do operador: Não"}));
    }
}

TEST(PcDateCheck, TheBuildDayIsARealDayNotAfterToday) {
    // Guards the generated build day: it must be a valid calendar date and must not make today's
    // PC date look wrong.
    EXPECT_TRUE(IsCalendarDay(kBuildDay.year, kBuildDay.month, kBuildDay.day)) << FormatDay(kBuildDay);
    EXPECT_FALSE(PcDateLooksWrong(NowLocal(), kBuildDay)) << FormatDay(kBuildDay);
}

}  // namespace
}  // namespace lux
