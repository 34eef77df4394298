// Fuzzes the siren list conversion: any bytes as sir_sai.txt, and as one run of times.
#include "fuzz_files.h"
#include "siren_list.h"

#include <cstddef>
#include <cstdint>

using lux::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Six characters for each full group of five; a last group of one character gives four.
    const std::string entries = lux::ConvertSirenTimes(bytes);
    const std::size_t last = bytes.size() % 5;
    Require(entries.size() == bytes.size() / 5 * 6 + (last == 0 ? 0 : last == 1 ? 4 : 6));

    const std::filesystem::path& folder = lux::fuzz::ScratchFolder();
    lux::fuzz::WriteBytes(folder / "sir_sai.txt", bytes);
    Require(lux::ConvertSirenList(folder) == lux::ConversionStatus::Converted);

    // Always the seven day lines, each with its prefix.
    const std::vector<std::string> days = lux::fuzz::ReadLines(folder / "LuxOrbita_sir.txt");
    Require(days.size() == 7);
    const char* const prefixes[] = {"00", "02", "04", "06", "08", "10", "12"};
    for (std::size_t slot = 0; slot < 7; ++slot) Require(days[slot].starts_with(prefixes[slot]));
    return 0;
}
