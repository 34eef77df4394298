// Fuzzes the schedule and employee conversions chained as send mode runs them: the input is
// hor_sai.txt, a zero byte, then fun_sai.txt (no zero byte: all of it is hor_sai.txt and
// fun_sai.txt is empty).
#include "employee_list.h"
#include "fuzz_files.h"
#include "schedule_tables.h"

#include <cstddef>
#include <cstdint>

using lux::fuzz::Require;

namespace {
bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const std::string_view schedule = bytes.substr(0, split);
    const std::string_view employees = split == std::string_view::npos ? std::string_view{} : bytes.substr(split + 1);

    const std::filesystem::path& folder = lux::fuzz::ScratchFolder();
    lux::fuzz::WriteBytes(folder / "hor_sai.txt", schedule);
    lux::fuzz::WriteBytes(folder / "fun_sai.txt", employees);

    lux::ScheduleCodeList scheduleCodes;
    Require(lux::ConvertScheduleTables(folder, scheduleCodes) == lux::ConversionStatus::Converted);
    Require(lux::ConvertEmployeeList(folder, scheduleCodes) == lux::ConversionStatus::Converted);

    // Schedule tables: seven default lines, then one line per non-empty input line: a table
    // number of two digits or more, then the input's columns 3 on with each space as "9".
    const std::vector<std::string> hostTables = lux::fuzz::ReadLines(folder / "hor_sai.txt");
    const std::vector<std::string> tables = lux::fuzz::ReadLines(folder / "LuxOrbita_hor.txt");
    Require(tables.size() >= 7);
    std::size_t out = 7;
    for (const std::string& line : hostTables) {
        if (line.empty()) continue;
        Require(out < tables.size());
        const std::string& converted = tables[out++];
        std::string rest = line.substr(std::min<std::size_t>(line.size(), 2));
        for (char& c : rest) c = c == ' ' ? '9' : c;
        Require(converted.size() >= rest.size() + 2);
        Require(converted.ends_with(rest));
        Require(AllDigits(std::string_view(converted).substr(0, converted.size() - rest.size())));
    }
    Require(out == tables.size());
    Require(scheduleCodes.Count() <= tables.size() - 7);

    // Employees: one line per input line: the last ten of its first twenty characters, then
    // a table number of three digits or more.
    const std::vector<std::string> hostEmployees = lux::fuzz::ReadLines(folder / "fun_sai.txt");
    const std::vector<std::string> converted = lux::fuzz::ReadLines(folder / "LuxOrbita_fun.txt");
    Require(converted.size() == hostEmployees.size());
    for (std::size_t i = 0; i < converted.size(); ++i) {
        const std::string_view firstTwenty = std::string_view(hostEmployees[i]).substr(0, 20);
        const std::string_view copied = firstTwenty.substr(firstTwenty.size() > 10 ? firstTwenty.size() - 10 : 0);
        Require(converted[i].starts_with(copied));
        const std::string_view number = std::string_view(converted[i]).substr(copied.size());
        Require(number.size() >= 3 && AllDigits(number));
    }
    return 0;
}
