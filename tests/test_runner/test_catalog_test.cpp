// The kit's list, GoogleTest's listing and its filter, as the runner reads them. A test the
// runner misses or invents changes the count a Windows PC reports against CTest's.
#include "test_catalog.h"

#include <gtest/gtest.h>

namespace lux::testrun {
namespace {

TEST(TestList, ReadsLabelTimeoutAndFileWithEitherLineEnd) {
    int bad = 0;
    // The blank line is skipped, and the CR before LF does not end up in the file name, as the
    // checks on the first entry show.
    const auto programs = ParseTestList("unidade 300 common_tests.exe\r\n\r\ne2e 60 transfer_e2e_tests.exe\n", &bad);
    ASSERT_TRUE(programs);
    ASSERT_EQ(programs->size(), 2u);
    EXPECT_EQ((*programs)[0].label, "unidade");
    EXPECT_EQ((*programs)[0].timeoutSeconds, 300);
    EXPECT_EQ((*programs)[0].file, "common_tests.exe");
    EXPECT_EQ((*programs)[1].label, "e2e");
    EXPECT_EQ((*programs)[1].timeoutSeconds, 60);
    EXPECT_EQ((*programs)[1].file, "transfer_e2e_tests.exe");
}

TEST(TestList, RefusesALineOfAnotherFormAndNamesIt) {
    const char* lists[] = {
        "unidade 300 a.exe\nunidade a.exe\n",         // no timeout
        "unidade 300 a.exe\nunidade 30s a.exe\n",     // not a number
        "unidade 300 a.exe\nunidade 0 a.exe\n",       // no time at all
        "unidade 300 a.exe\nunidade -5 a.exe\n",      // negative
        "unidade 300 a.exe\nunidade 300 a.exe b\n",   // a word too many
        "unidade 300 a.exe\nunidade 300\n",           // no file
    };
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        int bad = 0;
        EXPECT_FALSE(ParseTestList(list, &bad));
        // The whole list is refused, and the counter gets the refused line's number, counted from
        // one.
        EXPECT_EQ(bad, 2);
    }
}

// Suite lines sit at column zero and end in a dot, and test lines are indented two spaces. A note
// after " #" is dropped, while parameter prefixes and suffixes such as Widths/ and /0 stay in the
// name. The opening line, which ends in no dot, is skipped.
TEST(TestListing, NamesTestsAsCTestDoesAndSkipsWhatIsNotTheListing) {
    const char* output =
        "Running main() from gtest_main.cc\r\n"
        "TextFields.\r\n"
        "  CutsAtTheWidth\r\n"
        "  KeepsAccents\r\n"
        "Widths/PortSettings.\r\n"
        "  Reads/0  # GetParam() = (1, \"COM1\")\r\n"
        "  Reads/1  # GetParam() = (2, \"COM2\")\r\n"
        "Typed/0.  # TypeParam = int\r\n"
        "  Works\r\n";
    const std::vector<std::string> expected = {"TextFields.CutsAtTheWidth", "TextFields.KeepsAccents",
                                               "Widths/PortSettings.Reads/0", "Widths/PortSettings.Reads/1",
                                               "Typed/0.Works"};
    EXPECT_EQ(ParseTestListing(output), expected);
}

// A DISABLED_ prefix on the test, on the suite, or on the suite part after a parameter prefix
// drops the tests concerned, and the next suite is read normally again.
TEST(TestListing, LeavesOutDisabledTestsAndSuitesAsCTestDoesNotRunThem) {
    const char* output =
        "Suite.\n"
        "  DISABLED_Slow\n"
        "  Quick\n"
        "DISABLED_Off.\n"
        "  Anything\n"
        "Prefix/DISABLED_Param.\n"
        "  Case/0  # GetParam() = 1\n"
        "After.\n"
        "  Runs\n";
    const std::vector<std::string> expected = {"Suite.Quick", "After.Runs"};
    EXPECT_EQ(ParseTestListing(output), expected);
}

// The third output has only indented lines, so its test lines have no suite to belong to and give
// nothing.
TEST(TestListing, AnOutputThatIsNoListingGivesNoTests) {
    // What another program put where a test program should be might print.
    for (const char* output : {"", "Uso: programa [opções]\r\n  --ajuda\r\n", "  Indented.\n  Name\n"}) {
        SCOPED_TRACE(output);
        EXPECT_TRUE(ParseTestListing(output).empty());
    }
}

// Worked example: the name has one s in each half, so "*s*s" matches, ending on the final s, but
// "*s*s*s" needs three and fails. "Luxsend.Collect" fails because a pattern must match the whole
// name.
TEST(Filter, MatchesAsGoogleTestDoes) {
    struct Case {
        const char* name;
        const char* filter;
        bool matches;
    };
    // An empty filter or "*" takes all, ':' separates alternatives, and after '-' come exclusions;
    // a filter that is only exclusions takes every other name.
    const Case cases[] = {
        {"Luxsend.Collects", "", true},
        {"Luxsend.Collects", "*", true},
        {"Luxsend.Collects", "Luxsend.*", true},
        {"Luxsend.Collects", "Luxport.*", false},
        {"Luxsend.Collects", "Luxport.*:Luxsend.*", true},
        {"Luxsend.Collects", "Luxsend.*-Luxsend.Collects", false},
        {"Luxsend.Sends", "Luxsend.*-Luxsend.Collects", true},
        {"Luxsend.Collects", "-Luxsend.Collects", false},
        {"Luxsend.Sends", "-Luxsend.Collects", true},
        {"Luxsend.Collects", "Luxsend.Collect?", true},
        {"Luxsend.Collects", "Luxsend.Collect", false},
        {"Luxsend.Collects", "*Collects", true},
        {"Luxsend.Collects", "*s*s", true},
        {"Luxsend.Collects", "*s*s*s", false},
        {"Luxsend.Collects", "*z*", false},
        {"Widths/PortSettings.Reads/0", "*.Reads/*", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + c.filter);
        EXPECT_EQ(MatchesFilter(c.name, c.filter), c.matches);
    }
}

}  // namespace
}  // namespace lux::testrun
