#include "punch_archive.h"

#include "exchange_files.h"
#include "file_replacement.h"
#include "file_system.h"
#include "numbers.h"
#include "path_text.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace lux {

namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;

std::string Digits(int value, int width) { return FormatZeroPadded(static_cast<std::uint64_t>(value), width); }

// Reads until `size` bytes or the end: the number read, nothing when reading failed.
std::optional<std::size_t> ReadFull(InputFile& file, char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const std::optional<std::size_t> read = file.Read(buffer + filled, size - filled);
        if (!read) return std::nullopt;
        if (*read == 0) break;
        filled += *read;
    }
    return filled;
}

PunchArchiving Failure(std::string what, const Path& file) {
    return PunchArchiving{PunchArchiving::Outcome::Failed, Path(), std::move(what) + " " + PathText(file)};
}

// Every byte of a file open for reading; nothing when reading failed.
template <class File>
std::optional<std::string> ReadAll(File& file) {
    std::string bytes;
    std::vector<char> block(kCopyBlock);
    for (;;) {
        const std::optional<std::size_t> read = file.Read(block.data(), block.size());
        if (!read) return std::nullopt;
        if (*read == 0) return bytes;
        bytes.append(block.data(), *read);
    }
}

// True when `file` can be read and holds exactly `bytes`.
bool Holds(const Path& file, std::string_view bytes) {
    InputFile in(file);
    if (!in.IsOpen()) return false;
    const std::optional<std::string> held = ReadAll(in);
    return held && *held == bytes;
}

// Writes `bytes` into `target` through a file of its own beside it, flushed and renamed,
// then reads the copy back: it counts only when it holds the same bytes.
PunchArchiving CopyInto(std::string_view bytes, const Path& target) {
    // A name of this process's own, so two programs archiving at once never share one file.
    std::string suffix = ".";
    suffix += std::to_string(CurrentProcessId());
    suffix += ".tmp";
    const Path temporary = target.WithSuffix(suffix);
    bool copied = false;
    {
        OutputFile out(temporary, FileCreation::OwnNew);
        if (!out.IsOpen()) return Failure("não foi possível criar", temporary);
        copied = out.Write(bytes.data(), bytes.size()) && out.Close();
    }
    if (!copied) {
        RemoveFile(temporary);
        return Failure("não foi possível copiar para", temporary);
    }
    if (!MoveFileOver(temporary, target)) {
        RemoveFile(temporary);
        return Failure("não foi possível gravar", target);
    }
    if (!Holds(target, bytes)) return Failure("a cópia não confere com o original em", target);
    return PunchArchiving{PunchArchiving::Outcome::Archived, target, {}};
}

}  // namespace

std::string ArchiveMonthFolderName(const LocalTime& collected) {
    return Digits(collected.year, 4) + "-" + Digits(collected.month, 2);
}

std::string ArchivedPunchFileName(std::uint8_t clockNumber, const LocalTime& collected, int copy) {
    std::string name = "bat_sai-";
    name += Digits(clockNumber, 2);
    name += '-';
    name += Digits(collected.year, 4) + Digits(collected.month, 2) + Digits(collected.day, 2);
    name += '-';
    name += Digits(collected.hour, 2) + Digits(collected.minute, 2) + Digits(collected.second, 2);
    if (copy > 1) name += '-' + std::to_string(copy);
    name += ".txt";
    return name;
}

bool SameBytes(const Path& one, const Path& other) {
    InputFile a(one);
    InputFile b(other);
    if (!a.IsOpen() || !b.IsOpen()) return false;
    std::vector<char> blockA(kCopyBlock);
    std::vector<char> blockB(kCopyBlock);
    for (;;) {
        const std::optional<std::size_t> readA = ReadFull(a, blockA.data(), blockA.size());
        const std::optional<std::size_t> readB = ReadFull(b, blockB.data(), blockB.size());
        if (!readA || !readB || *readA != *readB) return false;
        if (*readA == 0) return true;
        if (!std::equal(blockA.begin(), blockA.begin() + static_cast<std::ptrdiff_t>(*readA), blockB.begin())) return false;
    }
}

namespace {

// Clock `clockNumber`'s names for a collection at `collected` in `month`, looked through in
// order: the one that already holds `bytes`, or else the first free one. Names are never
// used up: "-2", "-3", ... go on for as long as they are taken. A name that cannot be
// looked at (no access) ends the search with neither.
struct ArchiveNames {
    std::optional<Path> holdingTheFile;
    std::optional<Path> free;
    Path last;  // the last name looked at
};

ArchiveNames LookThroughNames(std::string_view bytes, const Path& month, std::uint8_t clockNumber,
                              const LocalTime& collected) {
    for (int copy = 1;; ++copy) {
        const Path target = month / ArchivedPunchFileName(clockNumber, collected, copy);
        switch (KindOf(target)) {
            case FileKind::Missing: return {std::nullopt, target, target};
            case FileKind::File:
                if (Holds(target, bytes)) return {target, std::nullopt, target};
                break;
            case FileKind::Folder: break;
            case FileKind::Unknown: return {std::nullopt, std::nullopt, target};
        }
    }
}

// Only another clock's names that are there are looked at: most clocks never collected here.
std::optional<Path> HeldByAnotherClock(std::string_view bytes, const Path& month, std::uint8_t clockNumber,
                                       const LocalTime& collected) {
    for (int other = 0; other <= 255; ++other) {
        const auto otherClock = static_cast<std::uint8_t>(other);
        if (otherClock == clockNumber) continue;
        if (const ArchiveNames names = LookThroughNames(bytes, month, otherClock, collected); names.holdingTheFile) {
            return names.holdingTheFile;
        }
    }
    return std::nullopt;
}

PunchArchiving Archive(const Path& appDirectory, std::uint8_t clockNumber, const LocalTime& collected,
                       std::string_view bytes, bool anyClocksCopy) {
    if (bytes.empty()) return PunchArchiving{PunchArchiving::Outcome::NothingToArchive, Path(), {}};
    const Path archive = appDirectory / kPunchArchiveFolderName;
    const Path month = archive / ArchiveMonthFolderName(collected);
    if (!MakeFolder(archive)) return Failure("não foi possível criar a pasta", archive);
    if (!MakeFolder(month)) return Failure("não foi possível criar a pasta", month);

    const ArchiveNames own = LookThroughNames(bytes, month, clockNumber, collected);
    if (own.holdingTheFile) return PunchArchiving{PunchArchiving::Outcome::AlreadyArchived, *own.holdingTheFile, {}};
    if (anyClocksCopy) {
        if (const std::optional<Path> held = HeldByAnotherClock(bytes, month, clockNumber, collected)) {
            return PunchArchiving{PunchArchiving::Outcome::AlreadyArchived, *held, {}};
        }
    }
    if (!own.free) return Failure("não foi possível ler", own.last);
    return CopyInto(bytes, *own.free);
}

// appDirectory's bat_sai.txt, read once: what is archived is what was read.
PunchArchiving ArchiveNamedFile(const Path& appDirectory, std::uint8_t clockNumber, const LocalTime& now,
                                bool anyClocksCopy) {
    const Path punchFile = appDirectory / kPunchFileName;
    switch (KindOf(punchFile)) {
        case FileKind::Missing: return PunchArchiving{PunchArchiving::Outcome::NothingToArchive, Path(), {}};
        case FileKind::File: break;
        default: return Failure("não foi possível ler", punchFile);
    }
    const LocalTime collected = LastWriteTime(punchFile).value_or(now);
    InputFile in(punchFile);
    const std::optional<std::string> bytes = in.IsOpen() ? ReadAll(in) : std::nullopt;
    if (!bytes) return Failure("não foi possível ler", punchFile);
    return Archive(appDirectory, clockNumber, collected, *bytes, anyClocksCopy);
}

}  // namespace

PunchArchiving ArchivePunchFile(const Path& appDirectory, std::uint8_t clockNumber, const LocalTime& now) {
    return ArchiveNamedFile(appDirectory, clockNumber, now, false);
}

PunchArchiving ArchiveOldPunchFile(const Path& appDirectory, std::uint8_t clockNumber, const LocalTime& now) {
    return ArchiveNamedFile(appDirectory, clockNumber, now, true);
}

PunchArchiving ArchiveTakenPunchFile(const Path& appDirectory, std::uint8_t clockNumber, const LocalTime& written,
                                     ClaimedFile& file) {
    const std::optional<std::string> bytes = ReadAll(file);
    if (!bytes) return PunchArchiving{PunchArchiving::Outcome::Failed, Path(), "não foi possível ler o arquivo"};
    return Archive(appDirectory, clockNumber, written, *bytes, true);
}

}  // namespace lux
