// Putting a finished file in place of another in one step.
#pragma once

#include <filesystem>

namespace lux {

// Renames `source` over `target`, which may exist, in one step: at every moment `target`
// holds either its old or its new content. Both lie in the same folder. False when the
// rename failed (target locked, folder read-only); then both files are as they were.
bool MoveFileOver(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace lux
