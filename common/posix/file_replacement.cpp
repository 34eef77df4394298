// MoveFileOver with fsync and rename.
#include "../file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace lux {

namespace {

bool SyncToDisk(const Path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

bool MoveFileOver(const Path& source, const Path& target) {
    if (!SyncToDisk(source, O_RDONLY)) return false;
    if (std::rename(source.c_str(), target.c_str()) != 0) return false;
    // The rename itself reaches the disk with its folder.
    const Path folder = target.Folder();
    SyncToDisk(folder.empty() ? Path(".") : folder, O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace lux
