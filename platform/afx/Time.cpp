#include "afx/Time.h"

#include <cstdio>
#include <string>

namespace {

const char* const kDays[] = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };
const char* const kMonths[] = { "January", "February", "March", "April", "May", "June", "July", "August",
                                "September", "October", "November", "December" };

LONGLONG FloorDiv(LONGLONG a, LONGLONG b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Breaks seconds since 1970 (UTC, or local seconds treated as UTC) down as gmtime does.
struct tm BreakDown(LONGLONG seconds)
{
    struct tm t {};
    const LONGLONG days = FloorDiv(seconds, 86400);
    const LONGLONG inDay = seconds - days * 86400;
    LONGLONG year;
    unsigned month, day;
    win::CivilFromDays(days, year, month, day);
    t.tm_year = static_cast<int>(year - 1900);
    t.tm_mon = static_cast<int>(month) - 1;
    t.tm_mday = static_cast<int>(day);
    t.tm_hour = static_cast<int>(inDay / 3600);
    t.tm_min = static_cast<int>(inDay / 60 % 60);
    t.tm_sec = static_cast<int>(inDay % 60);
    t.tm_wday = win::DayOfWeekFromDays(days);
    t.tm_yday = static_cast<int>(days - win::DaysFromCivil(year, 1, 1));
    return t;
}

void Number(std::string& out, LONGLONG value, int width, bool dropZeros)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", dropZeros ? 1 : width, static_cast<long long>(value));
    out += text;
}

int WeekOfYear(const struct tm& t, int firstWeekday)
{
    const int weekday = (t.tm_wday - firstWeekday + 7) % 7;
    return (t.tm_yday + 7 - weekday) / 7;
}

void Offset(std::string& out, int minutes)
{
    char text[16];
    const int a = minutes < 0 ? -minutes : minutes;
    std::snprintf(text, sizeof text, "%c%02d%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
    out += text;
}

// Expands a %-format: text is copied, a '%' that is not the last character goes to `code` with the format and the
// '%''s index, and `code` returns the index of the last character it took.
template <typename Code>
CString ExpandFormat(LPCTSTR pszFormat, Code code)
{
    std::string out;
    const std::string_view f(pszFormat ? pszFormat : "");
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%' || i + 1 >= f.size())
            out += f[i];
        else
            i = code(out, f, i);
    }
    return CString(out.c_str(), static_cast<int>(out.size()));
}

// strftime with the Windows run-time's C-locale results.
CString FormatTm(LPCTSTR pszFormat, const struct tm& t, int offsetMinutes)
{
    return ExpandFormat(pszFormat, [&](std::string& out, std::string_view f, size_t i) {
        const bool alt = f[i + 1] == '#' && i + 2 < f.size();
        i += alt ? 2 : 1;
        const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
        switch (f[i]) {
        case 'a': out.append(kDays[t.tm_wday], 3); break;
        case 'A': out += kDays[t.tm_wday]; break;
        case 'b':
        case 'h': out.append(kMonths[t.tm_mon], 3); break;
        case 'B': out += kMonths[t.tm_mon]; break;
        case 'c':
            out += alt ? FormatTm("%A, %B %#d, %Y %H:%M:%S", t, offsetMinutes).GetString()
                       : FormatTm("%m/%d/%y %H:%M:%S", t, offsetMinutes).GetString();
            break;
        case 'C': Number(out, (t.tm_year + 1900) / 100, 2, alt); break;
        case 'd': Number(out, t.tm_mday, 2, alt); break;
        case 'D': out += FormatTm("%m/%d/%y", t, offsetMinutes).GetString(); break;
        case 'e':
            if (t.tm_mday < 10 && !alt)
                out += ' ';
            Number(out, t.tm_mday, 1, true);
            break;
        case 'F': out += FormatTm("%Y-%m-%d", t, offsetMinutes).GetString(); break;
        case 'H': Number(out, t.tm_hour, 2, alt); break;
        case 'I': Number(out, hour12, 2, alt); break;
        case 'j': Number(out, t.tm_yday + 1, 3, alt); break;
        case 'm': Number(out, t.tm_mon + 1, 2, alt); break;
        case 'M': Number(out, t.tm_min, 2, alt); break;
        case 'n': out += '\n'; break;
        case 'p': out += t.tm_hour < 12 ? "AM" : "PM"; break;
        case 'r': out += FormatTm("%I:%M:%S %p", t, offsetMinutes).GetString(); break;
        case 'R': out += FormatTm("%H:%M", t, offsetMinutes).GetString(); break;
        case 'S': Number(out, t.tm_sec, 2, alt); break;
        case 't': out += '\t'; break;
        case 'T':
        case 'X': out += FormatTm("%H:%M:%S", t, offsetMinutes).GetString(); break;
        case 'u': Number(out, t.tm_wday == 0 ? 7 : t.tm_wday, 1, alt); break;
        case 'U': Number(out, WeekOfYear(t, 0), 2, alt); break;
        case 'w': Number(out, t.tm_wday, 1, alt); break;
        case 'W': Number(out, WeekOfYear(t, 1), 2, alt); break;
        case 'x':
            out += alt ? FormatTm("%A, %B %#d, %Y", t, offsetMinutes).GetString()
                       : FormatTm("%m/%d/%y", t, offsetMinutes).GetString();
            break;
        case 'y': Number(out, (t.tm_year + 1900) % 100, 2, alt); break;
        case 'Y': Number(out, t.tm_year + 1900, 4, alt); break;
        case 'z':
        case 'Z': Offset(out, offsetMinutes); break;
        case '%': out += '%'; break;
        default: out.append(f.substr(i - (alt ? 2 : 1), alt ? 3 : 2)); break;
        }
        return i;
    });
}

} // namespace

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(((static_cast<LONGLONG>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs)
{
}

CString CTimeSpan::Format(LPCTSTR pszFormat) const
{
    return ExpandFormat(pszFormat, [this](std::string& out, std::string_view f, size_t i) {
        char text[32];
        switch (f[++i]) {
        case 'D': std::snprintf(text, sizeof text, "%lld", static_cast<long long>(GetDays())); break;
        case 'H': std::snprintf(text, sizeof text, "%02d", static_cast<int>(GetHours())); break;
        case 'M': std::snprintf(text, sizeof text, "%02d", static_cast<int>(GetMinutes())); break;
        case 'S': std::snprintf(text, sizeof text, "%02d", static_cast<int>(GetSeconds())); break;
        case '%': std::snprintf(text, sizeof text, "%%"); break;
        default: std::snprintf(text, sizeof text, "%%%c", f[i]); break;
        }
        out += text;
        return i;
    });
}

CString CTimeSpan::Format(UINT nFormatID) const
{
    CString format;
    format.LoadString(nFormatID);
    return Format(format);
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int)
{
    const LONGLONG months = static_cast<LONGLONG>(nYear) * 12 + (nMonth - 1);
    const LONGLONG year = FloorDiv(months, 12);
    const unsigned month = static_cast<unsigned>(months - year * 12 + 1);
    const LONGLONG days = win::DaysFromCivil(year, month, 1) + (nDay - 1);
    const LONGLONG local = days * 86400 + nHour * 3600LL + nMin * 60LL + nSec;
    m_time = win::LocalToUtcSeconds(local);
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)
{
}

CTime::CTime(const FILETIME& ft, int)
{
    const LONGLONG ticks = static_cast<LONGLONG>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    m_time = FloorDiv(ticks - win::kUnixEpochTicks, win::kTicksPerSecond);
}

CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
    : CTime(1980 + (wDosDate >> 9), (wDosDate >> 5) & 0x0F, wDosDate & 0x1F, wDosTime >> 11, (wDosTime >> 5) & 0x3F,
            (wDosTime & 0x1F) * 2, nDST)
{
}

CTime CTime::GetCurrentTime()
{
    return CTime(FloorDiv(win::WallClockNow() - win::kUnixEpochTicks, win::kTicksPerSecond));
}

BOOL CTime::IsValidFILETIME(const FILETIME& ft)
{
    FILETIME local;
    SYSTEMTIME st;
    return FileTimeToLocalFileTime(&ft, &local) && FileTimeToSystemTime(&local, &st);
}

struct tm CTime::Local() const
{
    return BreakDown(m_time + win::LocalOffsetMinutes(m_time) * 60LL);
}

struct tm CTime::Gmt() const { return BreakDown(m_time); }

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    if (ptm != nullptr)
        *ptm = Gmt();
    return ptm;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    if (ptm != nullptr)
        *ptm = Local();
    return ptm;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    const struct tm t = Local();
    if (t.tm_year + 1900 < 1601 || t.tm_year + 1900 > 30827)
        return FALSE;
    st.wYear = static_cast<WORD>(t.tm_year + 1900);
    st.wMonth = static_cast<WORD>(t.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st.wDay = static_cast<WORD>(t.tm_mday);
    st.wHour = static_cast<WORD>(t.tm_hour);
    st.wMinute = static_cast<WORD>(t.tm_min);
    st.wSecond = static_cast<WORD>(t.tm_sec);
    st.wMilliseconds = 0;
    return TRUE;
}

CString CTime::Format(LPCTSTR pszFormat) const { return FormatTm(pszFormat, Local(), win::LocalOffsetMinutes(m_time)); }

CString CTime::FormatGmt(LPCTSTR pszFormat) const { return FormatTm(pszFormat, Gmt(), 0); }

CString CTime::Format(UINT nFormatID) const
{
    CString format;
    format.LoadString(nFormatID);
    return Format(format);
}

CString CTime::FormatGmt(UINT nFormatID) const
{
    CString format;
    format.LoadString(nFormatID);
    return FormatGmt(format);
}
