// The conversions, through MultiByteToWideChar and WideCharToMultiByte.
#include "wide_text.h"

#include <windows.h>

#include <climits>

namespace lux {

namespace {

std::wstring WideFrom(UINT codePage, std::string_view bytes) {
    // Empty input, and input longer than INT_MAX (the API takes an int length), give an empty
    // string. The length includes no null, so none is written.
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    // A count of zero or less means the conversion failed, and the result is empty.
    if (needed <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    // The second call fills exactly the `needed` units measured by the first.
    MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), needed);
    return wide;
}

}  // namespace

std::wstring WideText(std::string_view utf8) { return WideFrom(CP_UTF8, utf8); }

std::wstring WideFromCodePage(std::string_view bytes) { return WideFrom(CP_ACP, bytes); }

std::string Utf8Text(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX) return {};
    const int length = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    // Failure gives an empty string, as in WideFrom; no null is counted or written.
    if (needed <= 0) return {};
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

}  // namespace lux
