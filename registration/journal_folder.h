// Where luxsetup keeps its journal, so that support finds one journal with luxsend's. luxsetup
// declares asInvoker and is never virtualized; luxsend is, under a protected folder, and
// writes its journal to the user's VirtualStore copy of the LuxOrbita folder. When luxsetup
// may write the real folder, it writes there (luxsend then does too: Windows redirects only
// what the user may not write); when it may not, it writes where luxsend's journal is, that
// VirtualStore copy. Run as the system account it writes the real folder, whose journal the
// guide tells support to look at too.
#pragma once

#include "path.h"
#include "virtual_store.h"

namespace lux {

// The journal's folder for the host in `hostFolder`: its LuxOrbita folder (or the host folder
// without one, RegistrationJournalFolder), or that folder's VirtualStore copy in `store` when
// the real one cannot be written (`realFolderWritable`), the program does not run as the
// system account, and the folder lies under a protected folder.
Path LuxsetupJournalFolder(const Path& hostFolder, const VirtualStore& store, bool realFolderWritable,
                           bool systemAccount);

// The same for this run: the real folder's writability tried with an append to its journal,
// and the VirtualStore copy made when it is chosen and missing.
Path LuxsetupJournalFolder(const Path& hostFolder);

}  // namespace lux
