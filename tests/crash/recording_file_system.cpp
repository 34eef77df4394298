// The seam's functions (KindOf, RemoveFile, RemoveFileFreeingName, InputFile, OutputFile,
// MakeFolder, LastWriteTime, MoveFileOver, RenameFile, FileNamesIn, ClaimedFile) and the
// machine's (NowLocal, CurrentProcessId) on the recording file system, and the file system
// itself.
#include "recording_file_system.h"

#include "file_replacement.h"
#include "file_system.h"

#include <algorithm>
#include <cstring>

namespace lux::crash {

// Gives a one-line description of an operation: name changes and folder flushes are described by
// path, data operations by file number, and a write by its byte count rather than its bytes.
std::string Operation::Describe() const {
    switch (kind) {
        case Kind::Create: return "create " + path;
        case Kind::MakeFolder: return "make folder " + path;
        case Kind::Remove: return "remove " + path;
        case Kind::Rename: return "rename " + path + " over " + target;
        case Kind::Truncate: return "truncate file " + std::to_string(file);
        case Kind::Write: return "write " + std::to_string(bytes.size()) + " bytes to file " + std::to_string(file);
        case Kind::Flush: return "flush file " + std::to_string(file);
        case Kind::FlushFolder: return "flush folder " + path;
    }
    // Reached only if `kind` holds a value outside the eight enumerators, because every enumerator
    // returns inside the switch.
    return "?";
}

// Entries that end in '/' become folders, with the slash dropped. Every other entry gets the next
// number in the map's path order. For example, {"/a/", "/a/x", "/a/y"} gives folder "/a", "/a/x" =
// 1 and "/a/y" = 2.
Disk Disk::From(const Files& files) {
    Disk disk;
    int number = 1;
    for (const auto& [path, bytes] : files) {
        if (path.ends_with('/')) {
            disk.folders.insert(path.substr(0, path.size() - 1));
            continue;
        }
        disk.names[path] = number;
        disk.contents[number] = bytes;
        ++number;
    }
    return disk;
}

// Rebuilds a Files map from named files and made folders only. A removed file's bytes stay in
// `contents` but don't appear here. The folders given to Reset, which are kept in `folders_`, are
// not listed either.
Files Disk::Visible() const {
    Files files;
    for (const auto& [path, number] : names) files[path] = contents.at(number);
    // operator[] adds the folder's path with a trailing '/' and empty bytes, the form that From
    // reads back as a folder.
    for (const std::string& folder : folders) files[folder + "/"];
    return files;
}

// A path with no slash, or with its only slash at index 0, has "/" as its parent. For example,
// "/b.txt" gives "/".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

std::string WithoutEndSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

void RecordingFileSystem::Reset(const Files& files, const std::set<std::string>& folders, const LocalTime& written) {
    disk_ = Disk::From(files);
    folders_.clear();
    for (const std::string& folder : folders) folders_.insert(WithoutEndSlash(folder));
    written_ = written;
    writtenByRun_.clear();
    // files.size() also counts folder entries, so the first new number may skip some values. It is
    // still above every number From gave, so numbers stay unique.
    nextFile_ = static_cast<int>(files.size()) + 1;
    log_.clear();
}

void RecordingFileSystem::Record(Operation::Kind kind, std::string path, std::string target, int file,
                                 std::string bytes) {
    log_.push_back(Operation{kind, std::move(path), std::move(target), file, std::move(bytes)});
}

bool RecordingFileSystem::IsFolder(const std::string& path) const {
    const std::string folder = WithoutEndSlash(path);
    // A folder exists if it was given to Reset or made (by From or MakeFolder). Both sets hold
    // paths without a trailing slash.
    return folders_.count(folder) != 0 || disk_.folders.count(folder) != 0;
}

int RecordingFileSystem::Number(const std::string& path) const {
    const auto found = disk_.names.find(path);
    return found == disk_.names.end() ? 0 : found->second;
}

// Removing a missing name succeeds and logs nothing. Only the name is erased: the bytes stay under
// the file's number, so a handle opened earlier can still read them.
bool RecordingFileSystem::Remove(const std::string& path) {
    if (IsFolder(path)) return false;
    if (!IsFile(path)) return true;
    disk_.names.erase(path);
    Record(Operation::Kind::Remove, path);
    return true;
}

bool RecordingFileSystem::MakeFolder(const std::string& path) {
    const std::string folder = WithoutEndSlash(path);
    // An existing folder is a success with no log entry. A new folder needs its parent to exist
    // already, so "/a/b/" is made only if "/a" is a folder.
    if (IsFolder(folder)) return true;
    if (IsFile(folder) || !IsFolder(FolderOf(folder))) return false;
    disk_.folders.insert(folder);
    Record(Operation::Kind::MakeFolder, folder);
    return true;
}

// A file the run wrote was written now; every other one when the run started.
std::optional<LocalTime> RecordingFileSystem::LastWriteTime(const std::string& path) const {
    const int file = Number(path);
    if (file == 0) return std::nullopt;
    return writtenByRun_.count(file) != 0 ? now_ : written_;
}

// Fails with 0 when `path` is a folder or its parent is missing. When the name already exists, an
// exclusive create fails, and a plain one empties the same number and logs Truncate, not Create.
int RecordingFileSystem::Create(const std::string& path, bool exclusive) {
    if (IsFolder(path) || !IsFolder(FolderOf(path))) return 0;
    if (const int existing = Number(path)) {
        if (exclusive) return 0;
        disk_.contents[existing].clear();
        writtenByRun_.insert(existing);
        Record(Operation::Kind::Truncate, {}, {}, existing);
        return existing;
    }
    // A new name always gets a fresh number, never one freed by a removal.
    const int file = nextFile_++;
    disk_.names[path] = file;
    disk_.contents[file].clear();
    writtenByRun_.insert(file);
    Record(Operation::Kind::Create, path, {}, file);
    return file;
}

int RecordingFileSystem::OpenForReading(const std::string& path) const { return Number(path); }

void RecordingFileSystem::Write(int file, const char* bytes, std::size_t size) {
    disk_.contents[file].append(bytes, size);
    writtenByRun_.insert(file);
    // The logged copy of the bytes lets a replay redo this append on its own.
    Record(Operation::Kind::Write, {}, {}, file, std::string(bytes, size));
}

// Returns the bytes available from `offset`, capped at `size`. With 10 bytes, offset 8 and size 5,
// it copies 2. With an offset at or past the end, it copies 0.
std::size_t RecordingFileSystem::Read(int file, std::size_t offset, char* buffer, std::size_t size) const {
    const std::string& bytes = disk_.contents.at(file);
    if (offset >= bytes.size()) return 0;
    const std::size_t count = std::min(size, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, count);
    return count;
}

// As the platforms do it: the source's data flushed, one rename, the rename written through
// (the folder flushed on POSIX, MOVEFILE_WRITE_THROUGH on Windows).
bool RecordingFileSystem::MoveOver(const std::string& source, const std::string& target) {
    // Only same-folder moves of an existing file onto a non-folder are allowed. The file's data is
    // flushed before the rename, and the folder is flushed after it. Any file the target named
    // loses its name but keeps its bytes under its number.
    const int file = Number(source);
    if (file == 0 || IsFolder(target) || FolderOf(source) != FolderOf(target)) return false;
    Record(Operation::Kind::Flush, {}, {}, file);
    disk_.names.erase(source);
    disk_.names[target] = file;
    Record(Operation::Kind::Rename, source, target, file);
    Record(Operation::Kind::FlushFolder, FolderOf(target));
    return true;
}

bool RecordingFileSystem::Rename(const std::string& source, const std::string& target) {
    const int file = Number(source);
    // Unlike MoveOver, this refuses an existing target and logs only the Rename, with no flushes.
    if (file == 0 || IsFolder(target) || IsFile(target) || FolderOf(source) != FolderOf(target)) return false;
    disk_.names.erase(source);
    disk_.names[target] = file;
    Record(Operation::Kind::Rename, source, target, file);
    return true;
}

std::vector<std::string> RecordingFileSystem::FilesIn(const std::string& folder) const {
    std::vector<std::string> files;
    // Scans every named file and keeps those whose parent equals `folder` without its trailing
    // slash, so only direct children are returned.
    for (const auto& [path, number] : disk_.names) {
        if (FolderOf(path) == WithoutEndSlash(folder)) files.push_back(path);
    }
    return files;
}

RecordingFileSystem& TheFileSystem() {
    static RecordingFileSystem fileSystem;
    return fileSystem;
}

}  // namespace lux::crash

namespace lux {

namespace {

// An open file: its number and, for reading, how far it has been read. The handle is the
// slot's index + 1, so 0 means closed.
struct OpenFile {
    int file = 0;
    std::size_t offset = 0;
};

// Slots are never removed, so a handle is never reused. Closing only zeroes the owner's handle.
std::vector<OpenFile>& OpenFiles() {
    static std::vector<OpenFile> files;
    return files;
}

std::intptr_t Open(int file) {
    // A failed open (number 0) yields handle 0, meaning closed. Otherwise the handle is the new
    // slot's index + 1.
    if (file == 0) return 0;
    OpenFiles().push_back({file, 0});
    return static_cast<std::intptr_t>(OpenFiles().size());
}

// Only valid for a non-zero handle returned by Open.
OpenFile& Opened(std::intptr_t handle) { return OpenFiles()[static_cast<std::size_t>(handle) - 1]; }

crash::RecordingFileSystem& Disk() { return crash::TheFileSystem(); }

}  // namespace

FileKind KindOf(const Path& path) {
    if (Disk().IsFolder(path.native())) return FileKind::Folder;
    return Disk().IsFile(path.native()) ? FileKind::File : FileKind::Missing;
}

bool RemoveFile(const Path& path) { return Disk().Remove(path.native()); }

// As on POSIX, where a removed name is free at once: one removal.
bool RemoveFileFreeingName(const Path& path) { return Disk().Remove(path.native()); }

// The handle is 0 when `path` names no file.
InputFile::InputFile(const Path& path) : handle_(Open(Disk().OpenForReading(path.native()))) {}
InputFile::~InputFile() = default;
bool InputFile::IsOpen() const { return handle_ != 0; }

std::optional<std::size_t> InputFile::Read(char* buffer, std::size_t size) {
    if (!IsOpen()) return std::nullopt;
    OpenFile& open = Opened(handle_);
    const std::size_t read = Disk().Read(open.file, open.offset, buffer, size);
    // Advancing the offset makes the next Read continue where this one stopped. A read of 0 bytes
    // signals the end.
    open.offset += read;
    return read;
}

// OwnNew removes any file of that name and then creates exclusively, so it always starts from a
// new number. It stays closed when the path is a folder. Other creation modes truncate an existing
// file in place.
OutputFile::OutputFile(const Path& path, FileCreation creation) : handle_(0) {
    if (creation == FileCreation::OwnNew) {
        if (KindOf(path) == FileKind::Folder) return;
        Disk().Remove(path.native());
    }
    handle_ = Open(Disk().Create(path.native(), creation == FileCreation::OwnNew));
}

OutputFile::~OutputFile() { Close(); }
bool OutputFile::IsOpen() const { return handle_ != 0; }

bool OutputFile::Write(const char* bytes, std::size_t size) {
    if (!IsOpen()) return false;
    // A zero-length write logs nothing but still reports success.
    if (size > 0) Disk().Write(Opened(handle_).file, bytes, size);
    return true;
}

// Nothing is flushed or logged here: in this file system, a Flush is logged only by MoveOver.
bool OutputFile::Close() {
    if (!IsOpen()) return false;
    handle_ = 0;
    return true;
}

bool MoveFileOver(const Path& source, const Path& target) { return Disk().MoveOver(source.native(), target.native()); }

bool MakeFolder(const Path& path) { return Disk().MakeFolder(path.native()); }

std::optional<LocalTime> LastWriteTime(const Path& path) { return Disk().LastWriteTime(path.native()); }

bool RenameFile(const Path& from, const Path& to) { return Disk().Rename(from.native(), to.native()); }

// The length check stops the prefix and suffix from overlapping. With prefix "ab" and suffix "ba",
// the name "aba" starts and ends with them but is rejected.
std::vector<std::string> FileNamesIn(const Path& folder, std::string_view prefix, std::string_view suffix) {
    std::vector<std::string> names;
    for (const std::string& path : Disk().FilesIn(folder.native())) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        if (name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix)) {
            names.push_back(name);
        }
    }
    return names;
}

// As on POSIX: read, then one removal by name.
ClaimedFile::ClaimedFile(const Path& path) : handle_(Open(Disk().OpenForReading(path.native()))), path_(path) {}
ClaimedFile::~ClaimedFile() = default;
bool ClaimedFile::IsOpen() const { return handle_ != 0; }

std::optional<std::size_t> ClaimedFile::Read(char* buffer, std::size_t size) {
    if (!IsOpen()) return std::nullopt;
    OpenFile& open = Opened(handle_);
    const std::size_t read = Disk().Read(open.file, open.offset, buffer, size);
    open.offset += read;
    return read;
}

// Removes whatever `path_` names when it is called, not the number that was opened, and fails if
// the file was never opened.
bool ClaimedFile::Remove() { return IsOpen() && Disk().Remove(path_.native()); }

// Both the clock and the process id are the values last given to SetMachine.
LocalTime NowLocal() { return Disk().Now(); }
std::uint32_t CurrentProcessId() { return Disk().ProcessId(); }

}  // namespace lux
