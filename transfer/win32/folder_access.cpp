// ProcessVirtualized and OwnFolderAccess.
#include "folder_access.h"

#include "folder_view.h"
#include "long_path.h"
#include "startup_facts.h"

#include <memory>
#include <string>

namespace lux {

namespace {

// unique_ptr never calls its deleter for a null pointer, so a failed open never reaches
// CloseHandle.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// On failure the result is empty and tests false.
OwnedHandle OpenToken(HANDLE process, DWORD access) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, access, &token)) return nullptr;
    return OwnedHandle(token);
}

// Whether `token` (an impersonation token) is granted `wanted` on the file or folder `path`.
bool Granted(HANDLE token, const Path& path, DWORD wanted) {
    const std::wstring name = LongPathForm(path);
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    // The first call passes no buffer and only learns the size. `needed` stays 0 when the
    // descriptor cannot be read, and that counts as not granted.
    GetFileSecurityW(name.c_str(), parts, nullptr, 0, &needed);
    if (needed == 0) return false;
    auto descriptor = std::make_unique<BYTE[]>(needed);
    if (!GetFileSecurityW(name.c_str(), parts, descriptor.get(), needed, &needed)) return false;
    // AccessCheck needs generic rights mapped to the file rights, both in the wanted mask and
    // through the mapping it is given.
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    DWORD access = wanted;
    MapGenericMask(&access, &mapping);
    PRIVILEGE_SET privileges{};
    DWORD privilegesLength = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    // A TRUE result only means the check ran; `allowed` carries its outcome, so both must hold.
    return AccessCheck(descriptor.get(), token, access, &mapping, &privileges, &privilegesLength, &granted, &allowed) &&
           allowed;
}

bool Exists(const Path& path) { return GetFileAttributesW(LongPathForm(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Whether luxsend's own token may make files in `folder` and write, replace and remove those
// of `files` that exist, so that none of its writes there is redirected.
bool UserMayWrite(const Path& folder, const std::vector<Path>& files) {
    const OwnedHandle token = OpenToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE);
    HANDLE identification = nullptr;
    // AccessCheck takes an impersonation token. The process's primary token is duplicated at
    // identification level, which needs TOKEN_DUPLICATE; any failure counts as "may not write".
    if (!token || !DuplicateToken(token.get(), SecurityIdentification, &identification)) return false;
    const OwnedHandle checked(identification);
    if (!Granted(checked.get(), folder, FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY)) return false;
    for (const Path& file : files) {
        // A file that does not exist yet needs only the folder's right to add files. One that
        // exists must also allow writing and deleting, for its replacement or removal. The first
        // refusal ends the check.
        if (Exists(file) && !Granted(checked.get(), file, FILE_GENERIC_WRITE | DELETE)) return false;
    }
    return true;
}

// Whether the user's VirtualStore (%LOCALAPPDATA%\VirtualStore) holds a copy of one of `files`.
bool VirtualStoreCopiesExist(const std::vector<Path>& files) {
    const std::wstring localAppData = EnvironmentVariable(L"LOCALAPPDATA");
    // Without LOCALAPPDATA there is no store to look in, so no copies are reported.
    if (localAppData.empty()) return false;
    const Path store = Path(localAppData) / "VirtualStore";
    for (const Path& file : files) {
        const std::optional<Path> copy = VirtualStoreCopyPath(file, store);
        // Files for which no store path is given are skipped.
        if (copy && Exists(*copy)) return true;
    }
    return false;
}

}  // namespace

bool ProcessVirtualized(HANDLE process) {
    const OwnedHandle token = OpenToken(process, TOKEN_QUERY);
    DWORD enabled = 0;
    DWORD length = 0;
    // A token that cannot be opened or queried counts as not virtualized.
    return token && GetTokenInformation(token.get(), TokenVirtualizationEnabled, &enabled, sizeof enabled, &length) &&
           enabled != 0;
}

LuxsendFolderAccess OwnFolderAccess(const Path& folder, const std::vector<Path>& files) {
    LuxsendFolderAccess access;
    access.virtualized = ProcessVirtualized(GetCurrentProcess());
    // The two file checks are made only for a virtualized process; otherwise those fields keep
    // their defaults.
    if (!access.virtualized) return access;
    access.userMayWrite = UserMayWrite(folder, files);
    access.virtualStoreCopies = VirtualStoreCopiesExist(files);
    return access;
}

}  // namespace lux
