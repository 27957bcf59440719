// For the tests of the standard controls: a visible top-level window ("top") whose WM_COMMAND notifications are
// recorded as "<id> <code name>", and helpers to create controls in it and read their texts.
#pragma once

#include "WindowTestSupport.h"
#include "support/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wintest {

// The class is asked first because the codes overlap between classes: 0 is BN_CLICKED for a button
// and STN_CLICKED for a static. Other classes and unlisted codes come back as the plain decimal
// number.
inline std::string NotificationName(HWND control, int code)
{
    char cls[32] = {};
    GetClassName(control, cls, sizeof cls);
    const std::string c = cls;
    if (c == "Edit") {
        switch (code) {
        case EN_SETFOCUS: return "EN_SETFOCUS";
        case EN_KILLFOCUS: return "EN_KILLFOCUS";
        case EN_CHANGE: return "EN_CHANGE";
        case EN_UPDATE: return "EN_UPDATE";
        case EN_MAXTEXT: return "EN_MAXTEXT";
        case EN_HSCROLL: return "EN_HSCROLL";
        case EN_VSCROLL: return "EN_VSCROLL";
        default: break;
        }
    } else if (c == "Button") {
        switch (code) {
        case BN_CLICKED: return "BN_CLICKED";
        case BN_DOUBLECLICKED: return "BN_DOUBLECLICKED";
        case BN_SETFOCUS: return "BN_SETFOCUS";
        case BN_KILLFOCUS: return "BN_KILLFOCUS";
        default: break;
        }
    } else if (c == "Static") {
        switch (code) {
        case STN_CLICKED: return "STN_CLICKED";
        case STN_DBLCLK: return "STN_DBLCLK";
        case STN_ENABLE: return "STN_ENABLE";
        case STN_DISABLE: return "STN_DISABLE";
        default: break;
        }
    }
    return std::to_string(code);
}

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::EnsureStandardControls();
        Rec().messages = {WM_COMMAND};
        Rec().handlers["top"] = [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
            // For a control's notification lParam is the control's handle, while menu and
            // accelerator commands carry 0 and are not recorded. Button 5 clicked gives "5
            // BN_CLICKED".
            if (msg == WM_COMMAND && lParam != 0)
                Rec().Add(std::to_string(LOWORD(wParam)) + " "
                          + NotificationName(reinterpret_cast<HWND>(lParam), HIWORD(wParam)));
            // The hook is looked up for each message, so a test can set or replace it after SetUp;
            // without one the message counts as not handled.
            return onMessage ? onMessage(msg, wParam, lParam, result) : false;
        };
        Rec().messages = {0xFFFF}; // the handler records
        top = Make("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300);
        testsupport::Pump();
        Rec().Take();
    }

    // Creates the child in top and then empties the record, including notes from earlier actions,
    // so read those with Notes before adding a control. A failed creation is reported, but the
    // null handle is still returned.
    HWND Control(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, int id)
    {
        const HWND h = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, top,
                                      reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(h, nullptr) << cls;
        testsupport::Pump();
        Rec().Take();
        return h;
    }

    static std::string Text(HWND h)
    {
        // The extra character is room for the terminator GetWindowText writes; the resize cuts it
        // off again. For "abc" the buffer is 4 and the result 3 long.
        std::string s(static_cast<size_t>(GetWindowTextLength(h)) + 1, '\0');
        s.resize(static_cast<size_t>(GetWindowText(h, s.data(), static_cast<int>(s.size()))));
        return s;
    }

    // Taking empties the record, so each call returns only what came since the last one.
    static std::vector<std::string> Notes() { return Rec().Take(); }

    // Clicks the centre of a control through real input and pumps.
    static void ClickCentre(HWND h)
    {
        RECT rc;
        // Client coordinates start at 0, so half of right and bottom is the centre: 75, 10 for a
        // client area of 150 by 20.
        GetClientRect(h, &rc);
        testsupport::Input::Click(testsupport::Input::At(h, rc.right / 2, rc.bottom / 2));
        testsupport::Pump();
    }

    HWND top = nullptr;
    // The parent's own handling, after the recording; true: handled, with *result.
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)> onMessage;
};

} // namespace wintest
