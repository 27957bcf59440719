/*
 * Creates a tool tip window and registers, queries and changes the tools it serves. Nearly every
 * call builds a TOOLINFO through FillInToolInfo, adds the fields its message needs and sends it.
 * The control finds a tool by the window and id in that structure, so later calls must pass the
 * same pWnd and nIDTool as AddTool did.
 */
#include "afx/ToolTipCtrl.h"

#include "afx/AfxResources.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CreateEx(pParentWnd, dwStyle, 0);
}

BOOL CToolTipCtrl::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwStyleEx)
{
    // WS_POPUP is always added, so the default style of 0 still gives a popup and not a child
    // window.
    const BOOL ok = CWnd::CreateEx(dwStyleEx, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, AfxGetSafeHwnd(pParentWnd), nullptr);
    // A null parent is allowed; the tip is then created without an owner.
    if (ok && pParentWnd != nullptr)
        SetOwner(pParentWnd);
    return ok;
}

void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Clears only the TOOLINFO part, even when ti is the base of a CToolInfo. Flags, rectangle,
    // module and text are thus zero unless the caller sets them afterwards.
    std::memset(&ti, 0, sizeof ti);
    ti.cbSize = sizeof ti;
    const HWND hWnd = AfxGetSafeHwnd(pWnd);
    // Id 0 makes the window its own tool: for a button B in dialog D, hwnd is D and uId is B's
    // handle. With id 5 on D, hwnd is D, uId is 5 and no flag is set.
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(hWnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(hWnd);
    } else {
        ti.hwnd = hWnd;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (pWnd == nullptr || nIDText == 0)
        return FALSE;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    // The text is a string resource id packed into the pointer, so the control needs the module to
    // load it from.
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = const_cast<LPTSTR>(MAKEINTRESOURCE(nIDText));
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (pWnd == nullptr)
        return FALSE;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    // The pointer may also be LPSTR_TEXTCALLBACK, the default, which makes the control ask for the
    // text when it is needed.
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Zeroed so that an unknown tool gives an empty string. The buffer holds 255 characters and
    // the terminator, so longer text is cut.
    char buffer[256] = {};
    ti.lpszText = buffer;
    SendMessage(TTM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(&ti));
    str = buffer;
}

BOOL CToolTipCtrl::GetToolInfo(CToolInfo& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    FillInToolInfo(ToolInfo, pWnd, nIDTool);
    // FillInToolInfo doesn't reach szText, so it is emptied here before the control is given it as
    // the text buffer. lpszText then points into ToolInfo itself: a copy of the object would still
    // refer to the original's buffer.
    ToolInfo.szText[0] = '\0';
    ToolInfo.lpszText = ToolInfo.szText;
    return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(static_cast<TOOLINFO*>(&ToolInfo))));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    // Without a rectangle nothing is sent and the tool keeps the one it has.
    if (lpRect == nullptr)
        return;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = const_cast<LPTSTR>(MAKEINTRESOURCE(nIDText));
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const
{
    if (pWnd == nullptr)
        return FALSE;
    TTHITTESTINFO hti {};
    hti.hwnd = pWnd->GetSafeHwnd();
    hti.pt = pt;
    hti.ti.cbSize = sizeof(TOOLINFO);
    // Passes on the caller's text buffer, so lpToolInfo->lpszText must be set before the call, to
    // null or to a buffer with room for the text.
    if (lpToolInfo != nullptr)
        hti.ti.lpszText = lpToolInfo->lpszText;
    if (!SendMessage(TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hti)))
        return FALSE;
    // Written only on a hit; after a miss the caller's structure is unchanged.
    if (lpToolInfo != nullptr)
        *lpToolInfo = hti.ti;
    return TRUE;
}
