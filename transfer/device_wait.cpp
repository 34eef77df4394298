#include "device_wait.h"

namespace lux {

DeviceWaitEnd WaitForDeviceProgram(DeviceRunWatch& watch) {
    const std::chrono::milliseconds start = watch.Now();
    bool windowSeen = false;
    for (;;) {
        watch.Pause(kWindowTestPeriod);
        if (watch.DeviceWindowExists()) {
            windowSeen = true;
            continue;
        }
        if (windowSeen) return DeviceWaitEnd::WindowGone;
        if (watch.DeviceProcessEnded()) return DeviceWaitEnd::ProcessEnded;
        if (watch.Now() - start >= kLateWindowBound) return DeviceWaitEnd::NoWindowInTime;
    }
}

}  // namespace lux
