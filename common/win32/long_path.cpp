#include "long_path.h"

#include <windows.h>

#include <algorithm>

namespace lux {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

std::wstring LongPathForm(const Path& path) {
    std::wstring text = path.native();
    // Below MAX_PATH with its terminating null, and a folder below MAX_PATH - 12 (room for
    // an 8.3 name), which CreateDirectory asks for, is still the plain form.
    if (text.size() < MAX_PATH - 12) return text;
    const bool drivePath = text.size() >= 3 && IsLetter(text[0]) && text[1] == L':' && IsSeparator(text[2]);
    const bool sharePath = text.size() >= 3 && IsSeparator(text[0]) && IsSeparator(text[1]) && text[2] != L'?' &&
                           text[2] != L'.';
    if (!drivePath && !sharePath) return text;  // relative, or already a device or \\?\ path
    std::replace(text.begin(), text.end(), L'/', L'\\');
    return drivePath ? L"\\\\?\\" + text : L"\\\\?\\UNC" + text.substr(1);
}

}  // namespace lux
