// Every state a disk may be left in when a run dies or the power goes, from the log of the
// run's calls (recording_file_system.h) under the rules of a journaling file system (NTFS,
// ext4 in ordered mode), taken strictly: when unsure, the disk loses more.
//
// - The run may stop after any call that changes the disk, or before the first: each
//   prefix of the log is a crash point (the last one is a power cut after the run).
// - Names (create, make a folder, remove, rename) change atomically, in the order made. A
//   name change reaches the disk only as part of a prefix of all name changes: one that is
//   lost is lost together with every later one. A folder flush puts every name change made so far in
//   that folder, and every change before them, on the disk; nothing else does (not a
//   file's flush, not closing it). A folder made is a name change in its parent folder; a
//   file made in it comes later, so it is never on the disk without its folder.
// - A file's data written since its last flush may be kept whole, lost whole, torn (only
//   the first half of it kept), or be all zeros up to the file's new size (appends as
//   well: an append is a write that only a later flush puts on the disk); a file emptied
//   since its last flush may also be left empty. Data flushed stays. Each file's data is
//   independent of the other files' and of the names.
#pragma once

#include "recording_file_system.h"

#include <set>
#include <string>
#include <vector>

namespace lux::crash {

struct CrashPoint {
    std::string after;         // the last call made, or "start"
    std::set<Files> states;    // every disk state this point may leave
};

// The crash points of a run that started from `initial` and made the calls of `log`.
std::vector<CrashPoint> CrashPoints(const Files& initial, const std::vector<Operation>& log);

}  // namespace lux::crash
