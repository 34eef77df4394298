// Fuzzes luxsetup's reader of the host's dz_config.ini with its "-x" descrambling, and the
// connection string built from what it read. The first byte chooses the scrambling offset.
#include "database_settings.h"
#include "fuzz_files.h"

#include <cstddef>
#include <cstdint>

using lux::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto offset = static_cast<std::int16_t>(static_cast<std::int8_t>(data[0]) * 4);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::filesystem::path& folder = lux::fuzz::ScratchFolder();
    lux::fuzz::WriteBytes(folder / "dz_config.ini", bytes);

    // Nothing means a "-x" value that could not be descrambled: the run ends there.
    const std::optional<lux::DatabaseSettings> settings = lux::ReadDatabaseSettings(folder, offset);
    if (!settings) return 0;
    const std::string connection = lux::BuildConnectionString(*settings, folder).settingsText;
    Require(connection.starts_with("Provider="));
    if (settings->Kind != lux::DatabaseKind::Access) Require(connection.ends_with(";" + settings->ConnectionExtras));

    // Descrambling a value on its own: one character for every whole group of three.
    const std::optional<std::string> clear = lux::DecodeSettingValue(bytes.substr(0, 64), offset);
    if (clear) Require(clear->size() == std::min<std::size_t>(bytes.size(), 64) / 3);
    return 0;
}
