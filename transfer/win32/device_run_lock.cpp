// DeviceRunLock over CreateFileW with no sharing, tried again four times a second while
// another program holds the file.
#include "device_run_lock.h"

#include "long_path.h"
#include "message_loop.h"

namespace lux {

namespace {

constexpr float kRetrySeconds = 0.25f;

}  // namespace

DeviceRunLock::DeviceRunLock(const Path& appDirectory) {
    const std::wstring name = LongPathForm(appDirectory / kDeviceRunLockFileName);
    for (;;) {
        file_ = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ != INVALID_HANDLE_VALUE) return;
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) return;
        Pause(kRetrySeconds);
    }
}

DeviceRunLock::~DeviceRunLock() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

}  // namespace lux
