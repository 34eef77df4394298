// Where a legacy host keeps its files when Windows virtualizes it. A 32-bit program without
// an execution level in its manifest, installed in a protected folder (Program Files,
// Windows, ProgramData), has its writes there redirected to the user's VirtualStore
// (%LOCALAPPDATA%\VirtualStore plus the path after the drive), and reads the copy it finds
// there before the real file. luxsetup is never virtualized (it declares asInvoker), so it
// looks for those copies itself and uses the file the host uses.
#pragma once

#include "path.h"

#include <optional>
#include <vector>

namespace lux {

struct VirtualStore {
    Path Root;                           // the user's VirtualStore folder; empty: there is none
    std::vector<Path> ProtectedFolders;  // the folders whose writes Windows redirects there
};

// Where a virtualized program's writes to `file` go: the VirtualStore's root, then the
// file's path after its drive. Nothing when `file` lies in none of the protected folders
// (compared as the file system does, capitals alike, either slash) or there is no
// VirtualStore.
std::optional<Path> VirtualStorePath(const Path& file, const VirtualStore& store);

// The file a virtualized host uses in place of `file`: its VirtualStore copy when one exists
// (a file of that name there), otherwise `file` itself.
Path HostDataFile(const Path& file, const VirtualStore& store);

// The same for the user who runs this program: its VirtualStore and the protected folders
// of this Windows (nothing elsewhere).
Path HostDataFile(const Path& file);

// The VirtualStore of the user who runs this program; empty where there is none (POSIX).
VirtualStore UserVirtualStore();

}  // namespace lux
