// The exchange files of send mode: each host file and the converted file that takes its
// place, and what a conversion reports back.
#pragma once

#include <string_view>

namespace lux {

inline constexpr std::string_view kScheduleHostFileName = "hor_sai.txt";
inline constexpr std::string_view kScheduleConvertedFileName = "LuxOrbita_hor.txt";
inline constexpr std::string_view kEmployeeHostFileName = "fun_sai.txt";
inline constexpr std::string_view kEmployeeConvertedFileName = "LuxOrbita_fun.txt";
inline constexpr std::string_view kSirenHostFileName = "sir_sai.txt";
inline constexpr std::string_view kSirenConvertedFileName = "LuxOrbita_sir.txt";
inline constexpr std::string_view kPunchFileName = "bat_sai.txt";

struct ExchangeFilePair {
    std::string_view hostFileName;
    std::string_view convertedFileName;
};

inline constexpr ExchangeFilePair kSchedulePair{kScheduleHostFileName, kScheduleConvertedFileName};
inline constexpr ExchangeFilePair kEmployeePair{kEmployeeHostFileName, kEmployeeConvertedFileName};
inline constexpr ExchangeFilePair kSirenPair{kSirenHostFileName, kSirenConvertedFileName};

// The pairs in the order in which they are converted and put in place.
inline constexpr ExchangeFilePair kExchangeFilePairs[] = {kSchedulePair, kEmployeePair, kSirenPair};

enum class ConversionStatus {
    Converted,     // the converted file was written completely
    NoInput,       // the host file does not exist: nothing was written
    ReadFailed,    // the host file exists but could not be read: no converted file is left
    WriteFailed,   // the converted file could not be written: no converted file is left
};

}  // namespace lux
