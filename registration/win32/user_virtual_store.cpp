// UserVirtualStore from the environment Windows gives every process: %LOCALAPPDATA% for the
// user's VirtualStore, and the folders it virtualizes (both Program Files folders, Windows
// and ProgramData). A variable that is not set adds nothing.
#include "virtual_store.h"

#include <windows.h>

#include <string>

namespace lux {

namespace {

std::wstring Variable(const wchar_t* name) {
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) return {};
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), needed);
    value.resize(length < needed ? length : 0);
    return value;
}

}  // namespace

VirtualStore UserVirtualStore() {
    VirtualStore store;
    const std::wstring localAppData = Variable(L"LOCALAPPDATA");
    if (localAppData.empty()) return store;
    store.Root = Path(localAppData) / "VirtualStore";
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"SystemRoot", L"ProgramData"}) {
        Path folder(Variable(name));
        if (!folder.empty()) store.ProtectedFolders.push_back(folder);
    }
    return store;
}

}  // namespace lux
