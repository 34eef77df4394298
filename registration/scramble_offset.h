// The offset of the "-x" values of dz_config.ini. It belongs to the host program that
// writes them, so it is a setting: built in (CMake cache variable LUXSETUP_SCRAMBLE_OFFSET)
// and overridden, without rebuilding, by the environment variable of the same name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lux {

inline constexpr const char* kScrambleOffsetVariable = "LUXSETUP_SCRAMBLE_OFFSET";

inline constexpr std::string_view kInvalidScrambleOffsetMessage =
    "Erro: a variável de ambiente LUXSETUP_SCRAMBLE_OFFSET deve conter um número inteiro de "
    "-32768 a 32767. Nada foi gravado no banco de dados.";

// The offset luxsetup was built with.
std::int16_t BuiltInScrambleOffset();

// The offset in force, given the environment variable's value (null or blank when not
// set): that value when it is a whole number from -32768 to 32767 (spaces around it and a
// sign allowed), the built-in one when unset, nothing when set to anything else.
std::optional<std::int16_t> ScrambleOffsetSetting(const char* environmentValue);

}  // namespace lux
