// The theme helper against a stand-in style library that counts its calls. The harness (ThemeReset.cpp) forgets the
// registered library and the helper's process-wide state between cases.
#include "grid/ThemeDrawHelper.h"

#include "FakeThemeLibrary.h"

#include "grid/GridCell.h"
#include "grid/GridCellType.h"
#include "grid/GridWnd.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"

#include "win/commctrl.h"
#include "win/errors.h"
#include "win/process.h"
#include "win/resources.h"
#include "win/shlwapi.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using gridtest::RegisterFakeLibrary;
using gridtest::Seen;

RECT Box() { return {0, 0, 20, 20}; }

// A memory DC on a screen-compatible bitmap, painted one colour, for drawing cells on.
struct CellCanvas {
    CClientDC screen {nullptr};
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    CellCanvas(int width, int height, COLORREF fill)
    {
        // EXPECT is used because a constructor cannot hold the ASSERT macros, which return from
        // the function.
        EXPECT_TRUE(dc.CreateCompatibleDC(&screen));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screen, width, height));
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, fill);
    }
    // Puts the old bitmap back before the members go, so the bitmap is no longer selected when it
    // is deleted.
    ~CellCanvas() { dc.SelectObject(old); }
};

// True when frame, text and edge drawing all answer FALSE. The chain stops at the first one that
// draws, so a failure does not say which it was.
bool AllDrawingRefused()
{
    RECT r = Box();
    return !ThemeHelperDrawFrameControl(nullptr, nullptr, THK_CHECK, 1, &r, nullptr)
        && !ThemeHelperDrawText(nullptr, nullptr, THK_TAB, 1, "x", 1, 0, &r)
        && !ThemeHelperDrawEdge(nullptr, nullptr, THK_FRAME, 1, &r, 0, BF_RECT, nullptr);
}

TEST(ThemeDrawHelper, SwitchOffAnswersFalseEverywhereWithoutTouchingTheLibrary)
{
    // The library is there and only the switch is off, so a zero count below is due to the switch
    // and not to a missing library.
    RegisterFakeLibrary();
    EXPECT_FALSE(ThemeHelperIsThemed());
    EXPECT_TRUE(AllDrawingRefused());
    EXPECT_EQ(Seen().openTheme, 0);
    EXPECT_EQ(Seen().background + Seen().text + Seen().edge, 0);
}

TEST(ThemeDrawHelper, WithoutTheLibraryNothingIsThemedOrDrawn)
{
    ThemeHelperEnable(TRUE);
    // Cleared first, so that the error read below must come from this load and not from an earlier
    // call.
    SetLastError(0);
    EXPECT_FALSE(ThemeHelperLoadLibrary());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(ThemeHelperIsThemed());
    EXPECT_TRUE(AllDrawingRefused());
    EXPECT_EQ(ThemeHelperOpenTheme(nullptr, u"BUTTON", TRUE), nullptr);
}

TEST(ThemeDrawHelper, TheVersionGate)
{
    RegisterFakeLibrary();
    ThemeHelperEnable(TRUE);
    EXPECT_TRUE(ThemeHelperIsThemed()) << "5.1 with the library and comctl32's DllGetVersion answering S_OK";

    // Each condition is broken by itself and then mended. The answer changes back and forth within
    // one process, so it has to be worked out from the current state and not remembered from the
    // first call.
    win::SetVersionFamily9x(true);
    EXPECT_FALSE(ThemeHelperIsThemed()) << "only version 5.1 uses themes";
    win::SetVersionFamily9x(false);

    win::HidePseudoProc("uxtheme.dll", "IsThemeActive", true);
    EXPECT_FALSE(ThemeHelperIsThemed()) << "a library without IsThemeActive";
    win::HidePseudoProc("uxtheme.dll", "IsThemeActive", false);
    EXPECT_TRUE(ThemeHelperIsThemed());

    // Only DllGetVersion's answer counts, not the numbers it gives. The library's own answer comes back after.
    HMODULE comctl = LoadLibrary("comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    // The real function is kept before the module is replaced further down, as it could not be
    // looked up afterwards.
    const FARPROC own = GetProcAddress(comctl, "DllGetVersion");
    ASSERT_NE(own, nullptr);
    // Puts the real function back when the test ends, even if a check fails on the way. The
    // registration is process-wide, and the next test calls DllGetVersion for its true answer.
    struct Restore {
        HMODULE comctl;
        FARPROC own;
        ~Restore()
        {
            win::RegisterPseudoModule("comctl32.dll", {{"DllGetVersion", own}});
            FreeLibrary(comctl);
        }
    } const restore {comctl, own};
    win::RegisterPseudoModule(
        "comctl32.dll", {{"DllGetVersion", +[](DLLVERSIONINFO*) -> HRESULT { return E_FAIL; }}});
    EXPECT_FALSE(ThemeHelperIsThemed());
}

TEST(ThemeDrawHelper, ComctlAnswersItsVersionRecord)
{
    HMODULE comctl = LoadLibrary("comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    auto* proc = reinterpret_cast<HRESULT (*)(DLLVERSIONINFO*)>(GetProcAddress(comctl, "DllGetVersion"));
    ASSERT_NE(proc, nullptr);
    DLLVERSIONINFO info = {};
    // The record is all zeros here, so its size field does not name a known layout and the
    // function must refuse to write into it.
    EXPECT_EQ(proc(&info), E_INVALIDARG) << "cbSize unset";
    // Five fields of 4 bytes each. The size is what the caller passes as cbSize, so a change in
    // the layout would break that agreement.
    static_assert(sizeof(DLLVERSIONINFO) == 20);
    info.cbSize = sizeof(info);
    EXPECT_EQ(proc(&info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 82u);
    EXPECT_EQ(info.dwPlatformID, static_cast<DWORD>(DLLVER_PLATFORM_NT));
    FreeLibrary(comctl);
}

// One table record as the tests expect it. The key is the kind bit and the state value joined in
// one number, as in 0x8010 for kind 0x8000 with state 0x10.
struct Expected {
    DWORD key;
    const char* className;
    int part;
    int state;
};

// Keeps the low byte of each character, which is enough for the plain ASCII class names. A null
// pointer gives an empty string.
std::string Narrow(LPCWSTR text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Every key a table can hold: each kind bit with each state value the tables use.
int RecordsFound()
{
    int found = 0;
    // Doubling the kind walks 16 single bits, which with six states makes 96 lookups. The sum is
    // the number of keys that have a record.
    for (DWORD kind = 0x10; kind <= 0x80000; kind <<= 1)
        for (const DWORD state : {1u, 2u, 4u, 6u, 8u, 0x10u})
            found += ThemeHelperLookupPart(kind, state) != nullptr;
    return found;
}

void ExpectRecords(const std::vector<Expected>& expected)
{
    for (const Expected& e : expected) {
        // The low five bits go in as the state and the rest as the kind. 0x804 splits into 0x800
        // and 4, while 0x12 splits into 0 and 0x12, because bit 0x10 falls on the state side.
        // RecordsFound asks for that same key as 0x10 and 2.
        const ThemePartInfo* info = ThemeHelperLookupPart(e.key & ~0x1Fu, e.key & 0x1Fu);
        // Ends this helper at the first missing record, since the lines below read through the
        // pointer. The calling test goes on.
        ASSERT_NE(info, nullptr) << std::hex << e.key;
        EXPECT_EQ(Narrow(info->className), e.className) << std::hex << e.key;
        EXPECT_EQ(info->part, e.part) << std::hex << e.key;
        EXPECT_EQ(info->state, e.state) << std::hex << e.key;
    }
}

TEST(ThemeDrawHelper, FirstTableHoldsItsRecordsAndNothingElse)
{
    // The count guards against extra or lost records, and the samples below check the contents. A
    // record added to the table changes this number.
    EXPECT_EQ(RecordsFound(), 55);
    ExpectRecords({
        {0x12, "TAB", 1, 3}, {0x16, "TAB", 1, 5}, {0x42, "TASKBAR", 8, 0}, {0x81, "WINDOW", 11, 0},
        {0x106, "COMBOBOX", 1, 0}, {0x208, "BUTTON", 3, 4}, {0x804, "BUTTON", 3, 11}, {0x4002, "BUTTON", 2, 6},
        {0x8010, "BUTTON", 1, 3}, {0x10004, "SPIN", 1, 2}, {0x20010, "SPIN", 2, 3}, {0x80006, "PROGRESS", 1, 1},
        {0x40001, "PROGRESS", 3, 0},
    });
    EXPECT_EQ(ThemeHelperLookupPart(0x30, 1), nullptr) << "two kind bits make no key";
    // A single valid kind bit can still lack a given state, and such a gap must give null as well.
    EXPECT_EQ(ThemeHelperLookupPart(0x1000, 8), nullptr);
}

TEST(ThemeDrawHelper, SecondTableByTheSelector)
{
    // The selector changes which table all later lookups use, so the same key 0x12 that gave TAB
    // in the first table gives LISTVIEW here.
    ThemeHelperSelectTable(1);
    EXPECT_EQ(RecordsFound(), 55);
    ExpectRecords({
        {0x12, "LISTVIEW", 1, 3}, {0x41, "EXPLORERBAR", 1, 0}, {0x22, "EXPLORERBAR", 9, 0},
        {0x81, "EXPLORERBAR", 5, 0}, {0x104, "EXPLORERBAR", 4, 3}, {0x201, "BUTTON", 3, 1},
        {0x10010, "SCROLLBAR", 1, 3}, {0x20002, "SCROLLBAR", 1, 6}, {0x80004, "EXPLORERBAR", 1, 0},
        {0x40006, "EXPLORERBAR", 12, 0},
    });
}

TEST(ThemeDrawHelper, AnAbsentKeyDrawsNothingAndOpensNoTheme)
{
    RegisterFakeLibrary();
    ThemeHelperEnable(TRUE);
    RECT r = Box();
    // The kind 0x30 has two bits set and so finds no record. The lookup has to come before any
    // theme is opened, which the zero counts confirm.
    EXPECT_FALSE(ThemeHelperDrawFrameControl(nullptr, nullptr, 0x30, 1, &r, nullptr));
    EXPECT_FALSE(ThemeHelperDrawEdge(nullptr, nullptr, 0x30, 1, &r, 0, BF_RECT, nullptr));
    EXPECT_EQ(Seen().openTheme, 0);
    EXPECT_EQ(Seen().background, 0);
}

TEST(ThemeDrawHelper, ThemesAreCachedPerClassUntilCleanupThenReloaded)
{
    RegisterFakeLibrary();
    ThemeHelperEnable(TRUE);
    RECT r = Box();
    EXPECT_TRUE(ThemeHelperDrawFrameControl(nullptr, nullptr, THK_CHECK, 1, &r, nullptr));
    EXPECT_TRUE(ThemeHelperDrawFrameControl(nullptr, nullptr, THK_CHECKED, 2, &r, nullptr));
    EXPECT_TRUE(ThemeHelperDrawFrameControl(nullptr, nullptr, THK_UP, 1, &r, nullptr));
    // The first two draws share BUTTON, so three draws open two themes.
    EXPECT_EQ(Seen().classes, (std::vector<std::string> {"BUTTON", "SPIN"})) << "one theme per class";
    EXPECT_EQ(Seen().backgroundParts, (std::vector<std::pair<int, int>> {{3, 1}, {3, 6}, {1, 1}}));
    // An uncached open neither uses nor fills the cache... unless the class is cached already.
    EXPECT_NE(ThemeHelperOpenTheme(nullptr, u"OTHER", FALSE), nullptr);
    EXPECT_NE(ThemeHelperOpenTheme(nullptr, u"OTHER", FALSE), nullptr);
    // Two cached themes plus two separate opens of OTHER. Had the first of those been cached, the
    // count would be 3.
    EXPECT_EQ(Seen().openTheme, 4);

    ThemeHelperCleanup();
    // Clean-up closes what the cache holds. The two uncached handles for OTHER are not among them.
    EXPECT_EQ(Seen().closeTheme, 2) << "the two cached themes";
    // GetModuleHandle does not load anything, so null means that nobody holds the library any
    // longer.
    EXPECT_EQ(GetModuleHandle("uxtheme.dll"), nullptr) << "the library is freed";

    EXPECT_TRUE(ThemeHelperDrawFrameControl(nullptr, nullptr, THK_CHECK, 1, &r, nullptr));
    // Four opens from before and one new one: the old BUTTON handle must not be used again once it
    // is closed.
    EXPECT_EQ(Seen().openTheme, 5) << "opened anew after the clean-up";
    EXPECT_NE(GetModuleHandle("uxtheme.dll"), nullptr) << "loaded again";
    ThemeHelperCleanup();
}

TEST(ThemeDrawHelper, APartlyTransparentPartGetsATabBackgroundFirst)
{
    RegisterFakeLibrary();
    ThemeHelperEnable(TRUE);
    Seen().partlyTransparent = TRUE;
    RECT r = Box();
    EXPECT_TRUE(ThemeHelperDrawFrameControl(nullptr, nullptr, THK_BUTTON, 0x10, &r, nullptr));
    // State 0x10 becomes 1 for the tab below: TAB part 1 state 1, then the button part 1 state 3.
    EXPECT_EQ(Seen().backgroundParts, (std::vector<std::pair<int, int>> {{1, 1}, {1, 3}}));
    // The tab is itself the part used as a background, so there is nothing to put beneath it and
    // the helper answers FALSE.
    EXPECT_FALSE(ThemeHelperDrawFrameControl(nullptr, nullptr, THK_TAB, 1, &r, nullptr))
        << "a transparent tab is left to the caller";
}

TEST(ThemeDrawHelper, EdgesAndText)
{
    RegisterFakeLibrary();
    ThemeHelperEnable(TRUE);
    RECT r = Box();
    RECT content = {};
    // The border flags choose the edge: 0x2000 gives the etched one and 0x4 the bump. BF_RECT asks
    // for all four sides.
    EXPECT_TRUE(ThemeHelperDrawEdge(nullptr, nullptr, THK_FRAME, 1, &r, 0x2000, BF_RECT, &content));
    // The content rectangle is optional, and null must still draw the edge.
    EXPECT_TRUE(ThemeHelperDrawEdge(nullptr, nullptr, THK_FRAME, 1, &r, 0x4, BF_RECT, nullptr));
    EXPECT_EQ(Seen().edges, (std::vector<UINT> {EDGE_ETCHED, EDGE_BUMP}));
    // The edge takes 2 pixels on each side, so the box from 0 to 20 leaves 2 to 18.
    EXPECT_EQ(content.left, 2);
    EXPECT_EQ(content.bottom, 18);

    EXPECT_TRUE(ThemeHelperDrawText(nullptr, nullptr, THK_TAB, 1, "Größe", 5, DT_SINGLELINE, &r))
        << "drawn whatever DrawThemeText answers";
    // The library receives wide text, so the helper converts it first, and the letters outside
    // ASCII have to survive that.
    EXPECT_EQ(Seen().lastText, u"Größe");
}

// With themes on, a cell's border, background and text all go through the helper and nothing is drawn the classic
// way (the stand-in library draws nothing at all).
TEST(ThemeDrawHelper, AThemedCellDrawsThroughTheHelperOnly)
{
    RegisterFakeLibrary();
    ThemeHelperEnable(TRUE);
    CGridWnd grid;
    grid.SetColumnCount(2);
    grid.SetRowCount(2);
    grid.SetColumnWidth(0, 60);
    grid.SetCellText(0, 0, "Themed");
    constexpr COLORREF kCanvas = RGB(1, 2, 3);
    CellCanvas canvas(60, 20, kCanvas);
    CDC& dc = canvas.dc;
    CGridCell cell;
    grid.GetCellWithDefaults(0, 0, &cell);
    RECT rect = {0, 0, 60, 20};
    grid.GetCellType(0, 0)->OnDraw(&dc, &rect, 0, 0, &cell, 0, 0);
    EXPECT_EQ(Seen().backgroundParts, (std::vector<std::pair<int, int>> {{1, 1}})) << "the data cell's tab part";
    EXPECT_GE(Seen().edge, 1);
    EXPECT_EQ(Seen().text, 1);
    EXPECT_EQ(Seen().lastText, u"Themed");
    int classic = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            classic += dc.GetPixel(x, y) != kCanvas;
    EXPECT_EQ(classic, 0);

    // The same cell with themes off is drawn the classic way.
    ThemeHelperEnable(FALSE);
    grid.GetCellType(0, 0)->OnDraw(&dc, &rect, 0, 0, &cell, 0, 0);
    // The middle of the cell now has a colour of its own, which proves that the zero above was due
    // to the helper and not to a cell that never paints.
    EXPECT_NE(dc.GetPixel(30, 10), kCanvas);
    ThemeHelperCleanup();
}

// A check-box cell asks the library for its box by state and style; a kind the library has no part for (a disabled
// radio button) is drawn the classic way instead.
TEST(ThemeDrawHelper, ThemedCheckBoxCellsAskForTheirBoxByStateAndStyle)
{
    RegisterFakeLibrary();
    ThemeHelperEnable(TRUE);
    constexpr COLORREF kThemed = RGB(0, 200, 100);
    constexpr COLORREF kCanvas = RGB(1, 2, 3);
    Seen().fill = kThemed;
    CGridWnd grid;
    grid.SetColumnCount(1);
    grid.SetRowCount(1);
    grid.SetColumnWidth(0, 60);
    CellCanvas canvas(60, 20, kCanvas);
    CDC& dc = canvas.dc;
    struct Case {
        const char* name;
        int style;
        int state;
        int selected;
        std::pair<int, int> part; // {0, 0}: drawn the classic way
    };
    // Style bits pick the box: 0x1000 a tick instead of a cross, 0x2000 the third state, 0x4000
    // disabled, 0x400 a radio button. They combine, so 0x4400 is the disabled radio button of the
    // last row.
    const Case cases[] = {
        {"unchecked", 0, 0, 0, {3, 1}},
        {"checked, cross", 0, 1, 0, {3, 9}},
        {"checked, tick", 0x1000, 1, 0, {3, 5}},
        {"indeterminate", 0x2000, 2, 0, {3, 12}},
        {"disabled", 0x4000, 0, 0, {3, 4}},
        {"radio", 0x400, 0, 0, {2, 1}},
        {"radio checked, selected", 0x400, 1, 1, {2, 7}},
        {"radio disabled", 0x4400, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCell cell;
        grid.GetCellWithDefaults(0, 0, &cell);
        // The index matches the type object called below, so that the cell and the type that draws
        // it agree.
        cell.SetCellTypeIndex(2);
        cell.SetCellTypeStyle(c.style | 0x800);
        cell.SetNumber(c.state);
        dc.FillSolidRect(0, 0, 60, 20, kCanvas);
        // Emptied for each case, or the parts of the case before would be counted too.
        Seen().backgroundParts.clear();
        RECT rect = {0, 0, 60, 20};
        grid.GetCellTypeObject(2)->OnDraw(&dc, &rect, 0, 0, &cell, c.selected, 0);
        // The list must have an entry before its last one is read below.
        ASSERT_FALSE(Seen().backgroundParts.empty());
        // Black in the box's corner of the cell: a classic outline or mark.
        int classic = 0;
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 18; ++x)
                classic += dc.GetPixel(x, y) == RGB(0, 0, 0);
        if (c.part.first != 0) {
            // The box is drawn after the cell's background, so it is the last part recorded.
            EXPECT_EQ(Seen().backgroundParts.back(), c.part);
            EXPECT_EQ(classic, 0) << "the library drew the box";
        } else {
            // One part means that the helper found no record for the box and left it to the cell,
            // while the background still came from the library.
            EXPECT_EQ(Seen().backgroundParts.size(), 1u) << "only the cell's background";
            EXPECT_GT(classic, 20) << "the classic round outline";
        }
    }
    ThemeHelperCleanup();
}

// A themed drop-list cell takes its button from the library's combo box and draws no classic arrow.
TEST(ThemeDrawHelper, AThemedDropListTakesItsButtonFromTheLibrary)
{
    RegisterFakeLibrary();
    ThemeHelperEnable(TRUE);
    constexpr COLORREF kThemed = RGB(0, 200, 100);
    CGridWnd grid;
    grid.SetColumnCount(1);
    grid.SetRowCount(1);
    grid.SetColumnWidth(0, 80);
    CellCanvas canvas(80, 20, RGB(1, 2, 3));
    CDC& dc = canvas.dc;
    CGridCell cell;
    grid.GetCellWithDefaults(0, 0, &cell);
    cell.SetCellTypeIndex(1);
    cell.SetText("On");
    RECT rect = {0, 0, 80, 20};
    Seen().fill = kThemed;
    grid.GetCellTypeObject(1)->OnDraw(&dc, &rect, 0, 0, &cell, 0, 0);
    // Searched for instead of comparing the whole list, because the cell's background opens a
    // theme class of its own.
    EXPECT_NE(std::find(Seen().classes.begin(), Seen().classes.end(), "COMBOBOX"), Seen().classes.end());
    const auto& parts = Seen().backgroundParts;
    EXPECT_NE(std::find(parts.begin(), parts.end(), std::pair<int, int> {1, 0}), parts.end()) << "the combo box's button";
    EXPECT_EQ(Seen().lastText, u"On") << "the text beside the button";
    // Every pixel of the button is the library's: no classic arrow over it.
    const int button = ::GetSystemMetrics(SM_CXVSCROLL);
    // The range stays a little inside the button, clear of the cell's edges. With a button 17 wide
    // it runs from x = 64 to 77.
    for (int x = 80 - button + 1; x < 78; ++x)
        for (int y = 2; y < 18; ++y)
            ASSERT_EQ(dc.GetPixel(x, y), kThemed) << x << "," << y;
    ThemeHelperCleanup();
}

TEST(ThemeDrawHelper, StateFromFlags)
{
    // The first flag gives 4 and the second 2, and both together add up to 6. With neither the
    // result is 1 and not 0, as the tables use 1 for the plain state.
    EXPECT_EQ(ThemeHelperStateFromFlags(TRUE, TRUE), 6u);
    EXPECT_EQ(ThemeHelperStateFromFlags(TRUE, FALSE), 4u);
    EXPECT_EQ(ThemeHelperStateFromFlags(FALSE, TRUE), 2u);
    EXPECT_EQ(ThemeHelperStateFromFlags(FALSE, FALSE), 1u);
}

} // namespace
