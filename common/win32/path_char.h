// Paths on Windows: UTF-16, with the backslash between their parts.
#pragma once

namespace lux {

using PathChar = wchar_t;
inline constexpr PathChar kPathSeparator = L'\\';

}  // namespace lux
