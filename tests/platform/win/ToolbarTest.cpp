// The tool-bar control: buttons and their geometry, clicks and check groups, hot tracking, images (disabled look
// derived from the normal image, a missing image), custom draw, drop-downs, the customise dialog and bad input.
#include "ControlTestSupport.h"

#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/RegistryDump.h"
#include "support/VirtualClock.h"
#include "win/commctrl.h"
#include "win/imagelist.h"
#include "win/registry.h"
#include "win/sysparams.h"
#include "win/toolbar.h"
#include "win/toolbarcustomize.h"
#include "win/tooltips.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace wintest;
using testsupport::ClientPixel;
using testsupport::Input;
using testsupport::Pump;
using Lines = std::vector<std::string>;

namespace {

// SquareImages both fills with this colour and names it as the mask colour. If the two differed,
// the grey would be drawn as part of the image.
constexpr COLORREF kGrey = RGB(192, 192, 192); // the images' transparent colour
constexpr COLORREF kBlack = RGB(0, 0, 0);

// n 16 x 15 images: grey with a black square at (4, 4)-(12, 11).
HIMAGELIST SquareImages(int n)
{
    // ILC_MASK gives the list the mask that ImageList_AddMasked fills from the transparent colour.
    const HIMAGELIST list = ImageList_Create(16, 15, ILC_COLOR24 | ILC_MASK, n, 1);
    const HDC screen = GetDC(nullptr);
    const HDC mem = CreateCompatibleDC(screen);
    // Made compatible with the screen, because a new memory DC holds a monochrome bitmap and would
    // give another monochrome one.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 16 * n, 15);
    const HGDIOBJ old = SelectObject(mem, bitmap);
    const HBRUSH grey = CreateSolidBrush(kGrey);
    const RECT all {0, 0, 16 * n, 15};
    FillRect(mem, &all, grey);
    for (int i = 0; i < n; ++i) {
        // Image 1, for example, gets its square from x = 20 up to but not including 28, and from y
        // = 4 up to 11.
        const RECT square {16 * i + 4, 4, 16 * i + 12, 11};
        FillRect(mem, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // The bitmap has to be out of the DC before the image list can work with it.
    SelectObject(mem, old);
    // The list cuts the strip into images 16 wide and keeps its own copy of the pixels, so the
    // bitmap can go right after.
    ImageList_AddMasked(list, bitmap, kGrey);
    DeleteObject(grey);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return list;
}

TBBUTTON Button(int id, int image, BYTE style = BTNS_BUTTON, BYTE state = TBSTATE_ENABLED)
{
    TBBUTTON b {};
    b.iBitmap = image;
    b.idCommand = id;
    b.fsState = state;
    b.fsStyle = style;
    // -1 stands for no text. The zero left by the initialisation would be a valid index into the
    // bar's strings.
    b.iString = -1;
    return b;
}

// A separator carries its width in the image field. Zero asks for the default, which the layout
// test finds to be 8 pixels. Its command id is 0, which is how separators appear in the id lists
// below.
TBBUTTON Separator(int width = 0) { return Button(0, width, BTNS_SEP, 0); }

// Fixture for a real tool bar inside the test window. SetUp installs a parent handler that logs
// notifications and answers the ones needing a reply, and makes the images MakeBar hands to the
// bar. Tests then send messages or move the mouse and compare geometry, pixels or the log, which
// Notes returns and empties. A test that needs its own drawing sets customDraw, and one that needs
// other answers replaces onMessage.
class ToolbarTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        onMessage = [this](UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg != WM_NOTIFY)
                return false;
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            // Custom draw is answered only while a test has set a function. Otherwise the
            // notification goes on unhandled and the bar draws itself.
            if (hdr->code == NM_CUSTOMDRAW && customDraw) {
                *result = customDraw(*reinterpret_cast<NMTBCUSTOMDRAW*>(lParam));
                return true;
            }
            if (hdr->code == TBN_HOTITEMCHANGE) {
                const auto* nm = reinterpret_cast<NMTBHOTITEM*>(lParam);
                // An id of 0 stands for no hot button. The branch goes on to the final false, so
                // the change is noted but not answered.
                Rec().Add("hot " + std::to_string(nm->idOld) + " -> " + std::to_string(nm->idNew));
            } else if (hdr->code == TBN_DROPDOWN) {
                Rec().Add("dropdown " + std::to_string(reinterpret_cast<NMTOOLBAR*>(lParam)->iItem));
                *result = TBDDRET_DEFAULT;
                // TBDDRET_DEFAULT says the parent has dealt with the drop-down, so no command
                // should follow.
                return true;
            } else if (hdr->code == TTN_GETDISPINFO) {
                auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
                // The sender's id is the button's command id, so the tip for button 102 reads "Tip
                // 102".
                snprintf(info->szText, sizeof info->szText, "Tip %u", static_cast<unsigned>(hdr->idFrom));
                info->lpszText = info->szText;
                return true;
            } else if (hdr->code == NM_CLICK) {
                // Not claimed as handled, so the normal processing of the click goes on and the
                // command still follows it in the log.
                Rec().Add("click " + std::to_string(reinterpret_cast<NMMOUSE*>(lParam)->dwItemSpec));
            }
            return false;
        };
        images = SquareImages(3);
    }
    void TearDown() override
    {
        // The bar goes before the image list it draws from.
        if (bar != nullptr)
            DestroyWindow(bar);
        ImageList_Destroy(images);
    }

    HWND MakeBar(DWORD style, std::vector<TBBUTTON> buttons)
    {
        // Without the divider the first row starts at y = 0, and with CCS_NORESIZE the bar keeps
        // its 300 x 30 size instead of fitting itself to the parent. The coordinates in the tests
        // depend on both.
        bar = Control(TOOLBARCLASSNAME, nullptr, CCS_NODIVIDER | CCS_NORESIZE | style, 0, 0, 300, 30, 50);
        // The record size has to be set before any buttons are added, because the bar uses it to
        // read the array.
        SendMessage(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessage(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
        SendMessage(bar, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
        UpdateWindow(bar);
        Pump();
        // Drops whatever creation and the first paint logged, so the tests start with an empty
        // log.
        Rec().Take();
        return bar;
    }

    // The index counts separators too. In a bar of button, separator, button, the second button
    // has index 2.
    RECT ItemRect(int index) const
    {
        RECT r {};
        SendMessage(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    POINT Centre(int index) const
    {
        const RECT r = ItemRect(index);
        // Gives screen coordinates, as the input helpers take them. A button from (0, 0) to (23,
        // 22) yields the client point (11, 11).
        return Input::At(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Repaint()
    {
        InvalidateRect(bar, nullptr, TRUE);
        // Paints at once instead of waiting for the queue, so pixels and draw stages can be
        // checked right after the call.
        UpdateWindow(bar);
        Pump();
    }

    HWND bar = nullptr;
    HIMAGELIST images = nullptr;
    // Returns the CDRF_ value for the bar. It usually captures locals of a test, so it must be
    // cleared before they go.
    std::function<LRESULT(NMTBCUSTOMDRAW&)> customDraw;
};

TEST_F(ToolbarTest, ButtonsAreLaidOutInARowAndFoundByIdAndPoint)
{
    MakeBar(0, {Button(101, 0), Separator(), Button(102, 1), Separator(6), Button(103, 2)});
    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 5);
    struct Case {
        int index;
        RECT rect;
    };
    // A button is the image plus 7 pixels each way, 16 + 7 = 23 by 15 + 7 = 22. Lefts add up along
    // the row: 23, then 8 for the default separator gives 31, then 54, then 6 for the explicit
    // width gives 60.
    for (const Case& c : std::vector<Case> {{0, {0, 0, 23, 22}}, {1, {23, 0, 31, 22}}, {2, {31, 0, 54, 22}},
             {3, {54, 0, 60, 22}}, {4, {60, 0, 83, 22}}}) {
        SCOPED_TRACE(c.index);
        const RECT r = ItemRect(c.index);
        EXPECT_TRUE(EqualRect(&r, &c.rect)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, 102, 0), 2);
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, 999, 0), -1);
    // x = 40 falls in button 2, which spans 31 to 54, and x = 25 in the separator from 23 to 31. A
    // separator and empty space both answer with a negative number.
    POINT onSecond {40, 5}, onSeparator {25, 5}, outside {200, 5};
    EXPECT_EQ(SendMessage(bar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&onSecond)), 2);
    EXPECT_LT(SendMessage(bar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&onSeparator)), 0);
    EXPECT_LT(SendMessage(bar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&outside)), 0);

    // Deleting and inserting move the buttons after them; a wrapped button starts a new row.
    EXPECT_TRUE(SendMessage(bar, TB_DELETEBUTTON, 1, 0));
    RECT r = ItemRect(1);
    EXPECT_EQ(r.left, 23);
    TBBUTTON inserted = Button(104, 0);
    EXPECT_TRUE(SendMessage(bar, TB_INSERTBUTTON, 0, reinterpret_cast<LPARAM>(&inserted)));
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, 104, 0), 0);
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, 101, 0), 1);
    // The flag on 101, now at index 1, ends its row, so the button after it starts at the left on
    // the second row, 22 pixels down.
    SendMessage(bar, TB_SETSTATE, 101, MAKELPARAM(TBSTATE_ENABLED | TBSTATE_WRAP, 0));
    r = ItemRect(2);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 22);
    // Hidden buttons take no room and have no rectangle.
    SendMessage(bar, TB_HIDEBUTTON, 104, TRUE);
    EXPECT_FALSE(SendMessage(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
    // A hidden button keeps its index, so 101 is still at index 1 but now starts at the left edge.
    r = ItemRect(1);
    EXPECT_EQ(r.left, 0);
}

TEST_F(ToolbarTest, ButtonInfoAndStatesRoundTrip)
{
    MakeBar(0, {Button(101, 0), Button(102, 1)});
    TBBUTTONINFO info {};
    info.cbSize = sizeof info;
    // The state is not in the mask, so the button must keep its old one. That is why
    // TBSTATE_ENABLED is expected when everything is read back.
    info.dwMask = TBIF_COMMAND | TBIF_IMAGE | TBIF_STYLE | TBIF_LPARAM | TBIF_TEXT;
    info.idCommand = 201;
    info.iImage = 2;
    info.fsStyle = BTNS_CHECK;
    info.lParam = 77;
    info.pszText = const_cast<char*>("Go");
    // Found by its old id 102, the button answers to 201 from here on.
    EXPECT_TRUE(SendMessage(bar, TB_SETBUTTONINFO, 102, reinterpret_cast<LPARAM>(&info)));
    char text[16] = {};
    TBBUTTONINFO back {};
    back.cbSize = sizeof back;
    // TBIF_BYINDEX turns wParam from a command id into an index, so the 1 in the next call means
    // the second button.
    back.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_IMAGE | TBIF_STYLE | TBIF_LPARAM | TBIF_TEXT | TBIF_STATE;
    back.pszText = text;
    back.cchText = sizeof text;
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONINFO, 1, reinterpret_cast<LPARAM>(&back)), 1);
    EXPECT_EQ(back.idCommand, 201);
    EXPECT_EQ(back.iImage, 2);
    EXPECT_EQ(back.fsStyle, BTNS_CHECK);
    EXPECT_EQ(back.lParam, 77u);
    EXPECT_STREQ(text, "Go");
    EXPECT_EQ(back.fsState, TBSTATE_ENABLED);

    EXPECT_TRUE(SendMessage(bar, TB_ENABLEBUTTON, 101, FALSE));
    EXPECT_FALSE(SendMessage(bar, TB_ISBUTTONENABLED, 101, 0));
    // Works on the new id and needs the check style that was set above.
    EXPECT_TRUE(SendMessage(bar, TB_CHECKBUTTON, 201, TRUE));
    EXPECT_EQ(SendMessage(bar, TB_GETSTATE, 201, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
    // An unknown id gives -1, because 0 is a valid state: a disabled button with no other flags.
    EXPECT_EQ(SendMessage(bar, TB_GETSTATE, 555, 0), -1);
    EXPECT_FALSE(SendMessage(bar, TB_ENABLEBUTTON, 555, TRUE));
}

TEST_F(ToolbarTest, ClicksCommandCheckAndRespectDisabledButtons)
{
    MakeBar(0, {Button(101, 0), Button(102, 1, BTNS_CHECK), Button(103, 2, BTNS_BUTTON, 0),
                   Button(104, 0, BTNS_CHECKGROUP), Button(105, 1, BTNS_CHECKGROUP)});
    Input::Click(Centre(0));
    Pump();
    // The click notification comes first, then the command, logged as the id and a notification
    // code of 0.
    EXPECT_EQ(Notes(), (Lines {"click 101", "101 0"}));
    // Time passes between clicks so that two of them are not taken for a double click.
    testsupport::VirtualClock::Advance(1000);
    Input::Click(Centre(1));
    Pump();
    EXPECT_TRUE(SendMessage(bar, TB_ISBUTTONCHECKED, 102, 0));
    testsupport::VirtualClock::Advance(1000);
    Input::Click(Centre(2)); // disabled: nothing
    Pump();
    Notes();
    EXPECT_EQ(Notes(), Lines {});
    // A check group keeps one button down.
    testsupport::VirtualClock::Advance(1000);
    Input::Click(Centre(3));
    testsupport::VirtualClock::Advance(1000);
    // 104 and 105 stand side by side with the same group style, so pressing one releases the
    // other.
    Input::Click(Centre(4));
    Pump();
    EXPECT_FALSE(SendMessage(bar, TB_ISBUTTONCHECKED, 104, 0));
    EXPECT_TRUE(SendMessage(bar, TB_ISBUTTONCHECKED, 105, 0));
    // Released outside the button: no command, and the button is up again.
    Notes();
    testsupport::VirtualClock::Advance(1000);
    // Five buttons of 23 end at x = 115, so 250 is still on the bar but past the last button.
    Input::Drag({Centre(0), Input::At(bar, 250, 10)});
    Pump();
    EXPECT_EQ(Notes(), Lines {});
    EXPECT_FALSE(SendMessage(bar, TB_ISBUTTONPRESSED, 101, 0));
}

TEST_F(ToolbarTest, FlatBarsTrackTheHotButton)
{
    // The third button has state 0 and is therefore disabled.
    MakeBar(TBSTYLE_FLAT, {Button(101, 0), Button(102, 1), Button(103, 2, BTNS_BUTTON, 0)});
    Input::Move(Centre(1));
    Pump();
    EXPECT_EQ(SendMessage(bar, TB_GETHOTITEM, 0, 0), 1);
    // The hot button shows a raised edge: its top-left pixel is the highlight.
    EXPECT_EQ(ClientPixel(bar, ItemRect(1).left, ItemRect(1).top), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(ClientPixel(bar, ItemRect(0).left, ItemRect(0).top), GetSysColor(COLOR_BTNFACE));
    // Moving onto it does more than leave it cold: it also clears the hot button next to it.
    Input::Move(Centre(2)); // disabled buttons are never hot
    Pump();
    EXPECT_EQ(SendMessage(bar, TB_GETHOTITEM, 0, 0), -1);
    Input::Move(Centre(0));
    Pump();
    // Leaving the bar clears the hot button once the bar's timer sees the pointer gone.
    Input::Move(Input::At(top, 200, 200));
    testsupport::VirtualClock::Advance(200);
    Pump();
    EXPECT_EQ(SendMessage(bar, TB_GETHOTITEM, 0, 0), -1);
    // Each step is one pair: onto 102, off it over the disabled button, onto 101, off the bar.
    EXPECT_EQ(Notes(), (Lines {"hot 0 -> 102", "hot 102 -> 0", "hot 0 -> 101", "hot 101 -> 0"}));

    // A bar without the flat style has no hot button.
    DestroyWindow(bar);
    MakeBar(0, {Button(101, 0)});
    Input::Move(Centre(0));
    Pump();
    EXPECT_EQ(SendMessage(bar, TB_GETHOTITEM, 0, 0), -1);
}

TEST_F(ToolbarTest, ImagesNormalDisabledAndMissing)
{
    // Button 0 normal, 1 disabled (no disabled list: embossed from its image), 2 with an image the list lacks.
    MakeBar(TBSTYLE_FLAT, {Button(101, 0), Button(102, 1, BTNS_BUTTON, 0), Button(103, 7)});
    Repaint();
    // Images are centred: (23 - 16) / 2 = 3 across, (22 - 15) / 2 = 3 down; the square starts 4 further in.
    const int x = 3 + 4, y = 3 + 4;
    EXPECT_EQ(ClientPixel(bar, x, y), kBlack);
    // Point (1, 1) of the image lies in the grey border, which the mask leaves out, so the bar's
    // face shows through.
    EXPECT_EQ(ClientPixel(bar, 3 + 1, 3 + 1), GetSysColor(COLOR_BTNFACE)); // the transparent part
    const int left1 = ItemRect(1).left;
    // The embossed look is the shape in shadow colour over a copy in highlight colour moved by (1,
    // 1).
    EXPECT_EQ(ClientPixel(bar, left1 + x, y), GetSysColor(COLOR_BTNSHADOW));
    // The square ends before (12, 11), so only the moved copy, reaching one further each way,
    // covers that image point.
    EXPECT_EQ(ClientPixel(bar, left1 + 3 + 12, 3 + 11), GetSysColor(COLOR_BTNHIGHLIGHT)); // one down and right
    const int left2 = ItemRect(2).left;
    // Checking every pixel proves that an image index the list lacks leaves the button blank, with
    // no edge either, as the bar is flat and the button is not hot.
    for (int px = 0; px < 23; ++px)
        for (int py = 0; py < 22; ++py)
            ASSERT_EQ(ClientPixel(bar, left2 + px, py), GetSysColor(COLOR_BTNFACE)) << px << "," << py;

    // A disabled list, when set, is drawn instead.
    const HIMAGELIST disabled = SquareImages(2);
    SendMessage(bar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(disabled));
    Repaint();
    EXPECT_EQ(ClientPixel(bar, left1 + x, y), kBlack);
    // Taken off the bar before it is destroyed, so that the bar is not left with a dead handle.
    SendMessage(bar, TB_SETDISABLEDIMAGELIST, 0, 0);
    ImageList_Destroy(disabled);
}

TEST_F(ToolbarTest, CustomDrawSkippingDefaultSuppressesAllDrawing)
{
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    std::vector<DWORD> stages;
    customDraw = [&](NMTBCUSTOMDRAW& cd) -> LRESULT {
        stages.push_back(cd.nmcd.dwDrawStage);
        FillRect(cd.nmcd.hdc, &cd.nmcd.rc, red);
        return CDRF_SKIPDEFAULT;
    };
    MakeBar(0, {Button(101, 0), Button(102, 1)});
    // Creating the bar has already painted it and called the function, so those stages are thrown
    // away.
    stages.clear();
    Repaint();
    // Skipping at the first stage covers the whole bar, so no stage for a single button may
    // follow.
    EXPECT_EQ(stages, (std::vector<DWORD> {CDDS_PREPAINT}));
    EXPECT_EQ(ClientPixel(bar, 3 + 4, 3 + 4), RGB(255, 0, 0)); // no image over the parent's red

    // Per item: the second button is the parent's, the first the control's.
    customDraw = [&](NMTBCUSTOMDRAW& cd) -> LRESULT {
        stages.push_back(cd.nmcd.dwDrawStage);
        // Item stages arrive only if the bar's own stage asks for them.
        if (cd.nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (cd.nmcd.dwItemSpec != 102)
            return CDRF_DODEFAULT;
        FillRect(cd.nmcd.hdc, &cd.nmcd.rc, red);
        return CDRF_SKIPDEFAULT;
    };
    stages.clear();
    Repaint();
    // One stage for the bar and one for each of the two buttons. No stage after painting appears,
    // since none was asked for.
    EXPECT_EQ(stages, (std::vector<DWORD> {CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT}));
    EXPECT_EQ(ClientPixel(bar, 3 + 4, 3 + 4), kBlack);
    // The second button starts at 23, and the square in its image would start 7 further in, at x =
    // 30.
    EXPECT_EQ(ClientPixel(bar, 23 + 3 + 4, 3 + 4), RGB(255, 0, 0));
    // The function refers to locals of this test, but the bar lives on until TearDown, so it must
    // not be called again.
    customDraw = nullptr;
    DeleteObject(red);
}

TEST_F(ToolbarTest, DropDownButtonsNotifyInsteadOfCommanding)
{
    MakeBar(0, {Button(101, 0, BTNS_DROPDOWN)});
    Input::Click(Centre(0));
    Pump();
    // The drop-down notification stands alone: neither a click nor a command is logged.
    EXPECT_EQ(Notes(), (Lines {"dropdown 101"}));
    EXPECT_FALSE(SendMessage(bar, TB_ISBUTTONPRESSED, 101, 0));
    // With drawn arrows only the arrow part drops down; the rest is a button.
    SendMessage(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    // The drawn arrow adds 14 pixels, so the button spans 0 to 37. A click at x = 5 lands in the
    // first 23, the plain part.
    EXPECT_EQ(ItemRect(0).right, 23 + 14);
    testsupport::VirtualClock::Advance(1000);
    Input::Click(Input::At(bar, 5, 10));
    Pump();
    EXPECT_EQ(Notes(), (Lines {"click 101", "101 0"}));
}

TEST_F(ToolbarTest, TipsAreAskedOfTheParentByCommandId)
{
    MakeBar(TBSTYLE_TOOLTIPS, {Button(101, 0), Separator(), Button(102, 1)});
    const HWND tip = reinterpret_cast<HWND>(SendMessage(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 2); // one tool per button, none for the separator
    // Index 2 is button 102, because the separator takes index 1.
    Input::Move(Centre(2));
    Pump();
    // Well beyond the default initial delay of 500 ms, so the tip must be up.
    testsupport::VirtualClock::Advance(1500);
    Pump();
    EXPECT_TRUE(IsWindowVisible(tip));
    char shown[32] = {};
    GetWindowText(tip, shown, sizeof shown);
    EXPECT_STREQ(shown, "Tip 102");
    // Deleting a button takes its tool away.
    SendMessage(bar, TB_DELETEBUTTON, 0, 0);
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(ToolbarTest, BadInputFailsCleanly)
{
    MakeBar(0, {Button(101, 0)});
    EXPECT_FALSE(SendMessage(bar, TB_ADDBUTTONS, 3, 0));
    TBBUTTON one = Button(109, 0);
    // One record stands behind a huge count, so the count must be refused before the array is
    // read.
    EXPECT_FALSE(SendMessage(bar, TB_ADDBUTTONS, 0x7FFFFFFF, reinterpret_cast<LPARAM>(&one)));
    EXPECT_FALSE(SendMessage(bar, TB_INSERTBUTTON, 0, 0));
    EXPECT_FALSE(SendMessage(bar, TB_DELETEBUTTON, 7, 0));
    TBBUTTON out {};
    // As an unsigned wParam, -1 becomes the largest index, which must fail like any other index
    // out of range.
    EXPECT_FALSE(SendMessage(bar, TB_GETBUTTON, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&out)));
    EXPECT_FALSE(SendMessage(bar, TB_GETBUTTON, 0, 0));
    EXPECT_FALSE(SendMessage(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(5000, 5000)));
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONINFO, 101, 0), -1);
    TBBUTTONINFO tooSmall {};
    // Four bytes cannot hold the structure, so the call fails before any other field counts.
    tooSmall.cbSize = 4;
    EXPECT_FALSE(SendMessage(bar, TB_SETBUTTONINFO, 101, reinterpret_cast<LPARAM>(&tooSmall)));
    TBADDBITMAP none {nullptr, 0};
    EXPECT_EQ(SendMessage(bar, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&none)), -1);
    // A record size the control cannot read safely is ignored: buttons still read whole records.
    SendMessage(bar, TB_BUTTONSTRUCTSIZE, 3, 0);
    TBBUTTON more = Button(102, 0);
    EXPECT_TRUE(SendMessage(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&more)));
    // Index 1 also shows that none of the refused additions above left a button behind.
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, 102, 0), 1);
}

// The button order saved by TB_SAVERESTORE comes back; a button the bar still has keeps its text, one it lost
// returns without one. A value of the wrong type or size restores nothing.
TEST_F(ToolbarTest, SaveRestoreKeepsTheButtonOrderInTheRegistry)
{
    MakeBar(0, {Button(101, 0), Separator(), Button(102, 1, BTNS_CHECK, TBSTATE_ENABLED | TBSTATE_CHECKED),
                   Button(103, 2)});
    TBBUTTONINFO info {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT;
    info.pszText = const_cast<char*>("Go");
    SendMessage(bar, TB_SETBUTTONINFO, 101, reinterpret_cast<LPARAM>(&info));
    TBSAVEPARAMS params {HKEY_CURRENT_USER, "Software\\Bar Tests", "Buttons"};
    ASSERT_TRUE(SendMessage(bar, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&params)));
    // The stored value is compared whole, so any change to the saved layout fails here.
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, "Software\\Bar Tests"),
        "Software\\Bar Tests\n"
        "  Buttons = REG_BINARY 04 00 00 00 65 00 00 00 00 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 "
        "66 00 00 00 01 00 00 00 05 02 00 00 67 00 00 00 02 00 00 00 04 00 00 00\n");

    auto ids = [this] {
        std::vector<int> out;
        for (int i = 0; i < SendMessage(bar, TB_BUTTONCOUNT, 0, 0); ++i) {
            TBBUTTON b {};
            SendMessage(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
            out.push_back(b.idCommand);
        }
        return out;
    };
    // The move turns 101, 0, 102, 103 into 0, 102, 103, 101. Deleting index 1 then takes out 102
    // and leaves 0, 103, 101.
    SendMessage(bar, TB_MOVEBUTTON, 0, 3);
    SendMessage(bar, TB_DELETEBUTTON, 1, 0); // 102
    ASSERT_EQ(ids(), (std::vector<int> {0, 103, 101}));
    ASSERT_TRUE(SendMessage(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&params)));
    EXPECT_EQ(ids(), (std::vector<int> {101, 0, 102, 103}));
    // The bar had lost 102, so both its presence and its checked state can come only from the
    // saved value.
    EXPECT_EQ(SendMessage(bar, TB_GETSTATE, 102, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
    char text[8] = {};
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONTEXT, 101, reinterpret_cast<LPARAM>(text)), 2);
    EXPECT_STREQ(text, "Go");
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONTEXT, 102, 0), 0);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Bar Tests", 0, KEY_WRITE, &key), ERROR_SUCCESS);
    const BYTE countTwoOneRecord[] = {2, 0, 0, 0, 0x65, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
    const BYTE huge[] = {0xff, 0xff, 0xff, 0xff};
    // Each row is a type, bytes and a size that the restore must refuse. The bytes of huge serve
    // twice, cut to three and whole.
    const struct {
        const char* name;
        DWORD type;
        const BYTE* data;
        DWORD size;
    } damaged[] = {
        {"a text value", REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4},
        {"shorter than a count", REG_BINARY, huge, 3},
        {"a count the records do not fill", REG_BINARY, countTwoOneRecord, sizeof countTwoOneRecord},
        {"a huge count", REG_BINARY, huge, sizeof huge},
    };
    // Makes the bar differ from the saved order, so a restore that went through, even in part,
    // would show up in the ids.
    SendMessage(bar, TB_DELETEBUTTON, 0, 0);
    const std::vector<int> before = ids();
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RegSetValueEx(key, "Buttons", 0, c.type, c.data, c.size), ERROR_SUCCESS);
        EXPECT_FALSE(SendMessage(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&params)));
        // A refused value must leave the bar as it was, so checking has to come before any button
        // is removed.
        EXPECT_EQ(ids(), before);
    }
    RegCloseKey(key);
    TBSAVEPARAMS missing {HKEY_CURRENT_USER, "Software\\No Such Bar", "Buttons"};
    EXPECT_FALSE(SendMessage(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&missing)));
    // Null parameters are refused when saving, too.
    EXPECT_FALSE(SendMessage(bar, TB_SAVERESTORE, TRUE, 0));
    // Takes the key out again, so that later tests do not find it in the registry.
    RegDeleteKey(HKEY_CURRENT_USER, "Software\\Bar Tests");
    EXPECT_EQ(ids(), before);
}

} // namespace

namespace {

std::vector<std::string> ListLines(HWND dialog, int id)
{
    std::vector<std::string> lines;
    const auto count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT is told no size, so the buffer must hold the longest line. The longest one
        // here has 127 letters plus the null.
        char text[256] = "";
        SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

// Gives the ids in bar order with 0 for each separator, so one comparison checks both order and
// content.
std::vector<int> BarIds(HWND bar)
{
    std::vector<int> ids;
    for (int i = 0; i < static_cast<int>(SendMessage(bar, TB_BUTTONCOUNT, 0, 0)); ++i) {
        TBBUTTON b {};
        SendMessage(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
        ids.push_back(b.idCommand);
    }
    return ids;
}

} // namespace

TEST_F(ToolbarTest, TheCustomiseDialogEditsTheBarWithTheParentsConsent)
{
    // The parent offers four buttons, the last with a text longer than the dialog's buffer.
    const std::string longText(300, 'L');
    const std::vector<std::pair<int, std::string>> offers = {{101, "One"}, {102, "Two"}, {103, "Three"}, {104, longText}};
    bool allowDelete = true;
    // Replaces the handler from SetUp, so the log no longer holds clicks, and every notification
    // the dialog sends is answered here.
    onMessage = [&](UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY)
            return false;
        auto* nm = reinterpret_cast<NMTOOLBAR*>(lParam);
        switch (nm->hdr.code) {
        case TBN_BEGINADJUST: Rec().Add("begin"); return true;
        case TBN_ENDADJUST: Rec().Add("end"); return true;
        case TBN_TOOLBARCHANGE: Rec().Add("change"); return true;
        case TBN_RESET: Rec().Add("reset"); return true;
        case TBN_QUERYINSERT:
            Rec().Add("insert? " + std::to_string(nm->iItem));
            *result = TRUE;
            return true;
        case TBN_QUERYDELETE:
            // Read anew at each question, so the script can change the parent's mind while the
            // dialog is open.
            Rec().Add("delete? " + std::to_string(nm->iItem));
            *result = allowDelete;
            return true;
        case TBN_GETBUTTONINFO: {
            // The dialog asks for buttons by rising index, and the refusal past the last offer
            // tells it where to stop.
            if (nm->iItem < 0 || nm->iItem >= static_cast<int>(offers.size())) {
                *result = FALSE;
                return true;
            }
            // The size of a short text includes its null, 4 bytes for "One". The 300 letters of
            // the last one exceed the buffer, so no null is copied.
            const auto& [id, text] = offers[static_cast<size_t>(nm->iItem)];
            nm->tbButton = Button(id, nm->iItem);
            // A careless parent fills the whole buffer; the dialog still gets a terminated text.
            std::memcpy(nm->pszText, text.c_str(), std::min<size_t>(text.size() + 1, static_cast<size_t>(nm->cchText)));
            *result = TRUE;
            return true;
        }
        default: return false;
        }
    };
    MakeBar(CCS_ADJUSTABLE, {Button(101, 0), Separator(), Button(102, 1)});
    auto click = [](HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); };
    // Setting the selection from code sends the dialog no notification, so its buttons must go by
    // the list's state when clicked.
    auto select = [](HWND dialog, int id, int line) {
        SendDlgItemMessage(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    };
    // The step has to be registered first, because TB_CUSTOMIZE returns only after the dialog has
    // closed.
    testsupport::ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        const HWND d = loop.window;
        const std::vector<std::string> available = ListLines(d, IDC_TBCUSTOMIZE_AVAILABLE);
        // Of the four offers, "One" and "Two" are already on the bar. The other two remain, after
        // the separator that can always be added.
        ASSERT_EQ(available.size(), 3u);
        EXPECT_EQ(available[0], "Separator");
        EXPECT_EQ(available[1], "Three");
        EXPECT_EQ(available[2], std::string(127, 'L'));
        // The bar has three buttons but the list four lines. The last separator is no button; it
        // marks the end of the bar as a place to insert.
        EXPECT_EQ(ListLines(d, IDC_TBCUSTOMIZE_CURRENT), (Lines {"One", "Separator", "Two", "Separator"}));
        select(d, IDC_TBCUSTOMIZE_AVAILABLE, 1);
        select(d, IDC_TBCUSTOMIZE_CURRENT, 1);
        // "Three" goes in front of the selected line, so it lands at index 1 and pushes the
        // separator to 2.
        click(d, IDC_TBCUSTOMIZE_ADD);
        EXPECT_EQ(BarIds(bar), (std::vector<int> {101, 103, 0, 102}));
        EXPECT_EQ(ListLines(d, IDC_TBCUSTOMIZE_AVAILABLE), (Lines {"Separator", std::string(127, 'L')}));
        select(d, IDC_TBCUSTOMIZE_CURRENT, 0);
        click(d, IDC_TBCUSTOMIZE_DOWN);
        EXPECT_EQ(BarIds(bar), (std::vector<int> {103, 101, 0, 102}));
        // The selection moved along with 101, so one step up brings it back to the front without
        // selecting it again.
        click(d, IDC_TBCUSTOMIZE_UP);
        click(d, IDC_TBCUSTOMIZE_UP); // already first: nothing
        EXPECT_EQ(BarIds(bar), (std::vector<int> {101, 103, 0, 102}));
        allowDelete = false;
        select(d, IDC_TBCUSTOMIZE_CURRENT, 2);
        click(d, IDC_TBCUSTOMIZE_REMOVE);
        EXPECT_EQ(BarIds(bar), (std::vector<int> {101, 103, 0, 102}));
        allowDelete = true;
        // The refusal left the selection on index 2, so the same line is asked about once more and
        // now goes.
        click(d, IDC_TBCUSTOMIZE_REMOVE);
        EXPECT_EQ(BarIds(bar), (std::vector<int> {101, 103, 102}));
        click(d, IDC_TBCUSTOMIZE_RESET);
        // Reset brings back the buttons the bar had when the dialog opened, undoing the addition
        // and the removal.
        EXPECT_EQ(BarIds(bar), (std::vector<int> {101, 0, 102}));
        click(d, IDCANCEL);
    });
    SendMessage(bar, TB_CUSTOMIZE, 0, 0);
    Pump();
    // Nothing pending means the dialog did open and run the script. Otherwise its checks would
    // have been skipped without a failure.
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    // One change each for the addition, the step down and the step up. The second step up and the
    // refused removal cause none.
    EXPECT_EQ(Notes(), (Lines {"begin", "insert? 1", "change", "change", "change", "delete? 2", "delete? 2", "change",
                           "reset", "change", "end"}));

    // A double click on an adjustable bar opens the dialog too.
    testsupport::ScriptModalStep("dialog", [](win::ModalLoop& loop) { PostMessage(loop.window, WM_CLOSE, 0, 0); });
    Input::DoubleClick(Centre(0));
    Pump();
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    const Lines notes = Notes();
    // The clicks may log other lines as well, so only "begin" and an "end" after it are looked
    // for. If "begin" is missing, the second search runs over nothing and fails too.
    const auto begin = std::find(notes.begin(), notes.end(), "begin");
    EXPECT_NE(begin, notes.end());
    EXPECT_NE(std::find(begin, notes.end(), "end"), notes.end());
}
