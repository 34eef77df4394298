// Making a file of our own and putting it in place of another in one step, durably.
#pragma once

#include <filesystem>

namespace lux {

// Creates `file` anew, empty, as this program's own: a file or link left under that name
// (by an interrupted run, or made beforehand by someone else with permissions of their
// own) is removed first, and the creation fails when another program takes the name
// meanwhile, so two programs never write into one file. A folder of that name stays and
// the creation fails. False when the file could not be created.
bool CreateOwnFile(const std::filesystem::path& file);

// Flushes `source`'s data to the disk, then renames it over `target`, which may exist, in
// one step: at every moment `target` holds either its old or its complete new content,
// after a power cut as well. Both lie in the same folder. False when the flush or the
// rename failed (target locked, folder read-only); then `target` is as it was.
bool MoveFileOver(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace lux
