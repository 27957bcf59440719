// Shared by the list box, combo box and scroll bar control tests: a dialog-like parent that records its controls'
// notifications, and a fixture that makes the controls on it.
#pragma once

#include "support/CallLog.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "win/controls.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace listcontrols {

using testsupport::CallLog;
using testsupport::Input;
using testsupport::Pump;

// A notification that makes the parent destroy the control that sent it ("" for none).
inline std::string& DestroyOn()
{
    // A function-local static in an inline function is one object for the whole program, so a test
    // that assigns through the returned reference sets the same string that ParentProc compares
    // with.
    static std::string code;
    return code;
}

// If GetClassName fails, the zeroed buffer yields an empty string, which matches none of the class
// names compared here.
inline std::string ClassOf(HWND hwnd)
{
    char name[32] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

// The code is the index into the table of its class: ("ListBox", 1) gives "LBN_SELCHANGE". The
// limits 5 and 10 are the last indexes of the two tables; anything beyond them, or from another
// class, comes out as class and number, such as "ListBox 65534" for LBN_ERRSPACE.
inline std::string CodeName(const std::string& cls, WORD code)
{
    static const char* const lbn[] = { "?", "LBN_SELCHANGE", "LBN_DBLCLK", "LBN_SELCANCEL", "LBN_SETFOCUS",
                                       "LBN_KILLFOCUS" };
    static const char* const cbn[] = { "?", "CBN_SELCHANGE", "CBN_DBLCLK", "CBN_SETFOCUS", "CBN_KILLFOCUS",
                                       "CBN_EDITCHANGE", "CBN_EDITUPDATE", "CBN_DROPDOWN", "CBN_CLOSEUP",
                                       "CBN_SELENDOK", "CBN_SELENDCANCEL" };
    if (cls == "ListBox" && code <= 5)
        return lbn[code];
    if (cls == "ComboBox" && code <= 10)
        return cbn[code];
    return cls + " " + std::to_string(code);
}

// The names stand in the numeric order of the SB_ codes, from SB_LINEUP at 0 to SB_ENDSCROLL at 8,
// so an entry must not be moved.
inline std::string ScrollName(WORD code)
{
    static const char* const names[] = { "SB_LINEUP", "SB_LINEDOWN", "SB_PAGEUP", "SB_PAGEDOWN",
                                         "SB_THUMBPOSITION", "SB_THUMBTRACK", "SB_TOP", "SB_BOTTOM",
                                         "SB_ENDSCROLL" };
    return code <= 8 ? names[code] : std::to_string(code);
}

// The dialog-like parent: records its controls' notifications ("LBN_SELCHANGE", "SB_THUMBTRACK 40" ...).
inline LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A control passes its window handle in lParam; menu and accelerator commands pass 0 there and
    // go on to DefWindowProc.
    if (msg == WM_COMMAND && lParam) {
        const std::string cls = ClassOf(reinterpret_cast<HWND>(lParam));
        if (cls == "ListBox" || cls == "ComboBox")
            CallLog().push_back(CodeName(cls, HIWORD(wParam)));
        // The name is logged before the sender is destroyed, so the triggering notification still
        // shows in the log. CodeName never returns an empty string, so a cleared DestroyOn matches
        // no logged name.
        if (!CallLog().empty() && CallLog().back() == DestroyOn())
            DestroyWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
        const WORD code = LOWORD(wParam);
        std::string line = ScrollName(code);
        // Just the two thumb codes carry a position in the high word. DestroyOn is compared with
        // the finished line, so for these it has to include the number, as in "SB_THUMBTRACK 40".
        if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
            line += " " + std::to_string(HIWORD(wParam));
        CallLog().push_back(line);
        if (line == DestroyOn())
            DestroyWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline std::string Take() { return testsupport::TakeCallLog(); }

// Tests make controls with Child, fill them with Add and read them back with Text and Items. The
// message numbers are parameters, so the same helpers serve the LB_ and the CB_ messages.
class ListControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::EnsureStandardControls();
        WNDCLASS wc {};
        wc.lpfnWndProc = ParentProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "ListTestParent";
        // The result is ignored because registering the name again in the same process fails,
        // while the class registered first still serves CreateWindowEx.
        RegisterClass(&wc);
        CallLog().clear();
        // A code left by an earlier test would otherwise make this parent destroy a control
        // unexpectedly.
        DestroyOn().clear();
        parent = CreateWindowEx(0, "ListTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 400,
                                nullptr, nullptr, nullptr, nullptr);
        Pump();
        SetFocus(parent);
        Pump();
        // Cleared a second time so that nothing logged during creation and the focus change
        // reaches a test's expectations.
        CallLog().clear();
    }

    // For a child window the menu argument carries the control's id; the cast through intptr_t
    // widens the int to pointer size first. EXPECT_NE is used since the ASSERT_ macros cannot
    // stand in a function that returns a value.
    HWND Child(const char* cls, DWORD style, int x, int y, int cx, int cy, int id = 10)
    {
        HWND h = CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, cx, cy, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(h, nullptr) << cls;
        Pump();
        return h;
    }

    // Sends one message per string with wParam 0, the form that LB_ADDSTRING and CB_ADDSTRING
    // take.
    static void Add(HWND h, UINT msg, std::initializer_list<const char*> items)
    {
        for (const char* s : items)
            SendMessage(h, msg, 0, reinterpret_cast<LPARAM>(s));
    }

    static std::string Text(HWND h, UINT getText, UINT getLen, int index)
    {
        // The length excludes the terminator, so "abc" reports 3, needs a buffer of 4 and is cut
        // back to 3 afterwards. A negative length is the control's error answer for a bad index.
        const LRESULT n = SendMessage(h, getLen, static_cast<WPARAM>(index), 0);
        if (n < 0)
            return "<err>";
        std::string s(static_cast<size_t>(n) + 1, '\0');
        SendMessage(h, getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(n));
        return s;
    }

    // Joins the texts with commas, as in "a,b,c". A count of 0 or a negative error count skips the
    // loop and gives an empty string.
    static std::string Items(HWND h, UINT getText, UINT getLen, UINT getCount)
    {
        std::string out;
        const int n = static_cast<int>(SendMessage(h, getCount, 0, 0));
        for (int i = 0; i < n; ++i)
            out += (i ? "," : "") + Text(h, getText, getLen, i);
        return out;
    }

    // The screen point at the middle of a list box item.
    static POINT ItemPoint(HWND list, int index)
    {
        RECT r {};
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return Input::At(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // An open drop-down list is a top-level window of class ComboLBox, not a child of the combo
    // box, so the thread's windows are searched. The first visible one is returned whichever combo
    // box it belongs to, and null when none is open.
    static HWND DropList(HWND combo)
    {
        HWND found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM p) {
            if (ClassOf(h) == "ComboLBox" && IsWindowVisible(h)) {
                *reinterpret_cast<HWND*>(p) = h;
                // FALSE ends the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        }, reinterpret_cast<LPARAM>(&found));
        (void)combo;
        return found;
    }

    HWND parent = nullptr;
};

} // namespace listcontrols
