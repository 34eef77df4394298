// JournalFile over CreateFileW, LockFileEx and WriteFile at an explicit offset. The open file
// is checked through its handle: no reparse point (FILE_FLAG_OPEN_REPARSE_POINT opens a link
// itself rather than what it points to), one link, and GetFinalPathNameByHandleW naming the
// path asked for, so a junction or symbolic link anywhere on the way shows. While the file is
// open, Windows refuses to rename the folders above it, so the path checked stays the path.
// The rotation's rename goes through a second handle of the same file (ReOpenFile with
// DELETE access, which fails at once while a reader holds the file without delete sharing)
// and names the target in the folder the check found.
#include "journal_file.h"

#include "long_path.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace lux {

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }
const std::intptr_t kClosed = FromHandle(INVALID_HANDLE_VALUE);

// Opening a file another program holds is tried again every 10 ms for about 0.2 s.
constexpr int kTries = 20;
constexpr DWORD kPauseMs = 10;
// The lock is tried again after 1, 2, 4, ... 32 ms, for about 1 s in all: another writer
// holds it for one line, but on a loaded machine it may not run for a while.
constexpr DWORD kFirstLockPauseMs = 1;
constexpr DWORD kLongestLockPauseMs = 32;
constexpr DWORD kLockWaitMs = 1000;
// A file renamed under a writer between its open and its lock is opened again by name, a few times.
constexpr int kOpenRounds = 4;

constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// FILE_WRITE_DATA: each line is written at the offset read under the lock. FILE_READ_DATA
// for LockFileEx and the last byte.
constexpr DWORD kAccess = FILE_READ_DATA | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

struct Opened {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool created = false;  // this open made the file, so it may remove it again
};

// Opens the journal, or creates it (with DELETE access, which no one else can refuse on a
// file just made). A file held by another program is tried again for a moment.
Opened OpenJournal(const std::wstring& name) {
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        HANDLE handle = CreateFileW(name.c_str(), kAccess, kSharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return {handle, false};
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            handle = CreateFileW(name.c_str(), kAccess | DELETE, kSharing, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (handle != INVALID_HANDLE_VALUE) return {handle, true};
            error = GetLastError();
            if (error == ERROR_FILE_EXISTS) continue;  // another writer made it first
        }
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) break;
        Sleep(kPauseMs);
    }
    return {};
}

// The path as GetFinalPathNameByHandleW tells it, "\\?\" or "\\?\UNC\" in front; empty when
// it cannot be told.
std::wstring FinalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

// A path without its "\\?\" prefix: "C:\..." or "\\server\share\...".
std::wstring PlainForm(std::wstring path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

// `path` with every folder in its long name, as the final path names them
// ("C:\PROGRA~2\..." is "C:\Program Files (x86)\...").
std::wstring LongNames(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    std::wstring longer(full.size() + 1, L'\0');
    length = GetLongPathNameW(full.c_str(), longer.data(), static_cast<DWORD>(longer.size()));
    if (length >= longer.size()) {
        longer.resize(length);
        length = GetLongPathNameW(full.c_str(), longer.data(), static_cast<DWORD>(longer.size()));
    }
    if (length == 0 || length >= longer.size()) return full;
    longer.resize(length);
    return longer;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Whether the final path `final` names the path `expected`. A mapped network drive
// ("Z:\ponto\...") names the share's path ("\\servidor\dados\ponto\..."): the rest after the
// drive must then follow the server and share alone.
bool NamesThePath(const std::wstring& final, const std::wstring& expected) {
    if (SameText(final, expected)) return true;
    if (expected.size() < 3 || expected[1] != L':' || expected[2] != L'\\') return false;
    const wchar_t root[] = {expected[0], L':', L'\\', L'\0'};
    if (GetDriveTypeW(root) != DRIVE_REMOTE) return false;
    const std::wstring rest = expected.substr(2);
    if (final.size() <= rest.size() || final.rfind(L"\\\\", 0) != 0) return false;
    const std::wstring share = final.substr(0, final.size() - rest.size());
    const std::size_t server = share.find(L'\\', 2);
    return server != std::wstring::npos && server > 2 && server + 1 < share.size() &&
           share.find(L'\\', server + 1) == std::wstring::npos &&
           SameText(final.substr(share.size()), rest);
}

// The checks on the open file: a plain file with one name at the path asked for.
bool IsThePlainFile(HANDLE handle, const Path& path) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return false;
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (info.nNumberOfLinks != 1) return false;
    const std::wstring final = PlainForm(FinalPath(handle));
    if (final.empty()) return false;
    // The path as given first; its long names (a walk through each folder) only when that differs.
    const std::wstring given = LongPathForm(path);
    return NamesThePath(final, PlainForm(given)) || NamesThePath(final, PlainForm(LongNames(given)));
}

void RemoveThroughHandle(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return place;
}

constexpr std::uint64_t kLockOffset = 1ull << 32;

bool TakeAppendLock(HANDLE handle) {
    DWORD waited = 0;
    for (DWORD pause = kFirstLockPauseMs;; pause = std::min(pause * 2, kLongestLockPauseMs)) {
        OVERLAPPED place = At(kLockOffset);
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) return true;
        if (waited >= kLockWaitMs) return false;
        Sleep(pause);
        waited += pause;
    }
}

void ReleaseAppendLock(HANDLE handle) {
    OVERLAPPED place = At(kLockOffset);
    UnlockFileEx(handle, 0, 1, 0, &place);
}

struct FileId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

std::optional<FileId> IdOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
    return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// Whether `handle` is still the file named `name`: a fresh open of the name, for its
// attributes only (which no reader's sharing refuses), tells the file it names now.
bool IsStillNamed(HANDLE handle, const std::wstring& name) {
    HANDLE named = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kSharing, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    const std::optional<FileId> now = IdOf(named);
    CloseHandle(named);
    const std::optional<FileId> mine = IdOf(handle);
    return now && mine && *now == *mine;
}

}  // namespace

JournalFile::JournalFile(const Path& path) : path_(path), handle_(kClosed) {
    const std::wstring name = LongPathForm(path);
    for (int round = 0; round < kOpenRounds; ++round) {
        const Opened opened = OpenJournal(name);
        if (opened.handle == INVALID_HANDLE_VALUE) return;
        if (!IsThePlainFile(opened.handle, path)) {
            if (opened.created) RemoveThroughHandle(opened.handle);
            CloseHandle(opened.handle);
            return;
        }
        if (!TakeAppendLock(opened.handle)) {
            CloseHandle(opened.handle);
            return;
        }
        if (IsStillNamed(opened.handle, name)) {
            handle_ = FromHandle(opened.handle);
            return;
        }
        ReleaseAppendLock(opened.handle);
        CloseHandle(opened.handle);
    }
}

JournalFile::~JournalFile() {
    if (!IsOpen()) return;
    ReleaseAppendLock(AsHandle(handle_));
    CloseHandle(AsHandle(handle_));
}

bool JournalFile::IsOpen() const { return handle_ != kClosed; }

std::optional<std::uint64_t> JournalFile::Size() const {
    LARGE_INTEGER size{};
    if (!IsOpen() || !GetFileSizeEx(AsHandle(handle_), &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<char> JournalFile::LastByte() const {
    const std::optional<std::uint64_t> size = Size();
    if (!size || *size == 0) return std::nullopt;
    OVERLAPPED place = At(*size - 1);
    char byte = 0;
    DWORD read = 0;
    if (!ReadFile(AsHandle(handle_), &byte, 1, &read, &place) || read != 1) return std::nullopt;
    return byte;
}

bool JournalFile::Append(std::string_view bytes) {
    const std::optional<std::uint64_t> size = Size();
    if (!size || bytes.size() > (1u << 30)) return false;
    OVERLAPPED place = At(*size);
    DWORD written = 0;
    return WriteFile(AsHandle(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written, &place) &&
           written == bytes.size();
}

bool JournalFile::RenameTo(std::string_view name) {
    if (!IsOpen() || !FlushFileBuffers(AsHandle(handle_))) return false;
    // The target in the folder the final path names, in the form the rename takes
    // ("\??\C:\...\luxorbita.log.1"): a name alone would be taken from the current folder.
    const std::wstring final = FinalPath(AsHandle(handle_));
    const std::size_t slash = final.find_last_of(L'\\');
    if (final.rfind(L"\\\\?\\", 0) != 0 || slash == std::wstring::npos) return false;
    const std::wstring target = L"\\??\\" + final.substr(4, slash - 3) + std::wstring(name.begin(), name.end());

    HANDLE renamer = ReOpenFile(AsHandle(handle_), DELETE | SYNCHRONIZE, kSharing, FILE_FLAG_OPEN_REPARSE_POINT);
    if (renamer == INVALID_HANDLE_VALUE) return false;
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, target.data(), nameBytes);
    const bool renamed =
        SetFileInformationByHandle(renamer, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())) != 0;
    CloseHandle(renamer);
    return renamed;
}

}  // namespace lux
