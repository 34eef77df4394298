// How one test's run ended, judged as CTest judges a test that gtest_discover_tests added,
// but stricter: a run that exits 0 without having run its test (a filter that matched
// nothing, a program that is not the test program it should be) did not pass.
#pragma once

#include <string>
#include <string_view>

namespace lux::testrun {

enum class Outcome { Passed, Failed, Skipped };

struct TestRun {
    bool started = false;   // the process was created
    bool timedOut = false;  // it was ended when its time ran out
    unsigned long exitCode = 0;
    std::string output;     // its standard output and error, as written
};

Outcome Judge(std::string_view test, const TestRun& run);

// The last line of the result: "N passed, N failed", with ", N skipped" when some were.
std::string SummaryLine(int passed, int failed, int skipped);

}  // namespace lux::testrun
