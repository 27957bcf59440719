// The date and time picker ("SysDateTimePick32"): a date or a time of day shown by a format of fields
// ("yyyy/MM/dd", "HH:mm:ss" ...) and edited field by field: Left and Right choose a field, Up and Down step it,
// digits type it. Its window text is the formatted text. No calendar drops down.
#pragma once

#include "win/commctrl.h"
#include "win/windowmessages.h"

#define DATETIMEPICK_CLASS "SysDateTimePick32"

// Styles.
#define DTS_UPDOWN 0x0001
#define DTS_SHOWNONE 0x0002
#define DTS_SHORTDATEFORMAT 0x0000
#define DTS_LONGDATEFORMAT 0x0004
#define DTS_TIMEFORMAT 0x0009

// Messages.
#define DTM_FIRST 0x1000
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1) // lParam SYSTEMTIME*; returns GDT_VALID
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2) // wParam GDT_VALID, lParam SYSTEMTIME*; FALSE for an invalid time
#define DTM_SETFORMAT (DTM_FIRST + 5)     // lParam the format, null for the style's own

#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1

#define DTN_FIRST (0u - 740u)
#define DTN_DATETIMECHANGE (DTN_FIRST + 1)

struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags; // GDT_VALID
    SYSTEMTIME st;
};
typedef NMDATETIMECHANGE* LPNMDATETIMECHANGE;
