/*
 * Implements the polling wait against a DeviceRunWatch, so the same loop runs on the real clock
 * and windows or on a test's fake.
 */
#include "device_wait.h"

namespace lux {

DeviceWaitReport WaitForDeviceProgram(DeviceRunWatch& watch) {
    const std::chrono::milliseconds start = watch.Now();
    std::optional<std::chrono::milliseconds> windowSeenAfter;
    const auto ended = [&](DeviceWaitEnd end) { return DeviceWaitReport{end, windowSeenAfter, watch.Now() - start}; };
    for (;;) {
        // Pausing before each test puts the first test one period after the start.
        watch.Pause(kWindowTestPeriod);
        if (watch.DeviceWindowExists()) {
            if (!windowSeenAfter) windowSeenAfter = watch.Now() - start;
            continue;
        }
        if (windowSeenAfter) return ended(DeviceWaitEnd::WindowGone);
        if (watch.DeviceProcessEnded()) return ended(DeviceWaitEnd::ProcessEnded);
        if (watch.Now() - start >= kLateWindowBound) return ended(DeviceWaitEnd::NoWindowInTime);
    }
}

}  // namespace lux
