#include "virtual_store.h"

#include "file_system.h"

#include <algorithm>

namespace lux {

namespace {

bool IsSeparator(PathChar c) { return c == kPathSeparator || c == PathChar('/'); }

PathChar Folded(PathChar c) {
    if (IsSeparator(c)) return kPathSeparator;
    return c >= PathChar('A') && c <= PathChar('Z') ? static_cast<PathChar>(c - 'A' + 'a') : c;
}

bool SameChar(PathChar a, PathChar b) { return Folded(a) == Folded(b); }

// True when `file` lies somewhere inside `folder` (not the folder itself).
bool LiesIn(const Path::string_type& file, Path::string_type folder) {
    while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    if (folder.empty() || file.size() <= folder.size() + 1 || !IsSeparator(file[folder.size()])) return false;
    return std::equal(folder.begin(), folder.end(), file.begin(), SameChar);
}

// The path after its drive: "\Program Files\x" of "C:\Program Files\x".
Path::string_type AfterDrive(const Path::string_type& file) {
    const bool drive = file.size() >= 2 && file[1] == PathChar(':');
    return drive ? file.substr(2) : file;
}

}  // namespace

std::optional<Path> VirtualStorePath(const Path& file, const VirtualStore& store) {
    if (store.Root.empty()) return std::nullopt;
    const auto& text = file.native();
    const bool protectedFile = std::any_of(store.ProtectedFolders.begin(), store.ProtectedFolders.end(),
                                           [&](const Path& folder) { return LiesIn(text, folder.native()); });
    if (!protectedFile) return std::nullopt;
    Path::string_type mirrored = store.Root.native();
    while (!mirrored.empty() && IsSeparator(mirrored.back())) mirrored.pop_back();
    Path::string_type rest = AfterDrive(text);
    if (rest.empty() || !IsSeparator(rest.front())) mirrored += kPathSeparator;
    mirrored += rest;
    return Path(std::move(mirrored));
}

Path HostDataFile(const Path& file, const VirtualStore& store) {
    std::optional<Path> copy = VirtualStorePath(file, store);
    if (copy && KindOf(*copy) == FileKind::File) return std::move(*copy);
    return file;
}

Path HostDataFile(const Path& file) { return HostDataFile(file, UserVirtualStore()); }

}  // namespace lux
