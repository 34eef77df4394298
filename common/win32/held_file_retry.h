// Antivirus scanners, the search indexer and backup agents open a freshly written file for a
// moment, all the time. A file call that fails because someone else holds the file (a
// sharing or lock violation, or access denied, which is also what a name whose file waits
// for its deletion answers) is tried again for about two seconds before its failure counts.
#pragma once

#include "path.h"

#include <windows.h>

#include <algorithm>

namespace lux {

inline constexpr ULONGLONG kHeldFileRetryMilliseconds = 2000;

inline bool IsHeldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// The retried calls of one piece of work on a window's thread (a device session): while one
// lives, every RetryWhileHeld of its thread waits between tries with `wait` (a wait that
// handles the window messages, so the windows keep answering) instead of Sleep, and all the
// calls together retry for kHeldFileRetryMilliseconds at most, not each call on its own.
class SharedRetryBudget {
public:
    using Wait = void (*)(DWORD milliseconds);
    explicit SharedRetryBudget(Wait wait) : wait_(wait), previous_(Slot()) { Slot() = this; }
    ~SharedRetryBudget() { Slot() = previous_; }
    SharedRetryBudget(const SharedRetryBudget&) = delete;
    SharedRetryBudget& operator=(const SharedRetryBudget&) = delete;

    // The budget of this thread now; nullptr outside one.
    static SharedRetryBudget* Current() { return Slot(); }
    ULONGLONG Left() const { return spent_ < kHeldFileRetryMilliseconds ? kHeldFileRetryMilliseconds - spent_ : 0; }
    void Spend(ULONGLONG milliseconds) { spent_ += milliseconds; }
    void WaitBetweenTries(DWORD milliseconds) const { wait_(milliseconds); }

private:
    static SharedRetryBudget*& Slot() {
        thread_local SharedRetryBudget* current = nullptr;
        return current;
    }

    Wait wait_;
    SharedRetryBudget* previous_;
    ULONGLONG spent_ = 0;
};

// Calls `call` (true on success, GetLastError telling why not) until it succeeds, fails for
// another reason, or the time is up (this call's two seconds, or what is left of the shared
// budget). GetLastError then tells the last failure's reason.
template <class Call>
bool RetryWhileHeld(Call call) {
    SharedRetryBudget* const shared = SharedRetryBudget::Current();
    const ULONGLONG budget = shared ? shared->Left() : kHeldFileRetryMilliseconds;
    const ULONGLONG start = GetTickCount64();
    DWORD pause = 10;
    for (bool retried = false;; retried = true) {
        const bool done = call();
        const DWORD error = done ? ERROR_SUCCESS : GetLastError();
        const ULONGLONG spent = GetTickCount64() - start;
        if (done || !IsHeldByAnother(error) || spent >= budget) {
            if (shared && retried) shared->Spend(spent);
            if (!done) SetLastError(error);
            return done;
        }
        if (shared) {
            shared->WaitBetweenTries(pause);
        } else {
            Sleep(pause);
        }
        pause = std::min<DWORD>(pause * 2, 200);
    }
}

// CreateFileW on `path` (in its long form where needed), tried again while another program
// holds the file; INVALID_HANDLE_VALUE when it cannot be opened.
HANDLE OpenHeldFile(const Path& path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags);

}  // namespace lux
