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

// Calls `call` (true on success, GetLastError telling why not) until it succeeds, fails for
// another reason, or the time is up. GetLastError then tells the last failure's reason.
template <class Call>
bool RetryWhileHeld(Call call) {
    const ULONGLONG start = GetTickCount64();
    DWORD pause = 10;
    for (;;) {
        if (call()) return true;
        const DWORD error = GetLastError();
        if (!IsHeldByAnother(error) || GetTickCount64() - start >= kHeldFileRetryMilliseconds) {
            SetLastError(error);
            return false;
        }
        Sleep(pause);
        pause = std::min<DWORD>(pause * 2, 200);
    }
}

// CreateFileW on `path` (in its long form where needed), tried again while another program
// holds the file; INVALID_HANDLE_VALUE when it cannot be opened.
HANDLE OpenHeldFile(const Path& path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags);

}  // namespace lux
