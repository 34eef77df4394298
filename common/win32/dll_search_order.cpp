#include "dll_search_order.h"

#include <windows.h>

namespace lux {

namespace {

// Windows 7 has SetDefaultDllDirectories only with update KB2533623: a static import would
// keep the program from starting without it, so it is looked up while the program runs.
bool SetDefaultDllDirectoriesIfPresent(DWORD directories) {
    using Function = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return false;
    const auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    return function && function(directories);
}

}  // namespace

void RestrictDllSearchToSystem() {
    if (!SetDefaultDllDirectoriesIfPresent(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}

void RemoveCurrentFolderFromDllSearch() { SetDllDirectoryW(L""); }

}  // namespace lux
