#include "send_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace lux {
namespace {

TEST(SendActions, TheWindowEndsTheSameDistanceBelowItsLowestControl) {
    // An example table of its own, so the rule is checked apart from today's rows.
    struct Case {
        const char* name;
        std::vector<SendAction> actions;
        float height;
    };
    const Case cases[] = {
        {"one link", {{"a", "A", {360, 840, 1000, 195}, "/a", 1}}, 840 + 195 + 420},
        {"two links, the lower one taller",
         {{"a", "A", {360, 840, 1000, 195}, "/a", 1}, {"b", "B", {360, 1200, 1000, 300}, "/b", 2}},
         1200 + 300 + 420},
        {"the lowest link not the last row",
         {{"a", "A", {360, 2000, 1000, 195}, "/a", 1}, {"b", "B", {360, 1200, 1000, 195}, "/b", 2}},
         2000 + 195 + 420},
        {"no link: below the heading", {}, kSendHeadingPlace.top + kSendHeadingPlace.height + 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendWindowClientHeight(c.actions), c.height);
    }
}

TEST(SendActions, EveryRowIsALinkOfItsOwn) {
    // Each row: a control name, a caption and a switch no other row has (the device program's
    // "/b" is the collection's), placed inside the window below the heading without
    // overlapping another link.
    std::set<std::string_view> controls, captions, switches;
    for (const SendAction& action : kSendActions) {
        SCOPED_TRACE(std::string(action.control));
        EXPECT_TRUE(controls.insert(action.control).second) << "control name taken twice";
        EXPECT_TRUE(captions.insert(action.caption).second) << "caption taken twice";
        EXPECT_TRUE(switches.insert(action.deviceSwitch).second) << "switch taken twice";
        EXPECT_FALSE(action.control.empty());
        EXPECT_FALSE(action.caption.empty());
        EXPECT_TRUE(action.deviceSwitch.starts_with("/"));
        EXPECT_NE(action.deviceSwitch, "/b") << "the collection's switch";
        EXPECT_GE(action.place.left, 0);
        EXPECT_LE(action.place.left + action.place.width, kSendWindowClientWidth);
        EXPECT_GE(action.place.top, kSendHeadingPlace.top + kSendHeadingPlace.height);
        EXPECT_LE(action.place.top + action.place.height, kSendWindowClientHeight);
        for (const SendAction& other : kSendActions) {
            if (&other == &action) continue;
            const bool apart = action.place.top + action.place.height <= other.place.top ||
                               other.place.top + other.place.height <= action.place.top;
            EXPECT_TRUE(apart) << "overlaps " << other.control;
        }
    }
}

TEST(SendActions, EveryLinkHasItsOwnPlaceInTheEnablingOrder) {
    // SetLinksEnabled goes through the orders 1, 2, ... up to the number of actions: a row
    // whose order is outside them, or taken twice, would leave a link greyed or set twice.
    std::vector<int> orders;
    for (const SendAction& action : kSendActions) orders.push_back(action.enableOrder);
    std::sort(orders.begin(), orders.end());
    for (std::size_t i = 0; i < orders.size(); ++i) {
        EXPECT_EQ(orders[i], static_cast<int>(i) + 1) << "the enabling orders must be 1 to " << kSendActionCount;
    }
}

}  // namespace
}  // namespace lux
