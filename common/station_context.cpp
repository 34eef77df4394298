/*
 * Builds a StationContext from the executable's folder and the command-line text.
 * LoadStationSettings refuses an empty folder first, then gives the folder exactly one trailing
 * separator, reads the equipment number from field 1 of the argument text and names the settings
 * file Config<NN>.ini after it. When that file exists, each of its port lines is applied in order
 * and the last one wins; a read failure keeps port 0 and only warns. Every refusal is shown
 * through OperatorMessages before nothing is returned.
 */
#include "station_context.h"

#include "file_system.h"
#include "line_io.h"
#include "numbers.h"
#include "path_text.h"
#include "text_fields.h"

#include <system_error>

namespace lux {

namespace {

// Narrows to a byte only after checking the range, so "300" gives nothing instead of wrapping to
// 44.
std::optional<std::uint8_t> ReadByteNumber(std::string_view text) {
    const std::optional<std::uint32_t> value = ReadWholeNumber(text);
    if (!value || *value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

bool IsBlank(std::string_view line) { return TrimSpaces(line).empty(); }

}  // namespace

Path AppDirectoryOf(const Path& executableFolder) {
    Path::string_type text = executableFolder.native();
    // The separator is added only when missing: "/opt/lux" becomes "/opt/lux/", while "/opt/lux/"
    // stays as it is.
    if (text.empty() || text.back() != kPathSeparator) text += kPathSeparator;
    return Path(std::move(text));
}

std::string SettingsFileNameFor(std::uint8_t equipmentNumber) {
    return "Config" + FormatZeroPadded(equipmentNumber, 2) + ".ini";
}

std::optional<std::uint8_t> ReadEquipmentNumber(std::string_view argumentText) {
    // ReadWholeNumber already refuses a field that is blank once trimmed.
    return ReadByteNumber(GetField(argumentText, 1, ' '));
}

bool ParseEquipmentArgument(std::string_view argumentText, StationContext& context, OperatorMessages& messages) {
    const std::optional<std::uint8_t> number = ReadEquipmentNumber(argumentText);
    if (!number) {
        messages.ShowError(kMissingEquipmentMessage);
        return false;
    }
    context.EquipmentNumber = *number;
    context.SettingsFileName = SettingsFileNameFor(*number);
    return true;
}

std::optional<std::uint8_t> ReadPortLine(std::string_view line) {
    if (LowerAscii(GetField(line, 1, ':')) != "porta") return std::nullopt;
    // A "porta" key with an unreadable value still counts as a port line and gives 1; because
    // GetField repeats the last field, a bare "porta" with no colon reads field 2 as "porta",
    // fails as a number, and gives 1.
    return ReadByteNumber(GetField(line, 2, ':')).value_or(1);
}

std::optional<std::uint8_t> ReadStationSettings(const Path& file, std::uint8_t port) {
    LineReader reader(file);
    if (!reader.IsOpen()) return std::nullopt;
    std::string line;
    while (reader.Next(line)) {
        if (IsBlank(line)) continue;
        // Later port lines override earlier ones, so "porta:3" followed by "porta:5" leaves port
        // 5.
        if (const std::optional<std::uint8_t> value = ReadPortLine(line)) port = *value;
    }
    // Checked after the loop, so a read error partway through discards any ports already found.
    if (reader.Failed()) return std::nullopt;
    return port;
}

std::optional<StationContext> LoadStationSettings(const Path& executableFolder,
                                                  std::string_view argumentText, OperatorMessages& messages) {
    if (executableFolder.empty()) {
        // Every file would otherwise be looked for in the current drive's root.
        messages.ShowError(kProgramFolderUnknownMessage);
        return std::nullopt;
    }
    StationContext context;
    context.AppDirectory = AppDirectoryOf(executableFolder);
    if (!ParseEquipmentArgument(argumentText, context, messages)) return std::nullopt;

    const Path file = context.AppDirectory / context.SettingsFileName;
    // A missing file, or one whose kind cannot be told, is not an error: the context returns with
    // port 0 and no warning.
    if (const FileKind kind = KindOf(file); kind == FileKind::Missing || kind == FileKind::Unknown) return context;
    if (const std::optional<std::uint8_t> port = ReadStationSettings(file, context.PortNumber)) {
        context.PortNumber = *port;
    } else {
        // The clock may still answer on port 0; the operator learns why it may not.
        messages.ShowWarning("Não foi possível ler o arquivo de configuração " + PathText(file) + ".");
    }
    return context;
}

}  // namespace lux
