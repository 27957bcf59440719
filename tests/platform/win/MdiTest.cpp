// The MDI client, the frame's and the children's default procedures and the children's keyboard shortcuts.
#include "support/Input.h"
#include "support/Pump.h"
#include "win/mdi.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using testsupport::Input;
using Lines = std::vector<std::string>;

namespace {

// Drives an MDI frame, its client window and their children with messages, key chords and clicks,
// and checks the state that results. FrameProc and ChildProc pass what they don't consume to the
// MDI default procedures. They share one log, which also holds the client handle that FrameProc
// must hand on. The fixture resets that log and builds a new frame, menu bar and client before
// each test. MDI shortcuts need RunWithMdiKeys after the chord, because that loop offers messages
// to the client for translation.
constexpr UINT kFirstChild = 0xFF00;
constexpr UINT kCommandOpen = 101;

// State shared by the two window procedures and the tests. Names are entered when a child is
// created and stay after it is destroyed, so late messages can still be logged by name.
struct Log {
    std::vector<std::string> lines;
    std::map<HWND, std::string> names;
    HWND client = nullptr;
    // A null handle reads "0", as in "A mdiactivate 0 -> A" when no child was active before; a
    // window that was never entered reads "?".
    std::string Name(HWND h) const
    {
        const auto it = names.find(h);
        return h == nullptr ? "0" : it == names.end() ? "?" : it->second;
    }
    // Hands over the lines and leaves the log empty, so the next comparison sees only what
    // happened since.
    Lines Take()
    {
        Lines out;
        out.swap(lines);
        return out;
    }
};

// Window procedures are plain functions with no way to reach the fixture, so the log lives in a
// function-level static.
Log& TheLog()
{
    static Log log;
    return log;
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND && LOWORD(wp) == kCommandOpen) {
        TheLog().lines.push_back("frame open");
        return 0;
    }
    // The client is still null while the frame itself is being created, since SetUp stores it only
    // after both windows exist. Child ids from kFirstChild up also arrive here as WM_COMMAND and
    // must be passed on, or the window list would not activate anything.
    return DefFrameProc(hwnd, TheLog().client, msg, wp, lp);
}

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Log& log = TheLog();
    if (msg == WM_CREATE) {
        // For an MDI child lpCreateParams points to the MDICREATESTRUCT of the request, not to the
        // caller's value, so the value is read from its lParam. The name is stored here, ahead of
        // the activation messages that are logged with it. The title must not be null, as a string
        // is built from it.
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        const auto* mcs = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams);
        log.names[hwnd] = cs->lpszName;
        log.lines.push_back(std::string(cs->lpszName) + " create " + std::to_string(mcs->lParam));
    }
    if (msg == WM_MDIACTIVATE)
        log.lines.push_back(log.Name(hwnd) + " mdiactivate " + log.Name(reinterpret_cast<HWND>(wp)) + " -> "
                            + log.Name(reinterpret_cast<HWND>(lp)));
    if (msg == WM_NCACTIVATE)
        log.lines.push_back(log.Name(hwnd) + " ncactivate " + std::to_string(wp != 0));
    if (msg == WM_DESTROY)
        log.lines.push_back(log.Name(hwnd) + " destroy");
    // Logged messages go on to the default procedure as well, because it carries out the
    // activation and the upkeep of the frame's menu.
    return DefMDIChildProc(hwnd, msg, wp, lp);
}

// The application's loop with the children's shortcuts translated first.
void RunWithMdiKeys(HWND client)
{
    MSG msg {};
    // The limit of 1000 messages ends the loop even if handling a message keeps posting new ones.
    for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        // A message used as a shortcut must not be dispatched too, or the child would also receive
        // the key.
        if (TranslateMDISysAccel(client, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    testsupport::Pump();
}

// Gives one line per item, with "-" for a separator and " *" after a checked item, so a whole menu
// compares as a list such as "&Cascade", "-", "&1 A *".
std::vector<std::string> MenuTexts(HMENU menu)
{
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        std::string line = (state & MF_SEPARATOR) ? "-" : text;
        if (state & MF_CHECKED)
            line += " *";
        out.push_back(line);
    }
    return out;
}

std::string TextOf(HWND hwnd)
{
    char text[128] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

RECT RectInClient(HWND child)
{
    RECT r {};
    GetWindowRect(child, &r);
    // The rectangle is mapped from screen coordinates as two points, its top left and bottom right
    // corners.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Writes position and size: left 10, top 20, right 110, bottom 70 becomes "10,20 100x50".
std::string Describe(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x"
        + std::to_string(r.bottom - r.top);
}

class MdiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Window classes last for the whole process, so the static runs the registration once,
        // however many tests use the fixture. The child class reuses the structure and so keeps
        // the frame's cursor.
        static const bool registered = [] {
            WNDCLASS wc {};
            wc.lpfnWndProc = FrameProc;
            wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
            wc.lpszClassName = "MdiTestFrame";
            RegisterClass(&wc);
            wc.lpfnWndProc = ChildProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
            wc.lpszClassName = "MdiTestChild";
            RegisterClass(&wc);
            return true;
        }();
        (void)registered;
        // Has to come before any window is created: it drops the previous test's client handle,
        // which FrameProc would otherwise pass on.
        TheLog() = Log {};
        // Once the frame is created with this bar it owns it, submenus included, so TearDown
        // destroys only the frame.
        bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, kCommandOpen, "&Open");
        windowMenu = CreatePopupMenu();
        AppendMenu(windowMenu, MF_STRING, 0xE132, "&Cascade");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(windowMenu), "&Window");
        frame = CreateWindowEx(0, "MdiTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 640, 480,
                               nullptr, bar, nullptr, nullptr);
        // Tells the client which menu receives the window list and which id the first child gets;
        // later children count up from there.
        CLIENTCREATESTRUCT ccs { windowMenu, kFirstChild };
        // Created with no size, because the WM_SIZE sent below fits it to the frame.
        client = CreateWindowEx(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                0, 0, frame, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0xE900)), nullptr, &ccs);
        // Stored before the frame is shown, so that FrameProc has the client when sizing messages
        // arrive.
        TheLog().client = client;
        ShowWindow(frame, SW_SHOW);
        // The frame's default procedure fits the client to the frame's client area.
        RECT inside {};
        GetClientRect(frame, &inside);
        // Sent directly, so the client has its real size before a test creates children or
        // compares rectangles with it.
        SendMessage(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(inside.right, inside.bottom));
        SetActiveWindow(frame);
        testsupport::Pump();
    }
    void TearDown() override
    {
        // Destroying the frame takes the client and the remaining children with it; the check
        // covers a frame that is already gone.
        if (IsWindow(frame))
            DestroyWindow(frame);
        testsupport::Pump();
    }

    // Sends the request instead of posting it, so the child exists and its activation has been
    // logged on return. Param shows up in the "create" line, and the four CW_USEDEFAULT values
    // leave the placing to the client.
    HWND Create(const char* title, LPARAM param = 0, DWORD style = WS_VISIBLE)
    {
        MDICREATESTRUCT mcs { "MdiTestChild", title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, style, param };
        return reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }
    // Passing a pointer also fetches whether the active child is maximised; null asks for the
    // window alone.
    HWND Active(BOOL* maximized = nullptr)
    {
        return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
    }
    // Clicks the item at position of the frame's menu bar.
    void ClickBar(int position)
    {
        RECT r {};
        // On failure the assertion leaves only this helper, without a click; the calling test goes
        // on.
        ASSERT_TRUE(GetMenuItemRect(frame, GetMenu(frame), static_cast<UINT>(position), &r));
        Input::Click(POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 });
        testsupport::Pump();
    }

    HMENU bar = nullptr;
    HMENU windowMenu = nullptr;
    HWND frame = nullptr;
    HWND client = nullptr;
};

TEST_F(MdiTest, ChildrenAreCreatedActivatedAndListedInTheWindowMenu)
{
    const HWND a = Create("A", 7);
    const HWND b = Create("B");
    // A is first, so no child is deactivated and the old handle is 0. When B arrives, A is told
    // first that it loses activation, then B that it gains it, and both see the same pair A -> B.
    EXPECT_EQ(TheLog().Take(), (Lines { "A create 7", "A ncactivate 1", "A mdiactivate 0 -> A", "B create 0",
                                        "A ncactivate 0", "A mdiactivate A -> B", "B ncactivate 1",
                                        "B mdiactivate A -> B" }));
    const HWND c = Create("C");
    EXPECT_EQ(GetDlgCtrlID(a), static_cast<int>(kFirstChild));
    EXPECT_EQ(GetDlgCtrlID(c), static_cast<int>(kFirstChild + 2));
    EXPECT_EQ(Active(), c);
    EXPECT_EQ(GetFocus(), c);
    // The active child carries the check mark. The number in front is the place in the list and
    // also the mnemonic.
    EXPECT_EQ(MenuTexts(windowMenu), (Lines { "&Cascade", "-", "&1 A", "&2 B", "&3 C *" }));

    // The menu's item activates its child; a title change shows in the list.
    SendMessage(frame, WM_COMMAND, kFirstChild, 0);
    // The id is not kCommandOpen, so FrameProc let it through, and the default procedure matched
    // it to the first child.
    EXPECT_EQ(Active(), a);
    SetWindowText(b, "Bee");
    EXPECT_EQ(MenuTexts(windowMenu), (Lines { "&Cascade", "-", "&1 A *", "&2 Bee", "&3 C" }));

    // A hidden child is not listed; a click on an inactive child activates it.
    ShowWindow(b, SW_HIDE);
    // The visible children are numbered without a gap, so C moves up from 3 to 2 while B is
    // hidden.
    EXPECT_EQ(MenuTexts(windowMenu), (Lines { "&Cascade", "-", "&1 A *", "&2 C" }));
    RECT r {};
    GetWindowRect(c, &r);
    // Aimed near C's lower right corner, because A is active and in front and must not be the
    // window hit.
    Input::Click(POINT { r.right - 20, r.bottom - 20 });
    testsupport::Pump();
    EXPECT_EQ(Active(), c);

    // A destroyed child leaves the list, the others renumbered; the next one in z-order becomes active.
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(c), 0);
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(Active(), a);
    // B is still hidden here but holds its place in the ids: A has the first and B the second.
    EXPECT_EQ(GetDlgCtrlID(b), static_cast<int>(kFirstChild + 1));
    ShowWindow(b, SW_SHOW);
    EXPECT_EQ(MenuTexts(windowMenu), (Lines { "&Cascade", "-", "&1 A *", "&2 Bee" }));
}

TEST_F(MdiTest, CtrlF6CyclesAndCtrlF4ClosesTheActiveChild)
{
    const HWND a = Create("A");
    const HWND b = Create("B");
    const HWND c = Create("C");
    std::vector<HWND> seen;
    for (int i = 0; i < 3; ++i) {
        Input::Chord("Ctrl+F6");
        RunWithMdiKeys(client);
        seen.push_back(Active());
    }
    // With C in front the z-order is C, B, A. Each Ctrl+F6 sends the active child to the back:
    // first B, A, C, then A, C, B, then C, B, A again. That gives B, A, C as the active ones.
    EXPECT_EQ(seen, (std::vector<HWND> { b, a, c }));
    // Shift goes back: the child at the bottom of the z-order.
    Input::Chord("Ctrl+Shift+F6");
    RunWithMdiKeys(client);
    EXPECT_EQ(Active(), a);
    Input::Chord("F6"); // without Ctrl: not a shortcut
    RunWithMdiKeys(client);
    EXPECT_EQ(Active(), a);

    Input::Chord("Ctrl+F4");
    RunWithMdiKeys(client);
    EXPECT_FALSE(IsWindow(a));
    // After Ctrl+Shift+F6 the z-order was A, C, B, so closing A leaves C in front.
    EXPECT_EQ(Active(), c);
    EXPECT_EQ(MenuTexts(windowMenu), (Lines { "&Cascade", "-", "&1 B", "&2 C *" }));
}

TEST_F(MdiTest, AMaximizedChildJoinsTheFrameCaptionAndMenuBar)
{
    const HWND a = Create("A");
    const HWND b = Create("B");
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
    BOOL maximized = FALSE;
    EXPECT_EQ(Active(&maximized), b);
    EXPECT_TRUE(maximized);
    EXPECT_EQ(TextOf(frame), "Frame - [B]");
    // Its client area fills the MDI client.
    RECT inside {};
    GetClientRect(b, &inside);
    RECT area {};
    GetClientRect(client, &area);
    // Both client rectangles start at 0,0, so this compares sizes: the child's caption and borders
    // have to lie outside the visible area.
    EXPECT_EQ(Describe(inside), Describe(area));
    // The system menu's icon first, the caption buttons last.
    const HMENU menu = GetMenu(frame);
    // Two menus of the frame plus four added items: the system menu at 0, File at 1, Window at 2,
    // then minimise, restore and close at 3 to 5. ClickBar relies on these positions below.
    ASSERT_EQ(GetMenuItemCount(menu), 6);
    EXPECT_EQ(GetSubMenu(menu, 0), GetSystemMenu(b, FALSE));
    EXPECT_EQ(GetMenuItemID(menu, 3), static_cast<UINT>(SC_MINIMIZE));
    EXPECT_EQ(GetMenuItemID(menu, 4), static_cast<UINT>(SC_RESTORE));
    EXPECT_EQ(GetMenuItemID(menu, 5), static_cast<UINT>(SC_CLOSE));
    // They sit at the bar's right end.
    RECT window {};
    GetMenuItemRect(frame, menu, 2, &window);
    RECT close {};
    GetMenuItemRect(frame, menu, 5, &close);
    RECT frameRect {};
    GetWindowRect(frame, &frameRect);
    // The gap between the Window menu and the close button shows that the buttons are pushed to
    // the right and don't simply follow the menus.
    EXPECT_GT(close.left - window.right, 200);
    EXPECT_GT(close.right, frameRect.right - 20);
    // The frame's own caption changes underneath.
    SetWindowText(frame, "App");
    // The new text replaces only the frame's own part, and the child's suffix is put on again.
    EXPECT_EQ(TextOf(frame), "App - [B]");

    // Another child activated takes the maximised state; the first is restored.
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(TextOf(frame), "App - [A]");
    EXPECT_EQ(GetSubMenu(GetMenu(frame), 0), GetSystemMenu(a, FALSE));
    // Still six, so the items of B were taken off when those of A were added.
    EXPECT_EQ(GetMenuItemCount(GetMenu(frame)), 6);

    // The buttons on the bar: restore, then maximise again and close.
    ClickBar(4);
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_EQ(TextOf(frame), "App");
    // With no maximised child the bar is back to File and Window, so their positions are 0 and 1
    // again.
    EXPECT_EQ(GetMenuItemCount(GetMenu(frame)), 2);
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
    ClickBar(5);
    EXPECT_FALSE(IsWindow(a));
    // The next child inherits the maximised state.
    EXPECT_EQ(Active(&maximized), b);
    EXPECT_TRUE(maximized);
    EXPECT_EQ(TextOf(frame), "App - [B]");
    ClickBar(3);
    // Minimising also ends the maximised state, so the caption suffix and the added items go.
    EXPECT_TRUE(IsIconic(b));
    EXPECT_EQ(TextOf(frame), "App");
    EXPECT_EQ(GetMenuItemCount(GetMenu(frame)), 2);
}

TEST_F(MdiTest, CascadeTileAndMinimizedChildrenAlongTheBottom)
{
    const HWND a = Create("A");
    const HWND b = Create("B");
    const HWND c = Create("C");
    RECT area {};
    GetClientRect(client, &area);
    const int w = area.right;
    const int h = area.bottom;
    // Each cascaded child is moved right and down by one caption height plus one frame height,
    // which leaves the caption of the one behind visible.
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);

    EXPECT_EQ(SendMessage(client, WM_MDICASCADE, 0, 0), 3);
    // The active child ends on top, furthest down the cascade.
    const std::string size = std::to_string(w - 2 * step) + "x" + std::to_string(h - 2 * step);
    EXPECT_EQ(Describe(RectInClient(a)), "0,0 " + size);
    EXPECT_EQ(Describe(RectInClient(b)), std::to_string(step) + "," + std::to_string(step) + " " + size);
    EXPECT_EQ(Describe(RectInClient(c)), std::to_string(2 * step) + "," + std::to_string(2 * step) + " " + size);
    // GW_CHILD gives the first child in z-order, which is the topmost one.
    EXPECT_EQ(GetWindow(client, GW_CHILD), c);

    // Expected widths are differences between rounded edges, so the tiles leave no gap. A width of
    // 100 gives edges at 0, 33, 66 and 100, and so widths of 33, 33 and 34; heights work the same
    // way.
    struct Case {
        WPARAM how;
        std::vector<std::string> rects; // c (active), b, a
    } const cases[] = {
        { MDITILE_VERTICAL,
          { "0,0 " + std::to_string(w / 3) + "x" + std::to_string(h),
            std::to_string(w / 3) + ",0 " + std::to_string(2 * w / 3 - w / 3) + "x" + std::to_string(h),
            std::to_string(2 * w / 3) + ",0 " + std::to_string(w - 2 * w / 3) + "x" + std::to_string(h) } },
        { MDITILE_HORIZONTAL,
          { "0,0 " + std::to_string(w) + "x" + std::to_string(h / 3),
            "0," + std::to_string(h / 3) + " " + std::to_string(w) + "x" + std::to_string(2 * h / 3 - h / 3),
            "0," + std::to_string(2 * h / 3) + " " + std::to_string(w) + "x" + std::to_string(h - 2 * h / 3) } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        EXPECT_TRUE(SendMessage(client, WM_MDITILE, k.how, 0));
        EXPECT_EQ((std::vector<std::string> { Describe(RectInClient(c)), Describe(RectInClient(b)),
                                              Describe(RectInClient(a)) }),
                  k.rects);
    }

    ShowWindow(a, SW_MINIMIZE);
    ShowWindow(b, SW_MINIMIZE);
    // Minimised children are 160 by 27 and fill the bottom row from the left in the order they
    // were minimised.
    EXPECT_EQ(Describe(RectInClient(a)), "0," + std::to_string(h - 27) + " 160x27");
    EXPECT_EQ(Describe(RectInClient(b)), "160," + std::to_string(h - 27) + " 160x27");
    // Tiling leaves the row of minimised children free.
    EXPECT_TRUE(SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0));
    // C is the only child left to tile, so it gets the full width and the height above the
    // 27-pixel row.
    EXPECT_EQ(Describe(RectInClient(c)), "0,0 " + std::to_string(w) + "x" + std::to_string(h - 27));
}

TEST_F(MdiTest, BadRequestsChangeNothing)
{
    const HWND a = Create("A");
    // A child of the frame and not of the client, so the client must refuse to activate, destroy
    // or maximise it.
    const HWND stranger = CreateWindowEx(0, "Static", "x", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame, nullptr,
                                         nullptr, nullptr);
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(stranger), 0);
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(stranger), 0);
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(stranger), 0);
    EXPECT_EQ(SendMessage(client, WM_MDICREATE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(stranger));
    EXPECT_EQ(Active(), a);
    // The class is not registered, so creation fails and the request returns 0 without adding an
    // entry to the window list.
    MDICREATESTRUCT bad { "NoSuchClass", "X", nullptr, 0, 0, 100, 100, WS_VISIBLE, 0 };
    EXPECT_EQ(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&bad)), 0);
    EXPECT_EQ(MenuTexts(windowMenu), (Lines { "&Cascade", "-", "&1 A *" }));
    // A child destroyed directly leaves the client consistent.
    DestroyWindow(a);
    // DestroyWindow goes round WM_MDIDESTROY, so the client has to notice the loss by itself. The
    // separator leaves the menu with the last listed child.
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(MenuTexts(windowMenu), (Lines { "&Cascade" }));
    // Built by hand, without Ctrl held and with no child left to close, so the call must report
    // the message as unused. The frame is tried as well, although it is no MDI client.
    MSG key {};
    key.hwnd = client;
    key.message = WM_KEYDOWN;
    key.wParam = VK_F4;
    EXPECT_FALSE(TranslateMDISysAccel(client, &key));
    EXPECT_FALSE(TranslateMDISysAccel(frame, &key));
}

} // namespace
