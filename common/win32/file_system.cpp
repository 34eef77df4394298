// KindOf, RemoveFile and the files through GetFileAttributesW, DeleteFileW, CreateFileW,
// ReadFile and WriteFile.
#include "file_system.h"

#include <windows.h>

#include <algorithm>

namespace lux {

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }
const std::intptr_t kClosed = FromHandle(INVALID_HANDLE_VALUE);

// Reads and writes go in pieces a DWORD can count.
constexpr std::size_t kLargestPiece = 1u << 30;

}  // namespace

FileKind KindOf(const Path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileKind::Missing : FileKind::Unknown;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::File;
}

bool RemoveFile(const Path& path) {
    if (DeleteFileW(path.c_str())) return true;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

InputFile::InputFile(const Path& path)
    : handle_(FromHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr))) {}

InputFile::~InputFile() {
    if (IsOpen()) CloseHandle(AsHandle(handle_));
}

bool InputFile::IsOpen() const { return handle_ != kClosed; }

std::optional<std::size_t> InputFile::Read(char* buffer, std::size_t size) {
    if (!IsOpen()) return std::nullopt;
    DWORD read = 0;
    if (!ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(std::min(size, kLargestPiece)), &read, nullptr)) {
        return std::nullopt;
    }
    return read;
}

OutputFile::OutputFile(const Path& path, FileCreation creation) : handle_(kClosed) {
    DWORD disposition = CREATE_ALWAYS;
    if (creation == FileCreation::OwnNew) {
        if (KindOf(path) == FileKind::Folder) return;
        DeleteFileW(path.c_str());
        disposition = CREATE_NEW;
    }
    handle_ = FromHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::IsOpen() const { return handle_ != kClosed; }

bool OutputFile::Write(const char* bytes, std::size_t size) {
    if (!IsOpen()) return false;
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(AsHandle(handle_), bytes, static_cast<DWORD>(std::min(size, kLargestPiece)), &written, nullptr) ||
            written == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

bool OutputFile::Close() {
    if (!IsOpen()) return false;
    const bool closed = CloseHandle(AsHandle(handle_)) != 0;
    handle_ = kClosed;
    return closed;
}

}  // namespace lux
