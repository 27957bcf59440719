// For the common-control tests: a visible top-level parent that records the WM_NOTIFY notifications of its
// children as text ("LVN_ITEMCHANGED 2 new=0x3 old=0x0") and answers them through a test's function.
#pragma once

#include "support/Pump.h"
#include "win/commctrl.h"
#include "win/header.h"
#include "win/listview.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace wintest {

// Looks the code up in a fixed table and falls back to the number itself. The cast to int matters
// there: the common-control codes are small negative numbers held in a UINT, so an unlisted code
// prints as a short negative value such as -16 rather than 4294967280.
inline std::string NotifyCodeName(UINT code)
{
    struct Name {
        UINT code;
        const char* name;
    };
    static const Name names[] = {
        { NM_CLICK, "NM_CLICK" }, { NM_DBLCLK, "NM_DBLCLK" }, { NM_RETURN, "NM_RETURN" },
        { NM_RCLICK, "NM_RCLICK" }, { NM_SETFOCUS, "NM_SETFOCUS" }, { NM_KILLFOCUS, "NM_KILLFOCUS" },
        { NM_CUSTOMDRAW, "NM_CUSTOMDRAW" }, { LVN_ITEMCHANGING, "LVN_ITEMCHANGING" },
        { LVN_ITEMCHANGED, "LVN_ITEMCHANGED" }, { LVN_INSERTITEM, "LVN_INSERTITEM" },
        { LVN_DELETEITEM, "LVN_DELETEITEM" }, { LVN_DELETEALLITEMS, "LVN_DELETEALLITEMS" },
        { LVN_COLUMNCLICK, "LVN_COLUMNCLICK" }, { LVN_BEGINDRAG, "LVN_BEGINDRAG" }, { LVN_KEYDOWN, "LVN_KEYDOWN" },
        { LVN_GETDISPINFO, "LVN_GETDISPINFO" }, { HDN_ITEMCHANGING, "HDN_ITEMCHANGING" },
        { HDN_ITEMCHANGED, "HDN_ITEMCHANGED" }, { HDN_ITEMCLICK, "HDN_ITEMCLICK" },
        { HDN_ITEMDBLCLICK, "HDN_ITEMDBLCLICK" }, { HDN_DIVIDERDBLCLICK, "HDN_DIVIDERDBLCLICK" },
        { HDN_BEGINTRACK, "HDN_BEGINTRACK" }, { HDN_ENDTRACK, "HDN_ENDTRACK" }, { HDN_TRACK, "HDN_TRACK" },
    };
    for (const Name& n : names)
        if (n.code == code)
            return n.name;
    return std::to_string(static_cast<int>(code));
}

// The details a line shows for each structure.
inline std::string NotifyLine(const NMHDR* hdr)
{
    std::string line = NotifyCodeName(hdr->code);
    // Starts zeroed, so a code without a case below adds nothing and its line is the bare name.
    char buffer[128] = {};
    // The code alone tells which structure lies behind the header. The casts work because NMHDR is
    // the first member of each structure used here, so a new case has to name the structure that
    // its control really sends with that code.
    switch (hdr->code) {
    case LVN_ITEMCHANGING:
    case LVN_ITEMCHANGED: {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
        std::snprintf(buffer, sizeof buffer, " %d new=0x%X old=0x%X", nm->iItem, nm->uNewState, nm->uOldState);
        break;
    }
    case LVN_INSERTITEM:
    case LVN_DELETEITEM:
    case LVN_DELETEALLITEMS:
    case LVN_BEGINDRAG: {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
        std::snprintf(buffer, sizeof buffer, " %d", nm->iItem);
        break;
    }
    case LVN_COLUMNCLICK: {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
        std::snprintf(buffer, sizeof buffer, " %d", nm->iSubItem);
        break;
    }
    case LVN_KEYDOWN:
        std::snprintf(buffer, sizeof buffer, " 0x%X", reinterpret_cast<const NMLVKEYDOWN*>(hdr)->wVKey);
        break;
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK: {
        const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
        std::snprintf(buffer, sizeof buffer, " %d,%d", nm->iItem, nm->iSubItem);
        break;
    }
    case HDN_ITEMCHANGING:
    case HDN_ITEMCHANGED:
    case HDN_BEGINTRACK:
    case HDN_ENDTRACK:
    case HDN_TRACK: {
        const auto* nm = reinterpret_cast<const NMHEADER*>(hdr);
        // The item pointer may be null, and cxy holds a width only when the mask says so;
        // otherwise the line shows just the column index.
        if (nm->pitem && (nm->pitem->mask & HDI_WIDTH))
            std::snprintf(buffer, sizeof buffer, " %d w=%d", nm->iItem, nm->pitem->cxy);
        else
            std::snprintf(buffer, sizeof buffer, " %d", nm->iItem);
        break;
    }
    case HDN_ITEMCLICK:
    case HDN_ITEMDBLCLICK:
    case HDN_DIVIDERDBLCLICK:
        std::snprintf(buffer, sizeof buffer, " %d", reinterpret_cast<const NMHEADER*>(hdr)->iItem);
        break;
    default: break;
    }
    return line + buffer;
}

// Base for tests that put a control under a real parent window. A control's WM_NOTIFY reaches
// ParentProc, which finds the running fixture through Self(), adds a line to log and returns what
// answer gives. Tests create controls with Child(), act on them and compare Take() with the
// expected lines.
class NotifyParentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::EnsureCommonControls();
        WNDCLASS wc {};
        wc.lpfnWndProc = ParentProc;
        wc.style = CS_DBLCLKS;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "NotifyTestParent";
        // The result is not looked at, so a repeated registration by a later test does not stop
        // the set-up.
        RegisterClass(&wc);
        // Set before the window is created, because creation already sends messages to ParentProc.
        Self() = this;
        parent = CreateWindowEx(0, "NotifyTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 560, 420,
                                nullptr, nullptr, nullptr, nullptr);
        // Lets the messages caused by showing the window arrive first, so that they do not count
        // as part of the test.
        testsupport::Pump();
        log.clear();
    }

    // A message that reaches ParentProc after this goes to DefWindowProc instead of a fixture that
    // no longer exists.
    void TearDown() override { Self() = nullptr; }

    // Creates a control and drops whatever was logged up to then, including lines from an earlier
    // child, so call Take() first if those matter. For a child window the menu argument carries
    // the control id. A failed creation is reported but not fatal: the null handle is returned.
    HWND Child(const char* cls, DWORD style, int x, int y, int cx, int cy, int id = 10, DWORD exStyle = 0)
    {
        const HWND h = CreateWindowEx(exStyle, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, cx, cy,
                                      parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(h, nullptr) << cls;
        testsupport::Pump();
        log.clear();
        return h;
    }

    // The notifications since the last call, custom draw left out unless asked for.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        // The swap hands the lines over and leaves log empty for the next step.
        out.swap(log);
        return out;
    }

    HWND parent = nullptr;
    std::vector<std::string> log;
    // Affects the log only: answer is called for NM_CUSTOMDRAW either way.
    bool logCustomDraw = false;
    // The parent's answer to a notification; unset answers 0.
    std::function<LRESULT(NMHDR*)> answer;
    // Other messages the parent gets (WM_CONTEXTMENU, WM_COMMAND ...), as message numbers.
    std::vector<UINT> others;
    // Any other message first (WM_MEASUREITEM, WM_DRAWITEM ...): true when it answered in result.
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> handle;

private:
    // A window procedure is a plain function without an object, so it needs this pointer to the
    // current fixture. Returning a reference lets SetUp and TearDown assign it.
    static NotifyParentTest*& Self()
    {
        static NotifyParentTest* self = nullptr;
        return self;
    }

    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        NotifyParentTest* t = Self();
        if (t && msg == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            // Logged before answer runs, so the line shows the structure as the control sent it,
            // even if answer then changes it.
            if (hdr->code != NM_CUSTOMDRAW || t->logCustomDraw)
                t->log.push_back(NotifyLine(hdr));
            return t->answer ? t->answer(hdr) : 0;
        }
        // These are only noted here; they still go on to handle and then to default processing.
        if (t && (msg == WM_CONTEXTMENU || msg == WM_COMMAND))
            t->others.push_back(msg);
        LRESULT result = 0;
        if (t && t->handle && t->handle(msg, wParam, lParam, result))
            return result;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
};

} // namespace wintest
