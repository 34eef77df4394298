// A test's outcome from its exit code and GoogleTest's own line for it.
#include "test_outcome.h"

namespace lux::testrun {

namespace {

// GoogleTest's line for a test that ended: "[       OK ] Suite.Name (12 ms)".
bool HasEndLine(std::string_view output, std::string_view mark, std::string_view test) {
    const std::string line = std::string(mark) + " " + std::string(test);
    for (std::size_t at = output.find(line); at != std::string_view::npos; at = output.find(line, at + 1)) {
        const std::size_t after = at + line.size();
        if ((at == 0 || output[at - 1] == '\n') && (after == output.size() || output[after] == ' ' || output[after] == '\r' ||
                                                    output[after] == '\n')) {
            return true;
        }
    }
    return false;
}

}  // namespace

Outcome Judge(std::string_view test, const TestRun& run) {
    if (!run.started || run.timedOut || run.exitCode != 0) return Outcome::Failed;
    if (HasEndLine(run.output, "[  SKIPPED ]", test)) return Outcome::Skipped;
    if (HasEndLine(run.output, "[       OK ]", test)) return Outcome::Passed;
    return Outcome::Failed;
}

std::string SummaryLine(int passed, int failed, int skipped) {
    std::string line = std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
    if (skipped > 0) line += ", " + std::to_string(skipped) + " skipped";
    return line;
}

}  // namespace lux::testrun
