#include "device/LocalTime.h"

#include <cstdint>

#include <windows.h>

namespace kivora
{

namespace
{

// FILETIME counts 100 ns from 1601; wxDateTime counts milliseconds from
// 1970, both in UTC.
constexpr std::int64_t kMsFrom1601To1970 = 11644473600000;
constexpr std::int64_t kTicksPerMs = 10000;

}  // namespace

wxDateTime::Tm LocalTime(const wxDateTime& moment)
{
    const auto ticks = static_cast<std::uint64_t>((moment.GetValue().GetValue() + kMsFrom1601To1970) * kTicksPerMs);
    const FILETIME universal{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    // Both fail only for times before 1601 or after 30827; the clock is
    // then as wrong as the computer's.
    if (!FileTimeToSystemTime(&universal, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        local = utc;
    wxDateTime::Tm tm;
    tm.year = local.wYear;
    tm.mon = static_cast<wxDateTime::Month>(local.wMonth - 1);
    tm.mday = local.wDay;
    tm.hour = local.wHour;
    tm.min = local.wMinute;
    tm.sec = local.wSecond;
    tm.msec = local.wMilliseconds;
    return tm;
}

}  // namespace kivora
