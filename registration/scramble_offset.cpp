/*
 * Turns the luxsetup scramble offset into a 16-bit value: the one fixed at build time, or the
 * environment variable's text read by hand so that anything outside -32768 to 32767 is refused
 * instead of wrapping.
 */
#include "scramble_offset.h"

#include "numbers.h"
#include "text_fields.h"

#ifndef LUX_BUILT_IN_SCRAMBLE_OFFSET
#error "LUX_BUILT_IN_SCRAMBLE_OFFSET comes from the CMake cache variable LUXSETUP_SCRAMBLE_OFFSET"
#endif

namespace lux {

std::int16_t BuiltInScrambleOffset() {
    // Stops the build when the cache value cannot fit, so the cast below never narrows.
    static_assert(LUX_BUILT_IN_SCRAMBLE_OFFSET >= -32768 && LUX_BUILT_IN_SCRAMBLE_OFFSET <= 32767);
    return static_cast<std::int16_t>(LUX_BUILT_IN_SCRAMBLE_OFFSET);
}

std::optional<std::int16_t> ScrambleOffsetSetting(const char* environmentValue) {
    std::string_view text = TrimSpaces(environmentValue ? environmentValue : "");
    if (text.empty()) return BuiltInScrambleOffset();

    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (text.empty() || text.front() == ' ') return std::nullopt;  // the sign sits on the digits
    }
    const std::optional<std::uint32_t> magnitude = ReadWholeNumber(text);
    // A minus sign allows one more: "-32768" passes with magnitude 32768, while "32768" and
    // "+32768" are refused.
    if (!magnitude || *magnitude > (negative ? 32768u : 32767u)) return std::nullopt;
    const std::int32_t value = negative ? -static_cast<std::int32_t>(*magnitude) : static_cast<std::int32_t>(*magnitude);
    return static_cast<std::int16_t>(value);
}

}  // namespace lux
