// Starting the device program Luxorbita.exe and waiting for it: the DeviceHost of the
// device session on Windows. The program is started with its full path as the application
// name and its quoted path in the command line, so a host folder with spaces cannot start
// another program; its window comes up minimized and active. A program that asks for an
// administrator is started through the shell, which asks the person's consent as Explorer
// does. The plain start is suspended: the program runs once the device session has seen that
// it sees the folder as luxsend does (folder_access.h), and is ended unrun otherwise. The wait then tests once a second, the first time one second after the start, for
// a top-level window titled exactly "Luxorbita", as device_wait.h tells. While waiting the
// program's windows keep repainting and reacting, without using the processor: the wait
// sleeps in MsgWaitForMultipleObjectsEx until a message comes or the time is up, on a
// clock that only moves forward. So do the waits between the tries of the session's file
// calls on a file that another program holds for a moment.
#pragma once

#include "device_run_lock.h"
#include "device_session.h"
#include "held_file_retry.h"
#include "shared_run_lock.h"
#include "station_context.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace lux {

class DeviceLauncher : public DeviceHost {
public:
    // `events` is told of the folder's lock: a wait for it, a lock file that cannot be used.
    DeviceLauncher(const Path& appDirectory, RunEvents& events) : appDirectory_(appDirectory), events_(events) {}
    ~DeviceLauncher() override;
    DeviceLauncher(const DeviceLauncher&) = delete;
    DeviceLauncher& operator=(const DeviceLauncher&) = delete;

    bool HoldFolder() override;
    void ReleaseFolder() override;
    DeviceStart Start(const Path& program, std::string_view deviceSwitch) override;
    bool StartedProgramVirtualized() override;
    void ResumeStarted() override;
    void EndStarted() override;
    LuxsendFolderAccess LuxsendAccess(const Path& folder, const std::vector<Path>& files) override;
    DeviceStart StartWithConsent(const Path& program, std::string_view deviceSwitch) override;
    DeviceRunReport WaitForEnd() override;

private:
    void Started(HANDLE process, HANDLE suspendedThread);

    Path appDirectory_;
    RunEvents& events_;
    std::optional<DeviceRunLock> lock_;
    std::optional<SharedRunLock> sharedLock_;  // held too when luxsend is virtualized
    // While the folder is held, the session's file calls share one retry budget and wait
    // between tries handling the window messages.
    std::optional<SharedRetryBudget> retries_;
    HANDLE process_ = nullptr;
    HANDLE suspendedThread_ = nullptr;  // the program's first thread until it is resumed
};

// Starts the device program with `deviceSwitch` (the collection's, or a send action's) and
// waits for it, without the folder's lock or config.ini (the device session takes care of
// both); nothing at once, with nothing waited for, when it could not be started.
std::optional<DeviceRunReport> RunDeviceProgram(const StationContext& context, std::string_view deviceSwitch);

// True when some top-level window of any process, hidden or not, has exactly this title,
// capitals as they are ("LuxOrbita" is not "Luxorbita"; FindWindow would take it).
bool WindowExists(std::string_view title);

}  // namespace lux
