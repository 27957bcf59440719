// The menu loop as an owner window sees it: the messages and their order for the bar (Alt+letter, a click) and
// pop-up menus (mouse, keyboard, mnemonics, WM_MENUCHAR), Esc closing one level, timers and hooks inside the loop,
// owner-drawn items measured before their pop-up shows, and menus taller than the desktop.
#include "MenuTestSupport.h"

#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/MenuScript.h"
#include "support/VirtualClock.h"
#include "win/menuimpl.h"

#include <gtest/gtest.h>

using menutest::MakeBar;
using menutest::MakeOwner;
using menutest::TheOwner;
using testsupport::Input;
using testsupport::MenuScript;
using testsupport::Pump;
using testsupport::ScriptModalStep;
using Lines = std::vector<std::string>;

namespace {

// Runs menus with scripted input and compares the lines logged by an owner window with the exact
// order expected. A menu call returns only once the menu has closed, so the steps are queued
// beforehand and run from inside the menu's loop. There they reach the open levels through
// TrackerIn, level 0 being the bar or a pop-up opened directly, and aim the mouse by item
// rectangles. Commands are posted, so a test pumps messages before it looks for them in the log.
POINT Middle(const RECT& r) { return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 }; }

// Gives the middle of an item, counted by position from 0, as a point for the mouse. It is called
// from inside a step, when the pop-up is open and the item has a place on the screen.
POINT ItemPoint(HWND owner, HMENU menu, int item)
{
    RECT r {};
    EXPECT_TRUE(GetMenuItemRect(owner, menu, static_cast<UINT>(item), &r));
    return Middle(r);
}

// Gets from the loop passed to a step to the menu state behind it. It uses EXPECT because ASSERT
// can only be used in a function that returns void.
[[maybe_unused]] win::menu::Tracker& TrackerIn(win::ModalLoop& loop)
{
    win::menu::Tracker* t = win::menu::TrackerOf(loop);
    EXPECT_NE(t, nullptr);
    return *t;
}

// Looks a menu up by its logged name, so it is called after MakeBar. The result is null when no
// menu has that name.
HMENU Named(const char* name)
{
    for (const auto& [menu, n] : TheOwner().names)
        if (n == name)
            return menu;
    return nullptr;
}

TEST(MenuLoopTest, PopupChosenByMouseSendsTheDocumentedOrder)
{
    const HWND owner = MakeOwner();
    const HMENU bar = MakeBar();
    const HMENU file = Named("file");
    // The step runs inside TrackPopupMenu below, while this function's locals are still alive, so
    // capturing them by reference works.
    ScriptModalStep("menu", [&](win::ModalLoop&) {
        const POINT save = ItemPoint(owner, file, 1);
        // The move selects Save and the click then chooses it. The log still has one SELECT line,
        // as the selection does not change between the two.
        Input::Move(save);
        Input::Click(save);
    });
    ASSERT_TRUE(TrackPopupMenu(file, TPM_LEFTALIGN, 150, 150, 0, owner, nullptr));
    // ENTER and EXIT carry 1 for a pop-up opened by call and 0 for the menu bar. The flags 0x8080
    // are MF_MOUSESELECT (0x8000) and MF_HILITE (0x80); choosing by keyboard would leave out
    // 0x8000.
    EXPECT_EQ(TheOwner().Take(), (Lines { "ENTER 1", "INIT file", "INITPOPUP file 0 0", "SELECT 102 0x8080 file",
                                       "SELECT close", "UNINIT file", "EXIT 1" }));
    Pump();
    EXPECT_EQ(TheOwner().Take(), (Lines { "COMMAND 102 0" })); // posted: it arrives after the call returned
    DestroyMenu(bar);
}

TEST(MenuLoopTest, BarByAltLetterAndByClick)
{
    struct Case {
        const char* name;
        const char* keys; // nullptr: a click on Edit
        std::string pick;
        // Items that open a pop-up are logged by position with MF_POPUP (0x10) added, as in
        // "SELECT 3 0x8090 file"; commands are logged by id. Copy also has MF_CHECKED (0x8), which
        // makes 0x8088. After Alt or F10 alone, File is selected but no INITPOPUP follows until
        // the path opens a menu.
        Lines expected;
    } const cases[] = {
        { "Alt+F, then File/Recent/Two", "Alt+F", "File/Recent/Two",
            { "ENTER 0", "INIT bar", "SELECT 0 0x90 bar", "INITPOPUP file 0 0", "SELECT 101 0x80 file",
                "SELECT 3 0x8090 file", "INITPOPUP recent 3 0", "SELECT 112 0x8080 recent", "SELECT close",
                "UNINIT recent", "UNINIT file", "EXIT 0", "COMMAND 112 0" } },
        { "Alt alone selects File on the bar, then Edit/Copy", "Alt", "Edit/Copy",
            { "ENTER 0", "INIT bar", "SELECT 0 0x90 bar", "SELECT 1 0x8090 bar", "INITPOPUP edit 1 0",
                "SELECT 202 0x8088 edit", "SELECT close", "UNINIT edit", "EXIT 0", "COMMAND 202 0" } },
        { "F10 selects File on the bar, then File/Open", "F10", "File/Open...",
            { "ENTER 0", "INIT bar", "SELECT 0 0x90 bar", "INITPOPUP file 0 0", "SELECT 101 0x8080 file",
                "SELECT close", "UNINIT file", "EXIT 0", "COMMAND 101 0" } },
        { "a click on Edit, then Copy", nullptr, "Edit/Copy",
            { "ENTER 0", "INIT bar", "SELECT 1 0x8090 bar", "INITPOPUP edit 1 0", "SELECT 202 0x8088 edit",
                "SELECT close", "UNINIT edit", "EXIT 0", "COMMAND 202 0" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND owner = MakeOwner(MakeBar());
        // Queued before the key or click, because the menu loop starts while that input is handled
        // and needs its script by then.
        MenuScript::ChoosePath(c.pick);
        if (!c.keys)
            Input::Click(MenuScript::BarItemPoint(owner, "Edit"));
        else
            Input::Chord(c.keys);
        Pump();
        EXPECT_EQ(TheOwner().Take(), c.expected);
        // The menu loop must have given back the mouse capture by the time it ends.
        EXPECT_EQ(GetCapture(), nullptr);
        // Each case gets its own owner and bar, so no selection or open state carries over.
        DestroyWindow(owner);
    }
}

TEST(MenuLoopTest, PopupsShowOnTopWithoutTakingActivation)
{
    const HWND owner = MakeOwner(MakeBar());
    ScriptModalStep("menu", [&](win::ModalLoop& loop) {
        // Level 0 is the bar, so level 1 is the File pop-up that Alt+F opened.
        const HWND popup = TrackerIn(loop).levels[1].window;
        char cls[16] = "";
        GetClassName(popup, cls, sizeof cls);
        EXPECT_STREQ(cls, "#32768");
        EXPECT_EQ(GetAncestor(popup, GA_PARENT), GetDesktopWindow()); // top-level
        EXPECT_TRUE(GetWindowLongPtr(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
        // The pop-up is in front, yet the owner stays the active window, so its caption doesn't
        // change while a menu is open.
        EXPECT_EQ(GetActiveWindow(), owner);
        // The keyboard's selection is drawn highlighted, the next item in the menu colour; the open bar item is
        // pushed (its edge's shadow at the top left).
        RECT open {};
        RECT next {};
        RECT barItem {};
        GetMenuItemRect(owner, Named("file"), 0, &open);
        GetMenuItemRect(owner, Named("file"), 1, &next);
        GetMenuItemRect(owner, GetMenu(owner), 0, &barItem);
        // Sampled just inside the item's corner, to hit its background and not its text.
        EXPECT_EQ(testsupport::DesktopPixel(POINT { open.left + 4, open.top + 2 }), GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(testsupport::DesktopPixel(POINT { next.left + 4, next.top + 2 }), GetSysColor(COLOR_MENU));
        EXPECT_EQ(testsupport::DesktopPixel(POINT { barItem.left, barItem.top + 2 }), GetSysColor(COLOR_3DSHADOW));
        // Two presses are needed: the first closes File, the second leaves the bar and ends the
        // loop.
        Input::Key(VK_ESCAPE);
        Input::Key(VK_ESCAPE);
    });
    Input::Chord("Alt+F");
    Pump();
    EXPECT_EQ(TheOwner().Take().back(), "EXIT 0");
}

TEST(MenuLoopTest, PopupFlagsAndStatesTheCallerSet)
{
    struct Case {
        const char* name;
        UINT flags;
        UINT pick;
        // Holds TRUE for a plain call, but the chosen id with TPM_RETURNCMD, in which case no
        // COMMAND line is expected.
        BOOL result;
        // The disabled item is still selected, with MF_GRAYED (0x1) in 0x8081, and the menu closes
        // without a command. The call still returns TRUE, so the result alone does not tell
        // whether something was chosen.
        Lines expected;
    } const cases[] = {
        { "command posted", 0, 202, TRUE,
            { "ENTER 1", "INIT edit", "INITPOPUP edit 0 0", "SELECT 202 0x8088 edit", "SELECT close", "UNINIT edit",
                "EXIT 1", "COMMAND 202 0" } },
        { "disabled item chooses nothing", 0, 201, TRUE,
            { "ENTER 1", "INIT edit", "INITPOPUP edit 0 0", "SELECT 201 0x8081 edit", "SELECT close", "UNINIT edit",
                "EXIT 1" } },
        { "TPM_RETURNCMD returns the id", TPM_RETURNCMD, 202, 202,
            { "ENTER 1", "INIT edit", "INITPOPUP edit 0 0", "SELECT 202 0x8088 edit", "SELECT close", "UNINIT edit",
                "EXIT 1" } },
        { "TPM_NONOTIFY tells nothing", TPM_NONOTIFY | TPM_RETURNCMD, 202, 202, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND owner = MakeOwner();
        const HMENU bar = MakeBar();
        const HMENU edit = Named("edit");
        // The caller's states stay: nothing on the way updates them.
        MenuScript::Inspect([](const testsupport::MenuSnapshot& menu) {
            ASSERT_NE(menu.Find(201), nullptr);
            EXPECT_FALSE(menu.Find(201)->enabled);
            EXPECT_TRUE(menu.Find(202)->checked);
        });
        // Queued after the inspection, which has to see the menu while it is still open.
        MenuScript::ChooseId(c.pick);
        EXPECT_EQ(TrackPopupMenu(edit, c.flags, 150, 150, 0, owner, nullptr), c.result);
        Pump();
        EXPECT_EQ(TheOwner().Take(), c.expected);
        // The state is MF_GRAYED alone, so the highlight from the selection was not left on the
        // item.
        EXPECT_EQ(GetMenuState(edit, 201, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
        // This bar was never attached to a window, so no window destroys it and the test has to.
        DestroyMenu(bar);
        DestroyWindow(owner);
    }
}

TEST(MenuLoopTest, PopupPlacementByAlignmentEdgesAndExclusion)
{
    const HWND owner = MakeOwner();
    const HMENU bar = MakeBar();
    const HMENU edit = Named("edit");
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    RECT size {};
    // A first run only measures the pop-up, because the expected corners below are worked out from
    // its width and height.
    ScriptModalStep("menu", [&](win::ModalLoop& loop) {
        GetWindowRect(TrackerIn(loop).levels[0].window, &size);
        Input::Key(VK_ESCAPE);
    });
    TrackPopupMenu(edit, 0, 0, 0, 0, owner, nullptr);
    const LONG w = size.right - size.left;
    const LONG h = size.bottom - size.top;
    // At x = 300 a width of 100 would put the left edge at 300, 200 or 250 for left, right and
    // centre alignment. Five pixels from the screen's right edge the menu doesn't fit, so it opens
    // to the left and ends at the point. With an excluded rectangle, TPM_VERTICAL moves only the
    // top, to its bottom edge 240; without the flag only the left moves, to its right edge 400.
    struct Case {
        const char* name;
        UINT flags;
        POINT at;
        RECT exclude;
        POINT topLeft;
    } const cases[] = {
        { "left top", TPM_LEFTALIGN | TPM_TOPALIGN, { 300, 200 }, {}, { 300, 200 } },
        { "right bottom", TPM_RIGHTALIGN | TPM_BOTTOMALIGN, { 300, 200 }, {}, { 300 - w, 200 - h } },
        { "centred", TPM_CENTERALIGN | TPM_VCENTERALIGN, { 300, 200 }, {}, { 300 - w / 2, 200 - h / 2 } },
        { "flipped at the right and bottom edges", 0, { screenW - 5, screenH - 5 }, {},
            { screenW - 5 - w, screenH - 5 - h } },
        { "below an excluded rectangle", TPM_VERTICAL, { 300, 200 }, { 290, 190, 400, 240 }, { 300, 240 } },
        { "right of an excluded rectangle", 0, { 300, 200 }, { 290, 190, 400, 240 }, { 400, 200 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT shown {};
        ScriptModalStep("menu", [&](win::ModalLoop& loop) {
            GetWindowRect(TrackerIn(loop).levels[0].window, &shown);
            Input::Key(VK_ESCAPE);
        });
        // Passed in every case; an empty rectangle excludes nothing.
        TPMPARAMS params { sizeof(TPMPARAMS), c.exclude };
        TrackPopupMenuEx(edit, c.flags, c.at.x, c.at.y, owner, &params);
        EXPECT_EQ(shown.left, c.topLeft.x);
        EXPECT_EQ(shown.top, c.topLeft.y);
        // The size must equal the one measured first, so a pop-up that has to move is moved whole
        // and not cut.
        EXPECT_EQ(shown.right - shown.left, w);
        EXPECT_EQ(shown.bottom - shown.top, h);
    }
    DestroyMenu(bar);
}

TEST(MenuLoopTest, KeyboardNavigationAndEscClosingOneLevel)
{
    const HWND owner = MakeOwner(MakeBar());
    // Three steps are queued, each checking what the keys of the one before it did. One step would
    // not do, since its keys are handled only after it returns.
    ScriptModalStep("menu", [](win::ModalLoop&) {
        Input::Key(VK_DOWN);  // Save
        Input::Key(VK_DOWN);  // Recent, past the separator
        Input::Key(VK_RIGHT); // opens it, One selected
        Input::Key(VK_ESCAPE);
    });
    ScriptModalStep("menu", [](win::ModalLoop& loop) {
        win::menu::Tracker& t = TrackerIn(loop);
        EXPECT_EQ(t.levels.size(), 2u); // the bar and File
        // Esc closed only Recent, and the item that opened it, position 3, stays selected in File.
        EXPECT_EQ(t.levels[1].selected, 3);
        Input::Key(VK_ESCAPE);
    });
    ScriptModalStep("menu", [](win::ModalLoop& loop) {
        win::menu::Tracker& t = TrackerIn(loop);
        EXPECT_EQ(t.levels.size(), 1u); // the bar alone, File still selected on it
        EXPECT_EQ(t.levels[0].selected, 0);
        // After Esc the bar is in the state of having no open pop-up, so the arrow only moves the
        // selection. The log shows SELECT 1 for the bar with no INITPOPUP after it.
        Input::Key(VK_RIGHT); // Edit, selected on the bar with no pop-up
        Input::Key(VK_ESCAPE);
    });
    Input::Chord("Alt+F");
    Pump();
    // The separator at position 2 is passed without a SELECT line: 102 is followed directly by
    // position 3. Closing Recent and File logs one UNINIT each, with "SELECT close" only at the
    // end.
    EXPECT_EQ(TheOwner().Take(),
        (Lines { "ENTER 0", "INIT bar", "SELECT 0 0x90 bar", "INITPOPUP file 0 0", "SELECT 101 0x80 file",
            "SELECT 102 0x80 file", "SELECT 3 0x90 file", "INITPOPUP recent 3 0", "SELECT 111 0x80 recent",
            "UNINIT recent", "UNINIT file", "SELECT 1 0x90 bar", "SELECT close", "EXIT 0" }));
    EXPECT_TRUE(IsWindow(owner));
}

TEST(MenuLoopTest, MnemonicsAndMenuChar)
{
    // The answer carries an item position in its low word and the action in its high word.
    // MAKELRESULT(1, MNC_EXECUTE) runs position 1, whose id is 301 + 1 = 302. In "cc\r" the first
    // c selects Copy, the second moves on to Close, and Return runs 304.
    struct Case {
        const char* name;
        bool ownerDrawn;
        const char* typed;
        LRESULT answer;
        UINT command;
        bool beep;
    } const cases[] = {
        { "a mnemonic runs its item", false, "s", 0, 302, false },
        { "two items share a mnemonic: the next is selected", false, "cc\r", 0, 304, false },
        { "MNC_EXECUTE runs an owner-drawn item", true, "b", MAKELRESULT(1, MNC_EXECUTE), 302, false },
        { "MNC_SELECT selects it", true, "b\r", MAKELRESULT(2, MNC_SELECT), 303, false },
        { "MNC_CLOSE closes the menu", true, "b", MAKELRESULT(0, MNC_CLOSE), 0, false },
        { "MNC_IGNORE beeps", true, "b\x1b", MAKELRESULT(0, MNC_IGNORE), 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND owner = MakeOwner();
        const HMENU popup = CreatePopupMenu();
        const UINT type = c.ownerDrawn ? MF_OWNERDRAW : MF_STRING;
        const char* texts[] = { "&Open", "&Save", "&Copy", "&Close" };
        // Owner-drawn items get no text, so the loop finds no mnemonic in them and has to ask the
        // owner through WM_MENUCHAR.
        for (UINT i = 0; i < 4; ++i)
            AppendMenu(popup, type, 301 + i, c.ownerDrawn ? nullptr : texts[i]);
        TheOwner().names[popup] = "popup";
        TheOwner().menuChar = c.answer;
        ScriptModalStep("menu", [&c](win::ModalLoop&) {
            // Carriage return and escape stand for the keys themselves; other characters are typed
            // as text.
            for (const char* p = c.typed; *p; ++p) {
                if (*p == '\r')
                    Input::Key(VK_RETURN);
                else if (*p == 0x1b)
                    Input::Key(VK_ESCAPE);
                else
                    Input::Text(std::string(1, *p));
            }
        });
        // Throws away beeps recorded earlier, so the check after the menu counts only its own.
        win::TakeMessageBeeps();
        EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD, 150, 150, 0, owner, nullptr)), c.command);
        const Lines log = TheOwner().Take();
        // The question names the typed character, MF_POPUP (0x10) and the menu. Text menus must
        // never ask it, as they settle their mnemonics themselves.
        const bool asked = std::find(log.begin(), log.end(), std::string("CHAR b 0x10 popup")) != log.end();
        EXPECT_EQ(asked, c.ownerDrawn);
        EXPECT_EQ(!win::TakeMessageBeeps().empty(), c.beep);
        DestroyMenu(popup);
        DestroyWindow(owner);
    }
}

TEST(MenuLoopTest, OwnerDrawnItemsAreMeasuredBeforeTheirPopupShows)
{
    const HWND owner = MakeOwner();
    TheOwner().logDraw = true;
    TheOwner().measure = SIZE { 80, 25 };
    const HMENU popup = CreatePopupMenu();
    const HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 402, "Inner");
    AppendMenu(popup, MF_OWNERDRAW, 401, nullptr);
    AppendMenu(popup, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), nullptr);
    TheOwner().names[popup] = "od";
    // An item that opens a submenu has the submenu's handle as its id, so the measure and draw
    // lines show that number.
    const std::string subId = std::to_string(reinterpret_cast<uintptr_t>(sub));
    RECT shown {};
    ScriptModalStep("menu", [&](win::ModalLoop& loop) {
        GetWindowRect(TrackerIn(loop).levels[0].window, &shown);
        Input::Key(VK_ESCAPE);
    });
    TrackPopupMenu(popup, 0, 150, 150, 0, owner, nullptr);
    // Both items are measured before either is drawn, since the pop-up's size depends on all of
    // them. The draw state is 0x0 because nothing is selected yet.
    EXPECT_EQ(TheOwner().Take(), (Lines { "ENTER 1", "INIT od", "INITPOPUP od 0 0", "MEASURE 401", "MEASURE " + subId,
                                       "DRAW 401 0x0", "DRAW " + subId + " 0x0", "SELECT close", "UNINIT od",
                                       "EXIT 1" }));
    // The pop-up is as tall as its measured items plus its 3-pixel border, and placed where asked.
    EXPECT_EQ(shown.bottom - shown.top, 2 * 25 + 6);
    EXPECT_EQ(shown.left, 150);
    EXPECT_EQ(shown.top, 150);
    // Destroys the submenu too, as it is attached to this menu.
    DestroyMenu(popup);
}

TEST(MenuLoopTest, HostileMeasurementsStayOnTheDesktop)
{
    const HWND owner = MakeOwner();
    TheOwner().measure = SIZE { -1, -1 }; // 0xFFFFFFFF wide and tall
    const HMENU popup = CreatePopupMenu();
    // MF_MENUBREAK starts a new column for the second and third items, so the huge widths would
    // also add up across columns.
    for (UINT i = 0; i < 3; ++i)
        AppendMenu(popup, MF_OWNERDRAW | (i ? MF_MENUBREAK : 0), 700 + i, nullptr);
    RECT shown {};
    ScriptModalStep("menu", [&](win::ModalLoop& loop) {
        GetWindowRect(TrackerIn(loop).levels[0].window, &shown);
        Input::Key(VK_ESCAPE);
    });
    TrackPopupMenu(popup, 0, 10, 10, 0, owner, nullptr);
    EXPECT_GT(shown.right, shown.left);
    EXPECT_LE(shown.right - shown.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(shown.bottom - shown.top, GetSystemMetrics(SM_CYSCREEN));

    // An owner that changes the menu while it is measured and drawn does no harm.
    TheOwner().measure = SIZE { 50, 20 };
    TheOwner().handler = [popup](UINT msg, WPARAM, LPARAM, LRESULT*) {
        // Deletes items while they are measured, down to one, so the loop can't rely on the count
        // it started with.
        if (msg == WM_MEASUREITEM && GetMenuItemCount(popup) > 1)
            DeleteMenu(popup, 0, MF_BYPOSITION);
        // Adds ten items at a time while drawing and stops at 40 or more: 1 grows to 11, 21, 31
        // and then 41. Without the limit each drawing would make the menu longer.
        if (msg == WM_DRAWITEM && GetMenuItemCount(popup) < 40)
            for (int i = 0; i < 10; ++i)
                AppendMenu(popup, MF_OWNERDRAW, 800 + i, nullptr);
        return false;
    };
    ScriptModalStep("menu", [](win::ModalLoop&) {
        // The arrow keys make the loop select among items that have changed since the menu was
        // opened.
        Input::Key(VK_DOWN);
        Input::Key(VK_DOWN);
        Input::Key(VK_ESCAPE);
    });
    TrackPopupMenu(popup, 0, 10, 10, 0, owner, nullptr);
    // Taken off before the menu is destroyed, because the handler holds its handle.
    TheOwner().handler = nullptr;
    DestroyMenu(popup);
}

TEST(MenuLoopTest, TimersTickAndHooksSeeTheLoop)
{
    // A hook procedure must be a plain function, so its lambda can't capture and counts in a
    // static. The static is set to 0 by hand because it would keep its value if the test ran again
    // in one process.
    static int s_menuFilterCalls;
    s_menuFilterCalls = 0;
    const HWND owner = MakeOwner(MakeBar());
    const HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        if (code == MSGF_MENU)
            ++s_menuFilterCalls;
        return CallNextHookEx(nullptr, code, wp, lp);
    }, nullptr, GetCurrentThreadId());
    int ticks = 0;
    TheOwner().handler = [&](UINT msg, WPARAM wp, LPARAM, LRESULT*) {
        // On the third tick the timer is stopped before the Esc is scripted, so no fourth TIMER
        // line can slip in. This step is also the only thing that closes the menu.
        if (msg == WM_TIMER && ++ticks == 3) {
            KillTimer(owner, wp);
            ScriptModalStep("menu", [](win::ModalLoop&) { Input::Key(VK_ESCAPE); });
        }
        return false;
    };
    SetTimer(owner, 7, 100, nullptr);
    const ULONGLONG start = testsupport::VirtualClock::Now();
    TrackPopupMenu(Named("edit"), 0, 150, 150, 0, owner, nullptr);
    EXPECT_EQ(TheOwner().Take(), (Lines { "ENTER 1", "INIT edit", "INITPOPUP edit 0 0", "TIMER 7", "TIMER 7", "TIMER 7",
                                       "SELECT close", "UNINIT edit", "EXIT 1" }));
    // Three ticks of 100 ms each give 300 exactly, because the time comes from the virtual clock
    // and not from the machine.
    EXPECT_EQ(testsupport::VirtualClock::Now() - start, 300u);
    EXPECT_GT(s_menuFilterCalls, 0);
    // The hook is set for the whole thread, so without this it would go on counting in later
    // tests.
    UnhookWindowsHookEx(hook);
}

TEST(MenuLoopTest, HoverOpensASubmenuAfterTheDelay)
{
    const HWND owner = MakeOwner(MakeBar());
    UINT delay = 0;
    SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
    ULONGLONG hovered = 0;
    ULONGLONG opened = 0;
    TheOwner().handler = [&](UINT msg, WPARAM wp, LPARAM, LRESULT*) {
        // The message marks the moment the submenu opens, so the time is noted here. Two Esc
        // presses follow, one for Recent and one for File.
        if (msg == WM_INITMENUPOPUP && TheOwner().Name(reinterpret_cast<HMENU>(wp)) == "recent") {
            opened = testsupport::VirtualClock::Now();
            ScriptModalStep("menu", [](win::ModalLoop&) { Input::Key(VK_ESCAPE); Input::Key(VK_ESCAPE); });
        }
        return false;
    };
    ScriptModalStep("menu", [&](win::ModalLoop&) {
        // Noted just before the mouse moves onto Recent, at position 3. The step clicks nothing,
        // so only the delay can open the submenu.
        hovered = testsupport::VirtualClock::Now();
        Input::Move(ItemPoint(owner, Named("file"), 3));
    });
    TrackPopupMenu(Named("file"), 0, 150, 150, 0, owner, nullptr);
    // Makes the next check mean something: with a delay of 0, a submenu that opened at once would
    // pass too.
    EXPECT_GT(delay, 0u);
    EXPECT_EQ(opened - hovered, delay);
}

TEST(MenuLoopTest, AMenuTallerThanTheDesktopScrolls)
{
    const HWND owner = MakeOwner();
    const HMENU popup = CreatePopupMenu();
    for (UINT i = 0; i < 300; ++i)
        AppendMenu(popup, MF_STRING, 1000 + i, ("Item " + std::to_string(i)).c_str());
    RECT window {};
    RECT last {};
    ScriptModalStep("menu", [&](win::ModalLoop& loop) {
        const HWND shown = TrackerIn(loop).levels[0].window;
        // 300 items don't fit on the desktop, so the pop-up has to be in its scrolling form.
        EXPECT_TRUE(win::menu::PopupScrolls(shown));
        Input::Key(VK_UP); // from nothing selected: the last item, scrolled into view
    });
    ScriptModalStep("menu", [&](win::ModalLoop& loop) {
        // A second step, because the scrolling caused by the Up key is done only after the first
        // one has returned.
        GetWindowRect(TrackerIn(loop).levels[0].window, &window);
        GetMenuItemRect(owner, popup, 299, &last);
        Input::Key(VK_RETURN);
    });
    // Ids start at 1000, so the last of the 300 items, position 299, returns 1299.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 150, 150, 0, owner, nullptr), 1299);
    const int desktopHeight = GetSystemMetrics(SM_CYSCREEN);
    // The menu was asked for at y = 150, but being too tall it takes the desktop's full height
    // from 0.
    EXPECT_EQ(window.top, 0);
    EXPECT_EQ(window.bottom, desktopHeight);
    // The last item must lie wholly within the window, which shows that selecting it scrolled it
    // into view.
    EXPECT_GE(last.top, window.top);
    EXPECT_LE(last.bottom, window.bottom);
    DestroyMenu(popup);
}

TEST(MenuLoopTest, SystemMenuAndClicksOutside)
{
    const HWND owner = MakeOwner();
    // Alt+Space: the system menu; its command comes as WM_SYSCOMMAND.
    MenuScript::ChooseId(SC_CLOSE);
    Input::Chord("Alt+Space");
    Pump();
    const Lines log = TheOwner().Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "ENTER 0");
    // 0xF060 is SC_CLOSE. It arrives as a system command and not as COMMAND, and it is logged last
    // because it follows the end of the loop.
    EXPECT_EQ(log.back(), "SYSCOMMAND 0xF060");
    // The system menu has no entered name, so it is logged as "?", and the final 1 marks it as the
    // window menu. A count of 1 means it was announced exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "INITPOPUP ? 0 1"), 1);

    // A press outside every menu closes the pop-up and chooses nothing; with TPM_RIGHTBUTTON the right button
    // chooses too.
    const HMENU bar = MakeBar();
    const HMENU edit = Named("edit");
    // The pop-up opens at 150,150, so a press at 5,5 is outside it.
    ScriptModalStep("menu", [](win::ModalLoop&) { Input::Click(POINT { 5, 5 }); });
    EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD, 150, 150, 0, owner, nullptr), 0);
    ScriptModalStep("menu", [&](win::ModalLoop&) {
        const POINT copy = ItemPoint(owner, edit, 1);
        Input::Move(copy);
        // A right click chooses here because of TPM_RIGHTBUTTON in the call below. Position 1 of
        // Edit is Copy, with id 202.
        Input::Click(copy, testsupport::MouseButton::Right);
    });
    EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD | TPM_RIGHTBUTTON, 150, 150, 0, owner, nullptr), 202);
    DestroyMenu(bar);
}

} // namespace
