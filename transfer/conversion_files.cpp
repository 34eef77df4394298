#include "conversion_files.h"

#include "file_system.h"

namespace lux {

std::optional<ConversionStatus> HostFileProblem(const Path& hostFile, const LineReader& reader) {
    const FileKind kind = KindOf(hostFile);
    if (kind == FileKind::Missing) return ConversionStatus::NoInput;
    if (kind != FileKind::File || !reader.IsOpen()) return ConversionStatus::ReadFailed;
    return std::nullopt;
}

ConversionResult FinishConversion(const LineReader& reader, LineWriter& writer, const Path& convertedFile) {
    const bool written = writer.Close();
    if (reader.Failed()) {
        RemoveConvertedFile(convertedFile);
        return ConversionStatus::ReadFailed;
    }
    if (!written) {
        RemoveConvertedFile(convertedFile);
        return ConversionStatus::WriteFailed;
    }
    return {ConversionStatus::Converted, reader.LinesRead(), writer.LinesWritten()};
}

// Freeing the name: a converted file only marked for deletion would still stand in the way
// of the replacement and of the next run's conversion.
void RemoveConvertedFile(const Path& convertedFile) { RemoveFileFreeingName(convertedFile); }

}  // namespace lux
