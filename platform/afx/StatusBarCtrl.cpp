/*
 * Carries out the status-bar calls that need more than one plain message. Text queries unpack a
 * result holding the length in its low word and the drawing type in its high word, and the CString
 * form of GetText asks for both before it fetches anything. WM_DRAWITEM returned by the parent is
 * passed on for drawing.
 */
#include "afx/StatusBarCtrl.h"

#include "afx/ReflectedDrawItem.h"

IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

BOOL CStatusBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(STATUSCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CStatusBarCtrl::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    // The empty rectangle leaves position and size to the control.
    return Create(dwStyle | dwCtrlStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CStatusBarCtrl::GetTextLength(int nPane, int* pType) const
{
    // For example 0x02000005 means five characters drawn as SBT_POPOUT.
    const auto r = static_cast<DWORD>(SendMessage(SB_GETTEXTLENGTH, static_cast<WPARAM>(nPane)));
    if (pType != nullptr)
        *pType = HIWORD(r);
    return LOWORD(r);
}

// No buffer size is sent: lpszText must hold GetTextLength(nPane) characters and the terminator.
int CStatusBarCtrl::GetText(LPTSTR lpszText, int nPane, int* pType) const
{
    const auto r = static_cast<DWORD>(SendMessage(SB_GETTEXT, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(lpszText)));
    if (pType != nullptr)
        *pType = HIWORD(r);
    return LOWORD(r);
}

CString CStatusBarCtrl::GetText(int nPane, int* pType) const
{
    int type = 0;
    const int length = GetTextLength(nPane, &type);
    if (pType != nullptr)
        *pType = type;
    CString text;
    // An owner-drawn part holds a value of the application instead of characters, so no text is
    // fetched and the result is empty.
    if (type & SBT_OWNERDRAW)
        return text;
    SendMessage(SB_GETTEXT, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
    text.ReleaseBuffer();
    return text;
}

BOOL CStatusBarCtrl::GetBorders(int& nHorz, int& nVert, int& nSpacing) const
{
    // Zeroed first, so the three results are defined even when the call returns FALSE.
    int borders[3] = {};
    const BOOL ok = GetBorders(borders);
    nHorz = borders[0];
    nVert = borders[1];
    nSpacing = borders[2];
    return ok;
}

void CStatusBarCtrl::DrawItem(LPDRAWITEMSTRUCT) { }

BOOL CStatusBarCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    return AfxDrawReflectedPane(*this, lParam, pResult);
}
