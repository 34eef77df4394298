#include "conversion_files.h"

#include <system_error>

namespace lux {

std::optional<ConversionStatus> HostFileProblem(const std::filesystem::path& hostFile, const LineReader& reader) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(hostFile, error);
    if (status.type() == std::filesystem::file_type::not_found) return ConversionStatus::NoInput;
    if (error || std::filesystem::is_directory(status) || !reader.IsOpen()) return ConversionStatus::ReadFailed;
    return std::nullopt;
}

ConversionStatus FinishConversion(const LineReader& reader, LineWriter& writer, const std::filesystem::path& convertedFile) {
    const bool written = writer.Close();
    if (reader.Failed()) {
        RemoveConvertedFile(convertedFile);
        return ConversionStatus::ReadFailed;
    }
    if (!written) {
        RemoveConvertedFile(convertedFile);
        return ConversionStatus::WriteFailed;
    }
    return ConversionStatus::Converted;
}

void RemoveConvertedFile(const std::filesystem::path& convertedFile) {
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(convertedFile, error))) return;
    std::filesystem::remove(convertedFile, error);
}

}  // namespace lux
