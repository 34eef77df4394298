#include "schedule_tables.h"

#include "conversion_files.h"
#include "line_io.h"
#include "numbers.h"
#include "text_fields.h"

#include <string>
#include <string_view>

namespace lux {

namespace {

// Columns 4 to 63 of each default line of table 24: twelve five-character groups,
// "00:01" first, "23:59" eighth, every other group 99999.
constexpr std::string_view kDefaultTableTimes = "00:0199999999999999999999999999999923:5999999999999999999999";

// A host schedule code read from its columns. Columns that do not read as a whole number
// (letters, spaces only, nothing at all) count as code 0, as the host's own conversion of
// text to a number gives. Two columns hold at most 99, so the code always fits 16 bits.
std::int16_t ReadScheduleCode(std::string_view columns) {
    return static_cast<std::int16_t>(ReadWholeNumber(columns).value_or(0));
}

}  // namespace

void ScheduleCodeList::Append(std::int16_t code) {
    codes_.push_back(code);
    firstPositions_.try_emplace(code, codes_.size());  // an earlier position of the code wins
}

void ScheduleCodeList::Clear() {
    codes_.clear();
    firstPositions_.clear();
}

std::optional<std::uint64_t> ScheduleCodeList::FirstPosition(std::int16_t code) const {
    const auto found = firstPositions_.find(code);
    if (found == firstPositions_.end()) return std::nullopt;
    return found->second;
}

ConversionResult ConvertScheduleTables(const Path& appDirectory, ScheduleCodeList& scheduleCodes) {
    // The list always describes the file converted last: empty when there is none.
    scheduleCodes.Clear();
    const Path hostFile = appDirectory / kSchedulePair.hostFileName;
    const Path convertedFile = appDirectory / kSchedulePair.convertedFileName;

    LineReader reader(hostFile);
    if (const std::optional<ConversionStatus> problem = HostFileProblem(hostFile, reader)) return *problem;
    LineWriter writer(convertedFile, FileCreation::OwnNew);
    if (!writer.IsOpen()) return ConversionStatus::WriteFailed;

    std::string line = "24";
    for (char day = '1'; day <= '7'; ++day) {
        line.resize(2);
        line += day;
        line += kDefaultTableTimes;
        writer.Write(line);
    }

    // The table counter is 64 bits wide: a file of more than 32767 tables, where a 16-bit
    // counter would overflow, goes on numbering 32768, 32769 and so on, written whole,
    // and the list keeps one position per table, so the employees' table numbers agree.
    std::int16_t previousCode = 0;
    std::uint64_t tableCounter = 0;
    std::string output;
    while (reader.Next(line)) {
        if (line.empty()) continue;
        // A line of one character holds only part of the code columns: its code is read
        // from that one character, and its output line is the table number alone.
        const std::int16_t code = ReadScheduleCode(std::string_view(line).substr(0, 2));
        // A code different from the previous non-empty line's opens a new table. The
        // previous code starts at 0, so lines with code 0 at the start get table number 00.
        if (code != previousCode) {
            ++tableCounter;
            previousCode = code;
            scheduleCodes.Append(code);
        }
        line.erase(0, 2);
        ReplaceText(line, " ", "9");
        output = FormatZeroPadded(tableCounter, 2);
        output += line;
        writer.Write(output);
    }
    return FinishConversion(reader, writer, convertedFile);
}

}  // namespace lux
