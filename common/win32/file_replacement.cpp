// MoveFileOver on Windows: FlushFileBuffers, then a single
// rename within the folder, written through before it returns. No copy is allowed, so a
// move that cannot be done in one step fails instead.
#include "../file_replacement.h"

#include <windows.h>

namespace lux {

bool MoveFileOver(const Path& source, const Path& target) {
    // MOVEFILE_WRITE_THROUGH makes the rename durable, not the data: that is flushed first.
    HANDLE handle = CreateFileW(source.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(handle) != 0;
    CloseHandle(handle);
    if (!flushed) return false;
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace lux
