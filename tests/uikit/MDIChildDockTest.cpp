// Bars floating inside the MDI client as windows, and MDI children docked into bars: the float window's placement,
// "Float as MDI Window" and its close box; "Dock window", the view moving between child, wrapper and bar, the
// maximised child giving way, and the floating view bar's close that asks the document.
#include "MdiDockHost.h"
#include "afx/CmdUI.h"
#include "afx/DockContext.h"
#include "afx/Menu.h"
#include "support/Pump.h"
#include "uikit/docking/UIMDIChildWndSizeDock.h"
#include "uikit/docking/UIMDIFloatWnd.h"
#include "uikit/docking/UISizableMiniDockFrameWnd.h"
#include "uikit/docking/UISizeViewBar.h"
#include "resources/resource.h"
#include "win/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mdidock::CCloseDoc;
using mdidock::MdiFixture;
using testsupport::Pump;

namespace {

// The float windows in the MDI client.
std::vector<CUIMDIFloatWnd*> FloatWindows(CUIMDIFrameWndSizeDock* frame)
{
    std::vector<CUIMDIFloatWnd*> found;
    for (HWND h = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (auto* p = dynamic_cast<CUIMDIFloatWnd*>(CWnd::FromHandlePermanent(h)))
            found.push_back(p);
    return found;
}

CFrameWnd* FrameOf(CWnd* pWnd)
{
    for (HWND up = ::GetParent(pWnd->m_hWnd); up != nullptr; up = ::GetParent(up))
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(up)))
            return pFrame;
    return nullptr;
}

// The state of the item with id in a menu: -1 missing, 0 unchecked, 1 checked; its text through pText.
int ItemState(HMENU hMenu, UINT id, std::string* pText = nullptr)
{
    const UINT state = ::GetMenuState(hMenu, id, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1))
        return -1;
    if (pText) {
        char text[64] = {};
        ::GetMenuString(hMenu, id, text, sizeof text, MF_BYCOMMAND);
        *pText = text;
    }
    return (state & MF_CHECKED) ? 1 : 0;
}

// "Float as MDI Window" in the bar's context menu: -1 missing, else enabled (1) or grey (0), checked adds 2.
int FloatItem(CUISizeControlBar* bar)
{
    CMenu menu;
    menu.CreatePopupMenu();
    bar->SendMessage(WM_SIZEBAR_FILLCONTEXTMENU, 0, reinterpret_cast<LPARAM>(menu.GetSafeHmenu()));
    const UINT state = ::GetMenuState(menu.GetSafeHmenu(), IDS_FLOAT_AS_MDI_WINDOW, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1))
        return -1;
    return ((state & MF_GRAYED) ? 0 : 1) + ((state & MF_CHECKED) ? 2 : 0);
}

TEST(MDIFloatWnd, FloatsInsideTheClientMovesAnExistingWindowTogglesAndClosesByTheBarsStyle)
{
    MdiFixture f;
    f.NewDocument();
    CUISizeControlBar* bar = f.Add(SBS_MDIFLOAT | SBS_CONTEXTMENU, 0xE901);
    EXPECT_EQ(FloatItem(bar), 1); // offered, unchecked

    // Near the client's bottom-right corner the whole window stays inside the client.
    CRect client;
    ::GetClientRect(f.frame->m_hWndMDIClient, &client);
    ::ClientToScreen(f.frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&client.left));
    ::ClientToScreen(f.frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&client.right));
    f.frame->FloatBarInMDIChild(bar, client.right - 5, client.bottom - 5, CBRS_ALIGN_TOP, TRUE);
    Pump();
    ASSERT_EQ(FloatWindows(f.frame).size(), 1u);
    CUIMDIFloatWnd* pFloat = FloatWindows(f.frame)[0];
    EXPECT_EQ(FrameOf(bar), pFloat);
    EXPECT_TRUE(bar->IsInMDIFloatWnd());
    CRect window;
    pFloat->GetWindowRect(&window);
    EXPECT_TRUE(client.PtInRect(window.TopLeft()));
    EXPECT_LE(window.right, client.right);
    EXPECT_LE(window.bottom, client.bottom);
    EXPECT_EQ(f.frame->GetActiveView(), nullptr); // no view of the float window stands in
    EXPECT_EQ(FloatItem(bar), 3); // checked while in the float window

    // Floating it again only moves the window it is alone in.
    f.frame->FloatBarInMDIChild(bar, client.left + 10, client.top + 10, CBRS_ALIGN_TOP, TRUE);
    ASSERT_EQ(FloatWindows(f.frame).size(), 1u);
    EXPECT_EQ(FloatWindows(f.frame)[0], pFloat);
    pFloat->GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(client.left + 10, client.top + 10));

    // The command goes back to an ordinary floating frame, and in again.
    bar->SendMessage(WM_COMMAND, IDS_FLOAT_AS_MDI_WINDOW);
    Pump();
    EXPECT_NE(dynamic_cast<CUISizableMiniDockFrameWnd*>(FrameOf(bar)), nullptr);
    EXPECT_TRUE(FloatWindows(f.frame).empty());
    bar->SendMessage(WM_COMMAND, IDS_FLOAT_AS_MDI_WINDOW);
    Pump();
    ASSERT_EQ(FloatWindows(f.frame).size(), 1u);
    EXPECT_EQ(FrameOf(bar), FloatWindows(f.frame)[0]);
    // A drag or a double click leaves it where it is.
    bar->m_pDockContext->ToggleDocking();
    EXPECT_TRUE(bar->IsInMDIFloatWnd());

    // The close box: hides a bar kept on close, deletes one deleted on close.
    struct Case {
        DWORD style;
        bool deleted;
    };
    for (const Case& c : { Case { 0, false }, Case { SBS_DELETEONCLOSE, true } }) {
        SCOPED_TRACE(c.style);
        CUISizeControlBar* floated = c.style ? f.Add(c.style | SBS_MDIFLOAT, 0xE902) : bar;
        if (c.style)
            f.frame->FloatBarInMDIChild(floated, client.left + 40, client.top + 40, CBRS_ALIGN_TOP, TRUE);
        auto* pWnd = dynamic_cast<CUIMDIFloatWnd*>(FrameOf(floated));
        ASSERT_NE(pWnd, nullptr);
        const HWND hBar = floated->m_hWnd;
        const HWND hWnd = pWnd->m_hWnd;
        pWnd->SendMessage(WM_CLOSE);
        Pump();
        EXPECT_EQ(::IsWindow(hBar) == FALSE, c.deleted);
        if (!c.deleted) {
            EXPECT_FALSE(::IsWindowVisible(hBar));
            EXPECT_FALSE(::IsWindowVisible(hWnd));
        } else {
            EXPECT_FALSE(::IsWindow(hWnd));
        }
    }
}

TEST(MDIChildDock, DockWindowMovesTheViewIntoTheBarAndBackWithTheItemCheckedWhileDocked)
{
    MdiFixture f(true, RUNTIME_CLASS(CUIMDIChildWndSizeDock));
    f.NewDocument();
    f.NewDocument();
    auto* child = dynamic_cast<CUIMDIChildWndSizeDock*>(f.frame->GetActiveChild());
    ASSERT_NE(child, nullptr);
    CView* view = child->GetActiveView();
    ASSERT_NE(view, nullptr);
    const UINT dockId = DockMDIChildCommandId();
    const HMENU sysMenu = ::GetSystemMenu(child->m_hWnd, FALSE);
    std::string text;
    EXPECT_EQ(ItemState(sysMenu, dockId, &text), 0);
    EXPECT_EQ(text, "Dock window");

    // Docked through the system menu: the view lies in the wrapper inside the bar, the child is hidden.
    child->SendMessage(WM_SYSCOMMAND, dockId);
    Pump();
    CUISizeViewBar& bar = child->GetViewBar();
    ASSERT_TRUE(child->IsDocked());
    ASSERT_NE(bar.m_hWnd, nullptr);
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_FALSE(child->IsWindowVisible());
    EXPECT_EQ(::GetParent(view->m_hWnd), bar.GetWrapper().m_hWnd);
    EXPECT_EQ(::GetParent(bar.GetWrapper().m_hWnd), bar.m_hWnd);
    EXPECT_EQ(mdidock::TextOf(&bar), mdidock::TextOf(child));
    EXPECT_EQ(ItemState(sysMenu, dockId), 1);
    CMenu context;
    context.CreatePopupMenu();
    bar.SendMessage(WM_SIZEBAR_FILLCONTEXTMENU, 0, reinterpret_cast<LPARAM>(context.GetSafeHmenu()));
    EXPECT_EQ(ItemState(context.GetSafeHmenu(), dockId), 1);
    EXPECT_EQ(f.frame->GetActiveChild(), child); // the docked child stays the active one
    EXPECT_EQ(f.frame->GetActiveView(), view);
    EXPECT_EQ(mdidock::TextOf(f.frame), "MDI - " + mdidock::TextOf(child));

    // Floating, the view sits directly in the bar.
    CRect r;
    bar.GetWindowRect(&r);
    f.frame->FloatControlBar(&bar, CPoint(r.left + 300, r.top + 200));
    Pump();
    EXPECT_EQ(::GetParent(view->m_hWnd), bar.m_hWnd);
    EXPECT_EQ(mdidock::TextOf(FrameOf(&bar)), mdidock::TextOf(child)); // the floating frame shows the title
    f.frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
    Pump();
    EXPECT_EQ(::GetParent(view->m_hWnd), bar.GetWrapper().m_hWnd);

    // Undocked through the command: the view is the child's again.
    child->SendMessage(WM_COMMAND, dockId);
    Pump();
    EXPECT_FALSE(child->IsDocked());
    EXPECT_EQ(::GetParent(view->m_hWnd), child->m_hWnd);
    EXPECT_TRUE(child->IsWindowVisible());
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_EQ(ItemState(sysMenu, dockId), 0);
    CMenu again;
    again.CreatePopupMenu();
    child->AppendDockMenuItem(again.GetSafeHmenu());
    EXPECT_EQ(ItemState(again.GetSafeHmenu(), dockId), 0);
    // The child's own command: its menus' update leaves it enabled.
    CCmdUI::UpdateMenu(again.GetSafeHmenu(), child, TRUE);
    EXPECT_FALSE(::GetMenuState(again.GetSafeHmenu(), dockId, MF_BYCOMMAND) & MF_GRAYED);

    // Docking the maximised active child: the next child takes over maximised, the docked one is restored.
    CMDIChildWnd* other = nullptr;
    for (HWND h = ::GetWindow(f.frame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (h != child->m_hWnd)
            other = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(other, nullptr);
    f.frame->MDIMaximize(child);
    Pump();
    ASSERT_TRUE(child->IsZoomed());
    EXPECT_TRUE(child->SetDocked(TRUE));
    Pump();
    EXPECT_FALSE(child->IsZoomed());
    BOOL maximized = FALSE;
    EXPECT_EQ(f.frame->MDIGetActive(&maximized), other);
    EXPECT_TRUE(maximized);

    // Destroying the child takes its bar.
    const HWND hBar = bar.m_hWnd;
    child->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_NE(f.frame->GetActiveChild(), child);
}

TEST(MDIChildDock, ClosingTheFloatingViewBarAsksTheDocumentAndClosesTheChild)
{
    MdiFixture f(true, RUNTIME_CLASS(CUIMDIChildWndSizeDock));
    CDocument* doc = f.NewDocument();
    auto* child = dynamic_cast<CUIMDIChildWndSizeDock*>(f.frame->GetActiveChild());
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->SetDocked(TRUE));
    CUISizeViewBar& bar = child->GetViewBar();
    f.frame->FloatControlBar(&bar, CPoint(300, 300));
    Pump();
    auto* floating = dynamic_cast<CUISizableMiniDockFrameWnd*>(FrameOf(&bar));
    ASSERT_NE(floating, nullptr);

    // The floating frame's system menu offers "Dock window", checked.
    floating->InitFrameMode();
    const HMENU sysMenu = ::GetSystemMenu(floating->m_hWnd, FALSE);
    floating->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sysMenu), MAKELPARAM(0, TRUE));
    EXPECT_EQ(ItemState(sysMenu, DockMDIChildCommandId()), 1);
    floating->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sysMenu), MAKELPARAM(0, TRUE));
    int items = 0;
    for (int i = 0; i < ::GetMenuItemCount(sysMenu); ++i)
        items += ::GetMenuItemID(sysMenu, i) == DockMDIChildCommandId();
    EXPECT_EQ(items, 1); // added once

    // Under the plain painter the frame refuses to show active while another child is the active one.
    CDocument* second = f.NewDocument();
    ASSERT_NE(f.frame->GetActiveChild(), child);
    EXPECT_FALSE(floating->SendMessage(WM_NCACTIVATE, TRUE));
    second->SetModifiedFlag(FALSE);

    // Refused: both stay.
    doc->SetModifiedFlag(TRUE);
    CCloseDoc::s_refuse = true;
    const HWND hChild = child->m_hWnd;
    const HWND hFloating = floating->m_hWnd;
    floating->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(CCloseDoc::s_questions, 1);
    EXPECT_TRUE(::IsWindow(hChild));
    EXPECT_TRUE(::IsWindow(hFloating));
    EXPECT_TRUE(bar.IsWindowVisible());

    // Accepted: the child goes, and the bar with it.
    CCloseDoc::s_refuse = false;
    floating->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(CCloseDoc::s_questions, 2);
    EXPECT_FALSE(::IsWindow(hChild));
    EXPECT_FALSE(::IsWindow(hFloating));
}

} // namespace

namespace {

TEST(MDIChildDock, ACloseDuringPrintPreviewEndsThePreviewAndTheFrameStillCloses)
{
    MdiFixture f(true, RUNTIME_CLASS(CUIMDIChildWndSizeDock));
    f.NewDocument();
    auto* child = dynamic_cast<CUIMDIChildWndSizeDock*>(f.frame->GetActiveChild());
    ASSERT_NE(child, nullptr);
    CView* view = child->GetActiveView();
    view->OnFilePrintPreview();
    Pump();
    ASSERT_NE(child->m_lpfnCloseProc, nullptr);
    EXPECT_NE(child->GetActiveView(), view);

    // The child's close ends the preview only; the view is back.
    child->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_TRUE(::IsWindow(child->m_hWnd));
    EXPECT_EQ(child->m_lpfnCloseProc, nullptr);
    EXPECT_EQ(child->GetActiveView(), view);

    // The main frame closes with a child in preview.
    view->OnFilePrintPreview();
    Pump();
    const HWND hFrame = f.frame->m_hWnd;
    f.frame->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_FALSE(::IsWindow(hFrame));
    f.app.m_pMainWnd = nullptr;
}

} // namespace
