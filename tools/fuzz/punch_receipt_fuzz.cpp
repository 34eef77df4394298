// Fuzzes the punch receipt: any bytes as the bat_sai.txt a device program wrote, and as one
// punch line.
#include "fuzz_files.h"
#include "punch_receipt.h"

#include <cstddef>
#include <cstdint>

using lux::fuzz::Require;

namespace {

constexpr lux::LocalTime kNow{2026, 3, 2, 7, 5, 9};

bool IsRealPunch(const lux::LocalTime& punch) {
    return punch.month >= 1 && punch.month <= 12 && punch.day >= 1 && punch.day <= 31 && punch.hour >= 0 &&
           punch.hour <= 23 && punch.minute >= 0 && punch.minute <= 59 && punch.second == 0 && punch.year >= 0 &&
           punch.year <= 9999;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const std::optional<lux::LocalTime> punch = lux::ReadPunchLine(bytes)) {
        Require(bytes.size() >= 18 && IsRealPunch(*punch));
    }

    const std::filesystem::path& folder = lux::fuzz::ScratchFolder();
    lux::fuzz::WriteBytes(folder / "bat_sai.txt", bytes);
    const lux::PunchReceipt receipt = lux::ReadPunchReceipt(folder / "bat_sai.txt", kNow);
    Require(receipt.file != lux::PunchReceipt::File::Missing);

    // Every line read is a punch or a misfit; the bounds are there exactly when a punch is,
    // in order, and hold real times.
    Require(receipt.punches + receipt.misfits.count == receipt.lines);
    Require(receipt.earliest.has_value() == (receipt.punches > 0) && receipt.latest.has_value() == (receipt.punches > 0));
    if (receipt.punches > 0) {
        Require(!(*receipt.latest < *receipt.earliest) && IsRealPunch(*receipt.earliest) && IsRealPunch(*receipt.latest));
    }
    Require(receipt.future.count <= receipt.punches && receipt.before2000.count <= receipt.punches);
    for (const lux::LineTally* tally : {&receipt.misfits, &receipt.future, &receipt.before2000}) {
        Require(tally->count == 0 ? tally->firstLine == 0 : tally->firstLine >= 1 && tally->firstLine <= receipt.lines);
    }

    // A file read to its end tells the punches its lines hold, one by one.
    if (receipt.file == lux::PunchReceipt::File::Read) {
        std::uint64_t punches = 0;
        const std::vector<std::string> lines = lux::fuzz::ReadLines(folder / "bat_sai.txt");
        for (const std::string& line : lines) punches += lux::ReadPunchLine(line).has_value();
        Require(lines.size() == receipt.lines && punches == receipt.punches);
    }

    // The journal's texts: one summary naming the file, warnings only for what is to see.
    Require(lux::ReceiptSummary(receipt).starts_with("bat_sai.txt"));
    const std::vector<std::string> warnings = lux::ReceiptWarnings(receipt, kNow);
    const bool clean = receipt.file == lux::PunchReceipt::File::Read && receipt.lines > 0 &&
                       receipt.misfits.count == 0 && receipt.future.count == 0 && receipt.before2000.count == 0;
    Require(warnings.empty() == clean);
    for (const std::string& warning : warnings) Require(!warning.empty() && warning.find('\n') == std::string::npos);
    return 0;
}
