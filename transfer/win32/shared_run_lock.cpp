// SharedRunLockFolder and SharedRunLock, tried again four times a second while another
// program holds the file.
#include "shared_run_lock.h"

#include "folder_view.h"
#include "long_path.h"
#include "message_loop.h"

#include <string>

namespace lux {

namespace {

constexpr float kRetrySeconds = 0.25f;

}  // namespace

Path SharedRunLockFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetEnvironmentVariableW(L"ProgramData", folder, MAX_PATH + 1);
    // A return above MAX_PATH is the buffer size the value would need, so a too-long value yields
    // an empty Path, as a missing variable does.
    if (length == 0 || length > MAX_PATH) return {};
    return Path(std::wstring(folder, length)) / "LuxOrbita";
}

SharedRunLock::SharedRunLock(const Path& lockFolder, const Path& appDirectory) {
    if (lockFolder.empty()) return;
    CreateDirectoryW(LongPathForm(lockFolder).c_str(), nullptr);  // there already, as a rule
    const std::wstring name = LongPathForm(lockFolder / SharedRunLockFileName(appDirectory));
    for (;;) {
        // Share mode 0 is what makes the open file a lock; OPEN_ALWAYS creates it on first use.
        file_ = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ != INVALID_HANDLE_VALUE) return;
        const DWORD error = GetLastError();
        // Any other error, such as access denied, leaves file_ invalid, so Held() is false and no
        // further wait happens.
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) return;
        Pause(kRetrySeconds);
    }
}

SharedRunLock::~SharedRunLock() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

}  // namespace lux
