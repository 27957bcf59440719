// A frame for the docking-bar tests: an application whose main window is a plain frame with docking on every side,
// sizing mini frames for floating bars and a white view pane, and cool bars docked the way the main window docks
// its own: "Deivce" (123) on the left and "Output" (124, 100 x 120) at the bottom.
#pragma once

#include "appcontrols/CoolBar.h"

#include "afx/FrameWnd.h"
#include "afx/WinApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace bartest {

constexpr UINT kDeviceBar = 123;
constexpr UINT kOutputBar = 124;
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

class CBarTestApp : public CWinApp {
public:
    CBarTestApp()
        : CWinApp("Bar Test")
    {
    }
};

// A cool bar with a white child window, as the main window's bars hold a tab control or a list.
class CTestCoolBar : public CCoolBar {
public:
    CWnd m_child;
    using CSizingControlBar::AlignRow;
    using CSizingControlBar::GetEdgeRect;
    using CSizingControlBar::NegotiateSpace;
};

class BarFrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CFrameWnd* Frame() const { return m_pFrame; }
    CWnd* View() { return &m_view; }
    // A cool bar created as the main window creates its bars (first form when size is empty), docked at dockBarId.
    CTestCoolBar* AddBar(UINT id, const char* title, UINT dockBarId, CSize size = CSize(0, 0));
    CTestCoolBar* Device() const { return m_bars[0].get(); }
    CTestCoolBar* Output() const { return m_bars[1].get(); }
    // Lays the frame out and runs the queue and the idle pass.
    void Layout();
    void ResizeFrame(int cx, int cy);
    // A window's rectangle in the frame's client coordinates, and in its parent's.
    CRect InFrame(const CWnd* wnd) const;
    static CRect InParent(const CWnd* wnd);
    CRect ViewRect() const { return InFrame(&m_view); }
    // The screen point in the middle of a draggable edge band of a bar.
    static POINT EdgeMiddle(CTestCoolBar* bar, UINT hitTest);
    // A screen point in the gripper band, away from the close button.
    static POINT GripperPoint(const CCoolBar* bar);
    static POINT CloseButtonPoint(const CCoolBar* bar, int dx = 6, int dy = 6);
    static CDockBar* DockBarOf(const CControlBar* bar);
    // The dock bar's rows by bar id: "| 123 125 | 124 |".
    std::string Rows(UINT dockBarId) const;

    std::unique_ptr<CBarTestApp> m_app;
    CFrameWnd* m_pFrame = nullptr;
    CWnd m_view;
    std::vector<std::unique_ptr<CTestCoolBar>> m_bars;
};

} // namespace bartest
