#include "conversion_files.h"

#include <system_error>

namespace lux {

HostFileState HostFileStateOf(const std::filesystem::path& hostFile) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(hostFile, error);
    if (status.type() == std::filesystem::file_type::not_found) return HostFileState::Missing;
    if (error || std::filesystem::is_directory(status)) return HostFileState::Unusable;
    return HostFileState::Present;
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

std::string FormatTableNumber(std::uint64_t number, int width) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

}  // namespace lux
