// The lock that every user of the PC shares for one application folder, held by a
// virtualized luxsend beside the folder's own luxsend.lock. Under UAC virtualization each
// user's luxsend.lock is made in that user's VirtualStore, so two users of one PC would each
// hold their own and run the device program together. A virtualized folder lies under
// Program Files, so it is local and one PC's lock is enough: the file
// %ProgramData%\LuxOrbita\luxsend-<hash of the folder's path>.lock (folder_view.h), held
// open without sharing while the run lasts, waited for as luxsend.lock is. When it cannot be
// made for another reason, the run goes on with the folder's lock alone.
#pragma once

#include "path.h"

#include <windows.h>

namespace lux {

// The folder of the shared locks: %ProgramData%\LuxOrbita (empty when Windows tells no
// ProgramData folder).
Path SharedRunLockFolder();

class SharedRunLock {
public:
    // Makes `lockFolder` when it is missing, waits until no other program holds the lock of
    // `appDirectory` there, then holds it.
    SharedRunLock(const Path& lockFolder, const Path& appDirectory);
    ~SharedRunLock();
    SharedRunLock(const SharedRunLock&) = delete;
    SharedRunLock& operator=(const SharedRunLock&) = delete;

    bool Held() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace lux
