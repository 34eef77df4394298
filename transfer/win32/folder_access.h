// What Windows' UAC virtualization makes of the application folder for luxsend and for the
// device program it started: whether a process's token has virtualization enabled, whether
// luxsend's token may write the folder and the run's files (AccessCheck against their
// security descriptors), and whether the user's VirtualStore holds a copy of one of them.
// A call that fails counts as "not virtualized" (for luxsend: the run goes on as it always
// did; for the device program beside a virtualized luxsend: it is not run) and as "may not
// write".
#pragma once

#include "device_session.h"
#include "path.h"

#include <windows.h>

#include <vector>

namespace lux {

// True when `process`'s token has virtualization enabled.
bool ProcessVirtualized(HANDLE process);

// luxsend's own view of `folder` and `files` (device_session.h): only whether it is
// virtualized when it is not.
LuxsendFolderAccess OwnFolderAccess(const Path& folder, const std::vector<Path>& files);

}  // namespace lux
