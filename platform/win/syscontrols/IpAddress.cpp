// The "SysIPAddress32" class: four fields of up to three digits with dots between them. A third digit or "." moves
// to the next field, Backspace at a field's start to the previous one; leaving a field checks its value against the
// field's range, reports it with IPN_FIELDCHANGED (the parent may change it) and clamps what is still outside.
#include "win/ipaddress.h"

#include "win/caret.h"
#include "win/syscontrols/controlcommon.h"
#include "win/crt.h"
#include "win/input.h"
#include "win/rect.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace win {
namespace {

using controls::StyleOf;

constexpr int kFields = 4;
constexpr size_t kDigits = 3;

struct Field {
    // Holds digits alone, three at most.
    std::string text; // "" when blank
    // Both ends of the range are allowed values. The range is enforced when the field is left, not
    // while typing.
    int low = 0;
    int high = 255;
    bool edited = false; // changed by the user since the caret came in
};

struct IpState {
    std::array<Field, kFields> fields;
    int field = 0;    // the field with the caret
    size_t caret = 0; // within that field's text
    // Set for a field with text; an empty one has nothing to select.
    bool selected = false; // the whole field is selected: typing replaces it
    bool focused = false;
    HFONT font = nullptr;
};

IpState* State(HWND hwnd) { return controls::StateOf<IpState>(hwnd); }

// -1 marks a blank field, which keeps it distinct from an entered 0.
int ValueOf(const Field& f) { return f.text.empty() ? -1 : std::atoi(f.text.c_str()); }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// ---- geometry ------------------------------------------------------------------------------------------------------

RECT FieldRect(HWND hwnd, int i)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int w = (rc.right - rc.left) / kFields;
    // The last field takes what the division leaves over: a client width of 202 gives three fields
    // of 50 and a last one from 150 to 202.
    return RECT {rc.left + i * w, rc.top, i == kFields - 1 ? rc.right : rc.left + (i + 1) * w, rc.bottom};
}

// A point left of the control falls in the first field, and one beyond its right edge in the last.
int FieldAt(HWND hwnd, POINT pt)
{
    for (int i = 0; i < kFields; ++i) {
        const RECT r = FieldRect(hwnd, i);
        if (pt.x < r.right)
            return i;
    }
    return kFields - 1;
}

SIZE Extent(HWND hwnd, const IpState& s, const std::string& text)
{
    HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, controls::FontOr(s.font));
    SIZE size {0, 0};
    // An empty text is measured as "0" to get a usable line height, and its width is then set to
    // 0.
    GetTextExtentPoint32(dc, text.empty() ? "0" : text.c_str(), text.empty() ? 1 : static_cast<int>(text.size()), &size);
    if (text.empty())
        size.cx = 0;
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size;
}

// Field texts are centred in their quarter of the control.
void PlaceCaret(HWND hwnd, const IpState& s)
{
    if (!s.focused)
        return;
    // The caret stands after the text before it, measured from where the centred text begins. In a
    // field from 50 to 100, three digits 6 pixels wide start at (150 - 18) / 2 = 66, so a caret
    // after the first digit is at 72.
    const Field& f = s.fields[s.field];
    const RECT r = FieldRect(hwnd, s.field);
    const SIZE all = Extent(hwnd, s, f.text);
    const SIZE before = Extent(hwnd, s, f.text.substr(0, s.caret));
    const int height = std::max<int>(Extent(hwnd, s, "0").cy, 1);
    const int left = (r.left + r.right - all.cx) / 2;
    SetCaretPos(left + before.cx, (r.top + r.bottom - height) / 2);
}

// ---- notifications -------------------------------------------------------------------------------------------------

void Command(HWND hwnd, int code) { controls::NotifyParent(hwnd, code); }

// IPN_FIELDCHANGED with the value as entered; the parent may answer with another. Returns the value to keep.
int NotifyField(HWND hwnd, int field, int value)
{
    NMIPADDRESS nm {};
    nm.iField = field;
    nm.iValue = value;
    controls::SendNotify(hwnd, IPN_FIELDCHANGED, nm.hdr);
    return nm.iValue;
}

// Leaving a field: report a change or a value out of range, then clamp what is still outside.
void LeaveField(HWND hwnd, IpState& s)
{
    const int i = s.field;
    Field& f = s.fields[i];
    const int entered = ValueOf(f);
    // Catches values the user did not type, since SetAddress stores them without looking at the
    // range.
    const bool outside = entered >= 0 && (entered < f.low || entered > f.high);
    if (!f.edited && !outside)
        return;
    // Cleared before the parent is told, so leaving the field again from within its handler does
    // not report the same edit twice.
    f.edited = false;
    const int answer = NotifyField(hwnd, i, entered);
    IpState* again = State(hwnd); // the parent may have destroyed the control
    if (again == nullptr)
        return;
    Field& g = again->fields[i];
    if (answer < 0) {
        g.text.clear();
    } else {
        const int kept = std::clamp(answer, g.low, g.high);
        g.text = std::to_string(kept);
        if (kept != entered)
            MessageBeep(0);
    }
    Redraw(hwnd);
}

void Changed(HWND hwnd, IpState& s)
{
    s.fields[s.field].edited = true;
    Redraw(hwnd);
    PlaceCaret(hwnd, s);
    // Comes last because the parent's handler runs inside this call.
    Command(hwnd, EN_CHANGE);
}

// ---- moving between fields ----------------------------------------------------------------------------------------

void EnterField(HWND hwnd, IpState& s, int field, bool selectAll, bool atEnd)
{
    if (field != s.field)
        LeaveField(hwnd, s);
    // LeaveField may have run parent code that destroyed the control, so the state is looked up
    // again and s is not used past this point.
    IpState* again = State(hwnd);
    if (again == nullptr)
        return;
    again->field = std::clamp(field, 0, kFields - 1);
    Field& f = again->fields[again->field];
    again->selected = selectAll && !f.text.empty();
    again->caret = atEnd || again->selected ? f.text.size() : 0;
    Redraw(hwnd);
    PlaceCaret(hwnd, *again);
}

// A selected field is emptied first, so the digit replaces it. A fourth digit is refused with a
// beep. Typing 2 after "19" completes "192" and moves on to the next field; a third digit inserted
// further left does not move, and neither does one in the last field.
void OnDigit(HWND hwnd, IpState& s, char c)
{
    Field& f = s.fields[s.field];
    if (s.selected) {
        f.text.clear();
        s.caret = 0;
        s.selected = false;
    }
    if (f.text.size() >= kDigits) {
        MessageBeep(0);
        return;
    }
    f.text.insert(s.caret++, 1, c);
    Changed(hwnd, s);
    if (f.text.size() == kDigits && s.caret == kDigits && s.field < kFields - 1)
        EnterField(hwnd, s, s.field + 1, true, false);
}

void OnBackspace(HWND hwnd, IpState& s)
{
    Field& f = s.fields[s.field];
    if (s.selected) {
        f.text.clear();
        s.caret = 0;
        s.selected = false;
        Changed(hwnd, s);
        return;
    }
    if (s.caret > 0) {
        f.text.erase(--s.caret, 1);
        Changed(hwnd, s);
        return;
    }
    // At the start of a field Backspace moves to the end of the previous one and deletes nothing
    // there yet.
    if (s.field > 0)
        EnterField(hwnd, s, s.field - 1, false, true);
}

void OnChar(HWND hwnd, IpState& s, WPARAM ch)
{
    if (ch >= '0' && ch <= '9') {
        OnDigit(hwnd, s, static_cast<char>(ch));
        return;
    }
    if (ch == '\b') {
        OnBackspace(hwnd, s);
        return;
    }
    // A dot or space in a blank field or in the last one does not move and ends in the beep below.
    if ((ch == '.' || ch == ' ') && s.field < kFields - 1 && !s.fields[s.field].text.empty()) {
        EnterField(hwnd, s, s.field + 1, true, false);
        return;
    }
    // Tab, Enter and Esc are passed over without a beep.
    if (ch != '\t' && ch != '\r' && ch != 27)
        MessageBeep(0);
}

void OnKeyDown(HWND hwnd, IpState& s, WPARAM vk)
{
    Field& f = s.fields[s.field];
    switch (vk) {
    case VK_LEFT:
        if (s.caret > 0 && !s.selected) {
            --s.caret;
            PlaceCaret(hwnd, s);
        } else if (s.field > 0) {
            EnterField(hwnd, s, s.field - 1, false, true);
        }
        break;
    case VK_RIGHT:
        // Within the text the caret moves one digit. At its end, or with the field selected, it
        // goes on to the start of the next field.
        if (s.caret < f.text.size() && !s.selected) {
            ++s.caret;
            PlaceCaret(hwnd, s);
        } else if (s.field < kFields - 1) {
            EnterField(hwnd, s, s.field + 1, false, false);
        }
        break;
    case VK_HOME:
        EnterField(hwnd, s, 0, false, false);
        break;
    case VK_END:
        EnterField(hwnd, s, kFields - 1, false, true);
        break;
    case VK_DELETE:
        if (s.selected) {
            f.text.clear();
            s.caret = 0;
            s.selected = false;
            Changed(hwnd, s);
        } else if (s.caret < f.text.size()) {
            f.text.erase(s.caret, 1);
            Changed(hwnd, s);
        }
        break;
    default:
        break;
    }
}

// ---- the address as a whole ---------------------------------------------------------------------------------------

void SetAddress(HWND hwnd, IpState& s, DWORD address)
{
    const int values[kFields] = {FIRST_IPADDRESS(address), SECOND_IPADDRESS(address), THIRD_IPADDRESS(address),
                                 FOURTH_IPADDRESS(address)};
    for (int i = 0; i < kFields; ++i) {
        s.fields[i].text = std::to_string(values[i]);
        s.fields[i].edited = false;
    }
    // The new text may be shorter: a caret at 3 behind "192" has to come back to 2 when the field
    // becomes "10".
    s.caret = std::min(s.caret, s.fields[s.field].text.size());
    s.selected = false;
    Redraw(hwnd);
    PlaceCaret(hwnd, s);
}

int GetAddress(const IpState& s, DWORD* address)
{
    DWORD value = 0;
    int filled = 0;
    for (int i = 0; i < kFields; ++i) {
        const int v = ValueOf(s.fields[i]);
        if (v >= 0)
            ++filled;
        // The first field ends up in the highest byte. A blank counts as 0 in the address but not
        // in filled, so 192, 168, blank, 1 gives 0xC0A80001 and returns 3.
        value = (value << 8) | static_cast<DWORD>(std::clamp(v, 0, 255));
    }
    if (address != nullptr)
        *address = value;
    return filled;
}

std::string DottedText(const IpState& s)
{
    DWORD a = 0;
    GetAddress(s, &a);
    char buf[20];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", FIRST_IPADDRESS(a), SECOND_IPADDRESS(a), THIRD_IPADDRESS(a),
                  FOURTH_IPADDRESS(a));
    return buf;
}

// WM_SETTEXT: a dotted address; fields beyond what the text gives, or not numbers, stay blank.
void SetText(HWND hwnd, IpState& s, const char* text)
{
    for (Field& f : s.fields) {
        f.text.clear();
        f.edited = false;
    }
    if (text != nullptr) {
        int i = 0;
        std::string part;
        for (const char* p = text;; ++p) {
            // The terminator is handled like a dot, so the last part is stored too. "10.999" gives
            // 10, then 255 by the upper limit, and two blank fields. A part of more than three
            // digits is dropped, and so are parts after the fourth.
            if (*p == '.' || *p == '\0') {
                if (i < kFields && !part.empty() && part.size() <= kDigits)
                    s.fields[i].text = std::to_string(std::min(std::atoi(part.c_str()), 255));
                part.clear();
                ++i;
                if (*p == '\0')
                    break;
            } else if (*p >= '0' && *p <= '9') {
                part += *p;
            }
        }
    }
    s.caret = 0;
    s.selected = false;
    Redraw(hwnd);
    PlaceCaret(hwnd, s);
}

void SetFocusField(HWND hwnd, IpState& s, WPARAM field)
{
    int target = static_cast<int>(std::min<WPARAM>(field, kFields));
    // An index beyond the fields asks for the first blank one, or for the first field if none is
    // blank.
    if (field >= static_cast<WPARAM>(kFields)) {
        target = 0;
        for (int i = 0; i < kFields; ++i)
            if (s.fields[i].text.empty()) {
                target = i;
                break;
            }
    }
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // SetFocus runs OnSetFocus and with it the parent's EN_SETFOCUS handler, so the state is
    // fetched anew.
    IpState* again = State(hwnd);
    if (again != nullptr)
        EnterField(hwnd, *again, target, true, false);
}

// ---- painting ------------------------------------------------------------------------------------------------------

void Paint(HWND hwnd, HDC dc, const IpState& s)
{
    const auto [rc, enabled, old] = controls::BeginFieldPaint(hwnd, dc, s.font);
    for (int i = 0; i < kFields; ++i) {
        RECT r = FieldRect(hwnd, i);
        const std::string& text = s.fields[i].text;
        const bool highlight = s.focused && s.selected && i == s.field;
        if (highlight) {
            const SIZE size = Extent(hwnd, s, text);
            // Computed like the centred text, so the highlight covers just the digits and not the
            // whole field.
            RECT h {(r.left + r.right - size.cx) / 2, (r.top + r.bottom - size.cy) / 2, 0, 0};
            h.right = h.left + size.cx;
            h.bottom = h.top + size.cy;
            FillRect(dc, &h, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (i < kFields - 1) {
            SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            // Six pixels wide and centred on the border between two fields: for a border at 50 it
            // runs from 47 to 53.
            RECT dot {r.right - 3, r.top, r.right + 3, r.bottom};
            DrawText(dc, ".", 1, &dot, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
    }
    SelectObject(dc, old);
}

void OnSetFocus(HWND hwnd, IpState& s)
{
    // Has to come before PlaceCaret, which does nothing while focused is false; the caret in turn
    // must exist before it is placed and shown.
    s.focused = true;
    CreateCaret(hwnd, nullptr, 1, std::max<int>(Extent(hwnd, s, "0").cy, 1));
    s.selected = !s.fields[s.field].text.empty();
    s.caret = s.fields[s.field].text.size();
    PlaceCaret(hwnd, s);
    ShowCaret(hwnd);
    Redraw(hwnd);
    Command(hwnd, EN_SETFOCUS);
}

void OnKillFocus(HWND hwnd, IpState& s)
{
    // Cleared first, so that nothing done while leaving the field tries to place a caret that is
    // being destroyed. Field validation runs before EN_KILLFOCUS, so the parent finds the final
    // value when it is told.
    s.focused = false;
    s.selected = false;
    DestroyCaret();
    LeaveField(hwnd, s);
    if (State(hwnd) == nullptr)
        return;
    Redraw(hwnd);
    Command(hwnd, EN_KILLFOCUS);
}

LRESULT IpAddressMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, IpState* s)
{
    // An empty result means the message was neither a paint nor a font message and goes on to the
    // switch.
    if (const auto r = controls::PaintAndFontMessage(hwnd, msg, wParam, lParam, s->font, [s](HWND h, HDC dc) { Paint(h, dc, *s); }))
        return *r;
    switch (msg) {
    case WM_GETDLGCODE:
        // Keeps characters and arrow keys from being taken by the dialog. Tab is not asked for, so
        // it still moves between controls.
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_ENABLE:
        Redraw(hwnd);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(hwnd, *s);
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(hwnd, *s);
        return 0;
    case WM_LBUTTONDOWN: {
        const int field = FieldAt(hwnd, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (GetFocus() != hwnd) {
            // Without the focus, the old field was already checked by OnKillFocus, so the new one
            // can be set directly before OnSetFocus uses it.
            s->field = field;
            SetFocus(hwnd);
        } else {
            EnterField(hwnd, *s, field, false, true);
        }
        if (IpState* again = State(hwnd)) {
            // OnSetFocus selects the field, but a click is meant to leave a plain caret at the end
            // of the text.
            again->selected = false;
            again->caret = again->fields[again->field].text.size();
            Redraw(hwnd);
            PlaceCaret(hwnd, *again);
        }
        return 0;
    }
    case WM_CHAR:
        OnChar(hwnd, *s, wParam);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hwnd, *s, wParam);
        return 0;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(DottedText(*s).size());
    case WM_GETTEXT:
        return static_cast<LRESULT>(win::CopyTextTruncated(DottedText(*s), reinterpret_cast<LPSTR>(lParam), wParam));
    case WM_SETTEXT:
        SetText(hwnd, *s, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case IPM_CLEARADDRESS:
        SetText(hwnd, *s, nullptr);
        return 0;
    case IPM_SETADDRESS:
        SetAddress(hwnd, *s, static_cast<DWORD>(lParam));
        return TRUE;
    case IPM_GETADDRESS:
        return GetAddress(*s, reinterpret_cast<DWORD*>(lParam));
    case IPM_ISBLANK:
        return GetAddress(*s, nullptr) == 0;
    case IPM_SETRANGE: {
        // The low byte is the lower end and the next byte the upper: 0x640A means 10 to 100. A
        // value already in the field is left as it is until the field is next left.
        const int low = LOBYTE(static_cast<DWORD_PTR>(lParam));
        const int high = HIBYTE(static_cast<DWORD_PTR>(lParam));
        if (wParam >= static_cast<WPARAM>(kFields) || low > high)
            return FALSE;
        s->fields[wParam].low = low;
        s->fields[wParam].high = high;
        return TRUE;
    }
    case IPM_SETFOCUS:
        SetFocusField(hwnd, *s, wParam);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterIpAddressClass()
{
    static std::once_flag once;
    // The field rectangles are derived from the client size, so CS_HREDRAW and CS_VREDRAW repaint
    // the whole control when it is resized.
    controls::RegisterControlClassOnce(once, WC_IPADDRESS, controls::StatefulWndProc<IpState, IpAddressMessage>,
                                       CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_IBEAM);
}

} // namespace win
