// UserVirtualStore from the environment Windows gives every process: %LOCALAPPDATA% for the
// user's VirtualStore, and the folders it virtualizes (both Program Files folders, Windows
// and ProgramData). A variable that is not set adds nothing. Run as the system account or
// elevated, every profile of the registry's profile list
// (HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList, its ProfileImagePath)
// adds its AppData\Local\VirtualStore.
#include "virtual_store.h"

#include "startup_facts.h"

#include <windows.h>

#include <memory>
#include <string>

namespace lux {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

std::unique_ptr<void, HandleCloser> OwnToken() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
    return std::unique_ptr<void, HandleCloser>(token);
}

bool RunsElevated() {
    const auto token = OwnToken();
    TOKEN_ELEVATION elevation{};
    DWORD length = 0;
    return token && GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &length) &&
           elevation.TokenIsElevated != 0;
}

// A registry value read as text, %variables% expanded; empty when it is not text.
std::wstring ExpandedValue(HKEY key, const wchar_t* name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0) {
        return {};
    }
    std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(raw.data()), &size) != ERROR_SUCCESS) {
        return {};
    }
    raw.resize(wcsnlen(raw.c_str(), raw.size()));
    if (type == REG_SZ) return raw;
    const DWORD needed = ExpandEnvironmentStringsW(raw.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::wstring expanded(needed, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(raw.c_str(), expanded.data(), needed);
    expanded.resize(written > 0 && written <= needed ? written - 1 : 0);
    return expanded;
}

// Every profile's VirtualStore folder, from the registry's profile list.
std::vector<Path> ProfileVirtualStores() {
    std::vector<Path> roots;
    HKEY list = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", 0,
                      KEY_READ | KEY_WOW64_64KEY, &list) != ERROR_SUCCESS) {
        return roots;
    }
    for (DWORD index = 0;; ++index) {
        wchar_t sid[256];
        DWORD length = 256;
        const LSTATUS status = RegEnumKeyExW(list, index, sid, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) continue;
        HKEY profile = nullptr;
        if (RegOpenKeyExW(list, sid, 0, KEY_READ | KEY_WOW64_64KEY, &profile) != ERROR_SUCCESS) continue;
        const std::wstring folder = ExpandedValue(profile, L"ProfileImagePath");
        RegCloseKey(profile);
        if (!folder.empty()) roots.push_back(Path(folder) / "AppData" / "Local" / "VirtualStore");
    }
    RegCloseKey(list);
    return roots;
}

}  // namespace

bool RunsAsSystemAccount() {
    const auto token = OwnToken();
    if (!token) return false;
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return false;
    auto buffer = std::make_unique<BYTE[]>(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size)) return false;
    BYTE system[SECURITY_MAX_SID_SIZE];
    DWORD systemSize = sizeof system;
    if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &systemSize)) return false;
    return EqualSid(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, system) != 0;
}

VirtualStore UserVirtualStore() {
    VirtualStore store;
    const std::wstring localAppData = EnvironmentVariable(L"LOCALAPPDATA");
    if (!localAppData.empty()) store.Root = Path(localAppData) / "VirtualStore";
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"SystemRoot", L"ProgramData"}) {
        Path folder(EnvironmentVariable(name));
        if (!folder.empty()) store.ProtectedFolders.push_back(folder);
    }
    if (RunsAsSystemAccount() || RunsElevated()) store.ProfileRoots = ProfileVirtualStores();
    return store;
}

}  // namespace lux
