// What the test runner runs: the test programs the build listed in the kit's
// lista-de-testes.txt, the tests each program lists with --gtest_list_tests, and the
// GoogleTest-style filter that picks some of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lux::testrun {

// One test program of the kit, as the build wrote it: "<label> <timeout seconds> <file>".
struct TestProgram {
    std::string label;  // "unidade" (needs no desktop) or "e2e"
    int timeoutSeconds = 0;
    std::string file;   // the .exe's name, beside the runner
};

inline constexpr std::string_view kUnitLabel = "unidade";

// The programs of a list, in its order; nothing when a line is not of that form (the
// line's number in *badLine, from 1). Empty lines and CR line ends are allowed.
std::optional<std::vector<TestProgram>> ParseTestList(std::string_view text, int* badLine);

// The full names ("Suite.Name", "Prefix/Suite.Name/0") of the tests in a program's
// --gtest_list_tests output, in order, as CTest names them. Disabled tests, which CTest
// does not run either, are left out, and so are lines that are not part of the listing.
std::vector<std::string> ParseTestListing(std::string_view output);

// Whether `name` passes a GoogleTest filter: positive patterns separated by ':', then
// optionally '-' and negative ones; '*' matches any run of characters and '?' any one.
// An empty positive part matches every name.
bool MatchesFilter(std::string_view name, std::string_view filter);

}  // namespace lux::testrun
