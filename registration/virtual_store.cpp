/*
 * Finds where Windows file virtualization would put a protected file, and picks which file a
 * virtualized host reads. VirtualStorePath maps a path under a protected folder into a
 * VirtualStore root by dropping its drive. ChooseHostDataFile runs that mapping once per root, the
 * user's own first, and keeps each existing regular file once. It then compares their bytes to
 * decide whether a single file can be named, and HostDataFile reduces that choice to one path.
 */
#include "virtual_store.h"

#include "file_system.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace lux {

namespace {

bool IsSeparator(PathChar c) { return c == kPathSeparator || c == PathChar('/'); }

// Only ASCII capitals fold, and both slashes fold to kPathSeparator, so "C:/X" and "c:\x" compare
// equal; letters outside A–Z are compared as they are.
PathChar Folded(PathChar c) {
    if (IsSeparator(c)) return kPathSeparator;
    return c >= PathChar('A') && c <= PathChar('Z') ? static_cast<PathChar>(c - 'A' + 'a') : c;
}

bool SameChar(PathChar a, PathChar b) { return Folded(a) == Folded(b); }

// True when `file` lies somewhere inside `folder` (not the folder itself).
bool LiesIn(const Path::string_type& file, Path::string_type folder) {
    while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    // Trailing separators of the folder are dropped first, so the file must be at least two
    // characters longer and have a separator right after the folder's text. With folder
    // "C:\Program Files\" (16 characters once trimmed), "c:/program files/x" matches, while
    // "C:\Program Files\" itself and "C:\Program FilesX\y" do not.
    if (folder.empty() || file.size() <= folder.size() + 1 || !IsSeparator(file[folder.size()])) return false;
    return std::equal(folder.begin(), folder.end(), file.begin(), SameChar);
}

// The path after its drive: "\Program Files\x" of "C:\Program Files\x".
Path::string_type AfterDrive(const Path::string_type& file) {
    // Only a two-character prefix ending in a colon is dropped; any other path, a UNC one
    // included, comes back whole.
    const bool drive = file.size() >= 2 && file[1] == PathChar(':');
    return drive ? file.substr(2) : file;
}

}  // namespace

std::optional<Path> VirtualStorePath(const Path& file, const VirtualStore& store) {
    // With no root the caller keeps the real file.
    if (store.Root.empty()) return std::nullopt;
    const auto& text = file.native();
    const bool protectedFile = std::any_of(store.ProtectedFolders.begin(), store.ProtectedFolders.end(),
                                           [&](const Path& folder) { return LiesIn(text, folder.native()); });
    if (!protectedFile) return std::nullopt;
    Path::string_type mirrored = store.Root.native();
    while (!mirrored.empty() && IsSeparator(mirrored.back())) mirrored.pop_back();
    Path::string_type rest = AfterDrive(text);
    // A separator is added only when the rest lacks one, so "C:\Program Files\h\d.mdb" under root
    // "...\VirtualStore\" becomes "...\VirtualStore\Program Files\h\d.mdb" with single
    // backslashes.
    if (rest.empty() || !IsSeparator(rest.front())) mirrored += kPathSeparator;
    mirrored += rest;
    return Path(std::move(mirrored));
}

namespace {

// Equal length plus the folding LiesIn uses: two spellings of one copy's path count as one.
bool SamePath(const Path& a, const Path& b) {
    return a.native().size() == b.native().size() &&
           std::equal(a.native().begin(), a.native().end(), b.native().begin(), SameChar);
}

// True when the files `a` and `b` hold the same bytes (false when one cannot be read).
bool SameBytes(const Path& a, const Path& b) {
    InputFile first(a);
    InputFile second(b);
    if (!first.IsOpen() || !second.IsOpen()) return false;
    // The first file is read in 64 KiB blocks, and each block sets how much of the second file
    // must follow.
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<char> one(kBlock), other(kBlock);
    for (;;) {
        const std::optional<std::size_t> read = first.Read(one.data(), kBlock);
        if (!read) return false;
        // The second file is read to the same length, however its reads come back.
        std::size_t got = 0;
        while (got < *read) {
            const std::optional<std::size_t> more = second.Read(other.data() + got, *read - got);
            if (!more) return false;
            // A shorter second file stops here, leaving got below *read, which fails the
            // comparison next.
            if (*more == 0) break;
            got += *more;
        }
        if (got != *read || !std::equal(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(got), other.begin())) {
            return false;
        }
        // Reached only after the zero-length read passed the comparison above.
        if (*read == 0) {
            // The first file has ended: the second must end there too.
            const std::optional<std::size_t> rest = second.Read(other.data(), 1);
            return rest && *rest == 0;
        }
    }
}

}  // namespace

HostDataChoice ChooseHostDataFile(const Path& file, const VirtualStore& store) {
    HostDataChoice choice;
    choice.file = file;
    std::vector<Path> roots;
    // The user's own root goes first, so its copy, when present, becomes found.front() and the
    // chosen file.
    if (!store.Root.empty()) roots.push_back(store.Root);
    roots.insert(roots.end(), store.ProfileRoots.begin(), store.ProfileRoots.end());
    for (const Path& root : roots) {
        // Each root is tried alone with no profile roots, so every root maps the file the same
        // way.
        const std::optional<Path> copy = VirtualStorePath(file, VirtualStore{root, store.ProtectedFolders, {}});
        if (!copy || KindOf(*copy) != FileKind::File) continue;
        const bool seen = std::any_of(choice.found.begin(), choice.found.end(),
                                      [&](const Path& other) { return SamePath(other, *copy); });
        // The user's root can reappear in the profile list; SamePath keeps its copy once.
        if (!seen) choice.found.push_back(*copy);
    }
    if (choice.found.empty()) return choice;
    choice.file = choice.found.front();
    // Every copy is compared with the first; a single copy leaves an empty range, which gives
    // Same.
    const bool same = std::all_of(choice.found.begin() + 1, choice.found.end(),
                                  [&](const Path& other) { return SameBytes(choice.found.front(), other); });
    choice.copies = same ? HostCopies::Same : HostCopies::Differ;
    // Differing copies fall back to the real file, while found still lists them all.
    if (!same) choice.file = file;
    return choice;
}

Path HostDataFile(const Path& file, const VirtualStore& store) {
    const HostDataChoice choice = ChooseHostDataFile(file, store);
    // Differ also yields the real file here, so a caller that must tell it from None uses
    // ChooseHostDataFile.
    return choice.copies == HostCopies::Same ? choice.file : file;
}

Path HostDataFile(const Path& file) { return HostDataFile(file, UserVirtualStore()); }

}  // namespace lux
