/*
 * Shows a text window for rectangles registered on an owner window and its children, driven by
 * relayed mouse moves and two timers. A move finds the tool under the pointer and starts the show
 * timer; if the pointer is still on the tool when it fires, the text is fetched, measured, placed
 * on the monitor and shown, and the display timer then decides when it goes. Create has to succeed
 * before moves have any effect, because the timers belong to the window. Timers, painting and
 * clicks all work on m_pCurrentTool, which points into m_tools without owning the record.
 */
#include "uikit/menus/MenuToolTipWnd.h"

#include "afx/Dc.h"
#include "afx/AfxResources.h"
#include "afx/WinApp.h"
#include "win/commctrl.h"
#include "win/monitor.h"
#include "win/resources.h"
#include "win/sysparams.h"
#include "win/sysparamsinfo.h"
#include "win/tooltips.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kDisplayTimer = 2;
// The high byte is set, so no colour built with RGB() can equal this value and be mistaken for
// "use the tooltip colour".
constexpr COLORREF kDefaultColour = 0xFF000000;

// Compares only weight, italic, height, character set and face name; two fonts that differ in
// another field, such as width or quality, still count as the same.
bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic && a.lfHeight == b.lfHeight
        && a.lfCharSet == b.lfCharSet && std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CMenuToolTipWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_WM_SETTINGCHANGE()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_SETFONT, &CMenuToolTipWnd::OnSetFont)
    ON_MESSAGE(WM_GETFONT, &CMenuToolTipWnd::OnGetFont)
END_MESSAGE_MAP()

CMenuToolTipWnd::CMenuToolTipWnd()
{
    // The status-bar font of the system, so the tip follows setting changes.
    if (const LOGFONT* pFont = GetSystemTipFont())
        m_logFont = *pFont;
}

CMenuToolTipWnd::~CMenuToolTipWnd()
{
    m_font.DeleteObject();
    // The pointer refers to an element of m_tools, so it is cleared before the vector; messages
    // sent while the window is being destroyed then find no tool.
    m_pCurrentTool = nullptr;
    m_tools.clear();
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// Works once per window: a second call while the window exists returns FALSE and leaves the owner
// as it was. The owner needs a window already, since it becomes the owner of the popup.
BOOL CMenuToolTipWnd::Create(CWnd* pOwner)
{
    if (pOwner == nullptr || pOwner->m_hWnd == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_pOwner = pOwner;
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, AfxRegisterWndClass(CS_SAVEBITS), nullptr, WS_POPUP,
            CRect(0, 0, 10, 10), pOwner, 0))
        return FALSE;
    // Builds m_font from the stored description; until then m_font has no handle and measuring
    // would use the DC's default font.
    SetLogFont(&m_logFont, FALSE);
    return TRUE;
}

BOOL CMenuToolTipWnd::AddTool(HWND hWnd, UINT_PTR uId, const RECT& rect, LPCTSTR lpszText, int nMaxWidth,
    COLORREF crText, COLORREF crBackground)
{
    if (hWnd == nullptr || !::IsWindow(hWnd))
        return FALSE;
    // The pair of hWnd and uId is the key of a tool. Adding the same pair again replaces the old
    // record, and takes its tip down if it was the current one.
    RemoveTool(hWnd, uId);
    auto tool = std::make_unique<MenuToolTipTool>();
    tool->hWnd = hWnd;
    tool->uId = uId;
    tool->rect = rect;
    // A null text is marked by -1 here, not by an empty strText, so an empty string passed in
    // stays a stored text and simply shows no tip.
    tool->lTextSource = lpszText == nullptr ? -1 : 0;
    tool->strText = lpszText != nullptr ? lpszText : "";
    // A negative width becomes 0, which CalcTipSize takes as "fit the widest line".
    tool->nMaxWidth = std::max(nMaxWidth, 0);
    tool->crText = crText;
    tool->crBackground = crBackground;
    m_tools.push_back(std::move(tool));
    return TRUE;
}

BOOL CMenuToolTipWnd::RemoveTool(HWND hWnd, UINT_PTR uId)
{
    for (auto it = m_tools.begin(); it != m_tools.end(); ++it) {
        if ((*it)->hWnd != hWnd || (*it)->uId != uId)
            continue;
        // HideTip also sets m_pCurrentTool to null, which has to happen before the erase frees the
        // record it points to.
        if (m_pCurrentTool == it->get())
            HideTip();
        m_tools.erase(it);
        return TRUE;
    }
    return FALSE;
}

void CMenuToolTipWnd::RelayEvent(const MSG* pMsg)
{
    if (pMsg == nullptr || m_hWnd == nullptr || m_pOwner == nullptr || pMsg->message != WM_MOUSEMOVE)
        return;
    if (IsWindowVisible())
        return; // the display clock decides while a tip is up
    CPoint point = pMsg->pt;
    m_pOwner->ScreenToClient(&point);
    MenuToolTipTool* pTool = ToolFromPoint(point);
    // Moves inside the same tool leave the timer alone, so the delay runs from the first move onto
    // the tool: with a period of 500 the tip is due half a second after entry, even if the mouse
    // keeps moving.
    if (pTool == m_pCurrentTool && !m_bHidden)
        return;
    KillTimer(kShowTimer);
    // Moving off all tools stores null here with the timer already stopped, so a pending tip is
    // cancelled.
    m_pCurrentTool = pTool;
    if (pTool != nullptr) {
        m_bHidden = FALSE;
        SetTimer(kShowTimer, m_nTimerPeriod, nullptr);
    }
}

// ---- finding tools ----

BOOL CMenuToolTipWnd::HitTest(HWND hWnd, CPoint point, MenuToolInfo* pInfo)
{
    // A tool of a child window sends the search on into that window; each window is searched once.
    for (size_t depth = 0; depth <= m_tools.size() && hWnd != nullptr; ++depth) {
        HWND hChild = nullptr;
        for (const auto& tool : m_tools) {
            if (!CRect(tool->rect).PtInRect(point))
                continue;
            // A tool of the searched window itself wins at once, even when a child's tool stands
            // earlier in the list; among several matching tools of that window the one added first
            // wins.
            if (tool->hWnd == hWnd) {
                if (pInfo != nullptr) {
                    *pInfo = MenuToolInfo {};
                    pInfo->uFlags = tool->uFlags;
                    pInfo->hWnd = tool->hWnd;
                    pInfo->uId = tool->uId;
                    pInfo->rect = tool->rect;
                    pInfo->hInstance = AfxGetResourceHandle();
                    // Either the -1 mark or a pointer into the tool's own string, which is good
                    // only as long as the tool exists and its text is unchanged.
                    pInfo->lpszText = tool->lTextSource == -1 ? reinterpret_cast<LPCTSTR>(-1)
                                                              : static_cast<LPCTSTR>(tool->strText);
                    pInfo->lParam = tool->lParam;
                    pInfo->nMaxWidth = tool->nMaxWidth;
                    pInfo->crText = tool->crText;
                    pInfo->crBackground = tool->crBackground;
                }
                return TRUE;
            }
            if (hChild == nullptr && ::IsChild(hWnd, tool->hWnd))
                hChild = tool->hWnd;
        }
        hWnd = hChild;
    }
    return FALSE;
}

// Takes a point in the owner's client coordinates. The result is null over windows that are
// neither the owner nor its children, and that includes the tip itself, which is an owned popup
// and not a child.
MenuToolTipTool* CMenuToolTipWnd::ToolFromPoint(CPoint point)
{
    if (m_pOwner == nullptr || m_pOwner->m_hWnd == nullptr)
        return nullptr;
    const HWND hOwner = m_pOwner->m_hWnd;
    CPoint screen = point;
    m_pOwner->ClientToScreen(&screen);
    HWND hWnd = ::WindowFromPoint(screen);
    if (hWnd == hOwner) {
        // WindowFromPoint passes over disabled windows and reports the owner instead. This second
        // lookup with CWP_ALL finds a disabled child too, so its tools still get tips; with no
        // child at the point it returns the owner.
        const HWND hChild = ::ChildWindowFromPointEx(hOwner, point, CWP_ALL);
        if (hChild != nullptr)
            hWnd = hChild;
    }
    if (hWnd == nullptr || (hWnd != hOwner && !::IsChild(hOwner, hWnd)))
        return nullptr;
    CPoint local = screen;
    ::ScreenToClient(hWnd, &local);
    MenuToolInfo info;
    if (!HitTest(hWnd, local, &info))
        return nullptr;
    // HitTest hands out a copy of the data, so the record itself is looked up by its key, which
    // AddTool keeps unique.
    for (const auto& tool : m_tools)
        if (tool->hWnd == info.hWnd && tool->uId == info.uId)
            return tool.get();
    return nullptr;
}

BOOL CMenuToolTipWnd::IsCursorOverTool(MenuToolTipTool* pTool)
{
    if (pTool == nullptr || m_pOwner == nullptr)
        return FALSE;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    m_pOwner->ScreenToClient(&cursor);
    return ToolFromPoint(cursor) == pTool;
}

// ---- texts ----

CString CMenuToolTipWnd::GetTextField(const CString& strText, int nIndex, TCHAR chSeparator)
{
    // With "Cut\rMoves the text" and '\r', field 0 ends at index 3 and gives "Cut"; field 1 starts
    // at 4, finds no further separator and gives "Moves the text"; field 2 gives an empty string.
    int start = 0;
    for (int field = 0; field < nIndex; ++field) {
        const int next = strText.Find(chSeparator, start);
        if (next < 0)
            return CString();
        start = next + 1;
    }
    const int end = strText.Find(chSeparator, start);
    return end < 0 ? strText.Mid(start) : strText.Mid(start, end - start);
}

CString CMenuToolTipWnd::GetToolText(MenuToolTipTool* pTool)
{
    if (pTool == nullptr)
        return CString();
    CString text;
    if (pTool->lTextSource == -1) {
        // The structure starts zeroed, so an owner that does not answer leaves szText empty; the
        // result is an empty text and ShowTip shows nothing.
        NMTTDISPINFOA info {};
        info.hdr.hwndFrom = m_hWnd;
        info.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(pTool->hWnd));
        info.hdr.code = TTN_NEEDTEXTA;
        if (m_pOwner != nullptr && m_pOwner->m_hWnd != nullptr)
            m_pOwner->SendMessage(WM_NOTIFY, pTool->uId, reinterpret_cast<LPARAM>(&info));
        // Every answer is read only as far as its buffer goes.
        if (info.hinst != nullptr) {
            // With hinst set, lpszText carries the number of a string resource and not an address,
            // so it must not be read as text.
            char buffer[512] = "";
            if (::LoadString(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), buffer,
                    sizeof buffer) > 0)
                text = CString(buffer, static_cast<int>(strnlen(buffer, sizeof buffer - 1)));
        } else if (info.lpszText != nullptr && info.lpszText != info.szText) {
            text = CString(info.lpszText, static_cast<int>(strnlen(info.lpszText, 511)));
        } else {
            text = CString(info.szText, static_cast<int>(strnlen(info.szText, sizeof info.szText - 1)));
        }
    } else {
        text = pTool->strText;
    }
    if (text.Find('\r') >= 0) {
        m_bHasExtendedText = TRUE;
        // "Short\rLong" becomes "Short  " in short mode and "  Long" in extended mode. The two
        // blanks keep room for the triangle that OnPaint draws on that side.
        text = m_bExtendedMode ? "  " + GetTextField(text, 1, '\r') : GetTextField(text, 0, '\r') + "  ";
    } else {
        m_bHasExtendedText = FALSE;
    }
    return text;
}

// ---- showing ----

CRect CMenuToolTipWnd::CalcTipSize(const CString& strText, MenuToolTipTool*, int nMaxWidth)
{
    const HDC hScreen = ::GetDC(nullptr);
    CDC* pDC = CDC::FromHandle(hScreen);
    // Measuring needs the font OnPaint draws with, or the window would not fit its text.
    CFont* pOld = m_font.GetSafeHandle() != nullptr ? pDC->SelectObject(&m_font) : nullptr;
    const bool autoWidth = nMaxWidth == 0;
    if (autoWidth) {
        // As wide as the widest line with room for the marker's two blanks.
        for (int start = 0;;) {
            const int end = strText.Find('\n', start);
            const CString line = end < 0 ? strText.Mid(start) : strText.Mid(start, end - start);
            nMaxWidth = std::max<int>(nMaxWidth, pDC->GetTextExtent(line + "  ").cx);
            if (end < 0)
                break;
            start = end + 1;
        }
    }
    CRect text(0, 0, nMaxWidth, 0);
    // DT_CALCRECT draws nothing: it sets the rectangle's height to that of the wrapped lines and
    // may change its width.
    pDC->DrawText(strText, &text, m_nFormat | DT_CALCRECT);
    if (autoWidth)
        text.right = std::max<int>(text.right, nMaxWidth); // the blanks that word breaking drops keep the marker's room
    if (pOld != nullptr)
        pDC->SelectObject(pOld);
    ::ReleaseDC(nullptr, hScreen);
    // A text of 100 by 13 with margins 2, 2, 3, 3 gives a window of 105 by 18. The popup has no
    // border, so OnPaint gets the measured text area back by taking the margins off the client
    // area.
    return CRect(0, 0, text.Width() + m_rcMargins.left + m_rcMargins.right,
        text.Height() + m_rcMargins.top + m_rcMargins.bottom);
}

CRect CMenuToolTipWnd::AdjustTipPosition(CPoint point, MenuToolTipTool* pTool, const CRect& rcSize)
{
    CRect tip = rcSize;
    tip.OffsetRect(point.x - tip.left, point.y - tip.top);
    MONITORINFO info {};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfo(::MonitorFromRect(&tip, MONITOR_DEFAULTTONEAREST), &info))
        return tip;
    const CRect monitor(info.rcMonitor);
    // On a monitor from 0 to 1920, a tip 105 wide at 1900 ends at 2005 and moves left by 85 to
    // 1815. The left edge is checked afterwards, so a tip wider than the monitor keeps the start
    // of its lines visible.
    if (tip.right > monitor.right)
        tip.OffsetRect(monitor.right - tip.right, 0);
    if (tip.left < monitor.left)
        tip.OffsetRect(monitor.left - tip.left, 0);
    if (tip.bottom > monitor.bottom && pTool != nullptr && ::IsWindow(pTool->hWnd)) {
        CRect window;
        ::GetWindowRect(pTool->hWnd, &window);
        // Puts the tip's bottom on the top edge of the tool's window, above it, instead of pushing
        // it up just far enough to fit, which could lay it over the pointer.
        tip.OffsetRect(0, window.top - tip.bottom);
    }
    return tip;
}

void CMenuToolTipWnd::ShowTip(CPoint point, BOOL bExtended)
{
    if (!m_bEnabled || m_pCurrentTool == nullptr || m_hWnd == nullptr)
        return;
    // Set before the text is fetched, because GetToolText picks the short or extended part by this
    // mode.
    m_bExtendedMode = bExtended;
    const CString text = GetToolText(m_pCurrentTool);
    if (text.IsEmpty())
        return;
    m_strShown = text;
    const CRect size = CalcTipSize(text, m_pCurrentTool, m_pCurrentTool->nMaxWidth);
    const CRect at = AdjustTipPosition(point, m_pCurrentTool, size);
    m_bHidden = FALSE;
    ShowWindow(SW_HIDE);
    // SWP_NOACTIVATE leaves the active window as it is while the tip appears, and SWP_NOZORDER
    // makes the null insert-after handle ignored, so the tip stays topmost.
    SetWindowPos(nullptr, at.left, at.top, at.Width(), at.Height(),
        SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    Invalidate();
}

// Leaves the timers running; the next tick finds no current tool and stops its own timer in
// OnTimer.
void CMenuToolTipWnd::HideTip()
{
    if (m_hWnd != nullptr)
        ShowWindow(SW_HIDE);
    m_bHidden = TRUE;
    m_pCurrentTool = nullptr;
}

void CMenuToolTipWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kShowTimer && nIDEvent != kDisplayTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    if (m_pCurrentTool == nullptr || m_bHidden) {
        KillTimer(nIDEvent);
        HideTip();
        return;
    }
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (nIDEvent == kShowTimer) {
        KillTimer(kShowTimer);
        // The pointer may have left without a relayed move, so its real position is checked again.
        // Clearing the tool lets the next move onto it start a new delay.
        if (!IsCursorOverTool(m_pCurrentTool)) {
            m_pCurrentTool = nullptr;
            return;
        }
        ShowTip(cursor + m_ptOffset, FALSE);
        m_nElapsed = 0;
        SetTimer(kDisplayTimer, m_nTimerPeriod, nullptr);
        return;
    }
    // Time is counted in whole ticks. With a period of 500 and a display time of 5000, the tenth
    // tick reaches 5000, fails the "less than" test and ends the tip.
    m_nElapsed += m_nTimerPeriod;
    CPoint client = cursor;
    if (m_pOwner != nullptr)
        m_pOwner->ScreenToClient(&client);
    MenuToolTipTool* pUnder = ToolFromPoint(client);
    CRect window;
    GetWindowRect(&window);
    const bool overTip = IsWindowVisible() && window.PtInRect(cursor);
    // Over the tip itself ToolFromPoint gives null, and the tip then stays up without a time limit
    // so that it can be read and clicked. Another tool under the pointer ends it at once.
    const bool stay = (pUnder == nullptr || pUnder == m_pCurrentTool)
        && ((IsCursorOverTool(m_pCurrentTool) && m_nElapsed < m_nDisplayTime) || overTip);
    if (!stay) {
        KillTimer(kDisplayTimer);
        HideTip();
    }
}

// ---- painting and input ----

void CMenuToolTipWnd::OnPaint()
{
    CPaintDC dc(this);
    if (m_pCurrentTool == nullptr || m_strShown.IsEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    // The system colours are read at each paint, so a tool with default colours follows a change
    // of colour scheme.
    const COLORREF back = m_pCurrentTool->crBackground == kDefaultColour ? ::GetSysColor(COLOR_INFOBK)
                                                                           : m_pCurrentTool->crBackground;
    const COLORREF fore = m_pCurrentTool->crText == kDefaultColour ? ::GetSysColor(COLOR_INFOTEXT)
                                                                     : m_pCurrentTool->crText;
    dc.FillSolidRect(&client, back);
    CGdiObject* pOldPen = dc.SelectStockObject(BLACK_PEN);
    // With an empty brush Rectangle draws only the frame and leaves the background just filled.
    CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&client);
    dc.SetTextColor(fore);
    dc.SetBkMode(TRANSPARENT);
    CFont* pOldFont = m_font.GetSafeHandle() != nullptr ? dc.SelectObject(&m_font) : nullptr;
    CRect text(client.left + m_rcMargins.left, client.top + m_rcMargins.top, client.right - m_rcMargins.right,
        client.bottom - m_rcMargins.bottom);
    dc.DrawText(m_strShown, &text, m_nFormat);
    if (m_bHasExtendedText) {
        TEXTMETRIC tm {};
        dc.GetTextMetrics(&tm);
        const int d = std::max<int>(tm.tmDescent, tm.tmExternalLeading + tm.tmInternalLeading);
        const int w = tm.tmAveCharWidth;
        CSize blanks = dc.GetTextExtent("  ");
        // An even height puts the triangle's tip exactly halfway between its other two corners.
        blanks.cy &= ~1;
        const int t = text.top;
        const int edge = m_bExtendedMode ? text.left : text.right;
        const int x = m_bExtendedMode ? text.left + blanks.cx - w / 2 : text.right + w / 2 - blanks.cx;
        // With blanks 6 wide and 12 high, w = 6 and d = 3, short mode gives x = right - 3 and the
        // tip at right, so it points right; the corners lie at t + 3, t + 6 and t + 9. Extended
        // mode gives x = left + 3 and the tip at left.
        const POINT corners[3] = { { x, t + d }, { edge, t + blanks.cy / 2 }, { x, t + blanks.cy - d } };
        dc.SelectStockObject(BLACK_BRUSH);
        dc.Polygon(corners, 3);
    }
    if (pOldFont != nullptr)
        dc.SelectObject(pOldFont);
    // pOldBrush was saved before the empty brush went in, so this one call also undoes the black
    // brush of the triangle.
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

void CMenuToolTipWnd::OnLButtonDown(UINT, CPoint)
{
    if (m_pCurrentTool != nullptr && IsWindowVisible()) {
        if (m_bHasExtendedText) {
            CRect window;
            GetWindowRect(&window);
            // Passing the window's own corner keeps the tip in place while its text changes,
            // unless the new size has to be moved to fit the monitor. The display time is not
            // restarted.
            ShowTip(window.TopLeft(), !m_bExtendedMode);
        }
        if (m_hWndPrevFocus != nullptr && ::IsWindow(m_hWndPrevFocus))
            ::SetFocus(m_hWndPrevFocus);
    }
}

void CMenuToolTipWnd::OnSetFocus(CWnd* pOldWnd)
{
    Default();
    // Remembered so that a click on the tip can hand the focus back to the window that had it.
    m_hWndPrevFocus = pOldWnd != nullptr ? pOldWnd->m_hWnd : nullptr;
}

// The click does not activate the tip but is still delivered, which OnLButtonDown relies on.
int CMenuToolTipWnd::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

void CMenuToolTipWnd::OnDestroy()
{
    KillTimer(kShowTimer);
    KillTimer(kDisplayTimer);
    CWnd::OnDestroy();
}

void CMenuToolTipWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CWnd::OnSettingChange(uFlags, lpszSection);
    // A font that differs from the system's is kept; SetLogFont works out this flag anew each
    // time.
    if (m_bSystemFont)
        if (const LOGFONT* pFont = GetSystemTipFont())
            SetLogFont(pFont, TRUE);
}

// Copies the font's description and builds an own font from it, so the caller's handle is not
// kept. A null handle, or one that is not a font, brings back the system font.
LRESULT CMenuToolTipWnd::OnSetFont(WPARAM wParam, LPARAM)
{
    Default();
    LOGFONT lf {};
    const auto hFont = reinterpret_cast<HFONT>(wParam);
    if (hFont != nullptr && ::GetObject(hFont, sizeof lf, &lf) == sizeof lf)
        SetLogFont(&lf, TRUE);
    else if (const LOGFONT* pFont = GetSystemTipFont())
        SetLogFont(pFont, TRUE);
    return 0;
}

// Returns the tip's own font, not the handle given to WM_SETFONT; it is deleted at the next
// SetLogFont.
LRESULT CMenuToolTipWnd::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font.GetSafeHandle()); }

BOOL CMenuToolTipWnd::SetLogFont(const LOGFONT* pLogFont, BOOL bRedraw)
{
    if (pLogFont == nullptr)
        return FALSE;
    // Copied first, because pLogFont may point to the static buffer that the next call fills
    // again.
    m_logFont = *pLogFont;
    const LOGFONT* pSystem = GetSystemTipFont();
    m_bSystemFont = pSystem != nullptr && SameFont(m_logFont, *pSystem);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_logFont);
    if (bRedraw && m_hWnd != nullptr)
        Invalidate();
    return TRUE;
}

// Returns one static buffer shared by all callers and rewritten by each successful call, so
// callers copy what they want to keep. Null means the system query failed.
const LOGFONT* CMenuToolTipWnd::GetSystemTipFont()
{
    static LOGFONT font {};
    NONCLIENTMETRICS metrics {};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return nullptr;
    font = metrics.lfStatusFont;
    return &font;
}
