/*
 * Shows a line of text in a topmost popup beside a point of the grid. Create has to succeed first,
 * since it stores the grid and measures the line height. ShowAt sizes the window from the current
 * text and font, so both are set before it; OnPaint then draws them in the stored colours.
 */
#include "grid/GridHintWnd.h"

#include "afx/Dc.h"
#include "win/image.h"
#include "win/sysparams.h"

#include "grid/GridWnd.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CGridHintWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr const char* kClassName = "HintWnd";
}

int CGridHintWnd::Create(CGridWnd* pGrid, HBRUSH hBrush)
{
    m_pGrid = pGrid;
    WNDCLASS wc = {};
    // A class that is already registered is reused with its own background; hBrush counts only
    // when this call registers it.
    if (!GetClassInfo(nullptr, kClassName, &wc)) {
        wc.style = CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // Windows expects a system colour given as a class brush to be its index plus 1.
        wc.hbrBackground = hBrush ? hBrush : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_INFOBK + 1));
        wc.lpszClassName = kClassName;
        if (!AfxRegisterClass(&wc))
            return 0;
    }
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr))
        return 0;
    m_strText.Empty();
    m_crText = 0;
    m_crBack = RGB(255, 255, 224);
    m_wAlignment = 1;
    m_wFlags = 1;
    m_pFont = nullptr;
    CClientDC dc(this);
    SIZE size = {};
    ::GetTextExtentPoint32(dc.GetSafeHdc(), "X", 1, &size);
    m_nLineHeight = size.cy;
    return 1;
}

void CGridHintWnd::SetText(LPCTSTR pszText, BOOL redraw)
{
    m_strText = pszText ? pszText : "";
    if (redraw && m_hWnd)
        Invalidate();
}

void CGridHintWnd::ShowIfHidden()
{
    if (m_hWnd && !IsWindowVisible())
        ShowWindow(SW_SHOWNA);
}

void CGridHintWnd::ShowAt(int x, int y, int minWidth)
{
    if (!m_hWnd || !m_pGrid || !m_pGrid->m_hWnd)
        return;
    CClientDC dc(this);
    CFont* oldFont = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    const CSize text = dc.GetTextExtent(m_strText, m_strText.GetLength());
    if (oldFont)
        dc.SelectObject(oldFont);
    const int w = std::max(minWidth, static_cast<int>(text.cx) + 4);
    const int h = m_nLineHeight;
    int left = x, top = y;
    // For x = 100 and a width of 60, bit 4 centres the hint at left 70, bit 2 puts its right edge
    // on x at left 40, and neither leaves left at 100. Bit 4 wins over 2, as 0x20 does over 0x10
    // vertically.
    if (m_wAlignment & 4)
        left = x - w / 2;
    else if (m_wAlignment & 2)
        left = x - w;
    if (m_wAlignment & 0x20)
        top = y - h / 2;
    else if (m_wAlignment & 0x10)
        top = y - h;
    RECT client = {};
    m_pGrid->GetClientRect(&client);
    if (left + w > client.right)
        left = client.right - w;
    if (top + h > client.bottom)
        top = client.bottom - h;
    // Comes after the right and bottom limits, so a hint wider than the grid starts at 0 and keeps
    // the beginning of its window inside.
    left = std::max(left, 0);
    top = std::max(top, 0);
    POINT origin = {left, top};
    m_pGrid->ClientToScreen(&origin);
    // Hidden before the move, so the hint does not jump visibly and ShowIfHidden has something to
    // show.
    ShowWindow(SW_HIDE);
    SetWindowPos(nullptr, origin.x, origin.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowIfHidden();
    UpdateWindow();
}

void CGridHintWnd::OnPaint()
{
    CPaintDC dc(this);
    CFont* oldFont = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    dc.SetTextColor(m_crText);
    dc.SetBkColor(m_crBack);
    dc.SetBkMode(OPAQUE);
    RECT client = {};
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_crBack);
    dc.DrawText(m_strText, m_strText.GetLength(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old font goes back before the device context is released, so m_pFont does not stay
    // selected in it.
    if (oldFont)
        dc.SelectObject(oldFont);
}
