// NowLocal and CurrentProcessId through GetLocalTime and GetCurrentProcessId.
#include "local_time.h"

#include <windows.h>

namespace lux {

LocalTime NowLocal() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

}  // namespace lux
