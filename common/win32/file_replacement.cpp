// MoveFileOver on Windows: FlushFileBuffers, then a single rename within the folder, each
// tried again while another program holds a file for a moment (RetryWhileHeld). No copy is
// allowed, so a move that cannot be done in one step fails instead.
#include "../file_replacement.h"

#include "held_file_retry.h"
#include "long_path.h"

#include <windows.h>

namespace lux {

bool MoveFileOver(const Path& source, const Path& target) {
    const std::wstring from = LongPathForm(source);
    const std::wstring to = LongPathForm(target);
    // The data is flushed here. MOVEFILE_WRITE_THROUGH only makes MoveFileExW return once a
    // move done as a copy has been flushed; a rename within the folder is no copy, so it
    // promises nothing more for it than the file system's own journal does.
    HANDLE handle = OpenHeldFile(source, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(handle) != 0;
    CloseHandle(handle);
    if (!flushed) return false;
    return RetryWhileHeld([&] {
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
}

}  // namespace lux
