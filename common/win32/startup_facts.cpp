// ExecutableFolder, CommandArgumentText and EnvironmentVariable from GetModuleFileNameW,
// GetCommandLineW and GetEnvironmentVariableW.
#include "startup_facts.h"

#include "argument_text.h"
#include "wide_text.h"

#include <windows.h>

namespace lux {

Path ExecutableFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A length equal to the buffer size means the name was cut. For example, a 300-character
        // path in a 260-character buffer returns 260, so the buffer grows to 520 and the next call
        // returns 300.
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        if (name.size() >= 32768) return {};  // longer than any Windows path
        name.resize(name.size() * 2);
    }
    return Path(std::move(name)).Folder();
}

std::string CommandArgumentText() {
    const wchar_t* commandLine = GetCommandLineW();
    return Utf8Text(ArgumentTextOf(commandLine ? commandLine : L""));
}

std::wstring EnvironmentVariable(const wchar_t* name) {
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    // Called without a buffer, the function returns the size needed, including the terminating
    // null; 0 means it failed.
    if (needed == 0) return {};
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), needed);
    // On success the count excludes the null and is below `needed`. A value that grew between the
    // two calls returns at least `needed` and gives an empty result.
    value.resize(length < needed ? length : 0);
    return value;
}

}  // namespace lux
