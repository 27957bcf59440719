/*
 * Turns an edit mask into two parallel templates and uses them to filter what goes into an in-cell
 * edit control. Gaining focus loads the open cell's mask, which rebuilds the templates, sets the
 * length limit and rewrites text already there. A typed key then passes the mask check, which may
 * first type literals, and next the grid's own verification before it reaches the control. Losing
 * focus lifts the length limit again.
 */
#include "grid/GridMaskedEdit.h"

#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include <cctype>
#include <cstring>

// Past CGridEdit's own map, which serves a plain editor only.
BEGIN_MESSAGE_MAP(CGridMaskedEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {

// The templates' mark of a position of the other kind.
constexpr char kOther = 8;

bool IsMaskChar(char c)
{
    // strchr also finds the terminating null, so a null character has to be ruled out first.
    return c != '\0' && std::strchr("09#L?Aa&C", c) != nullptr;
}

} // namespace

bool CGridMaskedEdit::Fits(char maskChar, UINT ch)
{
    const int c = static_cast<unsigned char>(ch);
    // The character functions are defined only for values up to 0xFF, so a larger code is refused
    // instead of being judged by its low byte.
    if (ch > 0xFF)
        return false;
    switch (maskChar) {
    case '0':
        return std::isdigit(c) != 0;
    case '9':
        return std::isdigit(c) || c == ' ';
    case '#':
        return std::isdigit(c) || c == ' ' || c == '+' || c == '-';
    case 'L':
        return std::isalpha(c) != 0;
    case '?':
        return std::isalpha(c) || c == ' ';
    case 'A':
        return std::isalnum(c) != 0;
    case 'a':
        return std::isalnum(c) || c == ' ';
    case '&':
    case 'C':
        return std::isprint(c) != 0;
    default:
        return true; // a literal position, or past the template
    }
}

BOOL CGridMaskedEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    // Without this style a single-line edit refuses text wider than its window.
    cs.style |= ES_AUTOHSCROLL;
    return CGridEdit::PreCreateWindow(cs);
}

// Both templates get one character per position and so stay equally long, with kOther wherever the
// other one holds the real entry. The mask 0\0- gives three positions: class 0, literal 0, literal
// -. Before the window exists only the templates are built.
void CGridMaskedEdit::SetMask(LPCTSTR pszMask)
{
    m_strMask = pszMask ? pszMask : "";
    m_classTemplate.Empty();
    m_literalTemplate.Empty();
    if (m_strMask.IsEmpty()) {
        m_bMaskActive = 0;
        return;
    }
    m_bMaskActive = 1;
    const int length = m_strMask.GetLength();
    for (int i = 0; i < length; ++i) {
        char c = m_strMask[i];
        // A backslash makes the next character a literal; a trailing one stands for itself.
        if (c == '\\') {
            if (i + 1 < length)
                c = m_strMask[++i];
            m_classTemplate += kOther;
            m_literalTemplate += c;
        } else if (IsMaskChar(c)) {
            m_classTemplate += c;
            m_literalTemplate += kOther;
        } else {
            m_classTemplate += kOther;
            m_literalTemplate += c;
        }
    }
    if (m_hWnd) {
        // One position holds one character, so the template's length is the most the control may
        // take.
        SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(m_classTemplate.GetLength()));
        if (!m_bInserting && GetWindowTextLength() > 0) {
            CString text;
            GetWindowText(text);
            int start = 0, end = 0;
            // Replacing the window text resets the selection, so it is read before and put back
            // after.
            GetSel(start, end);
            m_bInserting = 1;
            SetWindowText(Reformat(text));
            m_bInserting = 0;
            SetSel(start, end);
        }
    }
}

// Walks the positions and consumes the text only at input positions. With mask 00-00, "1234"
// becomes "12-34", and in "12-34" the dash is dropped at the fourth position after the literal has
// supplied it. When the text runs out the walk stops, so "12" gets no dash.
CString CGridMaskedEdit::Reformat(const CString& text) const
{
    CString out;
    int read = 0;
    const int length = text.GetLength();
    for (int pos = 0; pos < m_classTemplate.GetLength(); ++pos) {
        if (read >= length)
            break;
        if (m_classTemplate[pos] == kOther) {
            out += m_literalTemplate[pos];
            continue;
        }
        bool placed = false;
        while (read < length && !placed) {
            const char c = text[read++];
            if (Fits(m_classTemplate[pos], static_cast<unsigned char>(c))) {
                out += c;
                placed = true;
            }
        }
        if (!placed)
            break;
    }
    return out;
}

bool CGridMaskedEdit::CheckChar(UINT ch)
{
    // Control characters such as backspace are not mask input and go through unchecked.
    if (!m_bMaskActive || ch > 0xFF || !std::isprint(static_cast<int>(ch)))
        return true;
    // With the selection removed, start and caret coincide, and the position tested is the one
    // where the key will go.
    SendMessage(WM_CLEAR);
    int start = 0, caret = 0;
    GetSel(start, caret);
    const int length = m_classTemplate.GetLength();
    // Every literal in front of the caret is typed by the editor; a literal position never takes the user's key.
    while (caret < length && m_classTemplate[caret] == kOther) {
        m_bInserting = 1;
        DefWindowProc(WM_CHAR, static_cast<unsigned char>(m_literalTemplate[caret]), 1);
        m_bInserting = 0;
        const int before = caret;
        GetSel(start, caret);
        if (caret <= before)
            return false; // the control took nothing (its limit): nothing more fits
    }
    if (caret >= length)
        return false;
    // With mask 00-00 and the caret at 2, typing 3 first puts in the dash, moves the caret to 3
    // and is then tested against the class 0.
    return Fits(m_classTemplate[caret], ch);
}

void CGridMaskedEdit::OnSetFocus(CWnd* pOldWnd)
{
    LPCTSTR mask = nullptr;
    if (m_pGrid && m_pGrid->IsEditOpen() && m_pGrid->GetEditCell()->IsPropertySet(GCP_MASK))
        mask = m_pGrid->GetEditCell()->GetMaskText();
    // The mask comes before the selection, because it may rewrite the text that is then selected
    // whole.
    SetMask(mask);
    SetSel(0, -1);
    CGridEdit::OnSetFocus(pOldWnd);
}

void CGridMaskedEdit::OnKillFocus(CWnd* pNewWnd)
{
    CGridEdit::OnKillFocus(pNewWnd);
    // SetMask returns before touching the limit when there is no mask, so a limit left here would
    // still bind an unmasked cell edited next.
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(-1));
}

void CGridMaskedEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_bInserting) {
        Default();
        return;
    }
    if (!CheckChar(nChar))
        return;
    UINT key = nChar;
    if (m_pGrid) {
        const CGridSettings& s = *m_pGrid->GetSettings();
        // The grid gets the key by address: an answer of 0 drops it, and a changed value replaces
        // it below.
        if (m_pGrid->OnEditVerify(s.m_nCurrentCol, s.m_nCurrentRow, this, &key) == 0)
            return;
    }
    // Default() passes on the message as it arrived, so a replaced key has to be sent explicitly
    // with its lParam rebuilt.
    if (key == nChar)
        Default();
    else
        DefWindowProc(WM_CHAR, key, MAKELPARAM(nRepCnt, nFlags));
}
