/*
 * Tests the two text helpers: GetField, which cuts a text at a separator and picks a field by
 * number, and ReplaceText, which rewrites every occurrence in the caller's string and returns that
 * same string.
 */
#include "text_fields.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

struct FieldCase {
    const char* text;
    std::int16_t field;
    char separator;
    const char* expected;
};

// Fields count from 1 and every separator cuts, so "a  b" has an empty field 2; a field past the
// last repeats the last ("3" field 2 gives "3"), field 0 or below gives "", and a trailing
// separator makes an empty last field.
TEST(GetField, CutsCountsAndRepeatsTheLastField) {
    const FieldCase cases[] = {
        {"3 R", 1, ' ', "3"},          {"3 R", 2, ' ', "R"},
        {"3", 2, ' ', "3"},            {"Porta:5", 1, ':', "Porta"},
        {"Porta:5", 2, ':', "5"},      {"Porta:4:9", 2, ':', "4"},
        {" 3", 1, ' ', ""},            {"a  b", 2, ' ', ""},
        {"a  b", 3, ' ', "b"},         {"a  b", 9, ' ', "b"},
        {"", 1, ' ', ""},              {"abc", 0, ' ', ""},
        {"abc", -1, ' ', ""},          {"3 R ", 2, ' ', "R"},
        {"3 R ", 3, ' ', ""},          {"a:", 2, ':', ""},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(GetField(c.text, c.field, c.separator), c.expected)
            << '"' << c.text << "\" field " << c.field;
    }
}

struct ReplaceCase {
    const char* text;
    const char* searched;
    const char* replacement;
    const char* expected;
};

// Matching is case-sensitive: in "AbB" only the lowercase b is replaced.
TEST(ReplaceText, ReplacesEveryOccurrenceInPlace) {
    const ReplaceCase cases[] = {
        {"107:30     12:00", " ", "9", "107:309999912:00"},
        {"   ", " ", "9", "999"},
        {"abc", " ", "9", "abc"},
        {"", " ", "9", ""},
        {"AbB", "b", "x", "AxB"},
        {"aaa", "a", "aa", "aaaaaa"},  // each position is looked at once, on the text as it now reads
    };
    for (const ReplaceCase& c : cases) {
        std::string text = c.text;
        const std::string& result = ReplaceText(text, c.searched, c.replacement);
        EXPECT_EQ(text, c.expected) << '"' << c.text << '"';
        EXPECT_EQ(&result, &text) << "the caller's text is the one returned";
    }
}

}  // namespace
}  // namespace lux
