// What the conversions share: whether a host file is there to be read, how a
// converted file is finished, and its removal when it must not stay.
#pragma once

#include "exchange_files.h"
#include "line_io.h"
#include "path.h"

#include <optional>

namespace lux {

// How a conversion ends before it reads a line: NoInput when the host file is missing (the
// conversion writes nothing), ReadFailed when its name is taken by a folder, the folder
// cannot be looked at, or `reader` could not open it. Nothing when `reader` is ready.
std::optional<ConversionStatus> HostFileProblem(const Path& hostFile, const LineReader& reader);

// Closes the converted file and tells how the conversion ended, with its line counts. When reading stopped on an
// error or the converted file did not reach the disk completely, the converted file is
// removed, so a half-written file can never be put in place of a host file.
ConversionResult FinishConversion(const LineReader& reader, LineWriter& writer, const Path& convertedFile);

// Removes a converted file if there is one; a folder of that name is left alone.
void RemoveConvertedFile(const Path& convertedFile);

}  // namespace lux
