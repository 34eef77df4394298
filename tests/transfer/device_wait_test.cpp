// The wait on the device program, run against timelines of a device program's window and
// process on a clock that the test moves.
#include "device_wait.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lux {
namespace {

using std::chrono::milliseconds;

struct Window {
    milliseconds shown;
    milliseconds gone;
};

// A device program started at 0: the "Luxorbita" windows that exist over time, of its own
// process or of any other, and when its process ends (never when empty).
struct Timeline {
    std::vector<Window> windows;
    std::optional<milliseconds> processEnds;
};

class TimelineWatch : public DeviceRunWatch {
public:
    explicit TimelineWatch(const Timeline& timeline) : timeline_(timeline) {}

    milliseconds Now() override { return now_; }
    void Pause(milliseconds length) override {
        EXPECT_EQ(length, milliseconds(1000)) << "the window is tested once a second";
        now_ += length;
    }
    bool DeviceWindowExists() override {
        tests.push_back(now_);
        const milliseconds sinceStart = now_ - kStart;
        for (const Window& window : timeline_.windows) {
            if (window.shown <= sinceStart && sinceStart < window.gone) return true;
        }
        return false;
    }
    bool DeviceProcessEnded() override { return timeline_.processEnds && *timeline_.processEnds <= now_ - kStart; }

    std::vector<milliseconds> tests;

private:
    static constexpr milliseconds kStart{123456789};  // the clock does not start at zero
    const Timeline& timeline_;
    milliseconds now_ = kStart;
};

TEST(WaitForDeviceProgram, FollowsTheWindowAndWaitsForOneThatComesLate) {
    using namespace std::chrono_literals;
    const std::optional<milliseconds> never;
    struct Case {
        const char* name;
        Timeline timeline;
        milliseconds returns;
        DeviceWaitEnd end;
        std::optional<milliseconds> seen = std::nullopt;  // the first test that found a window
    };
    const Case cases[] = {
        {"window within the first second, open 5 s", {{{500ms, 5500ms}}, 5600ms}, 6000ms, DeviceWaitEnd::WindowGone, 1000ms},
        {"window 3 s late", {{{3000ms, 6500ms}}, 6600ms}, 7000ms, DeviceWaitEnd::WindowGone, 3000ms},
        {"window late, on the very test", {{{2000ms, 4000ms}}, 4100ms}, 4000ms, DeviceWaitEnd::WindowGone, 2000ms},
        {"never a window while it runs", {{}, never}, 30000ms, DeviceWaitEnd::NoWindowInTime},
        {"never a window, ends at once", {{}, 200ms}, 1000ms, DeviceWaitEnd::ProcessEnded},
        {"never a window, ends after 2.2 s", {{}, 2200ms}, 3000ms, DeviceWaitEnd::ProcessEnded},
        {"a window of another process, ours ended at once", {{{0ms, 4500ms}}, 300ms}, 5000ms,
         DeviceWaitEnd::WindowGone, 1000ms},
        {"window shows just before the bound", {{{29500ms, 35200ms}}, never}, 36000ms, DeviceWaitEnd::WindowGone, 30000ms},
        {"window shows just after the bound", {{{30500ms, 35000ms}}, never}, 30000ms, DeviceWaitEnd::NoWindowInTime},
        {"once seen, the first test without a window ends it", {{{500ms, 2500ms}, {3200ms, 9000ms}}, never}, 3000ms,
         DeviceWaitEnd::WindowGone, 1000ms},
        {"the process ends before its window goes", {{{500ms, 3500ms}}, 1500ms}, 4000ms, DeviceWaitEnd::WindowGone, 1000ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWatch watch(c.timeline);
        const milliseconds start = watch.Now();
        const DeviceWaitReport report = WaitForDeviceProgram(watch);
        EXPECT_EQ(report.end, c.end);
        EXPECT_EQ(report.windowSeenAfter, c.seen);
        EXPECT_EQ(watch.Now() - start, c.returns);
        EXPECT_EQ(report.duration, c.returns);
        // One test a second, from one second after the start.
        ASSERT_FALSE(watch.tests.empty());
        for (std::size_t i = 0; i < watch.tests.size(); ++i) {
            EXPECT_EQ(watch.tests[i] - start, milliseconds(1000) * (i + 1));
        }
    }
}

}  // namespace
}  // namespace lux
