/*
 * Moves values between a dialog's controls and member variables, in the direction
 * m_bSaveAndValidate selects, and checks them when saving. A DDX_ function finds its control
 * through PrepareCtrl or PrepareEditCtrl, which record it as the last control. A DDV_ function
 * then relies on that record, so it must come straight after the DDX_ call for the same value. Bad
 * input shows a message and ends in CDataExchange::Fail, which throws, so the rest of the exchange
 * is skipped while members saved earlier keep their new values.
 */
#include "afx/DataExchange.h"

#include "afx/AfxFormat.h"
#include "afx/AfxResources.h"
#include "afx/Exception.h"
#include "afx/Wnd.h"
#include "win/window.h"
#include "win/controls.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The length reported by the window sizes the buffer; the extra one passed to GetWindowText is for
// the terminator.
CString WindowText(HWND hWnd)
{
    CString text;
    const int length = ::GetWindowTextLength(hWnd);
    ::GetWindowText(hWnd, text.GetBuffer(length), length + 1);
    // Called without a length, so the string ends at the terminator even if the window returned
    // less text than it announced.
    text.ReleaseBuffer();
    return text;
}

// Shows the framework's text nIDPrompt (inserts already made when text is given) and fails the exchange.
[[noreturn]] void FailWith(CDataExchange* pDX, UINT nIDPrompt, const CString* text = nullptr)
{
    // The box comes before Fail, so the focus moves to the control only after the user has closed
    // the message. With ready-made text, nIDPrompt serves only as the help ID.
    if (text)
        AfxMessageBox(*text, MB_ICONEXCLAMATION, nIDPrompt);
    else
        AfxMessageBox(nIDPrompt);
    pDX->Fail();
}

// Line breaks do not count as blanks, so a number followed by one is rejected by the parsers.
bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The text between surrounding blanks; numbers must fill it.
std::string Trimmed(const CString& text)
{
    std::string s(static_cast<LPCTSTR>(text));
    size_t first = 0;
    while (first < s.size() && IsSpaceOrTab(s[first]))
        ++first;
    // The test against first stops the backward scan on text that is all blanks: for three spaces
    // first and last are both 3 and the result is empty.
    size_t last = s.size();
    while (last > first && IsSpaceOrTab(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

// A plain range comparison does not depend on the locale and accepts negative char values, which
// isdigit does not.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole signed decimal integer within [lo, hi]; false for anything else, overflow included.
bool ParseInteger(const CString& text, long long lo, long long hi, long long& out)
{
    const std::string s = Trimmed(text);
    // i is the index of the first digit. Empty text gives 0 and a lone sign gives 1, so both reach
    // the size check and fail.
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i >= s.size())
        return false;
    // strtoll would stop quietly at the first foreign character and turn "12abc" into 12, so the
    // digits are checked beforehand.
    for (size_t k = i; k < s.size(); ++k)
        if (!IsDigit(s[k]))
            return false;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // reject a good number.
    errno = 0;
    const long long value = std::strtoll(s.c_str(), nullptr, 10);
    // Twenty nines overflow long long and are caught by ERANGE; "-1" for an unsigned target parses
    // well and is caught by lo = 0. out is left untouched on failure.
    if (errno == ERANGE || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

// A whole decimal real number ("1", "-2.5", ".5e3"); no hexadecimal, infinities or NaNs.
bool ParseReal(const CString& text, double maxMagnitude, double& out)
{
    const std::string s = Trimmed(text);
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // Set by a digit on either side of the point, so "5." and ".5" pass while "." and "-" do not.
    bool digits = false;
    while (i < s.size() && IsDigit(s[i]))
        digits = true, ++i;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && IsDigit(s[i]); ++i)
            digits = true;
    if (!digits)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            ++i;
        // An exponent needs at least one digit. strtod would read "1e" or "1e+" as 1 and ignore
        // the rest.
        if (i >= s.size() || !IsDigit(s[i]))
            return false;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
    }
    // Leftover characters reject text such as "1.5x", and also "0x10", where the scan stops at the
    // x.
    if (i != s.size())
        return false;
    errno = 0;
    const double value = std::strtod(s.c_str(), nullptr);
    // ERANGE is also reported for underflow, where the result is zero or tiny. Only the huge
    // result of an overflow is refused, so "1e-400" is accepted.
    if (errno == ERANGE && (value > 1.0 || value < -1.0))
        return false;
    // For a float target the limit is FLT_MAX: "1e39" fits a double but is refused here, before
    // the caller narrows it.
    if (value > maxMagnitude || value < -maxMagnitude)
        return false;
    out = value;
    return true;
}

// Shared by the integer overloads of DDX_Text. lo and hi must lie within T's range, because the
// parsed number is narrowed to T after the check; format must take a long long sized argument.
template <typename T>
void TextInteger(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi, UINT nIDPrompt,
    const char* format)
{
    const HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, format, static_cast<long long>(value));
        AfxSetWindowText(hWndCtrl, buffer);
        return;
    }
    long long parsed = 0;
    // FailWith does not return, so value keeps its old content when the text is bad.
    if (!ParseInteger(WindowText(hWndCtrl), lo, hi, parsed))
        FailWith(pDX, nIDPrompt);
    value = static_cast<T>(parsed);
}

// digits is the number of significant digits shown. With FLT_DIG (6) a float 0.1 shows as 0.1,
// without the noise of its binary form, and 1234567 shows as 1.23457e+06, a form ParseReal
// accepts.
template <typename T>
void TextReal(CDataExchange* pDX, int nIDC, T& value, int digits, double maxMagnitude)
{
    const HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        AfxSetWindowText(hWndCtrl, buffer);
        return;
    }
    double parsed = 0;
    if (!ParseReal(WindowText(hWndCtrl), maxMagnitude, parsed))
        FailWith(pDX, AFX_IDP_PARSE_REAL);
    value = static_cast<T>(parsed);
}

// Range checks happen on saving only; an initial value out of range is the program's own business.
void FailRange(CDataExchange* pDX, UINT nIDPrompt, const CString& lo, const CString& hi)
{
    CString prompt;
    AfxFormatString2(prompt, nIDPrompt, lo, hi);
    FailWith(pDX, nIDPrompt, &prompt);
}

// Takes long long so that an unsigned limit such as 4294967295 prints as a positive number.
CString Decimal(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

CString Real(double value, int digits)
{
    CString text;
    text.Format("%.*g", digits, value);
    return text;
}

// The DDV_ callers instantiate this with long long, which holds both the signed and the unsigned
// 32-bit values, so no comparison mixes signedness.
template <typename T>
void CheckIntegerRange(CDataExchange* pDX, T value, T minVal, T maxVal, UINT nIDPrompt)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    FailRange(pDX, nIDPrompt, Decimal(minVal), Decimal(maxVal));
}

// The two message numbers let combo boxes and list boxes share this code; the caller passes the
// pair that belongs to the control. An index the control rejects gives a negative length and an
// empty text.
CString ListText(HWND hWnd, UINT lenMessage, UINT textMessage, LRESULT index)
{
    CString text;
    const LRESULT length = ::SendMessage(hWnd, lenMessage, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return text;
    ::SendMessage(hWnd, textMessage, static_cast<WPARAM>(index),
        reinterpret_cast<LPARAM>(text.GetBuffer(static_cast<int>(length))));
    text.ReleaseBuffer();
    return text;
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate)
    , m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = nullptr;
    if (m_pDlgWnd)
        m_pDlgWnd->GetDlgItem(nIDC, &hWndCtrl);
    // Throws before the last control is updated, so a missing control leaves the previous record
    // in place.
    if (!hWndCtrl) {
        std::fprintf(stderr, "data exchange: the dialog has no control %d\n", nIDC);
        AfxThrowNotSupportedException();
    }
    m_hWndLastControl = hWndCtrl;
    // Cleared for each control; otherwise an edit exchanged earlier would make Fail and
    // DDV_MaxChars treat this one as an edit.
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    const HWND hWndCtrl = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which resets the flag.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

void CDataExchange::Fail()
{
    // Focus moves only when saving, and only to a window that still exists, since messages are
    // processed while the box is open.
    if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

// Any text is accepted here; a length limit needs DDV_MaxChars after it.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = WindowText(hWndCtrl);
    else
        AfxSetWindowText(hWndCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    TextInteger(pDX, nIDC, value, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT, "%lld");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    TextInteger(pDX, nIDC, value, 0, UINT_MAX, AFX_IDP_PARSE_UINT, "%llu");
}

// A BYTE is exchanged as a number, not as a character: typing 65 stores 65, and 256 is refused.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    TextInteger(pDX, nIDC, value, 0, 255, AFX_IDP_PARSE_BYTE, "%llu");
}

void DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    TextInteger(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, AFX_IDP_PARSE_INT, "%lld");
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { TextReal(pDX, nIDC, value, FLT_DIG, FLT_MAX); }

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { TextReal(pDX, nIDC, value, DBL_DIG, DBL_MAX); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0));
        return;
    }
    // Only unchecked, checked and indeterminate exist; anything else shows unchecked.
    const int state = (value >= 0 && value <= 2) ? value : 0;
    ::SendMessage(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Stays -1 if no button of the group is checked. When loading, -1 matches no index, so the
    // whole group is unchecked.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    // The group runs from nIDC to the next control that starts a group; only radio buttons count.
    do {
        // Other controls inside the group are passed over without being counted: with a radio
        // button, a static and a second radio button, the second button has index 1.
        if (::SendMessage(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0) != 0)
                    value = index;
            } else {
                ::SendMessage(hWndCtrl, BM_SETCHECK, index == value, 0);
            }
            ++index;
        }
        // The style is tested after stepping on, so the WS_GROUP of the first button does not end
        // the loop at once.
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl && !(::GetWindowLong(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

// Without a selection CB_GETCURSEL gives -1, and loading -1 clears the selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(index), 0); // CB_ERR on an empty list: harmless
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const LRESULT index = ::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0);
        // A selected item supplies its full list text; without a selection the text typed into the
        // combo is taken.
        value = index >= 0 ? ListText(hWndCtrl, CB_GETLBTEXTLEN, CB_GETLBTEXT, index) : WindowText(hWndCtrl);
        return;
    }
    // A text that no item starts with goes into the edit field.
    if (::SendMessage(hWndCtrl, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(
            static_cast<LPCTSTR>(value))) < 0)
        AfxSetWindowText(hWndCtrl, value);
}

// Differs from DDX_CBString only when loading: the whole item must match, so "Re" does not select
// "Red".
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bSaveAndValidate) {
        DDX_CBString(pDX, nIDC, value);
        return;
    }
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    const LRESULT index = ::SendMessage(hWndCtrl, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
        reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    if (index < 0)
        AfxSetWindowText(hWndCtrl, value);
    else
        ::SendMessage(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(hWndCtrl, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// A list box has no edit field to hold an unlisted text, so loading one clears the selection, and
// saving without a selection gives an empty string.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const LRESULT index = ::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0);
        value = index >= 0 ? ListText(hWndCtrl, LB_GETTEXTLEN, LB_GETTEXT, index) : CString();
        return;
    }
    if (::SendMessage(hWndCtrl, LB_SELECTSTRING, static_cast<WPARAM>(-1),
            reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) < 0)
        ::SendMessage(hWndCtrl, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bSaveAndValidate) {
        DDX_LBString(pDX, nIDC, value);
        return;
    }
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Searches from the first item for a whole match; a failed search becomes index -1, which
    // removes the selection.
    const LRESULT index = ::SendMessage(hWndCtrl, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
        reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    ::SendMessage(hWndCtrl, LB_SETCURSEL, static_cast<WPARAM>(index < 0 ? -1 : index), 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // DoDataExchange runs for every load and save, but a control may be subclassed only once. An
    // attached control also returns before PrepareCtrl, leaving the last control as it was.
    if (rControl.m_hWnd)
        return;
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl)) {
        std::fprintf(stderr, "data exchange: control %d could not be subclassed\n", nIDC);
        AfxThrowNotSupportedException();
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    CheckIntegerRange<long long>(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    CheckIntegerRange<long long>(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    CheckIntegerRange<long long>(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    CheckIntegerRange<long long>(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxLong(CDataExchange* pDX, LONG value, LONG minVal, LONG maxVal)
{
    CheckIntegerRange<long long>(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

// Widening to long long keeps values above INT_MAX positive, as for UINT.
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    CheckIntegerRange<long long>(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal)
{
    // Written as "inside the range", so a NaN, which fails both comparisons, counts as out of
    // range.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    FailRange(pDX, AFX_IDP_PARSE_REAL_RANGE, Real(minVal, FLT_DIG), Real(maxVal, FLT_DIG));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    FailRange(pDX, AFX_IDP_PARSE_REAL_RANGE, Real(minVal, DBL_DIG), Real(maxVal, DBL_DIG));
}

void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate) {
        // Loading sets the limit of the control just exchanged, so typing cannot exceed it.
        if (!pDX->m_hWndLastControl)
            return;
        // DDX_Text marks its control as an edit while the combo functions do not, and the flag
        // picks the message that the control understands.
        const UINT message = pDX->m_bEditLastControl ? EM_LIMITTEXT : CB_LIMITTEXT;
        ::SendMessage(pDX->m_hWndLastControl, message, static_cast<WPARAM>(nChars), 0);
        return;
    }
    // A value exactly nChars long passes: with a limit of 5, "abcde" is kept and "abcdef" fails.
    if (value.GetLength() <= nChars)
        return;
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, Decimal(nChars));
    FailWith(pDX, AFX_IDP_PARSE_STRING_SIZE, &prompt);
}
