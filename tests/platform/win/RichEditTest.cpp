// The rich edit control: its background (its own colour, never the parent's), read-only text, and lines and their
// scrolling as the edit control keeps them.
#include "ControlTestSupport.h"

#include "win/gdi.h"
#include "win/richedit.h"

#include <string>
#include <vector>

using namespace wintest;
using testsupport::Input;
using testsupport::Pump;

namespace {

constexpr int kRich = 9;
constexpr COLORREF kTeal = RGB(0, 128, 128);

// PaintedAt reads the background through WM_PRINTCLIENT, so the pixels come from the control's own
// painting and not from what happens to be on the screen.
class RichEditTest : public ControlTest {
protected:
    // With the default height and a one-pixel border the client area is 158 by 58, so the point
    // (150, 50) that the colour test reads lies inside it, far from a short text at the top left.
    HWND Rich(const char* cls, DWORD style, const char* text = "", int cy = 60)
    {
        return Control(cls, text, WS_BORDER | style, 10, 10, 160, cy, kRich);
    }
    // A client pixel after the control painted itself into a memory DC that starts out black.
    static COLORREF PaintedAt(HWND h, int x, int y)
    {
        RECT rc;
        GetClientRect(h, &rc);
        const HDC screen = GetDC(nullptr);
        const HDC mem = CreateCompatibleDC(screen);
        // A fresh memory DC holds a monochrome bitmap, and one made compatible with it could not
        // show teal, so the screen DC is the model.
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
        const HGDIOBJ old = SelectObject(mem, bitmap);
        FillRect(mem, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SendMessage(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
        const COLORREF pixel = GetPixel(mem, x, y);
        // The bitmap has to leave the DC first, because GDI does not delete one that is still
        // selected.
        SelectObject(mem, old);
        DeleteObject(bitmap);
        DeleteDC(mem);
        ReleaseDC(nullptr, screen);
        return pixel;
    }
};

TEST_F(RichEditTest, BothClassNamesPaintTheWindowColourOrTheirOwnAndNeverAskTheParent)
{
    int colourQuestions = 0;
    onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT*) {
        // An editable edit asks with the first message and a read-only one with the second, so
        // both count.
        if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC)
            ++colourQuestions;
        return false;
    };
    for (const char* cls : {RICHEDIT_CLASS, RICHEDIT_CLASS10A}) {
        SCOPED_TRACE(cls);
        // Read-only: an edit would take the button face; the rich edit keeps the window colour.
        const HWND h = Rich(cls, ES_MULTILINE | ES_READONLY, "text");
        EXPECT_EQ(PaintedAt(h, 150, 50), GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(static_cast<COLORREF>(SendMessage(h, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(kTeal))),
                  GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(PaintedAt(h, 150, 50), kTeal);
        // A nonzero wParam asks for the window colour and makes lParam meaningless, so the 0 here
        // does not mean black.
        EXPECT_EQ(static_cast<COLORREF>(SendMessage(h, EM_SETBKGNDCOLOR, TRUE, 0)), kTeal) << "the previous colour";
        EXPECT_EQ(PaintedAt(h, 150, 50), GetSysColor(COLOR_WINDOW));
        DestroyWindow(h);
    }
    EXPECT_EQ(colourQuestions, 0);
}

TEST_F(RichEditTest, ReadOnlyTextTakesNoTypingButTheProgramsText)
{
    const HWND h = Rich(RICHEDIT_CLASS, ES_MULTILINE);
    SendMessage(h, EM_SETREADONLY, TRUE, 0);
    SetFocus(h);
    Pump();
    Input::Text("typed");
    Pump();
    EXPECT_EQ(Text(h), "");
    SetWindowText(h, "Digital input, 16 points");
    EXPECT_EQ(Text(h), "Digital input, 16 points");
    SendMessage(h, EM_SETREADONLY, FALSE, 0);
    // 0 to -1 selects the whole text, so the typed x replaces all 24 characters.
    SendMessage(h, EM_SETSEL, 0, -1);
    Input::Text("x");
    Pump();
    EXPECT_EQ(Text(h), "x");
}

TEST_F(RichEditTest, LinesCountAndScrollByLines)
{
    struct Case {
        const char* text;
        int lines;
        int scroll;
        int firstVisible; // after the scroll: clamped to what the text can show
    };
    const std::vector<Case> cases = {
        {"", 1, 1, 0},
        {"one", 1, 3, 0},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10", 10, 2, 2},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10", 10, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const HWND h = Rich(RICHEDIT_CLASS, ES_MULTILINE | ES_READONLY | WS_VSCROLL, c.text, 40);
        EXPECT_EQ(SendMessage(h, EM_GETLINECOUNT, 0, 0), c.lines);
        SendMessage(h, EM_LINESCROLL, 0, c.scroll);
        EXPECT_EQ(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0), c.firstVisible);
        DestroyWindow(h);
    }
}

TEST_F(RichEditTest, TheExtendedLimitBoundsTyping)
{
    const HWND h = Rich(RICHEDIT_CLASS, ES_AUTOHSCROLL, "", 24);
    // The limit travels in lParam. Of the six typed characters the first three stay.
    SendMessage(h, EM_EXLIMITTEXT, 0, 3);
    SetFocus(h);
    Pump();
    Input::Text("abcdef");
    Pump();
    EXPECT_EQ(Text(h), "abc");
}

} // namespace
