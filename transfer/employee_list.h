// The employee list conversion: fun_sai.txt into the clock's LuxOrbita_fun.txt.
#pragma once

#include "exchange_files.h"
#include "path.h"
#include "schedule_tables.h"

#include <cstdint>
#include <string>

namespace lux {

inline constexpr ExchangeFilePair kEmployeePair{"fun_sai.txt", "LuxOrbita_fun.txt"};

// The clock's table number for a host schedule code: the first position in the list that
// holds it, with at least three digits ("001"), or "024", the default table, when none does.
std::string LookupScheduleIndex(const ScheduleCodeList& scheduleCodes, std::int16_t code);

// Reads fun_sai.txt in `appDirectory` and writes LuxOrbita_fun.txt beside it, one line per
// employee: the host line's columns 11-20, then the table number. A missing fun_sai.txt
// writes nothing.
ConversionResult ConvertEmployeeList(const Path& appDirectory, const ScheduleCodeList& scheduleCodes);

}  // namespace lux
