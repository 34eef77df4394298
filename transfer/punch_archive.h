// The punch archive: every bat_sai.txt a collection brings is kept in
//
//   LuxOrbita\coletas\AAAA-MM\bat_sai-NN-AAAAMMDD-HHMMSS.txt
//
// NN the clock's number, the date and time those of the collection: when bat_sai.txt was
// last written, that is when the device program finished writing the punches. A copy is
// written under a name of its own, flushed and renamed, so an archived file is always whole,
// and read back: a copy counts only when it holds the bytes that were read. The programs
// never remove anything from the archive.
//
// A bat_sai.txt is already archived when its archived name holds the same bytes. Both
// moments that archive (after the collection's wait, and before the next collection removes
// it) name it from the same last write, so the second finds the first's copy and adds none,
// whichever clock the next collection is for (ArchiveTakenPunchFile).
// A name that holds other bytes (two collections of one clock within a second, a device
// program that keeps the file's time) is followed by the same name with "-2", "-3", ...,
// with no end: an archive name is always found.
#pragma once

#include "file_system.h"
#include "local_time.h"
#include "path.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lux {

inline constexpr std::string_view kPunchArchiveFolderName = "coletas";

// "2026-03": the month's folder under coletas.
std::string ArchiveMonthFolderName(const LocalTime& collected);

// "bat_sai-07-20260302-070509.txt", and for copy 2 on "bat_sai-07-20260302-070509-2.txt".
std::string ArchivedPunchFileName(std::uint8_t clockNumber, const LocalTime& collected, int copy = 1);

struct PunchArchiving {
    enum class Outcome {
        Archived,          // copied into `file`
        AlreadyArchived,   // `file` already held the same bytes
        NothingToArchive,  // no bat_sai.txt, or one without a byte
        Failed,            // `failure` says what could not be done; the archive has no copy
    };

    Outcome outcome = Outcome::Failed;
    Path file;
    std::string failure;  // for the journal, UTF-8
};

// Archives appDirectory's bat_sai.txt for clock `clockNumber`, named for its last write (or
// `now` when that cannot be told). Never throws for a file that cannot be read or written:
// that is the Failed outcome.
PunchArchiving ArchivePunchFile(const Path& appDirectory, std::uint8_t clockNumber, const LocalTime& now);

// The same for the bat_sai.txt an earlier collection left, before clock `clockNumber`'s
// collection removes it. Several clocks may be collected into one folder, so that file may
// be another clock's: it is already archived when a name of any clock for its last write
// holds its bytes, and is archived under `clockNumber`'s name only when none does.
PunchArchiving ArchiveOldPunchFile(const Path& appDirectory, std::uint8_t clockNumber, const LocalTime& now);

// The same for a punch file a collection has taken out of the way (receive_preparation.h),
// last written at `written`: its bytes are read through `file`, which keeps writers out, so
// the copy holds every byte the file will ever have, and the file can then be removed
// through the same handle.
PunchArchiving ArchiveTakenPunchFile(const Path& appDirectory, std::uint8_t clockNumber, const LocalTime& written,
                                     ClaimedFile& file);

// True when the two files can be read and hold the same bytes.
bool SameBytes(const Path& one, const Path& other);

}  // namespace lux
