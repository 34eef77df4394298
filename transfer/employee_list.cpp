#include "employee_list.h"

#include "conversion_files.h"
#include "line_io.h"
#include "numbers.h"

#include <array>
#include <string>
#include <string_view>

namespace lux {

namespace {

// The table numbers of one conversion, looked up once per code: the list does not change
// while the employees are converted.
class TableNumbers {
public:
    explicit TableNumbers(const ScheduleCodeList& scheduleCodes) : scheduleCodes_(scheduleCodes) {}

    // The table number for the host's code columns 21-23 (fewer when the line is shorter).
    // The reserved codes are compared as text first. Anything else that does not read as
    // a whole number (letters, blanks, no columns at all) counts as code 0, as the host's
    // own conversion of text to a number gives, and is looked up like any code. Three
    // columns hold at most 999, so the code always fits 16 bits.
    const std::string& For(std::string_view codeColumns) {
        static const std::string defaultTable = "024";
        static const std::string reservedTable = "255";
        if (codeColumns == "999") return defaultTable;
        if (codeColumns == "998") return reservedTable;
        const std::uint32_t code = ReadCode(codeColumns);
        std::string& known = known_[code];
        if (known.empty()) known = LookupScheduleIndex(scheduleCodes_, static_cast<std::int16_t>(code));
        return known;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    static std::uint32_t ReadCode(std::string_view codeColumns) {
        // Three digits, the host's usual form, are read on the spot; the number is the
        // same as ReadWholeNumber gives, which reads every other form.
        if (codeColumns.size() == 3 && IsDigit(codeColumns[0]) && IsDigit(codeColumns[1]) && IsDigit(codeColumns[2])) {
            return static_cast<std::uint32_t>((codeColumns[0] - '0') * 100 + (codeColumns[1] - '0') * 10 + (codeColumns[2] - '0'));
        }
        return ReadWholeNumber(codeColumns).value_or(0);
    }

    const ScheduleCodeList& scheduleCodes_;
    std::array<std::string, 1000> known_;
};

}  // namespace

std::string LookupScheduleIndex(const ScheduleCodeList& scheduleCodes, std::int16_t code) {
    const std::optional<std::uint64_t> position = scheduleCodes.FirstPosition(code);
    return position ? FormatZeroPadded(*position, 3) : "024";
}

ConversionResult ConvertEmployeeList(const Path& appDirectory, const ScheduleCodeList& scheduleCodes) {
    const Path hostFile = appDirectory / kEmployeePair.hostFileName;
    const Path convertedFile = appDirectory / kEmployeePair.convertedFileName;

    LineReader reader(hostFile);
    if (const std::optional<ConversionStatus> problem = HostFileProblem(hostFile, reader)) return *problem;
    LineWriter writer(convertedFile, FileCreation::OwnNew);
    if (!writer.IsOpen()) return ConversionStatus::WriteFailed;

    TableNumbers tableNumbers(scheduleCodes);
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
        output += tableNumbers.For(text.size() > 20 ? text.substr(20, 3) : std::string_view{});
        writer.Write(output);
    }
    return FinishConversion(reader, writer, convertedFile);
}

}  // namespace lux
