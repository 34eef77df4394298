#include "port_settings.h"

#include "file_replacement.h"
#include "file_system.h"
#include "line_io.h"
#include "numbers.h"
#include "path_text.h"

#include <random>

namespace lux {

namespace {

// A name of its own beside `file` for the new content ("Config07.ini.1a2b3c4d.tmp"): two
// luxport windows for one clock each write their own file, and the last rename wins whole.
Path NewFileBeside(const Path& file) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device random;
    std::uint32_t value = random();
    std::string suffix = ".";
    for (int i = 0; i < 8; ++i, value >>= 4) suffix += kHex[value & 0xF];
    return file.WithSuffix(suffix + ".tmp");
}

}  // namespace

std::string PortText(const StationContext& context) { return std::to_string(context.PortNumber); }

bool IsValidPortText(std::string_view text) {
    // ReadWholeNumber refuses a blank text as well as anything but spaces around digits.
    return ReadWholeNumber(text).has_value();
}

PortSaveResult SavePortSettings(const StationContext& context, std::string_view portText, OperatorMessages& messages,
                                RunEvents& events) {
    if (!IsValidPortText(portText)) {
        messages.ShowWarning(kPortMessage);
        return PortSaveResult::Rejected;
    }

    const Path file = context.AppDirectory / context.SettingsFileName;
    const Path beside = NewFileBeside(file);

    LineWriter writer(beside, FileCreation::OwnNew);
    bool saved = writer.IsOpen();
    if (saved) {
        writer.Write("Porta:" + std::string(portText));
        saved = writer.Close();
    }
    if (saved) saved = MoveFileOver(beside, file);
    if (!saved) {
        RemoveFile(beside);
        messages.ShowError("Não foi possível gravar o arquivo " + PathText(file) +
                           ". Verifique se a pasta permite gravação e se o arquivo não está aberto em outro programa.");
        return PortSaveResult::Failed;
    }
    events.Record(RunEvent::PortStored, context.SettingsFileName + ": Porta:" + std::string(portText));
    return PortSaveResult::Saved;
}

}  // namespace lux
