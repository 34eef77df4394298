// One run of the device program at a time per application folder. Two luxsend started from
// one folder (a scheduled collection while an operator's send window is open) would
// otherwise write config.ini over each other's and open the serial line together. The lock
// is a named mutex whose name comes from the folder: it is taken before config.ini is
// written and released when the run's wait is over. A program that finds it taken waits,
// its windows still repainting and reacting, until it is free. A holder that ended without
// releasing it (killed, crashed) hands it on as abandoned, which frees it as well.
#pragma once

#include "path.h"

#include <windows.h>

#include <string>

namespace lux {

class DeviceRunLock {
public:
    // Waits until no other program holds the lock of `appDirectory`, then holds it. When the
    // system cannot make the lock at all the run goes ahead without it.
    explicit DeviceRunLock(const Path& appDirectory);
    ~DeviceRunLock();
    DeviceRunLock(const DeviceRunLock&) = delete;
    DeviceRunLock& operator=(const DeviceRunLock&) = delete;

private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

// The lock's name for a folder: the same for every way of writing one folder (capitals,
// a trailing separator, a short 8.3 name), different for another folder, and free of
// backslashes, which a kernel object's name in the session's namespace cannot contain.
std::wstring DeviceRunLockName(const Path& appDirectory);

}  // namespace lux
