// Every control class of the layer paints through one entry: WM_PRINTCLIENT into a memory DC gives the pixels a
// normal paint puts on the screen (outside the control's child windows, which paint themselves).
#include "ControlTestSupport.h"

#include "support/PixelGrab.h"
#include "support/VirtualClock.h"
#include "win/commctrl.h"
#include "win/header.h"
#include "win/imagelist.h"
#include "win/ipaddress.h"
#include "win/listview.h"
#include "win/progress.h"
#include "win/statusbar.h"
#include "win/tabctrl.h"
#include "win/toolbar.h"
#include "win/tooltips.h"
#include "win/treeview.h"
#include "win/updown.h"

#include <functional>
#include <string>
#include <vector>

using namespace wintest;
using testsupport::Input;
using testsupport::Pump;

namespace {

// One row of the table that EveryControlPrintsWhatItPaints walks. The size is that of the whole
// window, borders included, so the test asks for the client area again before it compares pixels.
struct PrintCase {
    const char* name;
    const char* cls;
    const char* text;
    DWORD style;
    SIZE size;
    std::function<void(HWND)> fill; // content, so that the paint draws more than a background
};

// Works for list boxes and combo boxes alike, since LB_ADDSTRING and CB_ADDSTRING both take the
// text in lParam and leave wParam unused.
void AddStrings(HWND h, UINT msg, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        SendMessage(h, msg, 0, reinterpret_cast<LPARAM>(t));
}

void FillTabs(HWND h)
{
    for (const char* t : {"General", "Disabled", "Advanced"}) {
        TCITEMA item {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(t);
        // Index 9 lies past the last tab at each call, so the tabs keep the order of the list.
        SendMessage(h, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&item));
    }
}

void FillListView(HWND h)
{
    // The column has to exist before the rows show: in report view the item text is drawn in
    // column 0.
    LVCOLUMN c {};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.cx = 80;
    c.pszText = const_cast<LPSTR>("Name");
    SendMessage(h, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&c));
    for (int i = 0; i < 4; ++i) {
        // The item only points into this string, so it has to live until the LVM_INSERTITEM call
        // below has returned.
        const std::string text = "Row " + std::to_string(i);
        LVITEM item {};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<LPSTR>(text.c_str());
        SendMessage(h, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    LVITEM selected {};
    // Only the bits named in stateMask change. The index goes in wParam, so this selects item 1,
    // "Row 1", and the paint includes a highlighted row.
    selected.stateMask = LVIS_SELECTED;
    selected.state = LVIS_SELECTED;
    SendMessage(h, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&selected));
}

void FillTree(HWND h)
{
    TVINSERTSTRUCT ins {};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPSTR>("Network");
    // The returned handle is needed twice: as the parent of the second node and as the item to
    // expand.
    const auto root = reinterpret_cast<HTREEITEM>(SendMessage(h, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    // The same structure serves for the child; its mask and TVI_LAST stay as set for the root.
    ins.hParent = root;
    ins.item.pszText = const_cast<LPSTR>("Node 1");
    SendMessage(h, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins));
    // Expanding comes after the child is inserted, because an item without children has nothing to
    // open. Collapsed, the tree would paint only the "Network" row.
    SendMessage(h, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
}

void FillHeader(HWND h)
{
    for (const char* t : {"Address", "Device"}) {
        HDITEM item {};
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.cxy = 70;
        item.pszText = const_cast<LPSTR>(t);
        // An index at or beyond the item count appends, so 9 puts "Address" first and "Device"
        // after it.
        SendMessage(h, HDM_INSERTITEM, 9, reinterpret_cast<LPARAM>(&item));
    }
}

void FillToolbar(HWND h)
{
    // The tool bar learns the size of TBBUTTON from this message, which has to arrive before any
    // buttons are added.
    SendMessage(h, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBBUTTON buttons[4] {};
    // Read together with the styles and texts by index: an enabled button, a disabled one (state
    // 0), a separator and a checked check button, so that each look is painted once.
    const BYTE states[4] = {TBSTATE_ENABLED, 0, TBSTATE_ENABLED, TBSTATE_ENABLED | TBSTATE_CHECKED};
    const BYTE styles[4] = {BTNS_BUTTON, BTNS_BUTTON, BTNS_SEP, BTNS_CHECK};
    const char* texts[4] = {"Open", "Grey", "", "Scan"};
    for (int i = 0; i < 4; ++i) {
        // For a separator iBitmap is its width, here 8 pixels; the other buttons have no image.
        buttons[i].iBitmap = i == 2 ? 8 : I_IMAGENONE;
        buttons[i].idCommand = 100 + i;
        buttons[i].fsState = states[i];
        buttons[i].fsStyle = styles[i];
        buttons[i].iString = reinterpret_cast<INT_PTR>(texts[i]);
    }
    SendMessage(h, TB_ADDBUTTONS, 4, reinterpret_cast<LPARAM>(buttons));
}

void FillStatus(HWND h)
{
    // Right edges in client coordinates, with -1 meaning the window's right end: the parts run
    // from 0 to 80, 80 to 160 and 160 to the end. The third gets no text.
    const int edges[] = {80, 160, -1};
    SendMessage(h, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    SendMessage(h, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("Ready"));
    // wParam carries the part index in its low byte and the drawing style above it, so this is
    // part 1 with a raised border.
    SendMessage(h, SB_SETTEXT, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("Online"));
}

const std::vector<PrintCase>& Cases()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<PrintCase> cases = {
        {"push button", "Button", "Apply", BS_PUSHBUTTON, {80, 24}, nullptr},
        {"default button", "Button", "OK", BS_DEFPUSHBUTTON, {80, 24}, nullptr},
        {"check box", "Button", "Online", BS_AUTOCHECKBOX, {100, 20},
         [](HWND h) { SendMessage(h, BM_SETCHECK, BST_CHECKED, 0); }},
        {"radio button", "Button", "Slot", BS_AUTORADIOBUTTON, {100, 20}, nullptr},
        {"group box", "Button", "Scanner", BS_GROUPBOX, {120, 60}, nullptr},
        {"static text", "Static", "Baud rate:", SS_LEFT, {100, 20}, nullptr},
        {"etched line", "Static", "", SS_ETCHEDHORZ, {100, 10}, nullptr},
        {"sunken static", "Static", "125 K", SS_CENTER | SS_SUNKEN, {100, 20}, nullptr},
        {"edit", "Edit", "MAC 63", WS_BORDER | ES_AUTOHSCROLL, {100, 22}, nullptr},
        {"multi-line edit", "Edit", "one\r\ntwo\r\nthree", ES_MULTILINE | WS_VSCROLL, {100, 60}, nullptr},
        {"list box", "ListBox", "", WS_BORDER | LBS_NOTIFY, {100, 60},
         [](HWND h) {
             AddStrings(h, LB_ADDSTRING, {"alpha", "beta", "gamma"});
             // Selecting needs the strings in place; index 1 is "beta".
             SendMessage(h, LB_SETCURSEL, 1, 0);
         }},
        {"drop-down list", "ComboBox", "", CBS_DROPDOWNLIST, {100, 120},
         [](HWND h) {
             AddStrings(h, CB_ADDSTRING, {"125 K", "250 K"});
             // Puts "250 K" into the closed field, which would otherwise be painted empty.
             SendMessage(h, CB_SETCURSEL, 1, 0);
         }},
        {"drop-down combo", "ComboBox", "", CBS_DROPDOWN, {100, 120},
         [](HWND h) { AddStrings(h, CB_ADDSTRING, {"125 K", "250 K"}); }},
        {"scroll bar", "ScrollBar", "", SBS_HORZ, {120, 17},
         [](HWND h) {
             // In field order: range 0 to 100, page 20, position 30. The largest position the
             // thumb can reach is 100 - 20 + 1 = 81, so 30 leaves track on both sides of it.
             SCROLLINFO si {sizeof si, SIF_ALL, 0, 100, 20, 30, 0};
             SetScrollInfo(h, SB_CTL, &si, TRUE);
         }},
        {"list view", WC_LISTVIEW, "", LVS_REPORT | WS_BORDER, {160, 100}, FillListView},
        {"tree view", WC_TREEVIEW, "", TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, {140, 90}, FillTree},
        {"header", WC_HEADER, "", HDS_BUTTONS, {160, 22}, FillHeader},
        {"tab", WC_TABCONTROL, "", 0, {220, 80}, FillTabs},
        {"button tabs", WC_TABCONTROL, "", TCS_BUTTONS, {220, 40}, FillTabs},
        {"progress", PROGRESS_CLASS, "", 0, {120, 16}, [](HWND h) { SendMessage(h, PBM_SETPOS, 40, 0); }},
        {"up-down", UPDOWN_CLASS, "", 0, {17, 30}, nullptr},
        {"ip address", WC_IPADDRESS, "", 0, {130, 22},
         [](HWND h) { SendMessage(h, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 1, 20)); }},
        {"tool bar", TOOLBARCLASSNAME, "", TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE, {240, 30}, FillToolbar},
        {"status bar", STATUSCLASSNAME, "", CCS_NORESIZE | SBARS_SIZEGRIP, {240, 22}, FillStatus},
    };
    return cases;
}

class PrintClientTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        win::EnsureCommonControls();
    }
};

// The control's client pixels after WM_PRINTCLIENT into a memory DC that starts out in the parent's white.
std::vector<COLORREF> Printed(HWND h, int width, int height)
{
    const HDC screen = GetDC(nullptr);
    const HDC mem = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with mem: a new memory DC holds a 1 x 1 monochrome
    // bitmap, and a bitmap compatible with that would lose the colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ old = SelectObject(mem, bitmap);
    const RECT all {0, 0, width, height};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Without PRF_CHILDREN and PRF_NONCLIENT the request covers the control's own client area
    // only, which is why the caller leaves out the child windows' rectangles.
    SendMessage(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    std::vector<COLORREF> pixels;
    // Row by row, so pixel (x, y) is at y * width + x; with a width of 80, (3, 2) is element 163.
    // The tests index the result the same way.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(GetPixel(mem, x, y));
    // The bitmap has to leave the DC before it is deleted, as GDI does not delete one that is
    // still selected.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The rectangles of h's visible children, in h's client coordinates.
std::vector<RECT> ChildRects(HWND h)
{
    std::vector<RECT> rects;
    // Visits direct children only; deeper windows are clipped to these and so lie within their
    // rectangles.
    for (HWND c = GetWindow(h, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c))
            continue;
        RECT r;
        GetWindowRect(c, &r);
        // A RECT is passed as two points, its top left and bottom right corners, and mapped from
        // the screen to h.
        MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&r), 2);
        rects.push_back(r);
    }
    return rects;
}

// Each control is created, filled, painted on the screen and grabbed, then printed to memory and
// compared pixel by pixel. A failed creation ends the whole test, while a pixel difference lets
// the remaining controls run.
TEST_F(PrintClientTest, EveryControlPrintsWhatItPaints)
{
    for (const PrintCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const HWND h = Control(c.cls, c.text, c.style, 4, 4, c.size.cx, c.size.cy, 500);
        ASSERT_NE(h, nullptr);
        if (c.fill)
            c.fill(h);
        // The fill may have invalidated only parts. Invalidating everything and pumping completes
        // a full paint before the grab.
        InvalidateRect(h, nullptr, TRUE);
        Pump();
        const display::Raster shown = testsupport::GrabWindow(h);
        RECT client;
        GetClientRect(h, &client);
        const std::vector<COLORREF> printed = Printed(h, client.right, client.bottom);
        const std::vector<RECT> children = ChildRects(h);
        int differences = 0, compared = 0;
        std::string first;
        for (int py = 0; py < client.bottom; ++py) {
            for (int px = 0; px < client.right; ++px) {
                const POINT pt {px, py};
                bool covered = false;
                for (const RECT& r : children)
                    covered = covered || PtInRect(&r, pt);
                if (covered)
                    continue;
                ++compared;
                const COLORREF want = testsupport::PixelOf(shown, px, py);
                const COLORREF got = printed[static_cast<size_t>(py * client.right + px)];
                // The count rises only when the colours differ, and the post-increment is 0 just
                // once, so all differences are counted but only the first is described.
                if (want != got && differences++ == 0)
                    first = "(" + std::to_string(px) + ", " + std::to_string(py) + ") shown " + std::to_string(want)
                        + " printed " + std::to_string(got);
            }
        }
        // Without this, an empty client area or one wholly covered by children would pass with
        // nothing compared.
        EXPECT_GT(compared, 0);
        EXPECT_EQ(differences, 0) << "first at " << first;
        // The controls all use the same spot in the parent, so each goes before the next is
        // created.
        DestroyWindow(h);
        Pump();
    }
}

// A tool tip is a pop-up of its own: once it shows, it prints its text as it paints it.
TEST_F(PrintClientTest, ToolTipPrintsWhatItPaints)
{
    const HWND tool = Make("tool", WS_CHILD | WS_VISIBLE, 20, 20, 100, 40, top, 9);
    const HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, top, nullptr, nullptr,
                                    nullptr);
    ASSERT_NE(tip, nullptr);
    TOOLINFO ti {};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tip watch the tool's mouse
    // messages itself, so the test need not relay them.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = top;
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
    ti.lpszText = const_cast<LPSTR>("Scan the network");
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    // The middle of the 100 x 40 tool. The first pump delivers the move, which starts the tip's
    // delay; the clock then advances 500 ms, and the second pump lets the tip appear and paint.
    Input::Move(Input::At(tool, 50, 20));
    Pump();
    testsupport::VirtualClock::Advance(500);
    Pump();
    ASSERT_TRUE(IsWindowVisible(tip));
    const display::Raster shown = testsupport::GrabWindow(tip);
    RECT client;
    GetClientRect(tip, &client);
    // The tip was created with size 0 x 0, so a real width shows that it has sized itself to its
    // text and that there are pixels to compare.
    ASSERT_GT(client.right, 10);
    const std::vector<COLORREF> printed = Printed(tip, client.right, client.bottom);
    int differences = 0;
    // Each unequal pixel adds 1. No area is left out here, unlike in the test above.
    for (int py = 0; py < client.bottom; ++py)
        for (int px = 0; px < client.right; ++px)
            differences += testsupport::PixelOf(shown, px, py) != printed[static_cast<size_t>(py * client.right + px)];
    EXPECT_EQ(differences, 0);
    DestroyWindow(tip);
}

} // namespace
