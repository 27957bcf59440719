/*
 * Converts a FILETIME to a CTime in whole seconds; times up to 1970 become time 0.
 */
#include "afx/FileTime.h"

#include <ctime>

namespace afx_detail {

CTime TimeFromFileTime(const FILETIME& fileTime)
{
    constexpr ULONGLONG kUnixEpoch = 116444736000000000ULL; // 1970-01-01 in FILETIME units
    const ULONGLONG ticks = (static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    // The subtraction below is unsigned and would wrap for earlier times.
    if (ticks <= kUnixEpoch)
        return CTime(static_cast<time_t>(0));
    return CTime(static_cast<time_t>((ticks - kUnixEpoch) / 10000000ULL));
}

} // namespace afx_detail
