// How long luxsend waits on a run of the device program, the rule apart from the platform.
//
// The device program's window "Luxorbita" is the signal that it works. The wait tests once a
// second, the first time one second after the start. Once a window has been seen, the first
// test that finds none ends the wait, whichever process owned it. Until a window has been
// seen, a test that finds none ends the wait only when the device program's process has
// ended, or when kLateWindowBound has passed since the start: a device program that starts
// slowly (a busy disk, a virus scan of Luxorbita.exe) and shows its window late is waited for,
// and one that ends at once still gives control back about one second after the start.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace lux {

// The longest wait for a device program that runs without ever showing its window.
inline constexpr std::chrono::milliseconds kLateWindowBound{30000};
// The time between two window tests.
inline constexpr std::chrono::milliseconds kWindowTestPeriod{1000};

// What the wait looks at: a clock that only moves forward, a pause that keeps the program's
// windows responsive, the window test and the process test.
class DeviceRunWatch {
public:
    virtual ~DeviceRunWatch() = default;
    virtual std::chrono::milliseconds Now() = 0;
    virtual void Pause(std::chrono::milliseconds length) = 0;
    // True when a top-level window titled exactly "Luxorbita" exists, of any process.
    virtual bool DeviceWindowExists() = 0;
    // True once the device program's own process has ended.
    virtual bool DeviceProcessEnded() = 0;
};

enum class DeviceWaitEnd {
    WindowGone,       // a window had been seen and the last test found none
    ProcessEnded,     // no window was ever seen and the device program has ended
    NoWindowInTime,   // no window was ever seen within kLateWindowBound
};

// How a wait ended, when the device program's window was first seen and how long it took,
// counted from the start.
struct DeviceWaitReport {
    DeviceWaitEnd end;
    std::optional<std::chrono::milliseconds> windowSeenAfter;
    std::chrono::milliseconds duration;
};

// Waits on a device program started at `watch.Now()`, as told above.
DeviceWaitReport WaitForDeviceProgram(DeviceRunWatch& watch);

}  // namespace lux
