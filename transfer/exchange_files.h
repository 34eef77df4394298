// The exchange files of send mode: a host file and the converted file that takes its
// place, what a conversion reports back, and the punch file of receive mode. Each
// conversion names its own pair of files in its header.
#pragma once

#include <cstdint>
#include <string_view>

namespace lux {

inline constexpr std::string_view kPunchFileName = "bat_sai.txt";

struct ExchangeFilePair {
    std::string_view hostFileName;
    std::string_view convertedFileName;
};

enum class ConversionStatus {
    Converted,     // the converted file was written completely
    NoInput,       // the host file does not exist: nothing was written
    ReadFailed,    // the host file exists but could not be read: no converted file is left
    WriteFailed,   // the converted file could not be written: no converted file is left
};

// How a conversion ended, and how many lines it read from the host file and wrote to the
// converted file.
struct ConversionResult {
    ConversionStatus status;
    std::uint64_t linesRead = 0;
    std::uint64_t linesWritten = 0;

    ConversionResult(ConversionStatus ended) : status(ended) {}
    ConversionResult(ConversionStatus ended, std::uint64_t read, std::uint64_t written)
        : status(ended), linesRead(read), linesWritten(written) {}
    bool operator==(ConversionStatus other) const { return status == other; }
};

}  // namespace lux
