// Whether the device program sees the LuxOrbita folder as luxsend does. A legacy 32-bit
// program under a protected folder (Program Files) is virtualized by Windows: what it may not
// write there goes to the user's VirtualStore (%LOCALAPPDATA%\VirtualStore plus the path
// after the drive), and it reads those copies before the real files. luxsend carries no
// execution level, so it is virtualized like the host. A device program that is not (one
// whose manifest asks for any execution level, a 64-bit one, one started with an
// administrator's consent) reads and writes the real folder: it would read an old
// config.ini, send old exchange files and write bat_sai.txt where the host never looks.
// Windows redirects only what the user may not write, so when the user may write the folder
// and the run's files and no VirtualStore copy of them exists, both see the real folder.
#pragma once

#include "path.h"
#include "station_context.h"

#include <optional>
#include <string>
#include <vector>

namespace lux {

// How Windows runs the device program that was just started (suspended) or is about to be.
enum class DeviceProgramView {
    Virtualized,          // its token has virtualization enabled, like a legacy program's
    NotVirtualized,       // its token has it disabled
    AsksForAdministrator, // it can only run elevated, which is never virtualized
};

// What luxsend finds when it looks at the folder just before the device program runs.
struct FolderViewFacts {
    bool luxsendVirtualized = false;  // luxsend's own token has virtualization enabled
    DeviceProgramView device = DeviceProgramView::NotVirtualized;
    bool userMayWrite = false;        // luxsend's token may write the folder and the run's files
    bool virtualStoreCopies = false;  // a VirtualStore copy of one of the run's files exists
};

// True when the device program would see the files luxsend prepared and read what it leaves:
// luxsend not virtualized (nothing changes then), both virtualized alike, or a folder that the
// user may write with no VirtualStore copy of the run's files.
bool SameFolderView(const FolderViewFacts& facts);

// The files a run of the device program reads or writes in the application folder:
// config.ini, the punch file and the exchange files, which hold the converted contents.
std::vector<Path> DeviceRunFiles(const StationContext& context);

// Where a virtualized program's writes to `file` go: the VirtualStore folder `store`, then
// the path after its drive ("C:\Program Files\x" gives store\Program Files\x). Nothing for a
// path without a drive letter (a server share is never virtualized).
std::optional<Path> VirtualStoreCopyPath(const Path& file, const Path& store);

// The name of the lock file that every user of the PC shares for the application folder
// `appDirectory` (under %ProgramData%\LuxOrbita\): a virtualized luxsend makes its
// luxsend.lock in each user's own VirtualStore, which keeps no two users apart. The name is
// "luxsend-" and the folder's full path as the file system compares it (ASCII capitals alike,
// either slash, no separator at the end), hashed to 16 hex digits, then ".lock".
std::string SharedRunLockFileName(const Path& appDirectory);

}  // namespace lux
