/*
 * Builds a live docking frame for each test and turns window positions into values that a test can
 * compare or click on. SetUp creates the application, the frame, the view and two docked bars, in
 * that order, and TearDown destroys the windows before the C++ objects behind them. m_bars owns
 * the bars, while the frame is held by a plain pointer. The point helpers return screen
 * coordinates for simulated mouse input; InFrame and InParent return client coordinates.
 */
#include "tests/appcontrols/BarFrame.h"

#include "afx/DockBar.h"
#include "support/DockDump.h"
#include "support/Pump.h"
#include "win/image.h"
#include "win/sysparams.h"
#include "win/window.h"

#include <string>

namespace bartest {

using testsupport::Pump;

void BarFrameTest::SetUp()
{
    m_app = std::make_unique<CBarTestApp>();
    m_app->SetRegistryKey("Veltrane Tests");
    m_pFrame = new CFrameWnd;
    ASSERT_TRUE(m_pFrame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, kFrameWidth, kFrameHeight)));
    m_app->m_pMainWnd = m_pFrame;
    const LPCTSTR white = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_WINDOW));
    ASSERT_TRUE(m_view.Create(white, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pFrame, AFX_IDW_PANE_FIRST));
    m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    // Has to follow EnableDocking, which in MFC sets the default mini frame class and would
    // overwrite this one. EnableDocking also creates the dock bars that AddBar docks into.
    m_pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CSizingMiniDockFrameWnd);
    // These two must be added first and in this order, because Device() and Output() read
    // m_bars[0] and m_bars[1].
    AddBar(kDeviceBar, "Deivce", AFX_IDW_DOCKBAR_LEFT);
    AddBar(kOutputBar, "Output", AFX_IDW_DOCKBAR_BOTTOM, CSize(100, 120));
    m_pFrame->ShowWindow(SW_SHOW);
    Layout();
}

void BarFrameTest::TearDown()
{
    // Runs even when an assertion ended SetUp early, so the frame may be null or have no window.
    if (m_pFrame != nullptr && ::IsWindow(m_pFrame->m_hWnd))
        m_pFrame->DestroyWindow();
    Pump();
    // The bars' windows are children of the frame and go with it; their objects are released after
    // that, and the application last.
    m_bars.clear();
    m_app.reset();
}

CTestCoolBar* BarFrameTest::AddBar(UINT id, const char* title, UINT dockBarId, CSize size)
{
    auto bar = std::make_unique<CTestCoolBar>();
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP;
    // The width alone decides the form: a size of (0, 50) counts as empty too.
    const BOOL created = size.cx == 0 ? bar->Create(title, m_pFrame, id, style)
                                      : bar->Create(title, m_pFrame, size, TRUE, id, style);
    EXPECT_TRUE(created);
    const LPCTSTR white = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_WINDOW));
    EXPECT_TRUE(bar->m_child.Create(white, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), bar.get(), 1));
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(bar.get(), dockBarId);
    m_bars.push_back(std::move(bar));
    // The vector holds pointers, so the address returned stays valid when later bars make it grow.
    return m_bars.back().get();
}

void BarFrameTest::Layout()
{
    m_pFrame->RecalcLayout();
    Pump();
}

void BarFrameTest::ResizeFrame(int cx, int cy)
{
    m_pFrame->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
}

CRect BarFrameTest::InFrame(const CWnd* wnd) const
{
    CRect rect;
    wnd->GetWindowRect(&rect);
    m_pFrame->ScreenToClient(&rect);
    return rect;
}

CRect BarFrameTest::InParent(const CWnd* wnd)
{
    CRect rect;
    wnd->GetWindowRect(&rect);
    wnd->GetParent()->ScreenToClient(&rect);
    return rect;
}

POINT BarFrameTest::EdgeMiddle(CTestCoolBar* bar, UINT hitTest)
{
    const CRect edge = bar->GetEdgeRect(hitTest);
    EXPECT_FALSE(edge.IsRectEmpty()) << "edge " << hitTest << " is not draggable";
    return edge.CenterPoint();
}

POINT BarFrameTest::GripperPoint(const CCoolBar* bar)
{
    CRect window;
    bar->GetWindowRect(&window);
    const CRect button = bar->m_biHide.GetButtonRect();
    // Horizontally docked: the band at the left, below the button; otherwise the band at the top, left of it.
    if (bar->IsHorzDocked())
        return POINT { window.left + button.left + 6, window.top + button.bottom + 20 };
    // With the button 2 below the window's top, 6 more gives 8, inside the 11-pixel band that runs
    // from 5 to 16.
    return POINT { window.left + button.left - 30, window.top + button.top + 6 };
}

POINT BarFrameTest::CloseButtonPoint(const CCoolBar* bar, int dx, int dy)
{
    CRect window;
    bar->GetWindowRect(&window);
    const CRect button = bar->m_biHide.GetButtonRect();
    return POINT { window.left + button.left + dx, window.top + button.top + dy };
}

CDockBar* BarFrameTest::DockBarOf(const CControlBar* bar) { return bar->m_pDockBar; }

std::string BarFrameTest::Rows(UINT dockBarId) const
{
    return testsupport::DockRows(DYNAMIC_DOWNCAST(CDockBar, m_pFrame->GetControlBar(dockBarId)),
        [](const CControlBar* bar) { return std::to_string(bar->GetDlgCtrlID()); });
}

} // namespace bartest
