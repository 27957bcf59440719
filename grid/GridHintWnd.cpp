#include "grid/GridHintWnd.h"

#include "afx/Dc.h"
#include "win/image.h"
#include "win/sysparams.h"

namespace {
constexpr const char* kClassName = "HintWnd";
}

int CGridHintWnd::Create(CGridWnd* pGrid, HBRUSH hBrush)
{
    m_pGrid = pGrid;
    WNDCLASS wc = {};
    if (!GetClassInfo(nullptr, kClassName, &wc)) {
        wc.style = CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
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
