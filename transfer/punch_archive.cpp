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
constexpr int kMostCopies = 9;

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

// Copies `source` into `target` through a file of its own beside it, flushed and renamed.
PunchArchiving CopyInto(const Path& source, const Path& target) {
    InputFile in(source);
    if (!in.IsOpen()) return Failure("não foi possível ler", source);
    // A name of this process's own, so two programs archiving at once never share one file.
    std::string suffix = ".";
    suffix += std::to_string(CurrentProcessId());
    suffix += ".tmp";
    const Path temporary = target.WithSuffix(suffix);
    bool copied = false;
    {
        OutputFile out(temporary, FileCreation::OwnNew);
        if (!out.IsOpen()) return Failure("não foi possível criar", temporary);
        std::vector<char> block(kCopyBlock);
        std::optional<std::size_t> read;
        while ((read = in.Read(block.data(), block.size())) && *read > 0 && out.Write(block.data(), *read)) {
        }
        copied = read == std::size_t{0} && out.Close();
    }
    if (!copied) {
        RemoveFile(temporary);
        return Failure("não foi possível copiar para", temporary);
    }
    if (!MoveFileOver(temporary, target)) {
        RemoveFile(temporary);
        return Failure("não foi possível gravar", target);
    }
    return PunchArchiving{PunchArchiving::Outcome::Archived, target, {}};
}

bool HasNoByte(const Path& file) {
    InputFile in(file);
    char byte = 0;
    return in.IsOpen() && in.Read(&byte, 1) == std::size_t{0};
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
// order: the one that already holds punchFile's bytes, or else the first free one (neither
// when every name holds other bytes).
struct ArchiveNames {
    std::optional<Path> holdingTheFile;
    std::optional<Path> free;
};

ArchiveNames LookThroughNames(const Path& punchFile, const Path& month, std::uint8_t clockNumber,
                              const LocalTime& collected) {
    for (int copy = 1; copy <= kMostCopies; ++copy) {
        const Path target = month / ArchivedPunchFileName(clockNumber, collected, copy);
        switch (KindOf(target)) {
            case FileKind::Missing: return {std::nullopt, target};
            case FileKind::File:
                if (SameBytes(punchFile, target)) return {target, std::nullopt};
                break;
            default: break;
        }
    }
    return {};
}

PunchArchiving Archive(const Path& appDirectory, std::uint8_t clockNumber, const LocalTime& now, bool anyClocksCopy) {
    const Path punchFile = appDirectory / kPunchFileName;
    switch (KindOf(punchFile)) {
        case FileKind::Missing: return PunchArchiving{PunchArchiving::Outcome::NothingToArchive, Path(), {}};
        case FileKind::File: break;
        default: return Failure("não foi possível ler", punchFile);
    }
    if (HasNoByte(punchFile)) return PunchArchiving{PunchArchiving::Outcome::NothingToArchive, Path(), {}};

    const LocalTime collected = LastWriteTime(punchFile).value_or(now);
    const Path archive = appDirectory / kPunchArchiveFolderName;
    const Path month = archive / ArchiveMonthFolderName(collected);
    if (!MakeFolder(archive)) return Failure("não foi possível criar a pasta", archive);
    if (!MakeFolder(month)) return Failure("não foi possível criar a pasta", month);

    const ArchiveNames own = LookThroughNames(punchFile, month, clockNumber, collected);
    if (own.holdingTheFile) return PunchArchiving{PunchArchiving::Outcome::AlreadyArchived, *own.holdingTheFile, {}};
    if (anyClocksCopy) {
        for (int other = 0; other <= 255; ++other) {
            const auto otherClock = static_cast<std::uint8_t>(other);
            if (otherClock == clockNumber) continue;
            if (const ArchiveNames names = LookThroughNames(punchFile, month, otherClock, collected); names.holdingTheFile) {
                return PunchArchiving{PunchArchiving::Outcome::AlreadyArchived, *names.holdingTheFile, {}};
            }
        }
    }
    if (!own.free) {
        return Failure("todos os nomes estão ocupados por outras coletas em",
                       month / ArchivedPunchFileName(clockNumber, collected));
    }
    return CopyInto(punchFile, *own.free);
}

}  // namespace

PunchArchiving ArchivePunchFile(const Path& appDirectory, std::uint8_t clockNumber, const LocalTime& now) {
    return Archive(appDirectory, clockNumber, now, false);
}

PunchArchiving ArchiveOldPunchFile(const Path& appDirectory, std::uint8_t clockNumber, const LocalTime& now) {
    return Archive(appDirectory, clockNumber, now, true);
}

}  // namespace lux
