// What the three conversions share: whether a host file is there to be read, how a
// converted file is finished, and its removal when it must not stay.
#pragma once

#include "exchange_files.h"
#include "line_io.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace lux {

enum class HostFileState {
    Missing,    // no such file: the conversion writes nothing
    Present,    // a file to read
    Unusable,   // the name is taken by a folder, or the folder cannot be looked at
};

HostFileState HostFileStateOf(const std::filesystem::path& hostFile);

// Closes the converted file and tells how the conversion ended. When reading stopped on an
// error or the converted file did not reach the disk completely, the converted file is
// removed, so a half-written file can never be put in place of a host file.
ConversionStatus FinishConversion(const LineReader& reader, LineWriter& writer, const std::filesystem::path& convertedFile);

// Removes a converted file if there is one; a folder of that name is left alone.
void RemoveConvertedFile(const std::filesystem::path& convertedFile);

// A table number or list position with leading zeros up to `width` digits, written whole
// when longer (100 with width 2 gives "100").
std::string FormatTableNumber(std::uint64_t number, int width);

}  // namespace lux
