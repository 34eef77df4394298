#include "receive_preparation.h"

#include "device_program.h"
#include "exchange_files.h"
#include "transfer_messages.h"

#include <filesystem>
#include <system_error>

namespace lux {

std::optional<std::string> PrepareReceiveFiles(const StationContext& context) {
    if (!WriteDeviceSettings(context)) return ReceiveWriteFailedMessage(context.AppDirectory / kDeviceSettingsFileName);

    // An old punch file that stayed would be read by the host as if it were new.
    const std::filesystem::path punchFile = context.AppDirectory / kPunchFileName;
    std::error_code error;
    const auto type = std::filesystem::symlink_status(punchFile, error).type();
    if (type == std::filesystem::file_type::not_found) return std::nullopt;
    if (error || !std::filesystem::remove(punchFile, error) || error) return ReceiveDeleteFailedMessage(punchFile);
    return std::nullopt;
}

}  // namespace lux
