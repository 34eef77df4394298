// DeviceRunLock over CreateMutexW; the name from the folder's final path, upper-cased and
// hashed (a path may be longer than an object name may be).
#include "device_run_lock.h"

#include "message_loop.h"

#include <cstdint>

namespace lux {

namespace {

// The folder's path as the file system knows it: a short name, a junction or another
// spelling of the same folder give the same path. The path as given when it cannot be had.
std::wstring FinalPathOf(const Path& folder) {
    std::wstring path = folder.native();
    HANDLE handle = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return path;
    const DWORD needed = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (needed > 0) {
        std::wstring finalPath(needed, L'\0');
        const DWORD length =
            GetFinalPathNameByHandleW(handle, finalPath.data(), needed, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length > 0 && length < needed) path.assign(finalPath.data(), length);
    }
    CloseHandle(handle);
    return path;
}

}  // namespace

std::wstring DeviceRunLockName(const Path& appDirectory) {
    std::wstring path = FinalPathOf(appDirectory);
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    // Folder names compare without regard to case, as the file system does.
    if (!path.empty()) CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the UTF-16 code units
    for (const wchar_t c : path) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 1099511628211ull;
    }
    std::wstring name = L"Local\\LuxOrbitaDeviceRun-";
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 0xF];
    return name;
}

DeviceRunLock::DeviceRunLock(const Path& appDirectory) {
    mutex_ = CreateMutexW(nullptr, FALSE, DeviceRunLockName(appDirectory).c_str());
    if (!mutex_) return;
    const DWORD result = WaitHandlingMessages(mutex_);
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0;
}

DeviceRunLock::~DeviceRunLock() {
    if (held_) ReleaseMutex(mutex_);
    if (mutex_) CloseHandle(mutex_);
}

}  // namespace lux
