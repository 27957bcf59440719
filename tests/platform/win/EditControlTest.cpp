// The edit control: notifications, selection, limits, lines, clipboard, multi-byte characters and bad input.
#include "ControlTestSupport.h"

#include "win/clipboard.h"
#include "win/gdi.h"
#include "win/input.h"
#include "support/PixelGrab.h"

#include <string>
#include <vector>

using namespace wintest;
using testsupport::Input;
using testsupport::Pump;
using Lines = std::vector<std::string>;

namespace {

// These tests drive edit controls with window messages and simulated keyboard and mouse input,
// then compare text, selection and the notifications their parent received. Input is queued by the
// Input helpers and reaches the control when Pump runs, so a check on typed input has to follow a
// Pump; messages sent directly take effect at once. Notes() hands over the notifications gathered
// so far, and calls that ignore its result are there to empty the list before the step under test.
// Positions are byte offsets into UTF-8 text, not character counts.
constexpr int kEdit = 7;

// Adds edit helpers to the common control fixture. Edit() gives its control the id kEdit, which is
// why the expected notifications begin with "7".
class EditTest : public ControlTest {
protected:
    HWND Edit(DWORD style, const char* text = "", int cx = 200, int cy = 24)
    {
        return Control("Edit", text, WS_BORDER | style, 10, 10, cx, cy, kEdit);
    }
    // Reads the selection through the two pointers, which carry full 32-bit offsets. The packed
    // return value has only 16 bits for each end and cannot describe long text.
    static std::pair<int, int> Sel(HWND e)
    {
        DWORD s = 0, t = 0;
        SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
        return {static_cast<int>(s), static_cast<int>(t)};
    }
    // The focus change is pumped and its records are taken before the text is typed, so what a
    // test reads afterwards comes from the typing alone.
    static void Type(HWND e, const std::string& text)
    {
        SetFocus(e);
        Pump();
        Rec().Take();
        Input::Text(text);
        Pump();
    }
    static int Count(const Lines& lines, const std::string& what)
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), what));
    }
};

// Typing notifies once per character, so "ab" gives two pairs. Setting the text notifies for a
// single-line edit even when nothing changes, but not for a multi-line one, and moving the
// selection is silent.
TEST_F(EditTest, NotificationCounts)
{
    struct Case {
        const char* name;
        DWORD style;
        std::function<void(HWND)> act;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"typing", ES_AUTOHSCROLL, [](HWND e) { Type(e, "ab"); },
         {"7 EN_UPDATE", "7 EN_CHANGE", "7 EN_UPDATE", "7 EN_CHANGE"}},
        {"WM_SETTEXT single-line", ES_AUTOHSCROLL, [](HWND e) { SetWindowText(e, "x"); },
         {"7 EN_UPDATE", "7 EN_CHANGE"}},
        {"WM_SETTEXT multi-line", ES_MULTILINE, [](HWND e) { SetWindowText(e, "x"); }, {}},
        {"the same text again", ES_AUTOHSCROLL, [](HWND e) { SetWindowText(e, ""); },
         {"7 EN_UPDATE", "7 EN_CHANGE"}},
        {"EM_REPLACESEL", ES_MULTILINE, [](HWND e) { SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("q")); },
         {"7 EN_UPDATE", "7 EN_CHANGE"}},
        {"EM_SETSEL", ES_AUTOHSCROLL, [](HWND e) { SendMessage(e, EM_SETSEL, 0, -1); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND e = Edit(c.style);
        c.act(e);
        Pump();
        Lines got;
        // Focus notifications are left out, since they depend on how a case acts on the control
        // and not on its text.
        for (const std::string& n : Notes())
            if (n != "7 EN_SETFOCUS" && n != "7 EN_KILLFOCUS")
                got.push_back(n);
        EXPECT_EQ(got, c.expected);
        // The edit is destroyed and the notes are emptied, so that nothing from this case is
        // counted in the next.
        DestroyWindow(e);
        Pump();
        Notes();
    }
}

TEST_F(EditTest, ChangeComesAfterTheNewTextShows)
{
    const HWND e = Edit(ES_AUTOHSCROLL);
    std::vector<std::string> seen;
    // The hook runs inside the EM_REPLACESEL call, as each notification reaches the parent, and so
    // sees the control between its steps. Returning false leaves the message to its normal
    // handling.
    onMessage = [&](UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
        if (msg != WM_COMMAND)
            return false;
        RECT update {};
        // FALSE asks for no erasing, and the query does not validate the region, so looking does
        // not disturb the painting under test.
        const bool pending = GetUpdateRect(e, &update, FALSE) != FALSE;
        if (HIWORD(wParam) == EN_UPDATE || HIWORD(wParam) == EN_CHANGE)
            seen.push_back(std::string(HIWORD(wParam) == EN_UPDATE ? "update " : "change ") + Text(e)
                           + (pending ? " pending" : " painted"));
        return false;
    };
    SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("hi"));
    EXPECT_EQ(seen, (Lines {"update hi pending", "change hi painted"}));
}

// The table covers ends in either order, past the text and below zero. With 6 bytes, (100000, 3)
// is clamped to 6 and ordered to (3, 6). A start of -1 only removes the selection, while another
// negative start such as -7 counts as 0.
TEST_F(EditTest, SelectionMessages)
{
    struct Case {
        int start, end;
        std::pair<int, int> expected;
    };
    // "héllo": é is two bytes, so the text is 6 bytes long.
    const std::vector<Case> cases = {
        {0, -1, {0, 6}},   {6, 0, {0, 6}},   {2, 4, {1, 4}}, // 2 is inside é: snapped back to its start
        {-1, 3, {4, 4}},  {100000, 3, {3, 6}}, {-7, 3, {0, 3}},
    };
    const HWND e = Edit(ES_AUTOHSCROLL, "h\xC3\xA9llo");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.end));
        // Puts the caret at 4 before each case; this is where the (-1, 3) case must leave it.
        SendMessage(e, EM_SETSEL, 4, 4);
        SendMessage(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        EXPECT_EQ(Sel(e), c.expected);
    }
    // A backwards selection keeps its caret at the start: Shift+Right shrinks it from there.
    SendMessage(e, EM_SETSEL, 6, 0);
    SetFocus(e);
    // After (6, 0) the anchor is at 6 and the caret at 0, so one step right moves the start to 1.
    // A caret at the end would have had nowhere to go.
    Input::Chord("Shift+Right");
    Pump();
    EXPECT_EQ(Sel(e), std::make_pair(1, 6));
    // The packed form holds the start in the low word and the end in the high word.
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(1, 6));
    // Typing replaces the selection.
    Input::Text("X");
    Pump();
    EXPECT_EQ(Text(e), "hX");
}

// The limit counts bytes and applies to typing and to EM_REPLACESEL, but not to WM_SETTEXT. Typing
// six characters into a limit of 4 refuses two, with one EN_MAXTEXT for each.
TEST_F(EditTest, LimitAndMaxText)
{
    const HWND e = Edit(ES_AUTOHSCROLL);
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 32767);
    SendMessage(e, EM_LIMITTEXT, 4, 0);
    Type(e, "abcdef");
    EXPECT_EQ(Text(e), "abcd");
    EXPECT_EQ(Count(Notes(), "7 EN_MAXTEXT"), 2);
    // A replacement is cut to what fits, on a character boundary.
    SendMessage(e, EM_SETSEL, 3, 4);
    SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\xC3\xA9\xC3\xA9"));
    // Replacing "d" leaves room for one byte. The first é needs two, so nothing goes in, but the
    // selected "d" is removed all the same.
    EXPECT_EQ(Text(e), "abc");
    SendMessage(e, EM_SETSEL, 3, 3);
    SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x\xC3\xA9"));
    // Again one byte is free: "x" takes it and the é after it is dropped whole.
    EXPECT_EQ(Text(e), "abcx");
    // One notification for each of the two shortened replacements, however many characters were
    // cut.
    EXPECT_EQ(Count(Notes(), "7 EN_MAXTEXT"), 2);
    // The program's own text is not limited.
    SetWindowText(e, "0123456789");
    EXPECT_EQ(Text(e), "0123456789");
    SendMessage(e, EM_LIMITTEXT, 0, 0);
    // A limit of 0 stands for the largest one and does not forbid text.
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(EditTest, NumberStyleRefusesTypedNonDigits)
{
    const HWND e = Edit(ES_NUMBER | ES_AUTOHSCROLL);
    // Clears beeps left from before, because the count below must be exact.
    win::TakeMessageBeeps();
    Type(e, "1a2-3");
    EXPECT_EQ(Text(e), "123");
    EXPECT_EQ(win::TakeMessageBeeps().size(), 2u); // one beep per refused character
    // The program may still set anything.
    SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
    EXPECT_EQ(Text(e), "123x");
}

// Read-only blocks both typed characters and Backspace. The caret stays at 0 throughout, so once
// the style is lifted "!" goes in before "fixed".
TEST_F(EditTest, CaseStylesAndReadOnly)
{
    const HWND upper = Edit(ES_UPPERCASE | ES_AUTOHSCROLL);
    Type(upper, "aB1");
    EXPECT_EQ(Text(upper), "AB1");
    DestroyWindow(upper);
    const HWND ro = Edit(ES_READONLY | ES_AUTOHSCROLL, "fixed");
    Type(ro, "zz");
    Input::Key(VK_BACK);
    Pump();
    EXPECT_EQ(Text(ro), "fixed");
    SendMessage(ro, EM_SETREADONLY, FALSE, 0);
    Input::Text("!");
    Pump();
    EXPECT_EQ(Text(ro), "!fixed");
}

TEST_F(EditTest, LineMessagesOnWrappedText)
{
    // Width so that "aaaa bbbb " fits on a line and "cccc" does not.
    HDC dc = GetDC(top);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE two {}, three {};
    GetTextExtentPoint32(dc, "aaaa bbbb", 9, &two);
    GetTextExtentPoint32(dc, "aaaa bbbb cccc", 14, &three);
    ReleaseDC(top, dc);
    // A width halfway between the two measured texts. If they were 50 and 80 pixels wide, the text
    // area would be 65, enough for the first and too little for the second. The edit is made
    // without a border, so its window width is its client width.
    const int client = (two.cx + three.cx) / 2 + 2; // the two margins of one pixel
    const std::string text = "aaaa bbbb cccc\r\n\r\ndd";
    const HWND e = Control("Edit", text.c_str(), ES_MULTILINE, 10, 10, client, 100, kEdit);
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 4);
    struct Row {
        int index, length;
        std::string text;
    };
    // The space at the break stays with the first line, so "cccc" starts at 10 with no gap. The
    // two bytes of a line end belong to no line's length but do take up positions: "cccc" ends at
    // 14, the empty line starts at 16 and "dd" at 18.
    const std::vector<Row> rows = {{0, 10, "aaaa bbbb "}, {10, 4, "cccc"}, {16, 0, ""}, {18, 2, "dd"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Row& r = rows[static_cast<size_t>(i)];
        EXPECT_EQ(SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(i), 0), r.index);
        // This message takes a character position and not a line number, hence r.index.
        EXPECT_EQ(SendMessage(e, EM_LINELENGTH, static_cast<WPARAM>(r.index), 0), r.length);
        EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, static_cast<WPARAM>(r.index), 0), i);
        char buffer[32] = {};
        *reinterpret_cast<WORD*>(buffer) = sizeof buffer;
        const LRESULT n = SendMessage(e, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        // Built from the returned count, because the buffer need not end in a zero.
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), r.text);
    }
    // Lines are numbered 0 to 3, so 4 has no start. A position past the end, by contrast, belongs
    // to the last line.
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 4, 0), -1);
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 100000, 0), 3);
    // The positions agree both ways.
    const LRESULT pos = SendMessage(e, EM_POSFROMCHAR, 11, 0);
    ASSERT_NE(pos, -1);
    // One pixel right and down of the corner lies inside character 11, the second "c". The answer
    // carries the character in the low word and the line, 1, in the high word.
    EXPECT_EQ(SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(pos) + 1, HIWORD(pos) + 1)), MAKELONG(11, 1));
    EXPECT_EQ(HIWORD(SendMessage(e, EM_POSFROMCHAR, 0, 0)), 0);
    EXPECT_GT(static_cast<short>(HIWORD(pos)), 0);
    // A short line buffer takes only what fits; no terminating zero is written.
    char small[4] = {4, 0, 'z', 'z'};
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(small)), 4);
    EXPECT_EQ(std::string(small, 4), "cccc");
}

// The caret stands in the gap between characters, never on a glyph: in the fonts of the program's dialogs and
// fields, each caret position of a focused edit differs from the unfocused edit in exactly one column, and that column
// holds no glyph pixel ("6" must not read "5", "Get" not "Set"). Only where two glyphs touch, with no blank column
// between them, does the caret meet one (the column before it is then a glyph's too).
TEST_F(EditTest, TheCaretNeverCoversAGlyph)
{
    // With gaps set, the caret must stand in a blank column at every position. Without it, a caret
    // on a glyph is accepted only if the column to its left holds glyph pixels too.
    const struct Case {
        const char* face;
        int height;
        DWORD style;
        const char* text;
        bool gaps; // a blank column between every two glyphs
    } cases[] = {
        {"MS Shell Dlg", -11, 0, "6", true},
        {"MS Shell Dlg", -11, 0, "6549", true},
        {"MS Shell Dlg", -11, 0, "6549 Get bdhkl", false},
        {"MS Sans Serif", -11, 0, "Get 0123456789", false},
        {"Tahoma", -11, ES_RIGHT, "Wolf Tiny fjy", false},
        {"Arial", -13, 0, "MAC ID 63", false},
        {"MS Shell Dlg", -11, ES_PASSWORD, "secret", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " \"" + c.text + "\"");
        const HFONT font = CreateFont(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, c.face);
        const HWND e = Edit(ES_AUTOHSCROLL | c.style, c.text, 160, 22);
        SendMessage(e, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        UpdateWindow(e);
        const display::Raster unfocused = testsupport::GrabWindow(e);
        // Tells whether a column of the unfocused picture is pure background. It looks at that
        // picture because the focused one already contains the caret.
        const auto blank = [&](int x) {
            for (int y = 0; y < unfocused.height; ++y)
                if (testsupport::PixelOf(unfocused, x, y) != GetSysColor(COLOR_WINDOW))
                    return false;
            return true;
        };
        // The focus is set only after the unfocused picture was taken, so the caret is the
        // difference between the two.
        SetFocus(e);
        Pump();
        // The texts are plain ASCII, so each byte offset is also a character boundary and a valid
        // place for the caret.
        const int length = GetWindowTextLength(e);
        for (int pos = 0; pos <= length; ++pos) {
            // Both ends are equal: a selection would be highlighted and change many columns
            // instead of one.
            SendMessage(e, EM_SETSEL, static_cast<WPARAM>(pos), pos);
            UpdateWindow(e);
            const display::Raster focused = testsupport::GrabWindow(e);
            std::vector<int> columns;
            for (int x = 0; x < focused.width; ++x)
                for (int y = 0; y < focused.height; ++y)
                    if (testsupport::PixelOf(focused, x, y) != testsupport::PixelOf(unfocused, x, y)) {
                        // Leaves the column at its first differing pixel, so a caret many pixels
                        // tall is entered once.
                        columns.push_back(x);
                        break;
                    }
            // More than one column would mean a wider caret, or one left behind at the previous
            // position; none would mean no caret was drawn.
            ASSERT_EQ(columns.size(), 1u) << "position " << pos;
            const int caret = columns[0];
            const bool touching = caret > 0 && !blank(caret - 1);
            if (c.gaps)
                EXPECT_TRUE(blank(caret)) << "position " << pos << ": a glyph pixel in column " << caret;
            else
                EXPECT_TRUE(blank(caret) || touching) << "position " << pos << ": a gap left unused at " << caret;
        }
        // The edit goes before its font, which it uses until then.
        DestroyWindow(e);
        DeleteObject(font);
        Pump();
    }
}

TEST_F(EditTest, CaretStepsOverWholeCharacters)
{
    // a, é (2 bytes), € (3), an emoji (4), b.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b";
    const HWND e = Edit(ES_AUTOHSCROLL, text.c_str());
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, 0);
    std::vector<int> stops;
    // Six presses for five characters. The stops grow by each character's byte length, 1, 2, 3, 4
    // and 1, and the sixth press stays at the end, 11.
    for (int i = 0; i < 6; ++i) {
        Input::Key(VK_RIGHT);
        Pump();
        stops.push_back(Sel(e).first);
    }
    EXPECT_EQ(stops, (std::vector<int> {1, 3, 6, 10, 11, 11}));
    // Left goes back over "b" to 10, and Backspace then removes the four bytes of the emoji as one
    // character, leaving the caret at 6.
    Input::Key(VK_LEFT);
    Input::Key(VK_BACK);
    Pump();
    EXPECT_EQ(Text(e), "a\xC3\xA9\xE2\x82\xAC" "b");
    // A typed character beyond ASCII arrives as bytes and goes in whole.
    Input::Text("\xC3\xBC");
    Pump();
    EXPECT_EQ(Text(e), "a\xC3\xA9\xE2\x82\xAC\xC3\xBC" "b");
    // The two bytes went in at 6, so the caret stands behind them at 8.
    EXPECT_EQ(Sel(e), std::make_pair(8, 8));
}

// There is one level of undo, and undoing stores the text it replaced, so a second EM_UNDO brings
// "two" back. Setting the whole text clears both the undo state and the modified flag.
TEST_F(EditTest, UndoSwapsWithTheLastChange)
{
    const HWND e = Edit(ES_AUTOHSCROLL, "one");
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
    SendMessage(e, EM_SETSEL, 0, -1);
    SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("two"));
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
    EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
    EXPECT_EQ(Text(e), "one");
    EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
    EXPECT_EQ(Text(e), "two");
    SetWindowText(e, "three");
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, DialogCodes)
{
    const HWND single = Edit(ES_AUTOHSCROLL);
    const HWND multi = Control("Edit", "", ES_MULTILINE, 10, 40, 100, 60, 8);
    const HWND wants = Control("Edit", "", ES_MULTILINE | ES_WANTRETURN, 10, 110, 100, 60, 9);
    MSG enter {};
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    // Asks as a dialog manager does: with the key and its message when one is being handled, or
    // with a null message for the general answer.
    const auto code = [&](HWND h, const MSG* m) {
        return SendMessage(h, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m));
    };
    EXPECT_EQ(code(single, nullptr), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
    EXPECT_TRUE(code(multi, nullptr) & DLGC_WANTALLKEYS);
    // Without ES_WANTRETURN a multi-line edit gives up Enter, so that the dialog can use it for
    // its default button; with the style it keeps the key.
    EXPECT_FALSE(code(multi, &enter) & DLGC_WANTALLKEYS);
    EXPECT_TRUE(code(wants, &enter) & DLGC_WANTALLKEYS);
}

TEST_F(EditTest, MultiLineScrollsToTheCaretAndReportsUserScrolling)
{
    const HWND e = Control("Edit", "", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 10, 10, 150, 60, kEdit);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    // Twenty line ends make 21 lines, the last one empty. The inserted text leaves the caret
    // there, which is why the view has scrolled.
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 21);
    const LRESULT first = SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(first, 10);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), first);
    Notes();
    // WM_VSCROLL is what the scroll bar sends, so it counts as the user's scrolling and is
    // reported. The program's own EM_LINESCROLL below moves the view silently.
    SendMessage(e, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(Notes(), (Lines {"7 EN_VSCROLL"}));
    EXPECT_TRUE(SendMessage(e, EM_LINESCROLL, 0, 3));
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
    EXPECT_TRUE(Notes().empty());
    EXPECT_TRUE(SendMessage(e, EM_LINESCROLL, 0, 1 << 30)); // absurd: clamped
    // The last line has the index 20, so the view can start no further down.
    EXPECT_LE(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 20);
}

TEST_F(EditTest, MouseDragSelects)
{
    const HWND e = Edit(ES_AUTOHSCROLL, "hello world");
    const LRESULT from = SendMessage(e, EM_POSFROMCHAR, 0, 0);
    const LRESULT to = SendMessage(e, EM_POSFROMCHAR, 5, 0);
    // The drag runs from the left edge of character 0 to that of character 5, which selects the
    // five before it. The 2 pixels added keep the pointer inside the row of text.
    Input::Drag({Input::At(e, LOWORD(from), HIWORD(from) + 2), Input::At(e, LOWORD(to), HIWORD(to) + 2)});
    Pump();
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(Sel(e), std::make_pair(0, 5));
    // The button's release must also give the mouse capture back.
    EXPECT_EQ(GetCapture(), nullptr);
    // Only the focus is reported; selecting text changes nothing the parent is told about.
    EXPECT_EQ(Notes(), (Lines {"7 EN_SETFOCUS"}));
}

// An edit asks its parent for colours with WM_CTLCOLOREDIT while it can be edited, and with
// WM_CTLCOLORSTATIC when it is read-only or disabled.
TEST_F(EditTest, ReadOnlyAndDisabledAskForStaticColours)
{
    std::vector<UINT> asked;
    onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC)
            asked.push_back(msg);
        return false;
    };
    const HWND e = Edit(ES_AUTOHSCROLL, "x");
    UpdateWindow(e);
    EXPECT_EQ(asked, (std::vector<UINT> {WM_CTLCOLOREDIT}));
    asked.clear();
    SendMessage(e, EM_SETREADONLY, TRUE, 0);
    UpdateWindow(e);
    EnableWindow(e, FALSE);
    // Read-only is lifted before this paint, so the second static request can come only from the
    // disabled state.
    SendMessage(e, EM_SETREADONLY, FALSE, 0);
    UpdateWindow(e);
    EXPECT_EQ(asked, (std::vector<UINT> {WM_CTLCOLORSTATIC, WM_CTLCOLORSTATIC}));
}

TEST_F(EditTest, BadInputGivesDocumentedResults)
{
    const HWND e = Edit(ES_AUTOHSCROLL, "abc");
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 0, 0), 0);
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(0, 0));
    EXPECT_EQ(SendMessage(e, EM_POSFROMCHAR, static_cast<WPARAM>(-5), 0), -1);
    // 3 is the end of the text, where no character stands, so it has no position to report.
    EXPECT_EQ(SendMessage(e, EM_POSFROMCHAR, 3, 0), -1);
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 99, 0), 0);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(-2), 0), -1);
    EXPECT_FALSE(SendMessage(e, EM_LINESCROLL, 1, 1)); // single-line
    // A point far outside gives the nearest place, the end of the text.
    EXPECT_EQ(LOWORD(SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(30000, 30000))), 3);
    // A null string is ignored.
    SendMessage(e, EM_REPLACESEL, TRUE, 0);
    EXPECT_EQ(Text(e), "abc");
    // Invalid UTF-8 and long text go in and come out unchanged.
    std::string junk = "\xFF\x80\xC3";
    junk += std::string(200000, 'w');
    SetWindowText(e, junk.c_str());
    EXPECT_EQ(Text(e), junk);
    SendMessage(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(Sel(e), std::make_pair(0, static_cast<int>(junk.size())));
    // The length is 200003, which does not fit a 16-bit half, so the packed result gives way to -1
    // while the pointers used by Sel() still deliver it.
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), -1); // beyond 16 bits
    SendMessage(e, EM_SETSEL, 1, 1);
    SetFocus(e);
    Input::Key(VK_DELETE);
    Input::Key(VK_BACK);
    Pump();
    // The caret was at 1: Delete took the byte after it and Backspace the one before. Bytes that
    // form no valid character are removed singly, so two are gone.
    EXPECT_EQ(GetWindowTextLength(e), static_cast<int>(junk.size()) - 2);
}

// Returns a copy of the clipboard's text, empty if there is none, and "<closed>" if the clipboard
// could not be opened, so that the two cases differ in a failed comparison. The handle remains the
// clipboard's own: it is unlocked but not freed. The clipboard is closed again so that the edits
// can open it.
std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return "<closed>";
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const auto* p = static_cast<const char*>(GlobalLock(h))) {
            text = p;
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return text;
}

TEST_F(EditTest, CutCopyAndPaste)
{
    const HWND e = Edit(ES_AUTOHSCROLL, "hello world");
    SendMessage(e, EM_SETSEL, 0, 5);
    // Drops earlier notifications, so that the ones compared below come from the cut.
    Notes();
    SendMessage(e, WM_CUT, 0, 0);
    EXPECT_EQ(Text(e), " world");
    EXPECT_EQ(ClipboardText(), "hello");
    EXPECT_EQ(Notes(), (Lines {"7 EN_UPDATE", "7 EN_CHANGE"}));
    // Pasting is not checked against ES_NUMBER; a single line takes the first line only.
    const HWND number = Control("Edit", "", WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, 10, 40, 200, 24, 8);
    SendMessage(number, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(number), "hello");
    SetWindowText(e, "first\r\nsecond");
    // A multi-line edit supplies text with a line end, which the single-line one then pastes only
    // up to that break.
    const HWND m = Control("Edit", "first\r\nsecond", ES_MULTILINE, 10, 70, 200, 60, 9);
    SendMessage(m, EM_SETSEL, 0, -1);
    SendMessage(m, WM_COPY, 0, 0);
    SetWindowText(number, "");
    SendMessage(number, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(number), "first");
    // A password is never copied, and a read-only edit takes no paste.
    const HWND secret = Control("Edit", "pw", WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 10, 140, 200, 24, 10);
    SendMessage(secret, EM_SETSEL, 0, -1);
    SendMessage(secret, WM_COPY, 0, 0);
    SendMessage(secret, WM_CUT, 0, 0);
    EXPECT_EQ(Text(secret), "pw");
    // Still the text copied from the multi-line edit: neither command on the password field
    // replaced it.
    EXPECT_EQ(ClipboardText(), "first\r\nsecond");
    SendMessage(number, EM_SETREADONLY, TRUE, 0);
    SendMessage(number, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(number), "first");
    // Ctrl+V from the keyboard pastes too.
    SetFocus(e);
    // With everything selected the paste replaces the old text, so "first" alone remains.
    SendMessage(e, EM_SETSEL, 0, -1);
    Input::Chord("Ctrl+V");
    Pump();
    EXPECT_EQ(Text(e), "first");
}

// Edits measure with the font each is given, whether another edit of the thread measured that font before or not;
// a font deleted since it was measured is not taken for the one it was (the edit measures with the DC's own font).
TEST_F(EditTest, MeasuresWithTheFontItIsGiven)
{
    const char* const text = "abcdefgh";
    // The sum of the first five characters' widths, each measured alone on the edit's DC (null: the DC's own font).
    const auto expected = [text](HWND e, HFONT font) {
        HDC dc = GetDC(e);
        // A null font leaves the DC as it is and old null, so nothing is put back further down.
        const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        int sum = 0;
        for (int i = 0; i < 5; ++i) {
            SIZE size {};
            GetTextExtentPoint32(dc, text + i, 1, &size);
            sum += size.cx;
        }
        if (old)
            SelectObject(dc, old);
        ReleaseDC(e, dc);
        return sum;
    };
    // Subtracting the position of character 0 removes the margin and any scrolling, leaving the
    // width of five characters. The words are read as signed, because a position can lie left of
    // the client area.
    const auto measured = [](HWND e) {
        return static_cast<short>(LOWORD(SendMessage(e, EM_POSFROMCHAR, 5, 0)))
            - static_cast<short>(LOWORD(SendMessage(e, EM_POSFROMCHAR, 0, 0)));
    };
    const HFONT small = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    const HFONT big = CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    const HWND first = Control("Edit", text, WS_BORDER | ES_AUTOHSCROLL, 10, 10, 300, 40, 8);
    const HWND second = Control("Edit", text, WS_BORDER | ES_AUTOHSCROLL, 10, 60, 300, 40, 9);
    // If both fonts measured alike, the steps below could not tell a wrong font from the right
    // one.
    ASSERT_NE(expected(first, small), expected(first, big));
    struct Step {
        HWND edit;
        HFONT font;
    };
    // The order mixes the cases: each font goes to one edit and then to the other, and the first
    // edit finally returns to a font it had before.
    for (const Step& step : {Step {first, small}, Step {second, small}, Step {first, big}, Step {second, big},
                             Step {first, small}}) {
        SendMessage(step.edit, WM_SETFONT, reinterpret_cast<WPARAM>(step.font), FALSE);
        EXPECT_EQ(measured(step.edit), expected(step.edit, step.font));
    }
    ASSERT_TRUE(DeleteObject(big));
    // A new edit is handed the handle of the deleted font; its width must match the DC's own font
    // and not the one measured earlier under that handle.
    const HWND third = Control("Edit", text, WS_BORDER | ES_AUTOHSCROLL, 10, 110, 300, 40, 10);
    SendMessage(third, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
    EXPECT_EQ(measured(third), expected(third, nullptr));
    DeleteObject(small);
}

} // namespace
