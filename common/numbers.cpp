/*
 * Parses a whole number through TrimSpaces, a digit check and std::from_chars, and writes a number
 * padded with zeros.
 */
#include "numbers.h"

#include "text_fields.h"

#include <charconv>

namespace lux {

std::optional<std::uint32_t> ReadWholeNumber(std::string_view text) {
    const std::string_view digits = TrimSpaces(text);
    if (digits.empty()) return std::nullopt;
    // The digit check rejects signs and other characters before parsing.
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // 4294967296 overflows 32 bits, so from_chars reports an error and nothing is returned.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string FormatZeroPadded(std::uint64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

}  // namespace lux
