/*
 * Turns a finished collection into journal entries. The punch file's receipt is read, then the
 * file is copied into the archive. One Collected line joins the receipt summary with where the
 * copy lies. A failed copy adds only a Warning after that line, and the receipt's own warnings
 * follow, so the Collected line always comes first.
 */
#include "collected_punches.h"

#include "exchange_files.h"
#include "path_text.h"
#include "punch_archive.h"
#include "punch_receipt.h"

#include <string>

namespace lux {

void KeepCollectedPunches(const StationContext& context, const LocalTime& now, RunEvents& events) {
    const PunchReceipt receipt = ReadPunchReceipt(context.AppDirectory / kPunchFileName, now);
    const PunchArchiving archiving = ArchivePunchFile(context.AppDirectory, context.EquipmentNumber, now);

    std::string line = ReceiptSummary(receipt);
    switch (archiving.outcome) {
        case PunchArchiving::Outcome::Archived: line += "; cópia em " + PathText(archiving.file); break;
        case PunchArchiving::Outcome::AlreadyArchived: line += "; cópia já existente em " + PathText(archiving.file); break;
        // A punch file with nothing to archive adds nothing to the receipt summary.
        case PunchArchiving::Outcome::NothingToArchive: break;
        case PunchArchiving::Outcome::Failed: line += "; sem cópia no arquivo de coletas"; break;
    }
    events.Record(RunEvent::Collected, line);
    if (archiving.outcome == PunchArchiving::Outcome::Failed) {
        events.Record(RunEvent::Warning, "não foi possível arquivar bat_sai.txt: " + archiving.failure);
    }
    for (const std::string& warning : ReceiptWarnings(receipt, now)) events.Record(RunEvent::Warning, warning);
}

}  // namespace lux
