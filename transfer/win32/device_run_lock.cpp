// DeviceRunLock over CreateFileW with no sharing, tried again four times a second while
// another program holds the file.
#include "device_run_lock.h"

#include "long_path.h"
#include "message_loop.h"
#include "wide_text.h"

#include <string>

namespace lux {

namespace {

// The pause between two tries of the open, in seconds, handed to Pause.
constexpr float kRetrySeconds = 0.25f;
// While the wait lasts, a new journal line is written each time a minute has passed since the last
// one. A wait released after 150 s journals at 0 s, about 60 s and about 120 s, then "liberado
// após 150 s".
constexpr ULONGLONG kWaitReportMilliseconds = 60000;

// Whole seconds, rounded down: 61999 ms gives "61 s".
std::string Seconds(ULONGLONG milliseconds) { return std::to_string(milliseconds / 1000) + " s"; }

// Windows' own text for `error`, with its number.
std::string SystemText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // FormatMessageW allocated `text` itself and returns its length without the terminating null.
    // When it fails, the length is 0 and only the error number is told.
    std::wstring description(text ? text : L"", length);
    LocalFree(text);
    // The system's text ends in a line break, which is cut off so the text fits inside the
    // parentheses of the journal line.
    while (!description.empty() && (description.back() == L'\r' || description.back() == L'\n' || description.back() == L' ')) {
        description.pop_back();
    }
    std::string told = "erro " + std::to_string(error);
    if (!description.empty()) told += ": " + Utf8Text(description);
    return told;
}

}  // namespace

DeviceRunLock::DeviceRunLock(const Path& appDirectory, RunEvents& events) {
    const std::wstring name = LongPathForm(appDirectory / kDeviceRunLockFileName);
    const std::string lockName(kDeviceRunLockFileName);
    ULONGLONG waitStart = 0;
    ULONGLONG lastTold = 0;
    for (;;) {
        // Share mode 0 makes every other open fail while this handle lives. OPEN_ALWAYS creates
        // the file on the first run and opens it unchanged afterwards.
        file_ = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // The error is read at once, before any other call can overwrite it.
        const DWORD error = GetLastError();
        const ULONGLONG now = GetTickCount64();
        if (file_ != INVALID_HANDLE_VALUE) {
            // waitStart is set only by a refused try, so a release is journaled only after a wait.
            if (waitStart != 0) events.Record(RunEvent::FolderLock, lockName + " liberado após " + Seconds(now - waitStart));
            return;
        }
        // Only these two errors mean that another program holds the file. Any other error ends the
        // loop with file_ still INVALID_HANDLE_VALUE, so the destructor closes nothing.
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) {
            events.Record(RunEvent::FolderLock, lockName + " não pôde ser aberto (" + SystemText(error) +
                                                    "): o Luxorbita roda sem a trava da pasta");
            return;
        }
        if (waitStart == 0) {
            waitStart = lastTold = now;
            events.Record(RunEvent::FolderLock, lockName + " em uso por outro programa: aguardando");
        } else if (now - lastTold >= kWaitReportMilliseconds) {
            lastTold = now;
            events.Record(RunEvent::FolderLock, lockName + " ainda em uso: aguardando há " + Seconds(now - waitStart));
        }
        Pause(kRetrySeconds);
    }
}

DeviceRunLock::~DeviceRunLock() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

}  // namespace lux
