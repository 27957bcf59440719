// A view of two pages for the printing and preview tests: OnPrepareDC maps one logical unit to 1/96 inch on every
// DC (as the canvas does), and page n holds a black block an inch wide and half an inch high, n inches from the
// left and an inch down. The view logs its printing calls.
#pragma once

#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/PrintInfo.h"
#include "afx/View.h"
#include "afx/WinApp.h"
#include "support/Pump.h"

#include <string>
#include <vector>

namespace printtest {

class CPagesView : public CView {
    DECLARE_DYNCREATE(CPagesView)
public:
    std::vector<std::string> m_log;

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        pInfo->SetMaxPage(2);
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { m_log.push_back("begin"); }
    void OnEndPrinting(CDC*, CPrintInfo*) override { m_log.push_back("end"); }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        CView::OnPrepareDC(pDC, pInfo);
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(800, 560);
        pDC->SetViewportExt(800 * pDC->GetDeviceCaps(LOGPIXELSX) / 96, 560 * pDC->GetDeviceCaps(LOGPIXELSY) / 96);
        if (pInfo && !pInfo->m_bPreview)
            m_log.push_back("prepare " + std::to_string(pInfo->m_nCurPage));
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        const CRect& r = pInfo->m_rectDraw;
        if (!pInfo->m_bPreview)
            m_log.push_back("print " + std::to_string(pInfo->m_nCurPage) + " (" + std::to_string(r.left) + ","
                + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," + std::to_string(r.bottom) + ")");
        const int left = 96 * static_cast<int>(pInfo->m_nCurPage);
        pDC->FillSolidRect(CRect(left, 96, left + 96, 144), RGB(0, 0, 0));
    }
    void OnDraw(CDC*) override { }
    DECLARE_MESSAGE_MAP()
};

// The application, a frame with a menu, a visible bar and a hidden one, and the view.
struct PrintFrame {
    CWinApp app { "Pages" };
    CFrameWnd* frame = new CFrameWnd;
    CPagesView* view = nullptr;
    HWND shownBar = nullptr;
    HWND hiddenBar = nullptr;
    HMENU menu = nullptr;

    PrintFrame();
    ~PrintFrame();
};

} // namespace printtest
