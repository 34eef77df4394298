// One run of the device program, the same sequence for a collection and for each action of
// the send window: the folder's device run lock is held from before config.ini is written
// until the wait is over; receive mode also removes the old punch file (archived first when
// it is not yet in the archive); the program is started with the run's switch and waited
// for; a collection's new punch file is archived and its receipt journaled; the lock is let
// go; what went wrong comes back as the operator's message, which the caller shows once the
// folder is free again. The platform's part (the lock, the start, the wait) is a DeviceHost, so the sequence is
// the same code under a test's fake. The device program is started suspended and runs only
// when it sees the folder as luxsend does (folder_view.h); otherwise it is ended before its
// first instruction and the operator is warned.
#pragma once

#include "device_wait.h"
#include "operator_messages.h"
#include "path.h"
#include "run_events.h"
#include "station_context.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lux {

enum class DeviceRunMode {
    Receive,  // luxsend N R: the collection with /b
    Send,     // an action of the send window
};

enum class DeviceStart {
    Started,
    NeedsAdministrator,  // the program asks for an administrator (its manifest, or "Executar
                         // como administrador" in its properties): it can only be started
                         // with the person's consent
    ConsentRefused,      // the person did not give that consent
    Failed,
    OtherFolderView,     // it would not see the folder as luxsend does: it was not run
};

// luxsend's side of the folder's view (folder_view.h).
struct LuxsendFolderAccess {
    bool virtualized = false;         // luxsend's token has virtualization enabled
    bool userMayWrite = false;        // luxsend's token may write the folder and the files
    bool virtualStoreCopies = false;  // the user's VirtualStore holds a copy of one of the files
};

// How a run of the device program ended: the wait's report, and the program's exit code
// when its process had ended by then.
struct DeviceRunReport {
    DeviceWaitReport wait;
    std::optional<std::uint32_t> exitCode;
};

class DeviceHost {
public:
    virtual ~DeviceHost() = default;
    // Waits, the program's windows responsive, until no other program runs the device
    // program from this folder, then holds the folder. False when the run must not go on
    // after all (the window that asked for it was closed meanwhile); the folder is then
    // not held.
    virtual bool HoldFolder() = 0;
    virtual void ReleaseFolder() = 0;
    // Starts `program` with `deviceSwitch` as a program is started from the command line,
    // suspended: it runs no instruction before ResumeStarted.
    virtual DeviceStart Start(const Path& program, std::string_view deviceSwitch) = 0;
    // Whether the program started last, still suspended, has virtualization enabled.
    virtual bool StartedProgramVirtualized() = 0;
    virtual void ResumeStarted() = 0;
    // Ends the program started last before it ran (it has not been resumed).
    virtual void EndStarted() = 0;
    // How luxsend itself sees `folder` and `files`; when it is not virtualized the rest
    // need not be looked at.
    virtual LuxsendFolderAccess LuxsendAccess(const Path& folder, const std::vector<Path>& files) = 0;
    // Starts it as Explorer does, asking the person's consent for an administrator.
    virtual DeviceStart StartWithConsent(const Path& program, std::string_view deviceSwitch) = 0;
    // Waits on the program started last (device_wait.h), the windows responsive.
    virtual DeviceRunReport WaitForEnd() = 0;
};

struct DeviceSessionResult {
    std::optional<DeviceRunReport> run;  // nothing when the device program did not run
    std::optional<std::string> failure;  // the operator's message; nothing when all went well
    bool failureIsWarning = false;       // the message is shown with a warning icon
};

// Shows the session's message, if any, with its icon.
void ShowSessionFailure(const DeviceSessionResult& result, OperatorMessages& messages);

// Runs the device program once for the clock of `context`, as told above, and reports the
// steps to `events`.
DeviceSessionResult RunDeviceSession(const StationContext& context, DeviceRunMode mode,
                                     std::string_view deviceSwitch, DeviceHost& host, RunEvents& events);

// The journal's account of a run: how the wait ended, when the window was seen, how long
// it took, the exit code.
std::string DeviceRunText(const DeviceRunReport& report);

}  // namespace lux
