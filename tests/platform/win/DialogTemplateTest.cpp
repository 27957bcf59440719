// Templates: reading and writing the binary form, dialog units against the font's measured base units, DS_CENTER,
// hidden items, and damaged templates.
#include "DialogTestSupport.h"

#include <gtest/gtest.h>

using namespace dlgtest;

namespace {

// The base units measured the way the template's font is meant to be: average letter width and height.
SIZE MeasuredUnits(const char* face, int points)
{
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    // Adding 36 before dividing by 72 rounds to the nearest pixel: 8 points at 96 dpi give (768 +
    // 36) / 72 = 11. The negative height asks for a character height, without the internal
    // leading.
    const HFONT font = CreateFont(-((points * dpi + 36) / 72), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, face);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE letters {};
    GetTextExtentPoint32(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // DC.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    // Half of 52 is added to round the average: a total width of 340 gives 366 / 52 = 7, where
    // plain division would give 6.
    return SIZE { (letters.cx + 26) / 52, tm.tmHeight };
}

// Gives the child's rectangle in the dialog's client coordinates, the ones the template's
// positions are meant in. The RECT is mapped as two points, its top left and bottom right corners.
RECT ChildRect(HWND dialog, int id)
{
    RECT r {};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The items cover what a round trip could lose: an id of -1, an id above 16 bits (70000), a
// negative position, a custom class and a "#128" title. Building the parsed template again must
// give the same bytes, which also covers the fields not checked one by one.
TEST(DialogTemplate, BuildAndParseRoundTrip)
{
    win::DialogTemplate d = Dialog(DS_CENTER, 120, 80, {
        Item("Button", "&OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON, 5, 6, 40, 14),
        Item("Static", "#128", -1, WS_VISIBLE | SS_ICON, 1, 2, 20, 20),
        Item("MyClass", "text", 70000, WS_VISIBLE, -3, 4, 5, 6),
    });
    d.exStyle = WS_EX_CONTROLPARENT;
    // An odd number of creation bytes, whose count must come back as 3 and not rounded up to an
    // aligned size.
    d.items[2].extra = { 1, 2, 3 };
    const std::vector<BYTE> bytes = win::BuildDialogTemplate(d);
    win::DialogTemplate back;
    ASSERT_TRUE(win::ParseDialogTemplate(bytes.data(), bytes.size(), back));
    EXPECT_EQ(win::BuildDialogTemplate(back), bytes);
    EXPECT_EQ(back.face, "MS Shell Dlg");
    EXPECT_EQ(back.items[1].text, "#128");
    EXPECT_EQ(back.items[1].id, 0xFFFFFFFFu);
    EXPECT_EQ(back.items[2].id, 70000u);
    EXPECT_EQ(back.items[2].className, "MyClass");
    EXPECT_EQ(back.items[2].extra, (std::vector<BYTE> { 1, 2, 3 }));
    // Every truncation is refused without reading past the end.
    for (size_t size = 0; size < bytes.size(); ++size) {
        // The copy holds exactly the cut bytes, so a read past the end would leave the vector and
        // not just land in the rest of the template.
        const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(win::ParseDialogTemplate(cut.data(), cut.size(), back)) << size;
    }
}

TEST(DialogTemplate, DialogInitRowsAndDamagedOnes)
{
    const BYTE rows[] = { 0xE9, 0x03, 0x03, 0x04, 4, 0, 0, 0, 'O', 'n', 'e', 0, 0xE9, 0x03, 0x03, 0x04, 2, 0, 0, 0,
        'Z', 0, 0, 0 };
    std::vector<win::DialogInitEntry> entries;
    ASSERT_TRUE(win::ParseDialogInit(rows, sizeof rows, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].controlId, 1001);
    EXPECT_EQ(entries[0].message, 0x403);
    EXPECT_EQ(entries[0].text, "One");
    EXPECT_EQ(entries[1].text, "Z");
    // The length in this row claims far more text than the buffer holds.
    const BYTE huge[] = { 0xE9, 0x03, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 'x', 0, 0 };
    EXPECT_FALSE(win::ParseDialogInit(huge, sizeof huge, entries));
    // Ten bytes end inside the first row's text, so the row is incomplete.
    EXPECT_FALSE(win::ParseDialogInit(rows, 10, entries));
}

// Horizontal units are a quarter of the average letter width and vertical ones an eighth of the
// height. With base units of 6 by 13 the button's left is 10 * 6 / 4 = 15 and its top 20 * 13 / 8
// = 32.
TEST(DialogTemplate, DialogUnitsFollowTheTemplateFontsMeasuredBaseUnits)
{
    TheLog() = Log {};
    const struct {
        const char* face;
        WORD points;
    } fonts[] = { { "MS Shell Dlg", 8 }, { "MS Shell Dlg", 12 }, { "Courier New", 10 } };
    for (const auto& f : fonts) {
        win::DialogTemplate d = Dialog(0, 160, 100, {
            Item("Button", "OK", IDOK, WS_VISIBLE, 10, 20, 40, 16),
        });
        d.face = f.face;
        d.pointSize = f.points;
        const HWND dialog = CreateModeless(d);
        ASSERT_NE(dialog, nullptr);
        const SIZE u = MeasuredUnits(f.face, f.points);
        EXPECT_EQ(win::DialogBaseUnits(dialog).cx, u.cx) << f.face << f.points;
        EXPECT_EQ(win::DialogBaseUnits(dialog).cy, u.cy) << f.face << f.points;
        const RECT r = ChildRect(dialog, IDOK);
        EXPECT_EQ(r.left, 10 * u.cx / 4);
        EXPECT_EQ(r.top, 20 * u.cy / 8);
        // 50 and 36 are the far edges in dialog units: 10 + 40 and 20 + 16.
        EXPECT_EQ(r.right, 50 * u.cx / 4);
        EXPECT_EQ(r.bottom, 36 * u.cy / 8);
        RECT client {};
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, 160 * u.cx / 4);
        EXPECT_EQ(client.bottom, 100 * u.cy / 8);
        // Four units across and eight down make one whole base unit, so these results involve no
        // rounding.
        RECT mapped { 4, 8, 8, 16 };
        ASSERT_TRUE(MapDialogRect(dialog, &mapped));
        EXPECT_EQ(mapped.left, u.cx);
        EXPECT_EQ(mapped.top, u.cy);
        EXPECT_EQ(mapped.right, 2 * u.cx);
        EXPECT_EQ(mapped.bottom, 2 * u.cy);
        DestroyWindow(dialog);
    }
    RECT r {};
    EXPECT_FALSE(MapDialogRect(nullptr, &r));
    EXPECT_GT(LOWORD(GetDialogBaseUnits()), 0);
    EXPECT_GT(HIWORD(GetDialogBaseUnits()), 0);
}

TEST(DialogTemplate, CenteredDialogAndHiddenItems)
{
    TheLog() = Log {};
    const HWND dialog = CreateModeless(Dialog(DS_CENTER | WS_VISIBLE, 160, 100, {
        Item("Edit", "", 1, WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 12),
        Item("Edit", "", 2, WS_TABSTOP, 5, 20, 50, 12),
    }));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    RECT w {};
    GetWindowRect(dialog, &w);
    // One pixel of tolerance, since an odd size cannot be halved exactly.
    EXPECT_LE(std::abs((w.left + w.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    EXPECT_LE(std::abs((w.top + w.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);
    const HWND hidden = GetDlgItem(dialog, 2);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(IsWindowVisible(hidden));
    // The hidden edit is skipped, so the search comes round to the control it started from. Once
    // shown, the same edit is found.
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 1), FALSE), GetDlgItem(dialog, 1));
    ShowWindow(hidden, SW_SHOW);
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 1), FALSE), hidden);
    DestroyWindow(dialog);
}

struct InitRecord {
    bool takeDefault = true;
    HWND offered = nullptr;
};
InitRecord g_init;

// Answers WM_INITDIALOG in one of two ways: TRUE lets the dialog manager focus the control it
// offered in wParam, FALSE keeps the focus the procedure has just set on item 2.
INT_PTR CALLBACK InitProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    g_init.offered = reinterpret_cast<HWND>(wParam);
    if (g_init.takeDefault)
        return TRUE;
    SetFocus(GetDlgItem(hwnd, 2));
    return FALSE;
}

// The static text comes first but is no tab stop, so the control offered is edit 1. The focus then
// ends on 1 or 2, depending on the procedure's answer.
TEST(DialogTemplate, InitDialogGetsTheFirstTabStopAndItsAnswerDecidesTheFocus)
{
    for (const bool takeDefault : { true, false }) {
        g_init = InitRecord { takeDefault, nullptr };
        const std::vector<BYTE> bytes = win::BuildDialogTemplate(Dialog(WS_VISIBLE, 160, 100, {
            Item("Static", "Name", 3, WS_VISIBLE, 5, 5, 50, 8),
            Item("Edit", "abc", 1, WS_VISIBLE | WS_TABSTOP, 5, 15, 50, 12),
            Item("Edit", "", 2, WS_VISIBLE | WS_TABSTOP, 5, 30, 50, 12),
        }));
        // Created directly, because CreateModeless would install RecordingProc and not InitProc.
        const HWND dialog = CreateDialogIndirectParam(nullptr, bytes.data(), nullptr, InitProc, 0);
        ASSERT_NE(dialog, nullptr);
        SetActiveWindow(dialog);
        testsupport::Pump();
        EXPECT_EQ(g_init.offered, GetDlgItem(dialog, 1));
        EXPECT_EQ(FocusId(), takeDefault ? 1 : 2);
        DestroyWindow(dialog);
    }
}

// The dialog procedure finds DWLP_MSGRESULT cleared as each message arrives, and what it leaves there is the answer
// of a message it handles; a window of the dialog class without a procedure keeps what was stored there.
TEST(DialogTemplate, ResultIsClearedForTheProcedureOnly)
{
    TheLog() = Log {};
    std::vector<LONG_PTR> seen;
    TheLog().handler = [&seen](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message != WM_APP)
            return FALSE;
        // Read before the write below, so it shows what the procedure was handed: after the
        // message that stored 5, the next one must still see 0.
        seen.push_back(GetWindowLongPtr(hwnd, DWLP_MSGRESULT));
        SetWindowLongPtr(hwnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(wParam));
        // A wParam of 0 reports the message as unhandled. RecordingProc then goes on to its own
        // checks, which return FALSE for WM_APP.
        return wParam != 0;
    };
    const HWND dialog = CreateModeless(Dialog(0, 100, 60, {}));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessage(dialog, WM_APP, 5, 0), 5);
    EXPECT_EQ(SendMessage(dialog, WM_APP, 0, 0), 0); // unhandled: the default processing answers
    EXPECT_EQ(SendMessage(dialog, WM_APP, 7, 0), 7);
    EXPECT_EQ(seen, (std::vector<LONG_PTR> { 0, 0, 0 }));
    DestroyWindow(dialog);
    TheLog() = Log {};

    const HWND bare = CreateWindowEx(0, WC_DIALOG, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    SetWindowLongPtr(bare, DWLP_MSGRESULT, 9);
    // A marker value: sending a message to the window without a procedure must leave the last
    // error as it was.
    SetLastError(ERROR_INVALID_DATA);
    SendMessage(bare, WM_APP, 0, 0);
    EXPECT_EQ(GetWindowLongPtr(bare, DWLP_MSGRESULT), 9);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    DestroyWindow(bare);
}

// A control's notification the procedure leaves unhandled has no default processing: 0, whatever it stored as the
// result and even when it destroyed the dialog; one it handles is answered with the result it stored.
TEST(DialogTemplate, AnUnhandledNotificationIsAnsweredZero)
{
    enum Action { kStoreAndHandle, kStoreOnly, kNothing, kDestroy };
    struct Case {
        const char* name;
        Action action;
        LRESULT answer;
        bool alive;
    };
    // The second row tells the rule apart: 6 is stored but the message is reported unhandled, so
    // the sender must get 0.
    const Case cases[] = {
        { "handled", kStoreAndHandle, 6, true },
        { "stored, not handled", kStoreOnly, 0, true },
        { "left alone", kNothing, 0, true },
        { "destroyed", kDestroy, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheLog() = Log {};
        TheLog().handler = [&c](HWND hwnd, UINT message, WPARAM, LPARAM) -> INT_PTR {
            if (message != WM_NOTIFY)
                return FALSE;
            if (c.action == kDestroy) {
                DestroyWindow(hwnd);
                // Returns at once, as there is no window left to store a result in.
                return FALSE;
            }
            if (c.action != kNothing)
                SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 6);
            return c.action == kStoreAndHandle;
        };
        const HWND dialog = CreateModeless(Dialog(0, 100, 60, {}));
        ASSERT_NE(dialog, nullptr);
        // The notification is made by hand; the dialog has no items, and 5 is just an id for the
        // message to carry.
        NMHDR hdr { dialog, 5, static_cast<UINT>(NM_CLICK) };
        EXPECT_EQ(SendMessage(dialog, WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&hdr)), c.answer);
        EXPECT_EQ(IsWindow(dialog) != FALSE, c.alive);
        if (c.alive)
            DestroyWindow(dialog);
        // The handler refers to the current case, so it is dropped before that goes out of scope.
        TheLog() = Log {};
    }
}

} // namespace
