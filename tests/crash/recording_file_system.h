// A file system held in memory that stands in for the platform's (file_system.h,
// file_replacement.h, journal_file.h) in the crash tests. It answers the program as a disk would and logs
// every call that changes the disk, in the order the program made it; crash_states.h
// replays prefixes of that log under the disk's rules.
#pragma once

#include "local_time.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lux::crash {

// The files of a folder tree as a disk holds them: full path -> bytes. A folder the run may
// make (or one made before) is the entry of its path with a '/' at the end, without bytes;
// the folders given to Reset are always there and have no entry.
using Files = std::map<std::string, std::string>;

// What a file's content or a folder's names went through, one entry per call that changes
// the disk. A file is known by its number (its inode), which a rename keeps.
struct Operation {
    enum class Kind {
        Create,       // metadata: `path` names the new, empty file `file`
        MakeFolder,   // metadata: `path` names a new, empty folder
        Remove,       // metadata: `path` no longer names a file
        Rename,       // metadata: `target` names what `path` named, `path` nothing
        Truncate,     // data: `file` is empty again (a file created over an existing one)
        Write,        // data: `bytes` appended to `file`
        Flush,        // `file`'s data is on the disk
        FlushFolder,  // the names in folder `path` are on the disk
    };
    Kind kind;
    std::string path;
    std::string target;
    int file = 0;
    std::string bytes;

    bool ChangesNames() const {
        return kind == Kind::Create || kind == Kind::MakeFolder || kind == Kind::Remove || kind == Kind::Rename;
    }
    std::string Describe() const;
};

// The disk's names and contents: every file number with a name, each file's bytes, and the
// folders made (those of Files entries ending in '/').
struct Disk {
    std::map<std::string, int> names;
    std::map<int, std::string> contents;
    std::set<std::string> folders;

    // The files and folders of `files`, the files numbered 1, 2, ... in the order of their paths.
    static Disk From(const Files& files);
    Files Visible() const;
};

// The parent folder of `path` ("/a/b.txt" -> "/a").
std::string FolderOf(const std::string& path);

class RecordingFileSystem {
public:
    // Starts again from `files` in `folders` (folders that are always there), with an empty
    // log. The files were last written at `written`.
    void Reset(const Files& files, const std::set<std::string>& folders, const LocalTime& written);

    // The machine the program runs on: its clock (NowLocal, and the write time of a file the
    // run writes) and the process id of the run (CurrentProcessId).
    void SetMachine(const LocalTime& now, std::uint32_t processId) { now_ = now, processId_ = processId; }
    const LocalTime& Now() const { return now_; }
    std::uint32_t ProcessId() const { return processId_; }

    const std::vector<Operation>& Log() const { return log_; }
    // What the program sees now.
    Files Visible() const { return disk_.Visible(); }

    // The platform's calls, one place each (file_system.h and file_replacement.h call them).
    bool IsFolder(const std::string& path) const;
    bool IsFile(const std::string& path) const { return disk_.names.count(path) != 0; }
    bool Remove(const std::string& path);
    bool MakeFolder(const std::string& path);
    std::optional<LocalTime> LastWriteTime(const std::string& path) const;
    // The number of the file opened for writing, or 0 when it cannot be created.
    int Create(const std::string& path, bool exclusive);
    int OpenForReading(const std::string& path) const;
    void Write(int file, const char* bytes, std::size_t size);
    std::size_t Size(int file) const { return disk_.contents.at(file).size(); }
    std::size_t Read(int file, std::size_t offset, char* buffer, std::size_t size) const;
    bool MoveOver(const std::string& source, const std::string& target);
    // A rename that never replaces a file and flushes nothing (RenameFile).
    bool Rename(const std::string& source, const std::string& target);
    // The full paths of the files directly in `folder`.
    std::vector<std::string> FilesIn(const std::string& folder) const;

private:
    int Number(const std::string& path) const;
    void Record(Operation::Kind kind, std::string path, std::string target = {}, int file = 0, std::string bytes = {});

    Disk disk_;
    std::set<std::string> folders_;
    LocalTime written_;
    std::set<int> writtenByRun_;
    LocalTime now_;
    std::uint32_t processId_ = 1;
    int nextFile_ = 1;
    std::vector<Operation> log_;
};

// The one file system that the seam's functions use in this test program.
RecordingFileSystem& TheFileSystem();

}  // namespace lux::crash
