#include "receive_preparation.h"

#include "device_program.h"
#include "exchange_files.h"
#include "file_system.h"
#include "path_text.h"
#include "punch_archive.h"
#include "transfer_messages.h"

namespace lux {

namespace {

// True when the old punch file may go: it is in the archive (or holds nothing to keep).
bool ArchiveBeforeRemoval(const StationContext& context, RunEvents& events) {
    const PunchArchiving archiving = ArchiveOldPunchFile(context.AppDirectory, context.EquipmentNumber, NowLocal());
    switch (archiving.outcome) {
        case PunchArchiving::Outcome::AlreadyArchived:
        case PunchArchiving::Outcome::NothingToArchive: return true;
        case PunchArchiving::Outcome::Archived:
            events.Record(RunEvent::Warning, "bat_sai.txt anterior ainda não estava no arquivo de coletas; copiado para " +
                                                 PathText(archiving.file) + " antes de ser apagado");
            return true;
        case PunchArchiving::Outcome::Failed: break;
    }
    events.Record(RunEvent::Warning,
                  "bat_sai.txt anterior não foi apagado: não está no arquivo de coletas e a cópia falhou (" +
                      archiving.failure + ")");
    return false;
}

}  // namespace

std::optional<std::string> PrepareReceiveFiles(const StationContext& context, RunEvents& events) {
    if (!WriteDeviceSettings(context)) return ReceiveWriteFailedMessage(context.AppDirectory / kDeviceSettingsFileName);

    // An old punch file that stayed would be read by the host as if it were new, and its
    // name must be free for the device program to write the new punches under it.
    const Path punchFile = context.AppDirectory / kPunchFileName;
    if (KindOf(punchFile) == FileKind::Missing) return std::nullopt;
    if (!ArchiveBeforeRemoval(context, events) || !RemoveFileFreeingName(punchFile)) {
        return ReceiveDeleteFailedMessage(punchFile);
    }
    return std::nullopt;
}

std::optional<std::string> PrepareReceiveFiles(const StationContext& context) {
    NoRunEvents events;
    return PrepareReceiveFiles(context, events);
}

}  // namespace lux
