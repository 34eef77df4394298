/*
 * Checks that CenterForm centres a window by halving the spare room on each axis, with no clamping
 * when the window is larger than the area.
 */
#include "center_form.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

TEST(CenterForm, PutsTheWindowInTheMiddleWithoutLimits) {
    const WindowEdges edges = CenterForm(15360, 11520, 3000, 2000);
    EXPECT_FLOAT_EQ(edges.left, 6180);
    EXPECT_FLOAT_EQ(edges.top, 4760);
    EXPECT_FLOAT_EQ(CenterForm(15360, 11520, 3000, 2535).top, 4492.5f);
    // Negative spare room passes straight through: (1000 - 3000) / 2 = -1000 and (800 - 2000) / 2
    // = -600.
    const WindowEdges tooLarge = CenterForm(1000, 800, 3000, 2000);
    EXPECT_FLOAT_EQ(tooLarge.left, -1000);
    EXPECT_FLOAT_EQ(tooLarge.top, -600);
}

}  // namespace
}  // namespace lux
