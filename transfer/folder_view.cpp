/*
 * Decides whether the device program and luxsend see the same application folder, and gives a
 * caller what it needs to gather the facts: the run's files, where a virtualized write to one of
 * them lands, and a lock name that all users share. SameFolderView only weighs the facts it is
 * handed, so a caller can map each DeviceRunFiles path through VirtualStoreCopyPath to look for
 * copies. SharedRunLockFileName depends only on the folder path, so every user's process gets the
 * same name for one folder.
 */
#include "folder_view.h"

#include "device_program.h"
#include "exchange_files.h"
#include "send_preparation.h"

#include <cstdint>
#include <optional>
#include <type_traits>

namespace lux {

bool SameFolderView(const FolderViewFacts& facts) {
    // An unvirtualized luxsend gives true whatever the device program's view is.
    if (!facts.luxsendVirtualized) return true;
    if (facts.device == DeviceProgramView::Virtualized) return true;
    // The device program sees the real folder: luxsend sees it too only where nothing of the
    // run is redirected.
    return facts.userMayWrite && !facts.virtualStoreCopies;
}

std::vector<Path> DeviceRunFiles(const StationContext& context) {
    const Path& folder = context.AppDirectory;
    std::vector<Path> files{folder / kDeviceSettingsFileName, folder / kPunchFileName};
    // The device program reads the converted contents under the host's names, where the
    // preparation put them.
    for (const ExchangeConversion& conversion : ExchangeConversions()) {
        files.push_back(folder / conversion.files.hostFileName);
    }
    return files;
}

std::optional<Path> VirtualStoreCopyPath(const Path& file, const Path& store) {
    const Path::string_type& text = file.native();
    const bool drive = text.size() >= 3 && text[1] == PathChar(':') &&
                       (text[2] == PathChar('\\') || text[2] == PathChar('/'));
    if (!drive || store.empty()) return std::nullopt;
    Path::string_type copy = store.native();
    while (!copy.empty() && (copy.back() == PathChar('\\') || copy.back() == PathChar('/'))) copy.pop_back();
    // substr(2) keeps the separator after the drive, and the store's trailing separators were
    // stripped, so none is doubled: file "C:\Program Files\x" and store "D:\VS\" give "D:\VS" plus
    // "\Program Files\x".
    copy += text.substr(2);
    return Path(std::move(copy));
}

std::string SharedRunLockFileName(const Path& appDirectory) {
    Path::string_type folder = appDirectory.native();
    const auto separator = [](PathChar c) { return c == PathChar('\\') || c == PathChar('/'); };
    while (!folder.empty() && separator(folder.back())) folder.pop_back();
    // FNV-1a over the folded path's code units, two bytes each.
    std::uint64_t hash = 14695981039346656037ULL;
    for (PathChar c : folder) {
        if (separator(c)) c = PathChar('\\');
        if (c >= PathChar('A') && c <= PathChar('Z')) c = static_cast<PathChar>(c - PathChar('A') + PathChar('a'));
        // Going through the unsigned type stops a signed PathChar above 127 from widening into a
        // huge value; each unit is then hashed low byte first.
        const auto unit = static_cast<std::uint16_t>(static_cast<std::make_unsigned_t<PathChar>>(c));
        for (const std::uint8_t byte : {static_cast<std::uint8_t>(unit & 0xFF), static_cast<std::uint8_t>(unit >> 8)}) {
            hash ^= byte;
            hash *= 1099511628211ULL;
        }
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = "luxsend-";
    // Sixteen hex digits, most significant nibble first; "C:\Dir\" and "c:/dir" fold alike and get
    // one name.
    for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
    name += ".lock";
    return name;
}

}  // namespace lux
