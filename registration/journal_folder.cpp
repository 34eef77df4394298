/*
 * Picks the folder for luxsetup's journal: the first overload decides from the facts it is given,
 * the second gathers those facts for this run and creates the chosen folder when it is not the
 * real one.
 */
#include "journal_folder.h"

#include "file_system.h"
#include "journal_file.h"
#include "run_journal.h"

#include <optional>
#include <vector>

namespace lux {

Path LuxsetupJournalFolder(const Path& hostFolder, const VirtualStore& store, bool realFolderWritable,
                           bool systemAccount) {
    const Path real = RegistrationJournalFolder(hostFolder);
    if (realFolderWritable || systemAccount) return real;
    const std::optional<Path> copy = VirtualStorePath(real / kJournalFileName, store);
    return copy ? copy->Folder() : real;
}

namespace {

// True when the journal in `folder` can be appended to (made when missing).
bool JournalWritable(const Path& folder) { return JournalFile(folder / kJournalFileName).IsOpen(); }

// Makes `folder` and the folders above it that are missing.
void MakeFolders(const Path& folder) {
    std::vector<Path> missing;
    // Climbs while folders are missing, stopping at an existing one or a root, whose parent is
    // itself; they are then made top down, each parent before its child.
    for (Path at = folder; !at.empty() && KindOf(at) == FileKind::Missing; at = at.Folder()) {
        if (at.Folder() == at) break;
        missing.push_back(at);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) MakeFolder(*it);
}

}  // namespace

Path LuxsetupJournalFolder(const Path& hostFolder) {
    const VirtualStore store = UserVirtualStore();
    const Path real = RegistrationJournalFolder(hostFolder);
    const bool systemAccount = RunsAsSystemAccount();
    // For the system account the probe is skipped; the probe itself creates the journal file when
    // it is missing.
    const bool writable = systemAccount || JournalWritable(real);
    const Path chosen = LuxsetupJournalFolder(hostFolder, store, writable, systemAccount);
    if (!(chosen == real)) MakeFolders(chosen);
    return chosen;
}

}  // namespace lux
