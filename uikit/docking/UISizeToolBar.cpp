/*
 * Hosts a tool-bar control inside a resizable docking bar and keeps the two sizes in step.
 * WM_CREATE builds the control, after which LoadToolBar can fill it from a resource; a change of
 * size or docking ends in FitControl, which stretches the control over the client area. Layout
 * runs the other way: CalcFixedLayout has CalcWrappedSize wrap the buttons into the stored width
 * and writes the resulting height back before the base class lays out. Notifications go to
 * OnBarNotify first, and presses that hit no button travel from the control to its owner, the bar.
 */
#include "afx/afx.h"

#include "uikit/docking/UISizeToolBar.h"

#include "afx/AfxResources.h"
#include "afx/FrameWnd.h"
#include "afx/ToolBar.h"
#include "uikit/toolbars/CustomizeButtonInfo.h"
#include "win/commctrl.h"
#include "win/toolbar.h"
#include "win/tooltips.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CSizeToolBarCtrl, CToolBarCtrl)
IMPLEMENT_DYNAMIC(CUISizeToolBar, CUISizeControlBar)

namespace {
// The text after the first newline of a command's string; FALSE without a string or a newline.
BOOL TipOf(UINT nID, CString& tip, BOOL* pHasString = nullptr)
{
    CString text;
    const BOOL has = text.LoadString(nID);
    if (pHasString != nullptr)
        *pHasString = has;
    // The string holds the prompt, a newline, then the tip. A string without a newline still
    // reports TRUE through pHasString, so the caller can show a prompt without a tip.
    const int newline = has ? text.Find('\n') : -1;
    if (newline < 0)
        return FALSE;
    tip = text.Mid(newline + 1);
    return TRUE;
}
} // namespace

int CSizeToolBarCtrl::HitTestButton(int x, int y) const
{
    // Runs from the last button back, so rows come from the bottom up. Once a button ends at or
    // above y, the earlier ones lie no lower and the search can stop.
    for (int i = GetButtonCount() - 1; i >= 0; --i) {
        CRect r;
        if (!GetItemRect(i, &r))
            continue;
        if (r.PtInRect(CPoint(x, y))) {
            TBBUTTON button {};
            GetButton(i, &button);
            return (button.fsStyle & TBSTYLE_SEP) ? -1 : i;
        }
        if (r.bottom <= y)
            return -1; // the rows above the point: nothing further on
    }
    return -1;
}

LRESULT CSizeToolBarCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (HitTestButton(point.x, point.y) < 0) {
            // Empty space or a separator: the bar's own press (its caption drag).
            CWnd* target = GetOwner() != nullptr ? GetOwner() : GetParent();
            if (target != nullptr) {
                // The point goes through screen coordinates because lParam has to be in the
                // receiver's client coordinates. Returning here keeps the press from the control.
                ClientToScreen(&point);
                target->ScreenToClient(&point);
                return target->SendMessage(WM_LBUTTONDOWN, wParam, MAKELPARAM(point.x, point.y));
            }
        }
    }
    return CToolBarCtrl::WindowProc(message, wParam, lParam);
}

// A null array forces the count to 0 and a negative count becomes 0, so the pair stays consistent
// for AnswerCustomizeButtonInfo.
CUISizeToolBar::CUISizeToolBar(DWORD dwSizeBarStyle, const UINT* pButtonIds, int nButtonCount)
    : CUISizeControlBar(dwSizeBarStyle)
    , m_pButtonIds(pButtonIds)
    , m_nButtonCount(pButtonIds != nullptr ? std::max(nButtonCount, 0) : 0)
{
}

BOOL CUISizeToolBar::LoadToolBar(UINT nIDResource)
{
    // The control exists only after WM_CREATE, so the bar's window has to be created first.
    if (m_wndToolBar.m_hWnd == nullptr)
        return FALSE;
    const LPCTSTR name = MAKEINTRESOURCE(nIDResource);
    AfxToolBarResource res;
    if (!AfxReadToolBarResource(AfxFindResourceHandle(name, RT_TOOLBAR), name, res))
        return FALSE;
    m_wndToolBar.SetBitmapSize(CSize(res.width, res.height));
    // Both sizes are set before images and buttons are added, since the control lays those out by
    // them. A 16 by 15 image gives a 23 by 22 button.
    m_wndToolBar.SetButtonSize(CSize(res.width + 7, res.height + 7));
    if (const HBITMAP bitmap = ::LoadBitmap(AfxFindResourceHandle(name, RT_BITMAP), name)) {
        BITMAP info {};
        ::GetObject(bitmap, sizeof info, &info);
        const TBADDBITMAP add { nullptr, reinterpret_cast<UINT_PTR>(bitmap) };
        // The image count is the strip's width over one image's width, for example 128 / 16 = 8,
        // and at least 1.
        m_wndToolBar.SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(std::max(info.bmWidth / std::max(res.width, 1), 1)),
            reinterpret_cast<LPARAM>(&add));
    }
    int image = 0;
    for (UINT id : res.ids) {
        TBBUTTON button {};
        button.idCommand = static_cast<int>(id);
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = id == 0 ? TBSTYLE_SEP : TBSTYLE_BUTTON;
        // Only real buttons consume an image: ids 10, 0, 11 get image 0, a separator, and image 1.
        button.iBitmap = id == 0 ? 0 : image++;
        m_wndToolBar.AddButtons(1, &button);
    }
    FitControl();
    return TRUE;
}

CSize CUISizeToolBar::CalcWrappedSize(int nWidth)
{
    if (m_wndToolBar.m_hWnd == nullptr)
        return CSize(0, 0);
    CRect client;
    m_wndToolBar.GetClientRect(&client);
    // The control is really resized here, not just measured, because it wraps its buttons to its
    // own width. FitControl gives it the bar's client size again at the next size or dock change.
    if (client.Width() != nWidth)
        m_wndToolBar.SetWindowPos(nullptr, 0, 0, nWidth, std::max(static_cast<int>(client.Height()), 1),
            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The lowest button edge is the wrapped height; without buttons it stays 0, which makes
    // CalcFixedLayout keep the stored height.
    int bottom = 0;
    for (int i = 0; i < m_wndToolBar.GetButtonCount(); ++i) {
        CRect r;
        if (m_wndToolBar.GetItemRect(i, &r))
            bottom = std::max(bottom, static_cast<int>(r.bottom));
    }
    return CSize(nWidth, bottom);
}

CSize CUISizeToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Floating or along the top or bottom, the bar is as high as its buttons wrapped into its width.
    if (m_hWnd != nullptr && m_wndToolBar.m_hWnd != nullptr && (IsFloatingBar() || bHorz)) {
        CRect window;
        GetWindowRect(&window);
        CRect client;
        GetClientRect(&client);
        // The non-client part is window minus client size. With a stored width of 200 and a frame
        // of 10 by 12, the buttons wrap into 190; if they end at 46, the stored height becomes 58.
        const CSize frame(window.Width() - client.Width(), window.Height() - client.Height());
        CSize& size = IsFloatingBar() ? m_szFloat : m_szHorz;
        const int height = CalcWrappedSize(std::max(static_cast<int>(size.cx - frame.cx), 1)).cy;
        if (height > 0)
            size.cy = height + frame.cy;
    }
    return CUISizeControlBar::CalcFixedLayout(bStretch, bHorz);
}

void CUISizeToolBar::FitControl()
{
    if (m_wndToolBar.m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    m_wndToolBar.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUISizeToolBar::OnSizeOrDockChanged(int, int, BOOL, int) { FitControl(); }

LRESULT CUISizeToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        if (CUISizeControlBar::WindowProc(message, wParam, lParam) == -1)
            return -1;
        CRect client;
        GetClientRect(&client);
        // CCS_NORESIZE and CCS_NOPARENTALIGN keep the control from sizing and placing itself,
        // which is left to FitControl; TBSTYLE_WRAPABLE allows the rows that CalcWrappedSize
        // measures.
        DWORD style = WS_CHILD | WS_VISIBLE | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN | TBSTYLE_TOOLTIPS
            | TBSTYLE_WRAPABLE;
        if (m_pButtonIds != nullptr)
            style |= CCS_ADJUSTABLE;
        if (!m_wndToolBar.Create(style, client, this, kControlId))
            return -1;
        m_wndToolBar.SetOwner(this);
        return 0;
    }
    case WM_SIZE: {
        const LRESULT result = CUISizeControlBar::WindowProc(message, wParam, lParam);
        FitControl();
        return result;
    }
    case WM_NOTIFY: {
        // Before the control bar's own tip answer: this bar's also shows the prompt.
        LRESULT result = 0;
        if (OnBarNotify(lParam, &result))
            return result;
        return CUISizeControlBar::WindowProc(message, wParam, lParam);
    }
    default:
        return CUISizeControlBar::WindowProc(message, wParam, lParam);
    }
}

BOOL CUISizeToolBar::OnBarNotify(LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr)
        return FALSE;
    LRESULT result = 0;
    switch (header->code) {
    case TTN_NEEDTEXTA: {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        const UINT id = static_cast<UINT>(header->idFrom);
        info->hinst = nullptr;
        info->lpszText = nullptr;
        CString tip;
        BOOL hasString = FALSE;
        if (TipOf(id, tip, &hasString)) {
            // szText holds 80 characters, so a tip of 100 is cut to 79 plus the terminator.
            const size_t n = std::min(static_cast<size_t>(tip.GetLength()), sizeof info->szText - 1);
            std::memcpy(info->szText, static_cast<LPCTSTR>(tip), n);
            info->szText[n] = '\0';
            info->lpszText = info->szText;
            if (CWnd* tips = m_wndToolBar.GetToolTips(); tips != nullptr && tips->m_hWnd != nullptr)
                tips->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        if (hasString)
            if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
                main->SendMessage(WM_SETMESSAGESTRING, id);
        // The notification counts as answered even when no text was found, so the base class does
        // not get to add a tip.
        break;
    }
    case TBN_GETBUTTONINFOA: {
        if (header->idFrom != kControlId)
            return FALSE;
        result = AnswerCustomizeButtonInfo(reinterpret_cast<NMTOOLBARA*>(lParam), m_pButtonIds, m_nButtonCount, 0);
        break;
    }
    case TBN_QUERYINSERT:
    case TBN_QUERYDELETE:
        // TRUE lets the user insert or delete at any position while customising.
        result = TRUE;
        break;
    case TBN_BEGINADJUST:
    case TBN_TOOLBARCHANGE:
        break;
    default:
        return FALSE;
    }
    if (pResult != nullptr)
        *pResult = result;
    return TRUE;
}
