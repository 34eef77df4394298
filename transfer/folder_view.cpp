#include "folder_view.h"

#include "device_program.h"
#include "employee_list.h"
#include "exchange_files.h"
#include "schedule_tables.h"
#include "siren_list.h"

#include <optional>

namespace lux {

bool SameFolderView(const FolderViewFacts& facts) {
    if (!facts.luxsendVirtualized) return true;
    if (facts.device == DeviceProgramView::Virtualized) return true;
    // The device program sees the real folder: luxsend sees it too only where nothing of the
    // run is redirected.
    return facts.userMayWrite && !facts.virtualStoreCopies;
}

std::vector<Path> DeviceRunFiles(const StationContext& context) {
    const Path& folder = context.AppDirectory;
    return {folder / kDeviceSettingsFileName, folder / kEmployeePair.convertedFileName,
            folder / kSchedulePair.convertedFileName, folder / kSirenPair.convertedFileName, folder / kPunchFileName};
}

std::optional<Path> VirtualStoreCopyPath(const Path& file, const Path& store) {
    const Path::string_type& text = file.native();
    const bool drive = text.size() >= 3 && text[1] == PathChar(':') &&
                       (text[2] == PathChar('\\') || text[2] == PathChar('/'));
    if (!drive || store.empty()) return std::nullopt;
    Path::string_type copy = store.native();
    while (!copy.empty() && (copy.back() == PathChar('\\') || copy.back() == PathChar('/'))) copy.pop_back();
    copy += text.substr(2);
    return Path(std::move(copy));
}

}  // namespace lux
