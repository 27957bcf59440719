// The "SysDateTimePick32" class. The format splits into fields (yyyy, yy, MM, M, dd, d, HH, H, hh, h, mm, m, ss, s)
// and literal text; one field is current. Up and Down step the current field within its range (wrapping), digits
// type into it (a field full of digits moves on to the next), Left and Right move between fields. Every change made
// by the user is reported with DTN_DATETIMECHANGE; a program's DTM_SETSYSTEMTIME is not.
#include "win/datetimepick.h"

#include "win/clock.h"
#include "win/crt.h"
#include "win/syscontrols/controlcommon.h"
#include "win/input.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace win {
namespace {

enum class Part { Text, Year4, Year2, Month, Day, Hour24, Hour12, Minute, Second };

// One run of the format: either literal text, drawn as it stands, or a field whose digits are made
// from the time at each use.
struct Piece {
    Part part = Part::Text;
    std::string text; // literal text, or the pattern letters of a field
    bool padded = false;
};

// The displayed text is always built from st and pieces. The digits in typed belong to the current
// field, so whatever changes the field, the format or the time from outside must clear them. A
// field of -1 means that the format has no fields.
struct PickState {
    SYSTEMTIME st {};
    std::vector<Piece> pieces;
    int field = -1;       // index into pieces of the current field
    std::string typed;    // digits typed into the current field so far
    bool focused = false;
    HFONT font = nullptr;
};

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The clamp keeps the index inside the table even for a month outside 1 to 12.
    return m == 2 && IsLeap(y) ? 29 : days[std::clamp(m, 1, 12) - 1];
}

bool Valid(const SYSTEMTIME& st)
{
    // Milliseconds are not checked; DTM_SETSYSTEMTIME zeroes them after this test.
    return st.wYear >= 1601 && st.wYear <= 9999 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1
        && st.wDay <= DaysIn(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60;
}

std::vector<Piece> Parse(const std::string& format)
{
    // Each run of one repeated character becomes a piece, so "M/d/yyyy" gives month, "/", day, "/"
    // and four-digit year.
    std::vector<Piece> out;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        size_t n = 1;
        while (i + n < format.size() && format[i + n] == c)
            ++n;
        Piece p;
        p.text = format.substr(i, n);
        p.padded = n >= 2;
        switch (c) {
        case 'y': p.part = n >= 3 ? Part::Year4 : Part::Year2; break;
        case 'M': p.part = Part::Month; break;
        case 'd': p.part = Part::Day; break;
        case 'H': p.part = Part::Hour24; break;
        case 'h': p.part = Part::Hour12; break;
        case 'm': p.part = Part::Minute; break;
        case 's': p.part = Part::Second; break;
        default: p.part = Part::Text; break;
        }
        // Neighbouring literal runs are joined, so ", " is one piece although it is made of two
        // different characters.
        if (p.part == Part::Text && !out.empty() && out.back().part == Part::Text)
            out.back().text += p.text;
        else
            out.push_back(p);
        i += n;
    }
    return out;
}

std::string DefaultFormat(HWND hwnd)
{
    // DTS_TIMEFORMAT has more than one bit and shares one with DTS_UPDOWN, so the whole mask is
    // compared; a non-zero test would take an up-down date picker for a time picker.
    return (controls::StyleOf(hwnd) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT ? "H:mm:ss" : "M/d/yyyy";
}

void SetFormat(HWND hwnd, PickState& s, const char* format)
{
    // A null or empty format brings back the default of the window's style. The first field then
    // becomes current, since the old index may not fit the new pieces.
    s.pieces = Parse(format != nullptr && *format ? format : DefaultFormat(hwnd));
    s.field = -1;
    for (size_t i = 0; i < s.pieces.size() && s.field < 0; ++i)
        if (s.pieces[i].part != Part::Text)
            s.field = static_cast<int>(i);
    s.typed.clear();
}

int ValueOf(const SYSTEMTIME& st, Part part)
{
    switch (part) {
    case Part::Year4: return st.wYear;
    case Part::Year2: return st.wYear % 100;
    case Part::Month: return st.wMonth;
    case Part::Day: return st.wDay;
    case Part::Hour24: return st.wHour;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    case Part::Hour12: return st.wHour % 12 == 0 ? 12 : st.wHour % 12;
    case Part::Minute: return st.wMinute;
    case Part::Second: return st.wSecond;
    default: return 0;
    }
}

std::string PieceText(const SYSTEMTIME& st, const Piece& p)
{
    if (p.part == Part::Text)
        return p.text;
    char buffer[16];
    // The width is a minimum: March is "03" under MM and "3" under M, while December is "12" under
    // both.
    const int width = p.part == Part::Year4 ? 4 : p.padded ? 2 : 1;
    std::snprintf(buffer, sizeof buffer, "%0*d", width, ValueOf(st, p.part));
    return buffer;
}

std::string Text(const PickState& s)
{
    std::string out;
    for (const Piece& p : s.pieces)
        out += PieceText(s.st, p);
    return out;
}

// The range of a field; the day's depends on the month.
void Range(const SYSTEMTIME& st, Part part, int& low, int& high)
{
    // Step wraps at these bounds, and Type refuses a number outside them.
    switch (part) {
    case Part::Year4: low = 1601; high = 9999; break;
    case Part::Year2: low = 0; high = 99; break;
    case Part::Month: low = 1; high = 12; break;
    case Part::Day: low = 1; high = DaysIn(st.wYear, st.wMonth); break;
    case Part::Hour24: low = 0; high = 23; break;
    case Part::Hour12: low = 1; high = 12; break;
    default: low = 0; high = 59; break;
    }
}

void Store(SYSTEMTIME& st, Part part, int v)
{
    switch (part) {
    case Part::Year4: st.wYear = static_cast<WORD>(v); break;
    // The century is kept: storing 7 in 2024 gives 2024 - 24 + 7 = 2007.
    case Part::Year2: st.wYear = static_cast<WORD>(st.wYear - st.wYear % 100 + v); break;
    case Part::Month: st.wMonth = static_cast<WORD>(v); break;
    case Part::Day: st.wDay = static_cast<WORD>(v); break;
    case Part::Hour24: st.wHour = static_cast<WORD>(v); break;
    // The half of the day is kept: at 15:00 a 5 gives 12 + 5 = 17, and a 12 gives 12 + 0 = 12.
    case Part::Hour12: st.wHour = static_cast<WORD>((st.wHour >= 12 ? 12 : 0) + v % 12); break;
    case Part::Minute: st.wMinute = static_cast<WORD>(v); break;
    case Part::Second: st.wSecond = static_cast<WORD>(v); break;
    default: break;
    }
    // A new month or year can be too short for the day, so the day is cut back: 31 January moved
    // to February becomes the 28th, or the 29th in a leap year.
    st.wDay = static_cast<WORD>(std::min<int>(st.wDay, DaysIn(st.wYear, st.wMonth)));
}

void Changed(HWND hwnd, const PickState& s)
{
    // Step and Type call this after Store, so both the repaint and the notification carry the new
    // time.
    InvalidateRect(hwnd, nullptr, TRUE);
    NMDATETIMECHANGE nm {};
    nm.dwFlags = GDT_VALID;
    nm.st = s.st;
    controls::SendNotify(hwnd, DTN_DATETIMECHANGE, nm.nmhdr);
}

void MoveField(HWND hwnd, PickState& s, int step)
{
    // Literal pieces are skipped. At either end the field stays where it is, but the typed digits
    // are still dropped, so the next digit starts a new number.
    s.typed.clear();
    for (int i = s.field + step; i >= 0 && i < static_cast<int>(s.pieces.size()); i += step)
        if (s.pieces[static_cast<size_t>(i)].part != Part::Text) {
            s.field = i;
            break;
        }
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Step(HWND hwnd, PickState& s, int step)
{
    if (s.field < 0)
        return;
    const Part part = s.pieces[static_cast<size_t>(s.field)].part;
    int low = 0;
    int high = 0;
    Range(s.st, part, low, high);
    int v = ValueOf(s.st, part) + step;
    // Wrapping does not carry into other fields: December plus one is 13, which becomes 1, and the
    // year stays the same.
    v = v > high ? low : v < low ? high : v;
    s.typed.clear();
    Store(s.st, part, v);
    Changed(hwnd, s);
}

void Type(HWND hwnd, PickState& s, char digit)
{
    if (s.field < 0)
        return;
    const Part part = s.pieces[static_cast<size_t>(s.field)].part;
    const size_t width = part == Part::Year4 ? 4 : 2;
    s.typed += digit;
    int low = 0;
    int high = 0;
    Range(s.st, part, low, high);
    const int v = std::atoi(s.typed.c_str());
    // The field is full when no further digit could fit. In a month, 5 is full at once because 50
    // > 12, but 1 waits, since 10 to 12 are still possible.
    const bool full = s.typed.size() >= width || v * 10 > high;
    // A number in range is stored at once, even if more digits may follow: typing 1 then 2 sets
    // January, then December. One that is out of range but not full just waits, such as the first
    // 0 of "05" or the first three digits of a year.
    if (v >= low && v <= high) {
        Store(s.st, part, v);
        Changed(hwnd, s);
    } else if (full) {
        s.typed.clear(); // a value outside the field's range is not taken
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    // Moving on also clears typed, even at the last field, so the digits never outgrow the field's
    // width.
    if (full)
        MoveField(hwnd, s, 1);
}

int FieldAt(HWND hwnd, const PickState& s, int x)
{
    HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, controls::FontOr(s.font));
    // The start and the measured widths must match those in Paint, or clicks would land on the
    // wrong field.
    int left = 2;
    int found = -1;
    for (size_t i = 0; i < s.pieces.size() && found < 0; ++i) {
        const std::string text = PieceText(s.st, s.pieces[i]);
        SIZE size {};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        // There is no test of the left edge, so a click on a literal picks the field after it: on
        // the first "/" of "M/d/yyyy" that is the day. Beyond the last field the result is -1.
        if (s.pieces[i].part != Part::Text && x < left + size.cx)
            found = static_cast<int>(i);
        left += size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return found;
}

void Paint(HWND hwnd, HDC dc, const PickState& s)
{
    // The old font returned here must be selected back into dc at the end.
    const auto [rc, enabled, old] = controls::BeginFieldPaint(hwnd, dc, s.font);
    int left = rc.left + 2;
    for (size_t i = 0; i < s.pieces.size(); ++i) {
        const std::string text = PieceText(s.st, s.pieces[i]);
        SIZE size {};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        RECT r { left, rc.top, left + size.cx, rc.bottom };
        const bool current = s.focused && static_cast<int>(i) == s.field;
        if (current) {
            // The highlight is as high as the text and centred: for a rectangle from 0 to 24 and
            // text 16 high it runs from 4 to 20.
            RECT h { r.left, (rc.top + rc.bottom - size.cy) / 2, r.right, 0 };
            h.bottom = h.top + size.cy;
            FillRect(dc, &h, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
        left += size.cx;
    }
    SelectObject(dc, old);
}

LRESULT DateTimePickMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, PickState* s)
{
    // Painting and font messages are answered first; the switch sees just what this call leaves.
    if (const auto r = controls::PaintAndFontMessage(hwnd, msg, wParam, lParam, s->font, [s](HWND h, HDC dc) { Paint(h, dc, *s); }))
        return *r;
    switch (msg) {
    case WM_CREATE:
        GetLocalTime(&s->st);
        s->st.wMilliseconds = 0;
        // A null format selects the default one, so the control has pieces and a current field
        // from the start.
        SetFormat(hwnd, *s, nullptr);
        return 0;
    // Asking for the arrows keeps a dialog from using them to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        // A half-typed number does not outlive a change of focus.
        s->typed.clear();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN: {
        const int field = FieldAt(hwnd, *s, GET_X_LPARAM(lParam));
        // A click beyond the last field keeps the current one but still takes the focus.
        if (field >= 0) {
            s->field = field;
            s->typed.clear();
        }
        SetFocus(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT: MoveField(hwnd, *s, -1); return 0;
        case VK_RIGHT: MoveField(hwnd, *s, 1); return 0;
        case VK_UP: Step(hwnd, *s, 1); return 0;
        case VK_DOWN: Step(hwnd, *s, -1); return 0;
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
        }
    case WM_CHAR:
        if (wParam >= '0' && wParam <= '9')
            Type(hwnd, *s, static_cast<char>(wParam));
        return 0;
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Text(*s).size());
    case WM_GETTEXT:
        // The text is made from the time at each request, with wParam as the buffer's size.
        return static_cast<LRESULT>(win::CopyTextTruncated(Text(*s), reinterpret_cast<char*>(lParam), wParam));
    case DTM_GETSYSTEMTIME:
        if (lParam == 0)
            return GDT_ERROR;
        *reinterpret_cast<SYSTEMTIME*>(lParam) = s->st;
        return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
        const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // Anything but GDT_VALID with a valid time is refused, and the old time stays untouched.
        if (wParam != GDT_VALID || st == nullptr || !Valid(*st))
            return FALSE;
        s->st = *st;
        s->st.wMilliseconds = 0;
        s->typed.clear();
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case DTM_SETFORMAT:
        SetFormat(hwnd, *s, reinterpret_cast<const char*>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterDateTimePickClass()
{
    // The flag makes repeated calls harmless: the class is registered once per process.
    static std::once_flag once;
    controls::RegisterControlClassOnce(once, DATETIMEPICK_CLASS, controls::StatefulWndProc<PickState, DateTimePickMessage>,
        CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
}

} // namespace win
