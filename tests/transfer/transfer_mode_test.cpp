/*
 * Checks IsReceiveMode: only a second space-separated field that is exactly R or r selects receive
 * mode, and anything after a further space is ignored.
 */
#include "transfer_mode.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

TEST(IsReceiveMode, OnlyAFieldTwoOfROrLowerCaseR) {
    const std::pair<const char*, bool> cases[] = {
        {"3 R", true},   {"3 r", true},    {"3 R ", true},   {"3 R x", true},
        {"3", false},    {"3 x", false},   {"3 rr", false},  {"3  R", false},  // two spaces: field 2 is empty
        {"3 ", false},   {"", false},      {"3 /R", false},  {"3 R1", false},
    };
    for (const auto& [argument, receive] : cases) {
        EXPECT_EQ(IsReceiveMode(argument), receive) << '"' << argument << '"';
    }
}

}  // namespace
}  // namespace lux
