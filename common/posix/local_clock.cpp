// NowLocal and CurrentProcessId through time, localtime_r and getpid.
#include "local_time.h"

#include <unistd.h>

#include <ctime>

namespace lux {

LocalTime NowLocal() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (!::localtime_r(&now, &parts)) return LocalTime{};
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::uint32_t CurrentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace lux
