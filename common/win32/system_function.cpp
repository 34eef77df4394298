#include "system_function.h"

#include <string>

namespace lux {

FARPROC SystemDllFunction(const wchar_t* dll, const char* name) {
    const UINT length = GetSystemDirectoryW(nullptr, 0);
    if (length == 0) return nullptr;
    std::wstring path(length, L'\0');
    const UINT written = GetSystemDirectoryW(path.data(), length);
    if (written == 0 || written >= length) return nullptr;
    path.resize(written);
    path += L'\\';
    path += dll;
    // A full path: no search, so no folder but the system's is ever looked at.
    const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, 0);
    return module ? GetProcAddress(module, name) : nullptr;
}

}  // namespace lux
