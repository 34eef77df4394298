#include "siren_list.h"

#include "conversion_files.h"
#include "line_io.h"

#include <array>
#include <string>

namespace lux {

namespace {

void AppendSirenTimes(std::string& entries, std::string_view times) {
    for (std::size_t start = 0; start < times.size(); start += 5) {
        const std::string_view group = times.substr(start, 5);
        entries += group.substr(0, 2);                                 // hours
        entries += group.substr(group.size() > 2 ? group.size() - 2 : 0);  // minutes; the colon is dropped
        entries += "05";
    }
}

// The slot a day digit fills: day 7 the first (slot 0), days 1 to 6 the slots 1 to 6.
// Day digits 0, 8 and 9, an empty line and a line that does not start with a digit
// have no slot: the line is passed over.
int SlotOfDay(std::string_view line) {
    if (line.empty() || line[0] < '1' || line[0] > '7') return -1;
    return line[0] == '7' ? 0 : line[0] - '0';
}

}  // namespace

std::string ConvertSirenTimes(std::string_view times) {
    std::string entries;
    AppendSirenTimes(entries, times);
    return entries;
}

ConversionResult ConvertSirenList(const Path& appDirectory) {
    const Path hostFile = appDirectory / kSirenPair.hostFileName;
    const Path convertedFile = appDirectory / kSirenPair.convertedFileName;

    LineReader reader(hostFile);
    if (const std::optional<ConversionStatus> problem = HostFileProblem(hostFile, reader)) return *problem;

    // Lines of one day may lie anywhere in the file: the whole file is read into the seven
    // slots before the converted file is written. Their total is capped, so memory stays
    // flat: a file that would give more is not a siren list and is not read.
    std::array<std::string, 7> slots = {"00", "02", "04", "06", "08", "10", "12"};
    std::size_t total = 0;
    std::string line;
    while (reader.Next(line)) {
        const int slot = SlotOfDay(line);
        if (slot < 0) continue;
        std::string& entries = slots[static_cast<std::size_t>(slot)];
        const std::size_t before = entries.size();
        AppendSirenTimes(entries, std::string_view(line).substr(1));
        total += entries.size() - before;
        if (total > kMaxSirenEntryBytes) return ConversionStatus::ReadFailed;
    }
    if (reader.Failed()) return ConversionStatus::ReadFailed;

    LineWriter writer(convertedFile, FileCreation::OwnNew);
    if (!writer.IsOpen()) return ConversionStatus::WriteFailed;
    for (const std::string& slot : slots) writer.Write(slot);
    return FinishConversion(reader, writer, convertedFile);
}

}  // namespace lux
