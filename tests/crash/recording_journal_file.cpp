// JournalFile on the recording file system. The handle is the file's number (0: closed).
// There is one program and no link, so the lock and the checks of the open file have
// nothing to find; the rename is the platforms': the file flushed, then renamed.
#include "journal_file.h"

#include "file_system.h"
#include "recording_file_system.h"

namespace lux {

namespace {

crash::RecordingFileSystem& Disk() { return crash::TheFileSystem(); }
int FileOf(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

JournalFile::JournalFile(const Path& path) : path_(path), handle_(0) {
    if (KindOf(path) == FileKind::Folder) return;
    const int existing = Disk().OpenForReading(path.native());
    handle_ = existing != 0 ? existing : Disk().Create(path.native(), true);
}

JournalFile::~JournalFile() = default;
bool JournalFile::IsOpen() const { return handle_ != 0; }

std::optional<std::uint64_t> JournalFile::Size() const {
    if (!IsOpen()) return std::nullopt;
    return Disk().Size(FileOf(handle_));
}

std::optional<char> JournalFile::LastByte() const {
    const std::optional<std::uint64_t> size = Size();
    if (!size || *size == 0) return std::nullopt;
    char byte = 0;
    if (Disk().Read(FileOf(handle_), *size - 1, &byte, 1) != 1) return std::nullopt;
    return byte;
}

bool JournalFile::Append(std::string_view bytes) {
    if (!IsOpen()) return false;
    if (!bytes.empty()) Disk().Write(FileOf(handle_), bytes.data(), bytes.size());
    return true;
}

bool JournalFile::RenameTo(std::string_view name) {
    return IsOpen() && Disk().MoveOver(path_.native(), (path_.Folder() / name).native());
}

}  // namespace lux
