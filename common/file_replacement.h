// Putting a file in place of another in one step, durably. (A file meant for that is made
// with FileCreation::OwnNew, see file_system.h.)
#pragma once

#include "path.h"

namespace lux {

// Flushes `source`'s data to the disk, then renames it over `target`, which may exist, in
// one step: at every moment `target` holds either its old or its complete new content,
// after a power cut as well. Both lie in the same folder. False when the flush or the
// rename failed (target locked, folder read-only); then `target` is as it was.
bool MoveFileOver(const Path& source, const Path& target);

}  // namespace lux
