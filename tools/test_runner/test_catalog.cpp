// The kit's list, GoogleTest's listing and its filters, read as plain text.
#include "test_catalog.h"

#include <charconv>

namespace lux::testrun {

namespace {

// The lines of `text` without their line ends (LF or CR LF).
std::vector<std::string_view> Lines(std::string_view text) {
    // Only LF splits lines, so "a\r\nb\n" gives "a" and "b". A final LF adds no empty line,
    // because the loop stops once `text` is empty. An empty text gives no lines at all.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The next space-separated word of `line`, taken off its front.
std::string_view NextWord(std::string_view& line) {
    // Only spaces separate words, so a tab stays inside a word. When nothing but spaces is left,
    // `line` is emptied, so every later call also returns an empty word.
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const std::size_t end = line.find(' ');
    const std::string_view word = line.substr(0, end);
    // The space after the word stays in `line`, and the next call skips it as leading space.
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return word;
}

bool Disabled(std::string_view part) { return part.starts_with("DISABLED_"); }

// Example: name "A.B" with pattern "A.*". 'A' and '.' match (n=2, p=2). The '*' sets star=2,
// resume=2, p=3. With the pattern used up, the star takes 'B' (n=3). The loop ends with p=3, the
// pattern's size, so the name matches.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Backtracking on the last '*' only: linear enough for test names.
    std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch after a '*', the star swallows one more name character and matching
            // restarts just after the star.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Stars left at the pattern's end match the empty rest of the name. Any other leftover pattern
    // character means no match.
    return p == pattern.size();
}

// Patterns are split on ':' and tried in order. An empty piece, as in "A.*:" or "::", matches only
// an empty name.
bool MatchesAny(std::string_view name, std::string_view patterns) {
    for (;;) {
        const std::size_t end = patterns.find(':');
        // When no ':' is left, substr(0, npos) takes the last pattern whole.
        if (MatchesPattern(name, patterns.substr(0, end))) return true;
        if (end == std::string_view::npos) return false;
        patterns.remove_prefix(end + 1);
    }
}

}  // namespace

// Each non-blank line must hold exactly three words, and the timeout must be a whole positive int.
// "unidade 60 a.exe" is accepted, while "unidade 60s a.exe" fails because from_chars stops at 's'.
// `number` also counts blank lines, so *badLine is the line's number in the file. The label's
// value is not checked here.
std::optional<std::vector<TestProgram>> ParseTestList(std::string_view text, int* badLine) {
    std::vector<TestProgram> programs;
    int number = 0;
    for (std::string_view line : Lines(text)) {
        ++number;
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        TestProgram program;
        program.label = NextWord(line);
        const std::string_view timeout = NextWord(line);
        program.file = NextWord(line);
        // An empty timeout word makes from_chars report an error, so a line with only a label is
        // rejected.
        const auto [end, error] = std::from_chars(timeout.data(), timeout.data() + timeout.size(), program.timeoutSeconds);
        if (program.file.empty() || !NextWord(line).empty() || error != std::errc() ||
            end != timeout.data() + timeout.size() || program.timeoutSeconds <= 0) {
            if (badLine) *badLine = number;
            return std::nullopt;
        }
        programs.push_back(std::move(program));
    }
    return programs;
}

std::vector<std::string> ParseTestListing(std::string_view output) {
    std::vector<std::string> names;
    std::string suite;
    for (std::string_view line : Lines(output)) {
        // "Suite." or "Prefix/Suite.  # TypeParam = int": a suite; "  Name" or
        // "  Name/0  # GetParam() = 1": a test of the last suite.
        if (line.starts_with("  ")) {
            // A suite keeps its trailing '.', so "Suite." followed by "  Name" gives "Suite.Name".
            // Indented lines seen before any suite, or after a line that cleared it, are dropped.
            const std::string_view name = NextWord(line);
            if (!suite.empty() && !name.empty() && !Disabled(name) && !Disabled(suite)) names.push_back(suite + std::string(name));
            continue;
        }
        const std::string_view word = NextWord(line);
        // An unindented word ending in '.' is a suite only when nothing or a "#" comment follows
        // it. Any other unindented line clears the suite, so indented lines after it are not
        // credited to the previous suite.
        const bool isSuite = !word.empty() && word.back() == '.' && (line.empty() || NextWord(line) == "#");
        suite = isSuite ? std::string(word) : std::string();
        if (const std::size_t slash = suite.find('/'); slash != std::string::npos && Disabled(suite.substr(slash + 1))) {
            suite.clear();
        }
    }
    return names;
}

// The filter is split at its first '-'. "Suite.*-Suite.Slow" passes every Suite test except
// Suite.Slow. "-X.*" has an empty positive part, so every name passes except those matching X.*.
bool MatchesFilter(std::string_view name, std::string_view filter) {
    const std::size_t dash = filter.find('-');
    const std::string_view positive = filter.substr(0, dash);
    if (!positive.empty() && !MatchesAny(name, positive)) return false;
    return dash == std::string_view::npos || !MatchesAny(name, filter.substr(dash + 1));
}

}  // namespace lux::testrun
