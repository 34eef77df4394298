// The run journal's file, opened for one line at a time. Each platform has its own form
// (posix/, win32/); the journal (run_journal.h) decides what goes in it.
//
// The file is opened only when it is what it should be: a plain file with one name, at the
// path asked for, reached through no link. A standard user may plant a junction, a symbolic
// link or a hard link in a host folder that a program run as the system account writes to;
// the check is made on the open file, not on the name beforehand, so swapping the name
// between a check and the open gains nothing. A file that fails the check is not written
// (one the open itself created is removed again).
//
// While it is open it holds the file's append lock (one byte at 4 GiB, far past any data, so
// it keeps out only the other writers of the journal, never a reader), taken by every
// JournalFile of that file, and it is still the file of that name once the lock is held:
// a writer that waited for the lock of a file another writer has just renamed to
// luxorbita.log.1 lets go of it and opens the name again. So the size it tells stays true
// until its own write, each line is written at that size, and the lines of several programs
// never overwrite or split one another, also on a server share, where an append to the end
// is not one step for the client.
//
// Nothing here waits long: opening is tried for about 0.2 s at most, locking for about 1 s
// (another writer holds the lock for one line), and a rename that cannot be done at once is
// not tried again.
#pragma once

#include "path.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace lux {

class JournalFile {
public:
    // Opens the journal `path` (created when missing) under its append lock.
    explicit JournalFile(const Path& path);
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    bool IsOpen() const;
    // The file's size now; nothing when it cannot be told.
    std::optional<std::uint64_t> Size() const;
    // The file's last byte; nothing when it is empty or cannot be read.
    std::optional<char> LastByte() const;
    // Writes every byte at the file's end (the size read under the lock) in one write;
    // false when the file did not take them all.
    bool Append(std::string_view bytes);
    // Flushes the file and renames it, through the open file and not by its name, to
    // `name` in its own folder, replacing a file of that name. False at once when that
    // cannot be done (another program holds the file, or the other name, without delete
    // sharing); the file then stays as it is. The file stays open and locked either way.
    bool RenameTo(std::string_view name);

private:
    Path path_;
    std::intptr_t handle_;
};

}  // namespace lux
