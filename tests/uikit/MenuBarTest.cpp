// The menu bar in an MDI frame: its buttons, the popups it drops with the frame's menu-loop messages, the keyboard,
// and a maximised child's icon and caption buttons.
#include "afx/Document.h"
#include "afx/MDIFrameWnd.h"
#include "afx/MultiDocTemplate.h"
#include "afx/WinApp.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/menus/UIMenuBar.h"
#include "uikit/skins/ToolBarSkin.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/globalmem.h"
#include "win/registry.h"
#include "win/sysparams.h"
#include "win/image.h"
#include "win/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::Input;
using testsupport::MenuScript;
using testsupport::MenuSnapshot;
using testsupport::Pump;
using testsupport::ScriptModalStep;

namespace {

enum : UINT { kNew = 101, kOpen = 102, kCopy = 201, kTool = 301, kAbout = 401, kTile = 501 };

class CBarFrame : public CMDIFrameWnd {
public:
    CUIMenuBar m_bar;
    std::vector<std::string> m_log;
    HMENU m_customizedPopup = nullptr; // the popup the bar handed over in customisation mode
    LRESULT m_customizeReply = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ENTERMENULOOP: m_log.push_back("enter " + std::to_string(wParam)); break;
        case WM_INITMENU: m_log.push_back("init"); break;
        case WM_MENUSELECT:
            m_log.push_back(HIWORD(wParam) == 0xFFFF ? "select none"
                    : HIWORD(wParam) & MF_SYSMENU    ? "select sys"
                                                     : "select " + std::to_string(LOWORD(wParam)));
            break;
        case WM_EXITMENULOOP: m_log.push_back("exit"); break;
        case WM_NOTIFY:
            if (const auto* p = reinterpret_cast<const NMCTBCUSTOMIZE*>(lParam); p->hdr.code == CTBN_CUSTOMIZE) {
                if (p->nOperation == ID_MENUBAR_CUSTOMIZE_POPUP)
                    m_customizedPopup = static_cast<const MENUBARPOPUP*>(p->pData)->hMenu;
                if (p->nOperation != ID_CTB_SELECTION_CHANGED) {
                    char code[16];
                    snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(p->nOperation));
                    m_log.push_back(std::string("customize ") + code);
                }
                return m_customizeReply;
            }
            break;
        case 0x8073:
        case 0x8074:
            m_log.push_back(std::string(message == 0x8073 ? "save " : "load ") + reinterpret_cast<LPCTSTR>(lParam));
            break;
        case WM_COMMAND:
            if (LOWORD(wParam) < 1000)
                m_log.push_back("command " + std::to_string(LOWORD(wParam)));
            break;
        case WM_SYSCOMMAND:
            // The keyboard's way to a menu bar that is no system menu bar.
            if ((wParam & 0xFFF0) == SC_KEYMENU && m_bar.OnKeyMenu(lParam))
                return 0;
            break;
        default: break;
        }
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

HMENU MakeMenu()
{
    HMENU bar = ::CreateMenu();
    HMENU file = ::CreatePopupMenu();
    ::AppendMenu(file, MF_STRING, kNew, "&New");
    ::AppendMenu(file, MF_STRING, kOpen, "&Open...");
    HMENU edit = ::CreatePopupMenu();
    ::AppendMenu(edit, MF_STRING, kCopy, "&Copy");
    HMENU tools = ::CreatePopupMenu();
    ::AppendMenu(tools, MF_STRING, kTool, "&Tool");
    HMENU window = ::CreatePopupMenu();
    ::AppendMenu(window, MF_STRING, kTile, "&Tile");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    ::AppendMenu(bar, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(tools), "&Tools");
    ::AppendMenu(bar, MF_STRING, kAbout, "&About");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(window), "&Window");
    return bar;
}

// A frame whose popups the menu manager turns into bitmap menus.
class CManagedBarFrame : public CBarFrame {
public:
    CFrameMenuManager m_manager;
};

template <class App, class Frame = CBarFrame>
struct MenuBarAppOf {
    App app;
    Frame* frame = new Frame;
    HMENU menu = MakeMenu();
    HWND hFrame = nullptr; // the frame deletes itself with its window

    MenuBarAppOf()
    {
        EXPECT_TRUE(frame->Create(nullptr, "Menu Bar", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        hFrame = frame->m_hWnd;
        app.m_pMainWnd = frame;
        frame->m_bAutoMenuEnable = FALSE; // the test's commands have no handlers
        EXPECT_TRUE(frame->m_bar.CreateMenuBar(frame));
        EXPECT_TRUE(frame->m_bar.SetMenu(menu));
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        Pump();
        frame->m_log.clear();
    }
    ~MenuBarAppOf()
    {
        if (::IsWindow(hFrame))
            frame->DestroyWindow();
        Pump();
        // The main window's end posted WM_QUIT: the next case of the process must not have its loops quit.
        MSG msg;
        while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) { }
        ::DestroyMenu(menu);
    }
    // What is done by SendMessage brings no idle pass by itself: a posted message does.
    void Idle()
    {
        frame->PostMessage(WM_NULL);
        Pump();
    }
    // The screen point in the middle of a position's button.
    POINT ButtonPoint(int nPos)
    {
        CRect rect;
        EXPECT_TRUE(frame->m_bar.GetPositionRect(nPos, &rect));
        frame->m_bar.ClientToScreen(&rect);
        return rect.CenterPoint();
    }
    CMDIChildWnd* MaximisedChild(LPCTSTR lpszClass = nullptr)
    {
        auto* child = new CMDIChildWnd;
        EXPECT_TRUE(child->Create(lpszClass, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
            frame));
        child->MDIMaximize();
        Idle();
        frame->m_log.clear();
        return child;
    }
};

struct NamedApp : CWinApp {
    NamedApp() : CWinApp("Menu Bar Test") { }
};
using MenuBarApp = MenuBarAppOf<NamedApp>;

// The popup a menu loop shows: the submenu position of the bar's menu, -1 for another menu.
int OpenPosition(HMENU bar)
{
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        char cls[16] = "";
        ::GetClassName(h, cls, sizeof cls);
        if (std::string(cls) != "#32768" || !::IsWindowVisible(h))
            continue;
        const auto shown = reinterpret_cast<HMENU>(::SendMessage(h, MN_GETHMENU, 0, 0));
        for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
            if (::GetSubMenu(bar, i) == shown)
                return i;
        return -1;
    }
    return -2;
}

// A step for the next menu loop: notes which popup of the bar's menu it shows, then presses the keys.
void RecordOpenThen(std::vector<int>& opened, HMENU bar, std::vector<int> keys)
{
    ScriptModalStep("menu", [&opened, bar, keys](win::ModalLoop&) {
        opened.push_back(OpenPosition(bar));
        for (const int vk : keys)
            Input::Key(vk);
    });
}

TEST(MenuBar, ButtonsFollowTheMenuAndGrayedItemsDisableTheirs)
{
    MenuBarApp a;
    CUIMenuBar& bar = a.frame->m_bar;
    CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
    ASSERT_EQ(ctrl.GetButtonCount(), 5);
    const char* texts[] = { "&File", "&Edit", "&Tools", "&About", "&Window" };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        TBBUTTON button {};
        ctrl.GetButton(i, &button);
        EXPECT_EQ(button.idCommand, i + 1);
        EXPECT_TRUE(button.fsStyle & TBSTYLE_DROPDOWN);
        EXPECT_EQ(std::string(bar.GetItemText(i)), texts[i]);
        EXPECT_EQ(ctrl.IsButtonEnabled(i + 1) != FALSE, i != 2);
    }
    EXPECT_EQ(std::string(bar.GetItemText(9)), "");
    CRect barRect, client;
    bar.GetWindowRect(&barRect);
    a.frame->GetClientRect(&client);
    a.frame->ClientToScreen(&client);
    EXPECT_EQ(barRect.top, client.top); // the bar sits at the top of the frame
    EXPECT_FALSE(bar.SetMenu(reinterpret_cast<HMENU>(0x4321)));
    EXPECT_EQ(ctrl.GetButtonCount(), 5);

    // A title deleted: the bar keeps its width, and where the last title was shows the bar's face again.
    CRect lastBefore;
    ASSERT_TRUE(ctrl.GetItemRect(4, &lastBefore));
    ASSERT_TRUE(bar.SendMessage(TB_DELETEBUTTON, 1));
    a.Idle();
    CRect lastAfter;
    ASSERT_TRUE(ctrl.GetItemRect(3, &lastAfter));
    ASSERT_LT(lastAfter.right, lastBefore.right);
    const COLORREF face = testsupport::ClientPixel(bar.m_hWnd, lastBefore.right + 4, lastBefore.CenterPoint().y);
    int stale = 0;
    for (int x = lastAfter.right + 1; x < lastBefore.right; ++x)
        for (int y = lastBefore.top + 2; y < lastBefore.bottom - 2; ++y)
            stale += testsupport::ClientPixel(bar.m_hWnd, x, y) != face ? 1 : 0;
    EXPECT_EQ(stale, 0);
}

TEST(MenuBar, AClickDropsThePopupInsideTheFramesMenuLoop)
{
    MenuBarApp a;
    MenuSnapshot shown;
    MenuScript::Inspect([&](const MenuSnapshot& s) { shown = s; });
    MenuScript::ChooseId(kOpen);
    Input::Click(a.ButtonPoint(0));
    Pump();
    // The bar's loop around the popup's own.
    const std::vector<std::string> expected { "enter 0", "init", "select 0", "enter 1", "init", "select 102",
        "select none", "exit", "exit", "command 102" };
    EXPECT_EQ(a.frame->m_log, expected);
    ASSERT_EQ(shown.items.size(), 2u);
    EXPECT_EQ(shown.items[1].id, static_cast<UINT>(kOpen));
    EXPECT_EQ(a.frame->m_bar.GetDroppedPosition(), -1);
    EXPECT_FALSE(a.frame->m_bar.GetToolBarCtrl().IsButtonPressed(1));

    // A command item on the bar goes straight to the frame; a grayed one does nothing.
    a.frame->m_log.clear();
    Input::Click(a.ButtonPoint(3));
    Input::Click(a.ButtonPoint(2));
    Pump();
    EXPECT_EQ(a.frame->m_log, (std::vector<std::string> { "command 401", "exit" }));
}

TEST(MenuBar, QueuedDropsCollapseAndAClickOnTheOpenButtonClosesIt)
{
    MenuBarApp a;
    CUIMenuBar& bar = a.frame->m_bar;
    std::vector<int> opened;
    ScriptModalStep("menu", [&](win::ModalLoop&) {
        opened.push_back(OpenPosition(a.menu));
        Input::Click(a.ButtonPoint(1)); // the open popup's own button
    });
    for (int pos : { 0, 4, 1 })
        bar.PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(pos));
    Pump();
    EXPECT_EQ(opened, std::vector<int> { 1 });
    EXPECT_EQ(bar.GetDroppedPosition(), -1);

    // The next click opens it again.
    RecordOpenThen(opened, a.menu, { VK_ESCAPE });
    Input::Click(a.ButtonPoint(1));
    Pump();
    EXPECT_EQ(opened, (std::vector<int> { 1, 1 }));
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
}

// Only a press closes a popup "by click": one closed from the keyboard while the mouse rests on its button opens
// again at the next click.
TEST(MenuBar, APopupClosedFromTheKeyboardUnderTheMouseOpensAtTheNextClick)
{
    MenuBarApp a;
    std::vector<int> opened;
    RecordOpenThen(opened, a.menu, { VK_DOWN, VK_RETURN });
    RecordOpenThen(opened, a.menu, { VK_ESCAPE });
    Input::Click(a.ButtonPoint(0)); // New is chosen with Down and Enter; the mouse stays on File
    Pump();
    Input::Click(a.ButtonPoint(0));
    Pump();
    EXPECT_EQ(opened, (std::vector<int> { 0, 0 }));
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    EXPECT_NE(std::find(a.frame->m_log.begin(), a.frame->m_log.end(), "command 101"), a.frame->m_log.end());
}

TEST(MenuBar, TheKeyboardWalksTheBarAndItsPopups)
{
    MenuBarApp a;
    CUIMenuBar& bar = a.frame->m_bar;
    CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
    a.frame->SetFocus();
    Pump();

    struct Step {
        const char* keys;
        bool keyboardMode;
        int hot;
    };
    const Step steps[] = {
        { "Alt", true, 0 },
        { "Right", true, 1 },
        { "Left", true, 0 },
        { "Left", true, 4 },
        { "Esc", false, -1 },
        { "F10", true, 0 },
        { "F10", false, -1 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        Input::Chord(s.keys);
        Pump();
        EXPECT_EQ(bar.IsKeyboardMode() != FALSE, s.keyboardMode);
        EXPECT_EQ(ctrl.GetHotItem(), s.hot);
        EXPECT_EQ(::GetFocus() == bar.m_hWnd, s.keyboardMode);
    }
    EXPECT_EQ(a.frame->m_log,
        (std::vector<std::string> { "enter 0", "init", "select 0", "exit", "enter 0", "init", "select 0", "exit" }));

    // Alt+letter drops that item; Right there opens the neighbour, Left goes back over the grayed and command
    // items; Esc returns to keyboard mode on the last one, Enter drops it again.
    std::vector<int> opened;
    auto record = [&](int vk) { RecordOpenThen(opened, a.menu, { vk }); };
    record(VK_RIGHT);
    record(VK_RIGHT);
    record(VK_LEFT);
    record(VK_ESCAPE);
    Input::Chord("Alt+E");
    Pump();
    EXPECT_EQ(opened, (std::vector<int> { 1, 4, 0, 4 }));
    EXPECT_TRUE(bar.IsKeyboardMode());
    EXPECT_EQ(ctrl.GetHotItem(), 4);
    record(VK_ESCAPE);
    Input::Key(VK_RETURN);
    Pump();
    EXPECT_EQ(opened, (std::vector<int> { 1, 4, 0, 4, 4 }));
    Input::Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(bar.IsKeyboardMode());
    EXPECT_EQ(a.frame->m_log.back(), "exit");
}

TEST(MenuBar, AMaximisedChildBringsItsIconAndCaptionButtons)
{
    MenuBarApp a;
    CUIMenuBar& bar = a.frame->m_bar;
    EXPECT_EQ(bar.GetBarIcon(), nullptr);
    CMDIChildWnd* child = a.MaximisedChild(AfxRegisterWndClass(0)); // a class without icons
    EXPECT_EQ(bar.GetMaximizedChild(), child);
    EXPECT_EQ(bar.GetBarIcon(), ::LoadIcon(nullptr, IDI_WINLOGO));
    const HICON big = ::LoadIcon(nullptr, IDI_QUESTION);
    const HICON small = ::LoadIcon(nullptr, IDI_WARNING);
    child->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    a.Idle();
    EXPECT_EQ(bar.GetBarIcon(), big);
    child->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    a.Idle();
    EXPECT_EQ(bar.GetBarIcon(), small);

    // The icon is position "item count" and opens the child's system menu.
    CRect icon;
    ASSERT_TRUE(bar.GetPositionRect(5, &icon));
    bar.ClientToScreen(&icon);
    EXPECT_EQ(bar.HitTest(icon.CenterPoint(), CUIMenuBar::hitScreen), CUIMenuBar::hitIcon);
    MenuSnapshot shown;
    MenuScript::Inspect([&](const MenuSnapshot& s) { shown = s; });
    MenuScript::ChooseId(SC_RESTORE);
    Input::Click(icon.CenterPoint());
    Pump();
    ASSERT_NE(shown.Find(SC_CLOSE), nullptr);
    ASSERT_NE(shown.Find(SC_MAXIMIZE), nullptr);
    EXPECT_TRUE(shown.Find(SC_RESTORE)->enabled);
    EXPECT_FALSE(shown.Find(SC_MAXIMIZE)->enabled);
    EXPECT_EQ(bar.GetMaximizedChild(), nullptr); // restored through its own system command
    EXPECT_EQ(bar.GetBarIcon(), nullptr);
    EXPECT_TRUE(::IsWindow(child->m_hWnd));
    EXPECT_TRUE(bar.GetCloseRect().IsRectEmpty());
}

TEST(MenuBar, CaptionButtonsActOnlyOnAReleaseOverTheButtonPressed)
{
    MenuBarApp a;
    CUIMenuBar& bar = a.frame->m_bar;
    CMDIChildWnd* child = a.MaximisedChild();
    CRect window;
    bar.GetWindowRect(&window);
    auto screen = [&](const CRect& r) { return CPoint(window.left + r.CenterPoint().x, window.top + r.CenterPoint().y); };
    ASSERT_FALSE(bar.GetCloseRect().IsRectEmpty());

    Input::Press(screen(bar.GetCloseRect()));
    Pump();
    EXPECT_EQ(bar.GetPressedCaptionButton(), CUIMenuBar::hitClose);
    Input::Move(screen(bar.GetRestoreRect()));
    Pump();
    EXPECT_EQ(bar.GetPressedCaptionButton(), CUIMenuBar::hitNone);
    Input::Release(screen(bar.GetRestoreRect()));
    Pump();
    EXPECT_TRUE(::IsZoomed(child->m_hWnd)); // neither closed nor restored

    Input::Click(screen(bar.GetMinimizeRect()));
    Pump();
    EXPECT_TRUE(::IsIconic(child->m_hWnd));
    child->MDIMaximize();
    a.Idle();
    Input::Click(screen(bar.GetRestoreRect()));
    Pump();
    EXPECT_FALSE(::IsZoomed(child->m_hWnd));
    child->MDIMaximize();
    a.Idle();

    // A double click on the icon closes the child.
    const HWND hChild = child->m_hWnd;
    Input::DoubleClick(screen(bar.GetIconRect()));
    Pump();
    EXPECT_FALSE(::IsWindow(hChild));
    EXPECT_EQ(bar.GetBarIcon(), nullptr);
}

TEST(MenuBar, TheMouseHookStaysWhileAnyBarLives)
{
    {
        MenuBarApp a;
        EXPECT_EQ(CUIMenuBar::GetHookUsers(), 1);
        auto second = std::make_unique<CUIMenuBar>();
        ASSERT_TRUE(second->CreateMenuBar(a.frame, AFX_IDW_TOOLBAR + 0x11));
        EXPECT_EQ(CUIMenuBar::GetHookUsers(), 2);
        second->DestroyWindow();
        EXPECT_EQ(CUIMenuBar::GetHookUsers(), 1);
    }
    EXPECT_EQ(CUIMenuBar::GetHookUsers(), 0);
}

// A close request queued when a bitmap menu drops is dispatched before its menu loop starts: a closing child leaves
// the bar working, a closing frame takes the bar, the manager and the menu's wrapper with it and nothing is touched
// after them.
TEST(MenuBar, ACloseRequestMetBeforeThePopupOpensLeavesTheBarSane)
{
    for (const bool closeFrame : { false, true }) {
        SCOPED_TRACE(closeFrame ? "frame" : "child");
        MenuBarAppOf<NamedApp, CManagedBarFrame> a;
        ASSERT_TRUE(a.frame->m_manager.AttachFrame(a.frame));
        CUIMenuBar& bar = a.frame->m_bar;
        CMDIChildWnd* child = a.MaximisedChild();
        const HWND hChild = child->m_hWnd;
        const HWND hBar = bar.m_hWnd;
        std::vector<int> opened;
        if (!closeFrame)
            RecordOpenThen(opened, a.menu, { VK_ESCAPE });
        (closeFrame ? a.frame->PostMessage(WM_CLOSE) : child->PostMessage(WM_CLOSE));
        bar.DropPosition(0);
        if (closeFrame) {
            EXPECT_FALSE(::IsWindow(a.hFrame));
            EXPECT_FALSE(::IsWindow(hBar));
            EXPECT_EQ(CUIMenuBar::GetHookUsers(), 0);
            EXPECT_EQ(::GetCapture(), nullptr);
            continue;
        }
        EXPECT_FALSE(::IsWindow(hChild));
        EXPECT_EQ(opened, std::vector<int> { 0 });
        EXPECT_NE(dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(::GetSubMenu(a.menu, 0))), nullptr);
        EXPECT_EQ(bar.GetDroppedPosition(), -1);
        EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonPressed(1));
        EXPECT_EQ(a.frame->m_log.back(), "exit");
        a.Idle();
        EXPECT_EQ(bar.GetBarIcon(), nullptr);
        // The next click drops the menu as before.
        RecordOpenThen(opened, a.menu, { VK_ESCAPE });
        Input::Click(a.ButtonPoint(1));
        Pump();
        EXPECT_EQ(opened, (std::vector<int> { 0, 1 }));
        EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
        a.frame->m_manager.Reset(TRUE);
    }
}

// The shared mouse hook outlives a destroyed bar: the other bar's caption button still loses its hot look when the
// mouse leaves the bar.
TEST(MenuBar, DestroyingOneBarLeavesTheOthersCaptionButtonsHotTracking)
{
    MenuBarAppOf<CUISkinnedApp> a; // "Office XP": a hot caption button is filled
    CUIMenuBar& bar = a.frame->m_bar;
    {
        CUIMenuBar second;
        ASSERT_TRUE(second.CreateMenuBar(a.frame, AFX_IDW_TOOLBAR + 0x11));
        second.DestroyWindow();
    }
    a.MaximisedChild();
    CRect window;
    bar.GetWindowRect(&window);
    CRect close = bar.GetCloseRect();
    ASSERT_FALSE(close.IsRectEmpty());
    close.OffsetRect(window.TopLeft());
    const CPoint probe(close.left + 1, close.top + 1);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    Input::Move(close.CenterPoint());
    Pump();
    EXPECT_NE(testsupport::DesktopPixel(probe), face);
    CRect client;
    a.frame->GetClientRect(&client);
    a.frame->ClientToScreen(&client);
    Input::Move(client.CenterPoint()); // onto the MDI client
    Pump();
    EXPECT_EQ(testsupport::DesktopPixel(probe), face);
}

class CMenuTestDoc : public CDocument {
    DECLARE_DYNAMIC(CMenuTestDoc)
};

} // namespace

IMPLEMENT_DYNAMIC(CMenuTestDoc, CDocument)

namespace {

// Types, ids and texts of a menu tree, one item a line, submenus indented.
std::string DumpMenu(HMENU menu, const std::string& indent = "")
{
    std::string out;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[64] = "";
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        ::GetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &info);
        out += indent + std::to_string(info.fType) + " " + (info.hSubMenu != nullptr ? "popup" : std::to_string(info.wID))
            + " " + text + "\n";
        if (info.hSubMenu != nullptr)
            out += DumpMenu(info.hSubMenu, indent + "  ");
    }
    return out;
}

// A customisable menu bar whose menu is a document template's: deleting buttons takes their items out of the menu;
// the changed menu is saved under the document's class when the next popup drops, with the frame asked to save its
// recently-used state beside it, and reads back identical. Damaged saved values are refused without a box.
TEST(MenuBar, ACustomisedMenuIsSavedUnderItsDocumentClassAndReadBackIdentical)
{
    MenuBarAppOf<NamedApp, CManagedBarFrame> a;
    a.app.SetRegistryKey("Menu Bar Tests");
    ASSERT_TRUE(a.frame->m_manager.AttachFrame(a.frame));
    CMenuTestDoc doc;
    CMultiDocTemplate tmpl(0, RUNTIME_CLASS(CMenuTestDoc), RUNTIME_CLASS(CMDIChildWnd), nullptr);
    tmpl.AddDocument(&doc);
    CUIMenuBar& bar = a.frame->m_bar;
    CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
    bar.SetMenuTemplate(a.menu, &tmpl);
    const UINT customizable[] = { kAbout };
    bar.SetCustomizableCommands(customizable, 1);
    bar.SetCustomizable(TRUE, TRUE);
    const CString section = "Menu_CMenuTestDoc";
    EXPECT_EQ(bar.GetMenuSection(a.menu), section);
    EXPECT_EQ(bar.GetMenuSection(nullptr), CString("Menu_Default~!@#$#$%^"));
    EXPECT_FALSE(bar.SaveMenuState()); // nothing changed

    // Edit and About go with their buttons; the buttons left stand for the positions left.
    ASSERT_TRUE(ctrl.DeleteButton(3));
    ASSERT_TRUE(ctrl.DeleteButton(1));
    EXPECT_TRUE(bar.IsMenuChanged(a.menu));
    ASSERT_EQ(::GetMenuItemCount(a.menu), 3);
    ASSERT_EQ(ctrl.GetButtonCount(), 3);
    for (int i = 0; i < 3; ++i) {
        TBBUTTON button {};
        ctrl.GetButton(i, &button);
        EXPECT_EQ(button.idCommand, i + 1);
        EXPECT_EQ(bar.GetButtonText(i), bar.GetItemText(i));
    }
    EXPECT_EQ(std::string(bar.GetItemText(1)), "&Tools");
    // Window moved to the front takes its popup along.
    HMENU window = ::GetSubMenu(a.menu, 2);
    ASSERT_TRUE(bar.SendMessage(TB_MOVEBUTTON, 2, 0));
    EXPECT_EQ(::GetSubMenu(a.menu, 0), window);
    EXPECT_EQ(std::string(bar.GetItemText(0)), "&Window");
    for (int i = 0; i < 3; ++i) {
        TBBUTTON button {};
        ctrl.GetButton(i, &button);
        EXPECT_EQ(button.idCommand, i + 1);
        EXPECT_EQ(bar.GetButtonText(i), bar.GetItemText(i));
    }
    // More of the tree: a separator and a nested submenu.
    HMENU file = ::GetSubMenu(a.menu, 1);
    ::AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    HMENU recent = ::CreatePopupMenu();
    ::AppendMenu(recent, MF_STRING, 0xE110, "&1 net.dnt");
    ::AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
    const std::string saved = DumpMenu(a.menu);

    // Outside customisation mode a drop leaves it unsaved; the next drop in customisation mode saves it first.
    ScriptModalStep("menu", [](win::ModalLoop&) { Input::Key(VK_ESCAPE); });
    a.frame->m_log.clear();
    bar.DropPosition(1);
    Pump();
    EXPECT_TRUE(bar.IsMenuChanged(a.menu));
    EXPECT_EQ(std::count(a.frame->m_log.begin(), a.frame->m_log.end(), "save " + std::string(section)), 0);
    bar.SetCustomizeMode(TRUE);
    a.frame->m_log.clear();
    bar.DropPosition(1);
    Pump();
    bar.SetCustomizeMode(FALSE);
    ASSERT_FALSE(a.frame->m_log.empty());
    EXPECT_EQ(a.frame->m_log.front(), "save " + std::string(section));
    EXPECT_FALSE(bar.IsMenuChanged(a.menu));
    BYTE* pData = nullptr;
    UINT bytes = 0;
    ASSERT_TRUE(a.app.GetProfileBinary(section, "MenuItems", &pData, &bytes));
    const std::vector<BYTE> good(pData, pData + bytes);
    delete[] pData;
    EXPECT_EQ(a.app.GetProfileInt(section, "MenuDataSize", -1), static_cast<UINT>(bytes));
    EXPECT_NE(a.app.GetProfileInt(section + "_RecentlyUsedSubmenuItems", "RUItemsDataSize", 0xFFFF), 0xFFFFu);
    ASSERT_GE(good.size(), 20u);
    EXPECT_EQ(good[0], 3); // the item count, then Window: type, has-submenu, id -1, text
    EXPECT_EQ(good[8], 1);
    EXPECT_EQ(good[12], 0xFF);

    // Read back into a menu changed since: the saved tree, buttons and texts, and the frame loads its state.
    ASSERT_TRUE(ctrl.DeleteButton(0));
    a.frame->m_log.clear();
    ASSERT_TRUE(bar.LoadMenuState());
    EXPECT_EQ(DumpMenu(a.menu), saved);
    EXPECT_EQ(ctrl.GetButtonCount(), 3);
    EXPECT_EQ(bar.GetButtonText(0), CString("&Window"));
    EXPECT_EQ(a.frame->m_log, std::vector<std::string> { "load " + std::string(section) });
    EXPECT_FALSE(bar.IsMenuChanged(a.menu));

    // Damaged values are refused and leave the menu as it is; no box is shown (an unscripted one fails the test).
    auto withByte = [&](size_t at, BYTE value) {
        std::vector<BYTE> v = good;
        v[at] = value;
        return v;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> items;
        int size; // "MenuDataSize"; -2 for the items' own size
    };
    std::vector<BYTE> trailing = good;
    trailing.push_back(0);
    const Case cases[] = {
        { "size differs", good, static_cast<int>(good.size()) + 1 },
        { "cut short", std::vector<BYTE>(good.begin(), good.end() - 3), -2 },
        { "count beyond the bytes", withByte(3, 0x7F), -2 },
        { "has-submenu flag 7", withByte(8, 7), -2 },
        { "owner-drawn type", withByte(5, 1), -2 }, // MFT_OWNERDRAW 0x100
        { "string longer than the rest", withByte(16, 0xFE), -2 }, // the length of "&Window"
        { "a byte after the tree", trailing, -2 },
        { "nothing", {}, -2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> items = c.items;
        a.app.WriteProfileBinary(section, "MenuItems", items.data(), static_cast<UINT>(items.size()));
        a.app.WriteProfileInt(section, "MenuDataSize", c.size == -2 ? static_cast<int>(items.size()) : c.size);
        ::DeleteMenu(a.menu, 0, MF_BYPOSITION); // a menu unlike the saved one, which a load would replace
        bar.SetMenu(a.menu);
        const std::string before = DumpMenu(a.menu);
        EXPECT_FALSE(bar.LoadMenuState());
        EXPECT_EQ(DumpMenu(a.menu), before);
        ::InsertMenu(a.menu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), "&Again");
    }
    a.app.WriteProfileString(section, nullptr, nullptr);
    EXPECT_FALSE(bar.LoadMenuState()); // no saved state
    a.app.WriteProfileString(section + "_RecentlyUsedSubmenuItems", nullptr, nullptr);
    ::RegDeleteKey(HKEY_CURRENT_USER, "Software\\Menu Bar Tests\\Menu Bar Test");
    ::RegDeleteKey(HKEY_CURRENT_USER, "Software\\Menu Bar Tests");
    tmpl.RemoveDocument(&doc);
}

// The caption buttons as each skin draws them, and the menu bar's own background in "Office XP".
TEST(MenuBar, SkinsDrawTheCaptionButtonsAndTheBarsFace)
{
    {
        MenuBarApp a; // no skinned application: the Classic painter
        CUIMenuBar& bar = a.frame->m_bar;
        a.MaximisedChild();
        CRect window;
        bar.GetWindowRect(&window);
        CRect close = bar.GetCloseRect();
        close.OffsetRect(window.TopLeft());
        const display::Raster released = testsupport::GrabDesktop(&close);
        Input::Press(close.CenterPoint());
        Pump();
        const display::Raster pushed = testsupport::GrabDesktop(&close);
        EXPECT_FALSE(testsupport::SamePixels(released, pushed)); // DFCS_PUSHED
        Input::Release(close.CenterPoint());
        Pump();
    }
    {
        MenuBarAppOf<CUISkinnedApp> a; // "Office XP"
        CUIMenuBar& bar = a.frame->m_bar;
        ASSERT_NE(dynamic_cast<CToolBarSkinXP*>(bar.GetToolbarSkin()), nullptr);
        CRect last;
        bar.GetItemRect(bar.GetToolBarCtrl().GetButtonCount() - 1, &last);
        EXPECT_EQ(testsupport::ClientPixel(bar.m_hWnd, last.right + 20, last.CenterPoint().y),
            ::GetSysColor(COLOR_BTNFACE));
        Input::Move(POINT { 400, 400 }); // the first case left the mouse where this close button comes
        a.MaximisedChild();
        CRect window;
        bar.GetWindowRect(&window);
        CRect close = bar.GetCloseRect();
        close.OffsetRect(window.TopLeft());
        // Not hot: the button's face is the bar's; the glyph is drawn on it.
        EXPECT_EQ(testsupport::DesktopPixel(CPoint(close.left + 1, close.top + 1)), ::GetSysColor(COLOR_BTNFACE));
    }
}

// The command ids of the bar's buttons; they stand for the menu positions when they are 1, 2, 3 ...
std::vector<int> ButtonIds(CUIMenuBar& bar)
{
    std::vector<int> ids;
    for (int i = 0; i < bar.GetToolBarCtrl().GetButtonCount(); ++i) {
        TBBUTTON button {};
        bar.GetToolBarCtrl().GetButton(i, &button);
        ids.push_back(button.idCommand);
    }
    return ids;
}

std::vector<int> Positions(int count)
{
    std::vector<int> ids;
    for (int i = 1; i <= count; ++i)
        ids.push_back(i);
    return ids;
}

// A data object holding one command-button block.
struct MenuDropData {
    COleDataSource source;
    COleDataObject data;
    explicit MenuDropData(COleDataSource* pMade, size_t cut = 0)
    {
        std::unique_ptr<COleDataSource> made(pMade);
        const HGLOBAL h = made->FindGlobalData(CMFCToolBar::GetCommandButtonFormat());
        const SIZE_T size = ::GlobalSize(h) - cut;
        HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(::GlobalLock(copy), ::GlobalLock(h), size);
        ::GlobalUnlock(copy);
        ::GlobalUnlock(h);
        source.CacheGlobalData(CMFCToolBar::GetCommandButtonFormat(), copy);
        data.Attach(&source, FALSE);
    }
};

// In customisation mode the bar hands its popups over instead of tracking them, a press held for 200 ms drags the
// item off the bar, and what is dropped on it from a tool bar or a menu becomes a top-level item or is refused.
TEST(MenuBar, InCustomisationModeItemsDragOffAndDropsBecomeTopLevelItems)
{
    MenuBarApp a;
    CUIMenuBar& bar = a.frame->m_bar;
    const UINT customizable[] = { kAbout };
    bar.SetCustomizableCommands(customizable, 1);
    bar.SetCustomizable(TRUE, TRUE);
    bar.SetCustomizeMode(TRUE);
    ASSERT_TRUE(bar.RegisterDropTarget());

    // A drop hands the receiver the popup; nothing is tracked (an unscripted menu loop would fail the test).
    bar.DropPosition(1);
    Pump();
    EXPECT_EQ(a.frame->m_customizedPopup, ::GetSubMenu(a.menu, 1));
    EXPECT_EQ(a.frame->m_log, (std::vector<std::string> { "enter 0", "init", "select 1", "customize 0x808E", "exit" }));
    EXPECT_EQ(bar.GetDroppedPosition(), -1);

    // A press let go within 200 ms drags nothing; held for 200 ms it drags the item, which goes when released over
    // nothing, and the menu is changed.
    int drags = 0;
    const POINT away = Input::At(a.hFrame, 400, 400);
    auto dragAway = [&](win::ModalLoop&) {
        ++drags;
        const POINT from = a.ButtonPoint(1);
        Input::Move(POINT { from.x, from.y + 3 });
        Input::Move(away);
        Input::Release(away);
    };
    ScriptModalStep([](const win::ModalLoop& loop) { return std::string(loop.kind).rfind("drag", 0) == 0; }, dragAway);
    Input::Press(a.ButtonPoint(1));
    Pump();
    EXPECT_TRUE(bar.IsDragTimerRunning());
    testsupport::VirtualClock::Advance(100);
    Input::Release(a.ButtonPoint(1));
    testsupport::VirtualClock::Advance(200);
    EXPECT_EQ(drags, 0);
    EXPECT_FALSE(bar.IsDragTimerRunning());
    EXPECT_EQ(::GetMenuItemCount(a.menu), 5);
    a.frame->m_log.clear();
    testsupport::VirtualClock::Advance(1000); // no double click
    Input::Press(a.ButtonPoint(1));
    testsupport::VirtualClock::Advance(200);
    Pump();
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(std::count(a.frame->m_log.begin(), a.frame->m_log.end(), "customize 0x808F"), 1);
    ASSERT_EQ(::GetMenuItemCount(a.menu), 4);
    EXPECT_EQ(std::string(bar.GetItemText(1)), "&Tools");
    EXPECT_EQ(ButtonIds(bar), Positions(4));
    EXPECT_TRUE(bar.IsMenuChanged(a.menu));

    // The context menu's Delete reaches the bar as its own command, unless the receiver takes it over.
    bar.SetCustomizedButton(2); // About
    a.frame->m_customizeReply = 1;
    bar.SendMessage(WM_COMMAND, ID_CTB_DELETE);
    EXPECT_EQ(::GetMenuItemCount(a.menu), 4);
    a.frame->m_customizeReply = 0;
    bar.SendMessage(WM_COMMAND, ID_CTB_DELETE);
    ASSERT_EQ(::GetMenuItemCount(a.menu), 3);
    EXPECT_EQ(std::string(bar.GetItemText(2)), "&Window");
    EXPECT_EQ(ButtonIds(bar), Positions(3));
    // A right click on a title offers Delete alone (a title has no image to show alone, and no separators).
    MenuScript::Inspect([](const MenuSnapshot& shown) {
        ASSERT_EQ(shown.items.size(), 1u);
        EXPECT_EQ(shown.items[0].id, ID_CTB_DELETE);
    });
    MenuScript::Cancel();
    testsupport::VirtualClock::Advance(1000);
    Input::Click(a.ButtonPoint(1), testsupport::MouseButton::Right);
    Pump();
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    EXPECT_EQ(::GetMenuItemCount(a.menu), 3);

    // Drops from elsewhere: the left half of button 1 puts the item at position 1.
    HMENU view = ::CreatePopupMenu();
    ::AppendMenu(view, MF_STRING, 611, "&Status Bar");
    ::AppendMenu(view, MF_SEPARATOR, 0, nullptr);
    CDragDropTarget& target = static_cast<CDragDropTarget&>(*bar.GetDropTarget());
    CRect r;
    bar.GetItemRect(1, &r);
    const CPoint leftOfTools(r.left + r.Width() / 4, r.CenterPoint().y);
    const struct {
        const char* name;
        COleDataSource* data;
        size_t cut;
        DROPEFFECT effect;
        std::string item; // DumpMenu of the new position 1
    } cases[] = {
        { "a tool-bar button", CMFCToolBar::CreateCommandButtonData("&Help", 3, 601, TBSTYLE_BUTTON), 0,
            DROPEFFECT_MOVE, "0 601 &Help\n" },
        { "a menu's submenu", CMFCToolBar::CreateCommandButtonData("&View", -1, -1, 0, view), 0, DROPEFFECT_MOVE,
            "0 popup &View\n  0 611 &Status Bar\n  2048 0 \n" },
        { "a menu's command", CMFCToolBar::CreateCommandButtonData("&Tile", -1, kTile, 0), 0, DROPEFFECT_MOVE,
            "0 501 &Tile\n" },
        { "a separator", CMFCToolBar::CreateCommandButtonData("", -1, 0, TBSTYLE_SEP), 0, DROPEFFECT_NONE, "" },
        { "a command already among the titles", CMFCToolBar::CreateCommandButtonData("&Copy", -1, 602, 0), 0,
            DROPEFFECT_NONE, "" },
        { "a truncated block", CMFCToolBar::CreateCommandButtonData("&Help", 3, 603, 0), 6, DROPEFFECT_NONE, "" },
    };
    ::ModifyMenu(a.menu, 0, MF_BYPOSITION | MF_STRING, 602, "&Copy"); // a plain command title
    bar.SetMenu(a.menu);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuDropData d(c.data, c.cut);
        const std::string before = DumpMenu(a.menu);
        bar.SetMenu(a.menu);
        EXPECT_EQ(target.OnDragEnter(&bar, &d.data, 0, leftOfTools), c.effect);
        if (c.effect == DROPEFFECT_NONE) {
            target.OnDragLeave(&bar);
            EXPECT_EQ(DumpMenu(a.menu), before);
            continue;
        }
        EXPECT_TRUE(target.OnDrop(&bar, &d.data, c.effect, leftOfTools));
        ASSERT_EQ(::GetMenuItemCount(a.menu), 4);
        const size_t second = before.find('\n') + 1;
        EXPECT_EQ(DumpMenu(a.menu), before.substr(0, second) + c.item + before.substr(second));
        EXPECT_EQ(ButtonIds(bar), Positions(4));
        EXPECT_EQ(bar.GetButtonText(1), bar.GetItemText(1));
        bar.GetToolBarCtrl().DeleteButton(1);
        EXPECT_EQ(DumpMenu(a.menu), before);
    }
    ::DestroyMenu(view);

    // A separator the gestures or the context menu would add among the titles is refused.
    TBBUTTON separator {};
    separator.fsStyle = TBSTYLE_SEP;
    EXPECT_FALSE(bar.SendMessage(TB_INSERTBUTTON, 1, reinterpret_cast<LPARAM>(&separator)));
    EXPECT_EQ(ButtonIds(bar), Positions(3));

    // A title held for 200 ms and then taken far off the bar in one jump goes as well, though the drag is never
    // reported over the bar.
    const std::string second = std::string(bar.GetItemText(2));
    ScriptModalStep([](const win::ModalLoop& loop) { return std::string(loop.kind).rfind("drag", 0) == 0; },
        [&](win::ModalLoop&) {
            Input::Move(away);
            Input::Release(away);
        });
    testsupport::VirtualClock::Advance(1000);
    Input::Press(a.ButtonPoint(1));
    testsupport::VirtualClock::Advance(200);
    Pump();
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    ASSERT_EQ(::GetMenuItemCount(a.menu), 2);
    EXPECT_EQ(std::string(bar.GetItemText(1)), second);
    EXPECT_EQ(ButtonIds(bar), Positions(2));
    EXPECT_EQ(::GetCapture(), nullptr);
}

} // namespace
