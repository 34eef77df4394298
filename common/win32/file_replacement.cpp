// MoveFileOver on Windows: a single rename within the folder, flushed before it returns.
// No copy is allowed, so a move that cannot be done in one step fails instead.
#include "../file_replacement.h"

#include <windows.h>

namespace lux {

bool MoveFileOver(const std::filesystem::path& source, const std::filesystem::path& target) {
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace lux
