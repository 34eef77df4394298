// JournalFile over open (O_NOFOLLOW), flock, pwrite and rename. The open file is checked
// through its descriptor: a regular file with one link, and the folder asked for is the
// folder itself (realpath), not a link to another one.
#include "journal_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

namespace lux {

namespace {

constexpr std::intptr_t kClosed = -1;
int AsDescriptor(std::intptr_t handle) { return static_cast<int>(handle); }

constexpr int kOpenRounds = 4;
// The lock is tried again after 1, 2, 4, ... 32 ms, for about 1 s in all: another writer
// holds it for one line, but on a loaded machine it may not run for a while.
constexpr long kFirstPauseMs = 1;
constexpr long kLongestPauseMs = 32;
constexpr long kLockWaitMs = 1000;

// Whether `folder` is named by its own path, with no link on the way.
bool IsItsOwnPath(const Path& folder) {
    std::string asked = folder.empty() ? std::string(".") : folder.native();
    if (asked.front() != '/') {
        char current[PATH_MAX];
        if (!::getcwd(current, sizeof current)) return false;
        asked = std::string(current) + "/" + asked;
    }
    while (asked.size() > 1 && asked.back() == '/') asked.pop_back();
    char resolved[PATH_MAX];
    return ::realpath(asked.c_str(), resolved) && asked == resolved;
}

bool IsThePlainFile(int descriptor, const Path& path) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) return false;
    return IsItsOwnPath(path.Folder());
}

bool TakeAppendLock(int descriptor) {
    long waited = 0;
    for (long pause = kFirstPauseMs;; pause = std::min(pause * 2, kLongestPauseMs)) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
        if (waited >= kLockWaitMs) return false;
        const timespec time{0, pause * 1'000'000};
        ::nanosleep(&time, nullptr);
        waited += pause;
    }
}

bool IsStillNamed(int descriptor, const Path& path) {
    struct stat mine {};
    struct stat named {};
    return ::fstat(descriptor, &mine) == 0 && ::lstat(path.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
           mine.st_ino == named.st_ino;
}

}  // namespace

JournalFile::JournalFile(const Path& path) : path_(path), handle_(kClosed) {
    for (int round = 0; round < kOpenRounds; ++round) {
        const int existing = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        bool created = false;
        int descriptor = existing;
        if (descriptor < 0 && errno == ENOENT) {
            descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            created = descriptor >= 0;
            if (descriptor < 0 && errno == EEXIST) continue;  // another writer made it first
        }
        if (descriptor < 0) return;
        if (!IsThePlainFile(descriptor, path)) {
            if (created) ::unlink(path.c_str());
            ::close(descriptor);
            return;
        }
        if (!TakeAppendLock(descriptor)) {
            ::close(descriptor);
            return;
        }
        if (IsStillNamed(descriptor, path)) {
            handle_ = descriptor;
            return;
        }
        ::close(descriptor);  // closing lets go of the lock
    }
}

JournalFile::~JournalFile() {
    if (IsOpen()) ::close(AsDescriptor(handle_));
}

bool JournalFile::IsOpen() const { return handle_ != kClosed; }

std::optional<std::uint64_t> JournalFile::Size() const {
    struct stat status {};
    if (!IsOpen() || ::fstat(AsDescriptor(handle_), &status) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

std::optional<char> JournalFile::LastByte() const {
    const std::optional<std::uint64_t> size = Size();
    if (!size || *size == 0) return std::nullopt;
    char byte = 0;
    if (::pread(AsDescriptor(handle_), &byte, 1, static_cast<off_t>(*size - 1)) != 1) return std::nullopt;
    return byte;
}

bool JournalFile::Append(std::string_view bytes) {
    const std::optional<std::uint64_t> size = Size();
    if (!size) return false;
    for (;;) {
        const ssize_t written = ::pwrite(AsDescriptor(handle_), bytes.data(), bytes.size(), static_cast<off_t>(*size));
        if (written < 0 && errno == EINTR) continue;
        return written >= 0 && static_cast<std::size_t>(written) == bytes.size();
    }
}

// The file is still the one of that name (checked under the lock when it was opened, and
// every writer renames only under the lock), so the rename by name moves this file.
bool JournalFile::RenameTo(std::string_view name) {
    if (!IsOpen() || ::fsync(AsDescriptor(handle_)) != 0) return false;
    const Path folderPath = path_.Folder();
    const Path target = folderPath / name;
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    const int folder = ::open(folderPath.empty() ? "." : folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace lux
