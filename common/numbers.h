// The one rule by which a text reads as a whole number, and the "00" / "000" patterns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lux {

// A text reads as a whole number when it is optional spaces, one or more decimal digits,
// optional spaces, and nothing else: no sign, decimal point, exponent or hex. A value too
// large for 32 bits does not read as a number either.
std::optional<std::uint32_t> ReadWholeNumber(std::string_view text);

// `value` in decimal with leading zeros up to `width` digits; written whole when longer
// (100 with width 2 gives "100").
std::string FormatZeroPadded(std::uint64_t value, int width);

}  // namespace lux
