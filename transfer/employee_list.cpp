#include "employee_list.h"

#include "conversion_files.h"
#include "line_io.h"
#include "numbers.h"

#include <string>
#include <string_view>

namespace lux {

namespace {

// The table number for the host's code columns 21-23 (fewer when the line is shorter).
// The reserved codes are compared as text first. Anything else that does not read as a
// whole number (letters, blanks, no columns at all) counts as code 0, as the host's own
// conversion of text to a number gives, and is looked up like any code. Three columns
// hold at most 999, so the code always fits 16 bits.
std::string TableNumberFor(const ScheduleCodeList& scheduleCodes, std::string_view codeColumns) {
    if (codeColumns == "999") return "024";
    if (codeColumns == "998") return "255";
    return LookupScheduleIndex(scheduleCodes, static_cast<std::int16_t>(ReadWholeNumber(codeColumns).value_or(0)));
}

}  // namespace

std::string LookupScheduleIndex(const ScheduleCodeList& scheduleCodes, std::int16_t code) {
    const std::optional<std::uint64_t> position = scheduleCodes.FirstPosition(code);
    return position ? FormatTableNumber(*position, 3) : "024";
}

ConversionStatus ConvertEmployeeList(const std::filesystem::path& appDirectory, const ScheduleCodeList& scheduleCodes) {
    const std::filesystem::path hostFile = appDirectory / kEmployeeHostFileName;
    const std::filesystem::path convertedFile = appDirectory / kEmployeeConvertedFileName;

    switch (HostFileStateOf(hostFile)) {
        case HostFileState::Missing: return ConversionStatus::NoInput;
        case HostFileState::Unusable: return ConversionStatus::ReadFailed;
        case HostFileState::Present: break;
    }
    LineReader reader(hostFile);
    if (!reader.IsOpen()) return ConversionStatus::ReadFailed;
    LineWriter writer(convertedFile);
    if (!writer.IsOpen()) return ConversionStatus::WriteFailed;

    std::string line;
    std::string output;
    while (reader.Next(line)) {
        const std::string_view text(line);
        // The copied part is the last ten of the line's first twenty characters; a line
        // shorter than 20 gives fewer columns from the front (all of it below 11), and
        // a line shorter than 21 has no code columns at all (code 0, see above). Every
        // input line, an empty one too, gives one output line.
        const std::string_view firstTwenty = text.substr(0, 20);
        output.assign(firstTwenty.substr(firstTwenty.size() > 10 ? firstTwenty.size() - 10 : 0));
        output += TableNumberFor(scheduleCodes, text.size() > 20 ? text.substr(20, 3) : std::string_view{});
        writer.Write(output);
    }
    return FinishConversion(reader, writer, convertedFile);
}

}  // namespace lux
