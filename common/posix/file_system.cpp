// KindOf, RemoveFile(FreeingName) and the files through lstat, unlink, open, read and write.
#include "file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace lux {

namespace {

// open returns -1 on failure, so a handle taken straight from open needs no further check.
constexpr std::intptr_t kClosed = -1;
int AsDescriptor(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

FileKind KindOf(const Path& path) {
    struct stat status {};
    // lstat does not follow a link, so a link to a folder reports File; ENOTDIR means an earlier
    // part of the path is a file, so nothing has that name.
    if (::lstat(path.c_str(), &status) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unknown;
    }
    return S_ISDIR(status.st_mode) ? FileKind::Folder : FileKind::File;
}

bool RemoveFile(const Path& path) {
    if (KindOf(path) == FileKind::Folder) return false;
    // A name that is already gone counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// unlink frees the name at once, even while another program holds the file open.
bool RemoveFileFreeingName(const Path& path) { return RemoveFile(path); }

InputFile::InputFile(const Path& path) : handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat status {};
    // Opening a folder read-only succeeds on POSIX; the check on the open descriptor turns it back
    // into a file that is not open.
    if (IsOpen() && (::fstat(AsDescriptor(handle_), &status) != 0 || S_ISDIR(status.st_mode))) {
        ::close(AsDescriptor(handle_));
        handle_ = kClosed;
    }
}

InputFile::~InputFile() {
    if (IsOpen()) ::close(AsDescriptor(handle_));
}

bool InputFile::IsOpen() const { return handle_ != kClosed; }

std::optional<std::size_t> InputFile::Read(char* buffer, std::size_t size) {
    if (!IsOpen()) return std::nullopt;
    for (;;) {
        const ssize_t read = ::read(AsDescriptor(handle_), buffer, size);
        if (read >= 0) return static_cast<std::size_t>(read);
        // An interrupted read is tried again; any other error gives nothing.
        if (errno != EINTR) return std::nullopt;
    }
}

OutputFile::OutputFile(const Path& path, FileCreation creation) : handle_(kClosed) {
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    if (creation == FileCreation::OwnNew) {
        // With OwnNew a folder of that name leaves the file closed; after the leftover is removed,
        // O_EXCL makes the open fail if another program created the name in between.
        if (KindOf(path) == FileKind::Folder) return;
        RemoveFileFreeingName(path);
        flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    }
    // 0666 is narrowed by the process's umask.
    handle_ = ::open(path.c_str(), flags, 0666);
}

// Close on a file already closed only returns false.
OutputFile::~OutputFile() { Close(); }

bool OutputFile::IsOpen() const { return handle_ != kClosed; }

bool OutputFile::Write(const char* bytes, std::size_t size) {
    if (!IsOpen()) return false;
    while (size > 0) {
        const ssize_t written = ::write(AsDescriptor(handle_), bytes, size);
        if (written < 0 && errno == EINTR) continue;
        // A partial write continues from where it stopped; a write of zero bytes counts as a
        // failure, so the loop cannot spin.
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool OutputFile::Close() {
    if (!IsOpen()) return false;
    const bool closed = ::close(AsDescriptor(handle_)) == 0;
    // The handle is cleared even when close fails, so the destructor never closes it twice.
    handle_ = kClosed;
    return closed;
}

// Folders and write times: mkdir, stat.

bool MakeFolder(const Path& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    // EEXIST alone also comes from a file of that name, hence the check that a folder is there.
    return errno == EEXIST && KindOf(path) == FileKind::Folder;
}

std::optional<LocalTime> LastWriteTime(const Path& path) {
    struct stat status {};
    // Unlike KindOf, stat follows a link to the file it names.
    if (::stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
    std::tm parts{};
    if (!::localtime_r(&status.st_mtime, &parts)) return std::nullopt;
    // tm_year counts from 1900 and tm_mon from 0.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

}  // namespace lux

// Taking a file out of the way: renameat2 without replacing, readdir, open and unlink.

namespace lux {

bool RenameFile(const Path& from, const Path& to) {
    if (KindOf(from) != FileKind::File) return false;
    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step as the rename;
    // nothing is tried again here.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

std::vector<std::string> FileNamesIn(const Path& folder, std::string_view prefix, std::string_view suffix) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        // The length check keeps prefix and suffix from overlapping: with prefix "a" and suffix
        // "ab", the name "ab" starts and ends right but is too short.
        if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        // readdir also lists folders, "." and ".."; KindOf leaves them out, while a link counts as
        // a file.
        if (KindOf(folder / name) == FileKind::File) names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

// O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; fstat then
// turns away anything that is not a regular file.
ClaimedFile::ClaimedFile(const Path& path) : handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)), path_(path) {
    struct stat status {};
    if (IsOpen() && (::fstat(AsDescriptor(handle_), &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(AsDescriptor(handle_));
        handle_ = kClosed;
    }
}

ClaimedFile::~ClaimedFile() {
    if (IsOpen()) ::close(AsDescriptor(handle_));
}

bool ClaimedFile::IsOpen() const { return handle_ != kClosed; }

std::optional<std::size_t> ClaimedFile::Read(char* buffer, std::size_t size) {
    if (!IsOpen()) return std::nullopt;
    for (;;) {
        const ssize_t read = ::read(AsDescriptor(handle_), buffer, size);
        if (read >= 0) return static_cast<std::size_t>(read);
        if (errno != EINTR) return std::nullopt;
    }
}

// Unlinks by name; the open descriptor can still be read until it is closed.
bool ClaimedFile::Remove() { return IsOpen() && ::unlink(path_.c_str()) == 0; }

}  // namespace lux
