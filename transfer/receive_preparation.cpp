#include "receive_preparation.h"

#include "device_program.h"
#include "exchange_files.h"
#include "file_system.h"
#include "path_text.h"
#include "punch_archive.h"
#include "transfer_messages.h"

namespace lux {

namespace {

constexpr std::string_view kTakenPrefix = "bat_sai.txt.";
constexpr std::string_view kTakenSuffix = ".old";

// How many of our own names are tried before the old punch file is given up on: each is
// taken only by a file an earlier run of the same process id left.
constexpr int kMostTakenNames = 100;

// "bat_sai.txt.000010e1.old", then "bat_sai.txt.000010e1-2.old", ...: a name of this
// process's own beside bat_sai.txt, of the pattern every collection clears.
Path TakenName(const Path& punchFile, int attempt) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name(kTakenPrefix);
    for (int shift = 28; shift >= 0; shift -= 4) name += kHex[(CurrentProcessId() >> shift) & 0xF];
    if (attempt > 1) {
        name += '-';
        name += std::to_string(attempt);
    }
    name += kTakenSuffix;
    return punchFile.Folder() / name;
}

// Renames bat_sai.txt to a name of our own: from then on a writer that opens bat_sai.txt
// makes a new file, and what it adds is never lost with the old one. Nothing when it cannot
// be renamed (a writer holds it without delete sharing for longer than the retries).
std::optional<Path> TakeOutOfTheWay(const Path& punchFile) {
    for (int attempt = 1; attempt <= kMostTakenNames; ++attempt) {
        const Path taken = TakenName(punchFile, attempt);
        if (KindOf(taken) != FileKind::Missing) continue;
        if (RenameFile(punchFile, taken)) return taken;
        if (KindOf(taken) == FileKind::Missing) return std::nullopt;
    }
    return std::nullopt;
}

enum class Disposal { Removed, Held, NotArchived, NotRemoved };

struct Disposed {
    Disposal disposal = Disposal::Held;
    PunchArchiving archiving;
};

// Takes the file `taken` (a punch file under a name of our own), archives what it holds
// unless the archive has it already, and removes it through the same handle. A file a
// writer still holds past the retries, or whose copy cannot be made, stays as it is.
Disposed Dispose(const StationContext& context, const Path& taken) {
    ClaimedFile file(taken);
    if (!file.IsOpen()) return {Disposal::Held, {}};
    const LocalTime written = LastWriteTime(taken).value_or(NowLocal());
    Disposed disposed{Disposal::Removed,
                      ArchiveTakenPunchFile(context.AppDirectory, context.EquipmentNumber, written, file)};
    if (disposed.archiving.outcome == PunchArchiving::Outcome::Failed) {
        disposed.disposal = Disposal::NotArchived;
    } else if (!file.Remove()) {
        disposed.disposal = Disposal::NotRemoved;
    }
    return disposed;
}

std::string Where(const PunchArchiving& archiving) {
    switch (archiving.outcome) {
        case PunchArchiving::Outcome::Archived: return "copiado para " + PathText(archiving.file);
        case PunchArchiving::Outcome::AlreadyArchived: return "já estava em " + PathText(archiving.file);
        case PunchArchiving::Outcome::NothingToArchive: return "vazio";
        case PunchArchiving::Outcome::Failed: break;
    }
    return "a cópia falhou (" + archiving.failure + ")";
}

// The journal's account of a punch file taken out of the way, when there is one to give.
void Tell(const Disposed& disposed, const Path& taken, bool leftover, RunEvents& events) {
    const std::string name = PathText(taken);
    switch (disposed.disposal) {
        case Disposal::Removed:
            if (leftover) {
                events.Record(RunEvent::Warning, name + " deixado por uma coleta anterior: " + Where(disposed.archiving) +
                                                     "; apagado");
            } else if (disposed.archiving.outcome == PunchArchiving::Outcome::Archived) {
                events.Record(RunEvent::Warning, "bat_sai.txt anterior ainda não estava no arquivo de coletas; copiado para " +
                                                     PathText(disposed.archiving.file) + " antes de ser apagado");
            }
            return;
        case Disposal::Held:
            events.Record(RunEvent::Warning, name + " ainda está aberto por outro programa; fica para a próxima coleta");
            return;
        case Disposal::NotArchived:
            events.Record(RunEvent::Warning, name + " não foi apagado: não está no arquivo de coletas e " +
                                                 Where(disposed.archiving) + "; fica para a próxima coleta");
            return;
        case Disposal::NotRemoved:
            events.Record(RunEvent::Warning, name + " " + Where(disposed.archiving) +
                                                 ", mas não foi apagado; fica para a próxima coleta");
            return;
    }
}

// The punch files earlier collections left under our names (one a writer still held, one
// whose copy failed, one a crash left behind), each archived and removed now.
void DisposeOfLeftovers(const StationContext& context, RunEvents& events) {
    for (const std::string& name : FileNamesIn(context.AppDirectory, kTakenPrefix, kTakenSuffix)) {
        const Path leftover = context.AppDirectory / name;
        Tell(Dispose(context, leftover), leftover, true, events);
    }
}

}  // namespace

std::optional<std::string> PrepareReceiveFiles(const StationContext& context, RunEvents& events) {
    if (!WriteDeviceSettings(context)) return ReceiveWriteFailedMessage(context.AppDirectory / kDeviceSettingsFileName);
    DisposeOfLeftovers(context, events);

    // An old punch file that stayed would be read by the host as if it were new, and its
    // name must be free for the device program to write the new punches under it.
    const Path punchFile = context.AppDirectory / kPunchFileName;
    if (KindOf(punchFile) == FileKind::Missing) return std::nullopt;
    const std::optional<Path> taken = TakeOutOfTheWay(punchFile);
    if (!taken) return ReceiveDeleteFailedMessage(punchFile);
    Tell(Dispose(context, *taken), *taken, false, events);
    return std::nullopt;
}

std::optional<std::string> PrepareReceiveFiles(const StationContext& context) {
    NoRunEvents events;
    return PrepareReceiveFiles(context, events);
}

}  // namespace lux
