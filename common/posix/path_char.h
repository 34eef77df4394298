// Paths on POSIX: bytes, with the slash between their parts.
#pragma once

namespace lux {

using PathChar = char;
inline constexpr PathChar kPathSeparator = '/';

}  // namespace lux
