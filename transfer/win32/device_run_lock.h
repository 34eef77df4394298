// One run of the device program at a time per application folder. Two luxsend started from
// one folder (a scheduled collection while an operator's send window is open, in another
// Windows session or on another PC of a host kept on a server share) would otherwise write
// config.ini over each other's and open the serial line together. The lock is the file
// LuxOrbita\luxsend.lock, held open without sharing from before config.ini is written until
// the run's wait is over: Windows, and a server share for its clients, refuse every other
// open meanwhile, across sessions, users and PCs, and let go of it when the process ends,
// so a crash cannot leave it taken. The file is ours; its content is nothing and it stays.
// A program that finds it taken waits, its windows still repainting and reacting, and
// journals the wait when it starts, once a minute while it lasts (on a share, a client PC
// that died may keep the file open for minutes) and when it ends.
#pragma once

#include "path.h"
#include "run_events.h"

#include <windows.h>

#include <string_view>

namespace lux {

inline constexpr std::string_view kDeviceRunLockFileName = "luxsend.lock";

class DeviceRunLock {
public:
    // Waits until no other program holds the lock file of `appDirectory`, then holds it.
    // When the file cannot be opened for another reason (a folder the user may not write
    // in, a folder of that name, an access-control entry that denies it) the run goes ahead
    // without it, and `events` is told why.
    DeviceRunLock(const Path& appDirectory, RunEvents& events);
    ~DeviceRunLock();
    DeviceRunLock(const DeviceRunLock&) = delete;
    DeviceRunLock& operator=(const DeviceRunLock&) = delete;

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace lux
