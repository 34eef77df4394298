// KindOf, RemoveFile and the files through GetFileAttributesW, DeleteFileW, MoveFileExW,
// CreateFileW, ReadFile and WriteFile. A call that finds the file held by another program
// for a moment is tried again (RetryWhileHeld); a long path goes in its \\?\ form.
#include "file_system.h"

#include "held_file_retry.h"
#include "long_path.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace lux {

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }
const std::intptr_t kClosed = FromHandle(INVALID_HANDLE_VALUE);

// Reads and writes go in pieces a DWORD can count.
constexpr std::size_t kLargestPiece = 1u << 30;

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// A name of its own beside `path` for a file on its way out.
Path OutgoingName(const Path& path) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device random;
    std::uint32_t value = random();
    std::string suffix = ".";
    for (int i = 0; i < 8; ++i, value >>= 4) suffix += kHex[value & 0xF];
    return path.WithSuffix(suffix + ".old");
}

}  // namespace

HANDLE OpenHeldFile(const Path& path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags) {
    const std::wstring name = LongPathForm(path);
    HANDLE handle = INVALID_HANDLE_VALUE;
    RetryWhileHeld([&] {
        handle = CreateFileW(name.c_str(), access, sharing, nullptr, disposition, flags, nullptr);
        return handle != INVALID_HANDLE_VALUE;
    });
    return handle;
}

FileKind KindOf(const Path& path) {
    const DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return IsMissing(GetLastError()) ? FileKind::Missing : FileKind::Unknown;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::File;
}

bool RemoveFile(const Path& path) {
    const std::wstring name = LongPathForm(path);
    return RetryWhileHeld([&] { return DeleteFileW(name.c_str()) != 0; }) || IsMissing(GetLastError());
}

bool RemoveFileFreeingName(const Path& path) {
    const FileKind kind = KindOf(path);
    if (kind == FileKind::Missing) return true;
    if (kind == FileKind::Folder) return false;
    const Path outgoing = OutgoingName(path);
    const std::wstring from = LongPathForm(path);
    const std::wstring to = LongPathForm(outgoing);
    if (RetryWhileHeld([&] { return MoveFileExW(from.c_str(), to.c_str(), 0) != 0; })) {
        RemoveFile(outgoing);  // a holder with delete sharing keeps it until it lets go
    } else if (!IsHeldByAnother(GetLastError())) {
        RemoveFile(path);  // no second name to be had there: deleting may still free it
    }
    return KindOf(path) == FileKind::Missing;
}

InputFile::InputFile(const Path& path)
    : handle_(FromHandle(OpenHeldFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN))) {}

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
        RemoveFileFreeingName(path);
        disposition = CREATE_NEW;
    }
    handle_ = FromHandle(OpenHeldFile(path, GENERIC_WRITE, 0, disposition, FILE_ATTRIBUTE_NORMAL));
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

// Folders and write times: CreateDirectoryW, GetFileAttributesExW.

bool MakeFolder(const Path& path) {
    if (CreateDirectoryW(LongPathForm(path).c_str(), nullptr)) return true;
    return GetLastError() == ERROR_ALREADY_EXISTS && KindOf(path) == FileKind::Folder;
}

std::optional<LocalTime> LastWriteTime(const Path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(LongPathForm(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::nullopt;
    }
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    // The zone's rule for that day, not today's offset, as Explorer shows the time.
    if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return std::nullopt;
    }
    return LocalTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace lux

// Taking a file out of the way: MoveFileExW without replacing, FindFirstFileExW, and a
// handle opened with DELETE and FILE_SHARE_READ alone, removed by SetFileInformationByHandle.

namespace lux {

bool RenameFile(const Path& from, const Path& to) {
    if (KindOf(from) != FileKind::File) return false;
    const std::wstring source = LongPathForm(from);
    const std::wstring target = LongPathForm(to);
    return RetryWhileHeld([&] { return MoveFileExW(source.c_str(), target.c_str(), 0) != 0; });
}

namespace {

// The name in plain ASCII, or nothing when it holds anything else.
std::optional<std::string> AsciiName(const wchar_t* wide) {
    std::string name;
    for (; *wide; ++wide) {
        if (*wide > 0x7F) return std::nullopt;
        name += static_cast<char>(*wide);
    }
    return name;
}

}  // namespace

std::vector<std::string> FileNamesIn(const Path& folder, std::string_view prefix, std::string_view suffix) {
    std::vector<std::string> names;
    // Every name, matched here: a pattern would also match the files' short 8.3 names.
    const std::wstring pattern = LongPathForm(folder / "*");
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::optional<std::string> name = AsciiName(found.cFileName);
        if (!name || name->size() < prefix.size() + suffix.size() || !name->starts_with(prefix) ||
            !name->ends_with(suffix)) {
            continue;
        }
        names.push_back(*name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// DELETE to remove it, FILE_WRITE_ATTRIBUTES to clear its read-only attribute; a writer that
// has it open, with or without delete sharing, keeps the open failing until it lets go, and
// once it is open no writer gets in. A link is opened as itself, never followed.
ClaimedFile::ClaimedFile(const Path& path)
    : handle_(FromHandle(OpenHeldFile(path, GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT))),
      path_(path) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (IsOpen() && (!GetFileInformationByHandle(AsHandle(handle_), &information) ||
                     (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(AsHandle(handle_));
        handle_ = kClosed;
    }
}

ClaimedFile::~ClaimedFile() {
    if (IsOpen()) CloseHandle(AsHandle(handle_));
}

bool ClaimedFile::IsOpen() const { return handle_ != kClosed; }

std::optional<std::size_t> ClaimedFile::Read(char* buffer, std::size_t size) {
    if (!IsOpen()) return std::nullopt;
    DWORD read = 0;
    if (!ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(std::min(size, kLargestPiece)), &read, nullptr)) {
        return std::nullopt;
    }
    return read;
}

bool ClaimedFile::Remove() {
    if (!IsOpen()) return false;
    const HANDLE handle = AsHandle(handle_);
    // A read-only file refuses to be deleted: the attribute goes first (zero times and
    // attributes are left as they are, so FILE_ATTRIBUTE_NORMAL stands for "none").
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) return false;
    if (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO cleared{};
        cleared.FileAttributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
        if (cleared.FileAttributes == 0) cleared.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (!SetFileInformationByHandle(handle, FileBasicInfo, &cleared, sizeof cleared)) return false;
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace lux
