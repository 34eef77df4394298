// Where a legacy host keeps its files when Windows virtualizes it. A 32-bit program without
// an execution level in its manifest, installed in a protected folder (Program Files,
// Windows, ProgramData), has its writes there redirected to the user's VirtualStore
// (%LOCALAPPDATA%\VirtualStore plus the path after the drive), and reads the copy it finds
// there before the real file. luxsetup is never virtualized (it declares asInvoker), so it
// looks for those copies itself and uses the file the host uses. Run as the system account
// (a silent deployment) or elevated (a technician's login), it is not the operator, so it
// looks in every user profile's VirtualStore as well: one copy, or several with the same
// bytes, is the host's file; copies that differ leave no way to tell which one the host uses,
// and nothing is registered.
#pragma once

#include "path.h"

#include <optional>
#include <vector>

namespace lux {

struct VirtualStore {
    Path Root;                           // the user's VirtualStore folder; empty: there is none
    std::vector<Path> ProtectedFolders;  // the folders whose writes Windows redirects there
    std::vector<Path> ProfileRoots;      // every profile's VirtualStore folder, looked in too
                                         // (run as the system account or elevated); else none
};

enum class HostCopies {
    None,     // no VirtualStore copy: the real file is the host's
    Same,     // one copy, or several with the same bytes: that copy is the host's
    Differ,   // copies whose bytes differ: the host's file cannot be told
};

struct HostDataChoice {
    HostCopies copies = HostCopies::None;
    Path file;                // the file to use: the real one, or the first copy found
    std::vector<Path> found;  // every copy found, the user's own first, each once
};

// The copies of `file` in the user's VirtualStore and in every profile's, and the file the
// host uses.
HostDataChoice ChooseHostDataFile(const Path& file, const VirtualStore& store);

// Where a virtualized program's writes to `file` go: the VirtualStore's root, then the
// file's path after its drive. Nothing when `file` lies in none of the protected folders
// (compared as the file system does, capitals alike, either slash) or there is no
// VirtualStore.
std::optional<Path> VirtualStorePath(const Path& file, const VirtualStore& store);

// The file a virtualized host uses in place of `file`: its VirtualStore copy when one exists
// (a file of that name there; of several with the same bytes the first), otherwise `file`
// itself, also when copies differ (HostDataCopiesAgree tells that first).
Path HostDataFile(const Path& file, const VirtualStore& store);

// The same for the user who runs this program: its VirtualStore and the protected folders
// of this Windows (nothing elsewhere).
Path HostDataFile(const Path& file);

// The VirtualStore of the user who runs this program, with every profile's when it runs as
// the system account or elevated; empty where there is none (POSIX).
VirtualStore UserVirtualStore();

// Whether this program runs as the system account (a deployment tool's silent run).
bool RunsAsSystemAccount();

}  // namespace lux
