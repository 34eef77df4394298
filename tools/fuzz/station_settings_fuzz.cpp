// Fuzzes the station settings reader: any bytes as Config<NN>.ini, and as one line.
#include "fuzz_files.h"
#include "station_context.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = lux::fuzz::ScratchFolder() / "Config03.ini";
    lux::fuzz::WriteBytes(file, bytes);

    // A file that can be read always gives a port.
    lux::fuzz::Require(lux::ReadStationSettings(file, 0).has_value());

    // Every line on its own, as the reader sees it.
    for (const std::string& line : lux::fuzz::ReadLines(file)) {
        if (lux::ReadPortLine(line)) lux::fuzz::Require(line.size() >= 5);  // the key is "porta"
    }
    return 0;
}
