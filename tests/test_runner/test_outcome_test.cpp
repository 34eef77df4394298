// A test's outcome: only GoogleTest's own line for that very test, in a run that exited 0 in
// time, makes it pass or skipped.
#include "test_outcome.h"

#include <gtest/gtest.h>

namespace lux::testrun {
namespace {

// A whole passing run, reused below to show that a correct OK line does not save a run that
// crashed or timed out.
constexpr const char* kPassedOutput =
    "Note: Google Test filter = Luxsend.Collects\r\n[ RUN      ] Luxsend.Collects\r\n"
    "[       OK ] Luxsend.Collects (120 ms)\r\n[  PASSED  ] 1 test.\r\n";

TEST(Judge, TellsPassedSkippedAndFailedRuns) {
    struct Case {
        const char* what;
        TestRun run;
        Outcome outcome;
    };
    // The case names show the run's fields in order: started, timed out, exit code, output.
    // CollectsTwice fails, so the OK line's name must match whole, and a quoted OK line fails, so
    // it must begin the line.
    const Case cases[] = {
        {"passed", {true, false, 0, kPassedOutput}, Outcome::Passed},
        {"passed, LF line ends", {true, false, 0, "[ RUN      ] Luxsend.Collects\n[       OK ] Luxsend.Collects (1 ms)\n"},
         Outcome::Passed},
        {"skipped",
         {true, false, 0, "[ RUN      ] Luxsend.Collects\r\n[  SKIPPED ] Luxsend.Collects (0 ms)\r\n[  SKIPPED ] 1 test, listed below:\r\n"},
         Outcome::Skipped},
        {"failed", {true, false, 1, "[  FAILED  ] Luxsend.Collects (3 ms)\r\n"}, Outcome::Failed},
        {"crashed after its OK line", {true, false, 0xC0000005, kPassedOutput}, Outcome::Failed},
        {"timed out after its OK line", {true, true, 1, kPassedOutput}, Outcome::Failed},
        {"never started", {false, false, 0, ""}, Outcome::Failed},
        {"filter matched nothing", {true, false, 0, "Note: Google Test filter = Luxsend.Collects\r\n[  PASSED  ] 0 tests.\r\n"},
         Outcome::Failed},
        {"another program, silent", {true, false, 0, ""}, Outcome::Failed},
        {"another test's OK line", {true, false, 0, "[       OK ] Luxsend.CollectsTwice (1 ms)\r\n"}, Outcome::Failed},
        {"the line quoted, not at a line's start", {true, false, 0, "echo: [       OK ] Luxsend.Collects\r\n"}, Outcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Judge("Luxsend.Collects", c.run), c.outcome);
    }
}

// With 0 skipped, the skipped part is left out entirely.
TEST(SummaryLine, NamesSkippedOnlyWhenThereAreSome) {
    EXPECT_EQ(SummaryLine(181, 0, 0), "181 passed, 0 failed");
    EXPECT_EQ(SummaryLine(3, 2, 1), "3 passed, 2 failed, 1 skipped");
}

}  // namespace
}  // namespace lux::testrun
