// What the programs ask of the file system besides reading and writing a file: what a name
// stands for, and removing a file. Each platform has its own implementation (posix/, win32/).
#pragma once

#include "local_time.h"
#include "path.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lux {

enum class FileKind {
    Missing,  // nothing has that name
    File,     // a file (or a link: it is not followed)
    Folder,
    Unknown,  // the name could not be looked at (no access, a bad name)
};

FileKind KindOf(const Path& path);

// Removes the file `path`; true when no file of that name is left (also when there was
// none). A folder of that name is never removed. On Windows a file another program holds
// open with delete sharing is only marked for deletion: its name stays taken until that
// program lets go.
bool RemoveFile(const Path& path);

// Removes the file `path` so that its name is free at once, for a file to be made under it
// next: on Windows the file is first renamed to a name of its own in the same folder
// ("bat_sai.txt.1a2b3c4d.old") and removed under that name, which frees the first name even
// while another program still holds the file. True when no file of that name is left.
bool RemoveFileFreeingName(const Path& path);

// Files opened for reading or writing through the platform's own calls, with no buffering
// of their own (the line reader and writer gather their blocks themselves).
class InputFile {
public:
    explicit InputFile(const Path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const;
    // Reads up to `size` bytes; 0 at the end of the file, nothing when reading failed.
    std::optional<std::size_t> Read(char* buffer, std::size_t size);

private:
    std::intptr_t handle_;
};

enum class FileCreation {
    Replace,  // truncates a file of that name, or creates it
    OwnNew,   // a file of our own: a leftover of that name is removed (RemoveFileFreeingName),
              // then the file is created exclusively, so it never has another owner's
              // permissions and two programs never write into one file
};

class OutputFile {
public:
    OutputFile(const Path& path, FileCreation creation);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const;
    // Writes every byte; false when the file could not take them.
    bool Write(const char* bytes, std::size_t size);
    // Closes the file; true when it was open and everything reached it.
    bool Close();

private:
    std::intptr_t handle_;
};

// Folders and times, for the run journal and the punch archive.

// Makes the folder `path` (its parent must exist); true when a folder of that name exists
// afterwards, also when it was there before.
bool MakeFolder(const Path& path);

// When the file `path` was last written, in the PC's local time; nothing when that cannot
// be told (no such file, no access).
std::optional<LocalTime> LastWriteTime(const Path& path);

}  // namespace lux

// Taking a file out of the way for good: renaming it to a name of our own, finding such
// names again, and a file opened for its last reading and its removal.

namespace lux {

// Renames the file `from` to `to`, in the same folder, never over an existing file; tried
// again while another program holds the file. False when it was not renamed.
bool RenameFile(const Path& from, const Path& to);

// The names of the files (not folders) in `folder` that start with `prefix` and end with
// `suffix` (plain ASCII, compared as they are), each in full, in no particular order.
std::vector<std::string> FileNamesIn(const Path& folder, std::string_view prefix, std::string_view suffix);

// A file taken for its last reading and its removal. On Windows it is opened for reading
// and deletion with only reading shared: while it is open no program writes into it,
// renames it or removes it, and the open itself waits (tried again for about two seconds)
// while another program holds it for writing. It is removed through the same handle, so
// what was read is what goes. (POSIX has no such sharing: there it is only read and
// unlinked.)
class ClaimedFile {
public:
    explicit ClaimedFile(const Path& path);
    ~ClaimedFile();
    ClaimedFile(const ClaimedFile&) = delete;
    ClaimedFile& operator=(const ClaimedFile&) = delete;

    bool IsOpen() const;
    // Reads up to `size` bytes; 0 at the end of the file, nothing when reading failed.
    std::optional<std::size_t> Read(char* buffer, std::size_t size);
    // Removes the file, its read-only attribute cleared first; its name goes when the file
    // is closed. False when it cannot be removed.
    bool Remove();

private:
    std::intptr_t handle_;
    Path path_;
};

}  // namespace lux
