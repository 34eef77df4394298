// WideFromCodePage through MultiByteToWideChar with CP_ACP.
#include "code_page_text.h"

#include <windows.h>

#include <climits>

namespace lux {

// Empty input, a length beyond int, or bytes the code page rejects all give an empty string;
// otherwise one call sizes the buffer and a second fills it.
std::wstring WideFromCodePage(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), needed);
    return wide;
}

}  // namespace lux
