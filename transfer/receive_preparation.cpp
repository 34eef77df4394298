#include "receive_preparation.h"

#include "device_program.h"
#include "exchange_files.h"
#include "file_system.h"
#include "transfer_messages.h"

namespace lux {

std::optional<std::string> PrepareReceiveFiles(const StationContext& context) {
    if (!WriteDeviceSettings(context)) return ReceiveWriteFailedMessage(context.AppDirectory / kDeviceSettingsFileName);

    // An old punch file that stayed would be read by the host as if it were new, and its
    // name must be free for the device program to write the new punches under it.
    const Path punchFile = context.AppDirectory / kPunchFileName;
    if (!RemoveFileFreeingName(punchFile)) return ReceiveDeleteFailedMessage(punchFile);
    return std::nullopt;
}

}  // namespace lux
