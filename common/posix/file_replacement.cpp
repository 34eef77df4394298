// CreateOwnFile and MoveFileOver with open(O_EXCL), fsync and rename.
#include "../file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

namespace lux {

namespace {

bool SyncToDisk(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

bool CreateOwnFile(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(file, error))) return false;
    std::filesystem::remove(file, error);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

bool MoveFileOver(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (!SyncToDisk(source, O_RDONLY)) return false;
    if (std::rename(source.c_str(), target.c_str()) != 0) return false;
    // The rename itself reaches the disk with its folder.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    SyncToDisk(folder, O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace lux
