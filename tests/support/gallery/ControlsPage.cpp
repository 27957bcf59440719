// The gallery's controls page (F7): a tab control whose pages hold a progress bar stepped by a timer, an edit with
// an up-down buddy, and an IP address control limited to 1..223 in its first field; every control has a tool tip and
// the last notification shows in the window's caption.
#include "support/gallery/GalleryPages.h"

#include "win/commctrl.h"
#include "win/ipaddress.h"
#include "win/progress.h"
#include "win/tabctrl.h"
#include "win/tooltips.h"
#include "win/updown.h"
#include "win/win32.h"

#include <cstdio>
#include <vector>

namespace {

// The page's procedure and ShowPage find the controls by these ids, so they must stay distinct
// within the page window.
constexpr int kTabId = 700;
constexpr int kBarId = 701;
constexpr int kSmoothId = 702;
constexpr int kEditId = 703;
constexpr int kSpinId = 704;
constexpr int kIpId = 705;
constexpr int kStepLabelId = 706;
constexpr UINT_PTR kStepTimer = 1;

// The controls each tab shows.
const std::vector<std::vector<int>>& Pages()
{
    // The outer index is the tab index, so this order must match the tab names inserted in Open. A
    // control missing here would never be shown, since the controls are created hidden.
    static const std::vector<std::vector<int>> pages = {{kBarId, kSmoothId, kStepLabelId}, {kEditId, kSpinId}, {kIpId}};
    return pages;
}

// Shows one tab's controls and hides the rest. The controls are children of the page window rather
// than of the tab control, so switching tabs does not do this by itself. An index outside the
// list, such as -1 for no selection, hides them all.
void ShowPage(HWND page, int index)
{
    for (size_t p = 0; p < Pages().size(); ++p)
        for (int id : Pages()[p])
            ShowWindow(GetDlgItem(page, id), static_cast<int>(p) == index ? SW_SHOW : SW_HIDE);
}

// The caption serves as a visible log of one entry: an up arrow at 995 gives "Controls -
// UDN_DELTAPOS 995 1".
void Caption(HWND page, const char* what, int a, int b)
{
    char caption[128];
    std::snprintf(caption, sizeof caption, "Controls - %s %d %d", what, a, b);
    SetWindowText(page, caption);
}

LRESULT OnNotify(HWND page, const NMHDR* hdr)
{
    switch (hdr->code) {
    case TCN_SELCHANGE: {
        // The notification arrives after the selection has changed, so the query returns the new
        // tab.
        const int sel = static_cast<int>(SendMessage(hdr->hwndFrom, TCM_GETCURSEL, 0, 0));
        ShowPage(page, sel);
        Caption(page, "TCN_SELCHANGE", sel, 0);
        return 0;
    }
    case UDN_DELTAPOS: {
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(hdr);
        // iPos is the position before the step and iDelta the proposed change; returning 0 lets
        // the change go ahead.
        Caption(page, "UDN_DELTAPOS", nm->iPos, nm->iDelta);
        return 0;
    }
    case IPN_FIELDCHANGED: {
        const auto* nm = reinterpret_cast<const NMIPADDRESS*>(hdr);
        Caption(page, "IPN_FIELDCHANGED", nm->iField, nm->iValue);
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY:
        return OnNotify(hwnd, reinterpret_cast<const NMHDR*>(lParam));
    case WM_TIMER:
        if (wParam == kStepTimer) {
            // Both bars are stepped whichever tab is showing, so they keep moving while hidden.
            SendDlgItemMessage(hwnd, kBarId, PBM_STEPIT, 0, 0);
            SendDlgItemMessage(hwnd, kSmoothId, PBM_STEPIT, 0, 0);
        }
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, kStepTimer);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Takes edges rather than a size: {8, 8, 400, 260} makes a window 392 wide and 252 high. For a
// child window the menu argument carries the control id.
HWND Child(HWND page, DWORD exStyle, const char* cls, const char* text, DWORD style, const RECT& r, int id)
{
    return CreateWindowEx(exStyle, cls, text, WS_CHILD | style, r.left, r.top, r.right - r.left, r.bottom - r.top, page,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

void AddTip(HWND tip, HWND page, int id, const char* text)
{
    TOOLINFO ti {};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND makes uId a window handle, so the control must exist before its tip is added.
    // TTF_SUBCLASS lets the tool tip watch that window's mouse messages itself, with no relaying
    // by the page.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = page;
    ti.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(page, id));
    ti.lpszText = const_cast<char*>(text);
    SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void Open(HWND owner)
{
    const HWND page = gallery::CreatePageWindow("GalleryControlsPage", PageProc, "Controls",
                                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 120, 80, 420, 300, owner);
    const HWND tab = Child(page, 0, WC_TABCONTROL, "", WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, RECT {8, 8, 400, 260},
                           kTabId);
    const char* names[] = {"Progress", "Up-down", "IP address"};
    for (int i = 0; i < 3; ++i) {
        TCITEM item {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(names[i]);
        SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    RECT area {8, 8, 400, 260};
    // FALSE turns the tab control's rectangle into the display area below its tabs. As the input
    // is in the page's client coordinates, the result can place the page's children directly.
    SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    const int x = area.left + 12;
    const int y = area.top + 16;

    Child(page, 0, "Static", "Stepped every 200 ms:", 0, RECT {x, y, x + 200, y + 16}, kStepLabelId);
    const HWND bar = Child(page, 0, PROGRESS_CLASS, "", 0, RECT {x, y + 20, x + 300, y + 40}, kBarId);
    const HWND smooth = Child(page, 0, PROGRESS_CLASS, "", PBS_SMOOTH, RECT {x, y + 50, x + 300, y + 70}, kSmoothId);
    // On the default range of 0 to 100, steps of 5 fill the bar in 20 ticks, or 4 seconds; steps
    // of 3 reach 99 after 33 ticks and wrap on the next.
    SendMessage(bar, PBM_SETSTEP, 5, 0);
    SendMessage(smooth, PBM_SETSTEP, 3, 0);
    SendMessage(smooth, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(RGB(0, 128, 0)));

    const HWND edit = Child(page, WS_EX_CLIENTEDGE, "Edit", "", WS_TABSTOP, RECT {x, y, x + 100, y + 22}, kEditId);
    // UDS_AUTOBUDDY takes the previous window in z-order as the buddy, so the edit must be created
    // directly before this control. UDS_ALIGNRIGHT then places it at the edit's right edge, which
    // makes the position given here irrelevant.
    const HWND spin = Child(page, 0, UPDOWN_CLASS, "",
                            UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_AUTOBUDDY | UDS_WRAP,
                            RECT {0, 0, 16, 22}, kSpinId);
    SendMessage(spin, UDM_SETRANGE32, 0, 2000);
    // Also writes 995 into the edit through UDS_SETBUDDYINT. Five single steps up reach 1000,
    // where the text gains a thousands separator; going past 2000 wraps to 0.
    SendMessage(spin, UDM_SETPOS32, 0, 995);
    (void)edit;

    const HWND ip = Child(page, WS_EX_CLIENTEDGE, WC_IPADDRESS, "", WS_TABSTOP, RECT {x, y, x + 150, y + 22}, kIpId);
    // The range packs the lower limit in the low byte and the upper in the high byte: 223 * 256 +
    // 1 = 57089.
    SendMessage(ip, IPM_SETRANGE, 0, MAKEIPRANGE(1, 223));

    // The tool tip is owned by the page, so it is destroyed along with it.
    const HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, page, nullptr, nullptr,
                                    nullptr);
    AddTip(tip, page, kTabId, "Pick a page");
    AddTip(tip, page, kBarId, "Classic blocks, wrapping at the end");
    AddTip(tip, page, kSmoothId, "A smooth bar in green");
    AddTip(tip, page, kEditId, "Type a number or use the arrows");
    AddTip(tip, page, kSpinId, "Hold an arrow: it speeds up");
    AddTip(tip, page, kIpId, "Type 192.168.1.10; the first field takes 1..223");

    // The pages lie above the tab control in z-order, so they get the mouse and the tab clips them out.
    SetWindowPos(tab, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Matches the tab control's initial selection, the first tab inserted.
    ShowPage(page, 0);
    SetTimer(page, kStepTimer, 200, nullptr);
    ShowWindow(page, SW_SHOW);
    SetFocus(tab);
}

// Registration happens as this constant is initialised, so Open needs no caller by name.
const bool registered = gallery::RegisterPage({VK_F7, "F7 controls: tab, progress, up-down, IP address, tool tips", &Open});

} // namespace
