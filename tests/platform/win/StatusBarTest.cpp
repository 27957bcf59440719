// The status-bar control: parts and their rectangles, texts and drawing types, owner-drawn parts, the simple mode,
// the size grip, keeping to the parent's bottom edge, and bad input.
#include "ControlTestSupport.h"

#include "support/PixelGrab.h"
#include "win/commctrl.h"
#include "win/statusbar.h"
#include "win/sysparams.h"

#include <string>
#include <vector>

using namespace wintest;
using testsupport::Input;
using testsupport::Pump;
using Lines = std::vector<std::string>;

namespace {

// Sends status-bar messages to a bar inside the parent window and checks the replies, the
// rectangles and the painted pixels. SetUp hooks the parent's messages and turns owner-draw
// requests and mode changes into text lines, which tests compare through Notes. MakeBar creates
// the bar and PartRect reads one part's rectangle. Tests that need exact coordinates create the
// bar with CCS_NORESIZE and then give it a size of 400 by 20, because a bar otherwise places
// itself.
class StatusBarTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        onMessage = [](UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg == WM_DRAWITEM) {
                const auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
                Rec().Add("draw " + std::to_string(dis->itemID) + " data " + std::to_string(dis->itemData) + " at "
                          + std::to_string(dis->rcItem.left) + "," + std::to_string(dis->rcItem.top));
                *result = TRUE;
                // True with a TRUE result tells the bar that the part was drawn. The mode change
                // below is noted but left unclaimed.
                return true;
            }
            if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == SBN_SIMPLEMODECHANGE)
                Rec().Add("simple mode changed");
            return false;
        };
    }

    HWND MakeBar(DWORD style, const char* text = nullptr)
    {
        // The position and size are zero on purpose: without CCS_NORESIZE the bar works out its
        // own from the parent.
        return Control(STATUSCLASSNAME, text, style, 0, 0, 0, 0, 60);
    }
    static RECT PartRect(HWND bar, int part)
    {
        RECT r {};
        EXPECT_TRUE(SendMessage(bar, SB_GETRECT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(&r)));
        return r;
    }
};

TEST_F(StatusBarTest, KeepsToTheParentsBottomEdgeAndFollowsItsSize)
{
    const HWND bar = MakeBar(0, "Ready");
    RECT client {}, rect {};
    GetClientRect(top, &client);
    GetWindowRect(bar, &rect);
    // GetWindowRect gives screen coordinates; mapping the two corners brings them into the
    // parent's client area, where they can be compared with its edges.
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, client.right);
    EXPECT_EQ(rect.bottom, client.bottom);
    EXPECT_GT(rect.bottom - rect.top, 12);
    char text[16] = {};
    GetWindowText(bar, text, sizeof text);
    EXPECT_STREQ(text, "Ready");

    // The parent passes its WM_SIZE on; the bar moves to the new bottom.
    SetWindowPos(top, nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER);
    // Sent by hand with zero parameters: the bar reads the new size from its parent, not from the
    // message.
    SendMessage(bar, WM_SIZE, 0, 0);
    GetClientRect(top, &client);
    GetWindowRect(bar, &rect);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.right, client.right);
    EXPECT_EQ(rect.bottom, client.bottom);
}

TEST_F(StatusBarTest, PartsTheirRectanglesAndTexts)
{
    const HWND bar = MakeBar(CCS_NORESIZE);
    SetWindowPos(bar, nullptr, 0, 0, 400, 20, SWP_NOZORDER);
    // These are right edges, not widths; -1 runs the last part to the end of the bar.
    int edges[3] = {100, 200, -1};
    EXPECT_TRUE(SendMessage(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    int back[5] = {};
    // There is room for five edges, but the result is the number of parts, and three are filled
    // in.
    EXPECT_EQ(SendMessage(bar, SB_GETPARTS, 5, reinterpret_cast<LPARAM>(back)), 3);
    EXPECT_EQ((std::vector<int>(back, back + 3)), (std::vector<int> {100, 200, -1}));
    int borders[3] = {};
    EXPECT_TRUE(SendMessage(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
    // In order: the horizontal border, the vertical border and the gap between parts.
    EXPECT_EQ((std::vector<int>(borders, borders + 3)), (std::vector<int> {0, 2, 2}));
    struct Case {
        int part;
        RECT rect;
    };
    // Each part after the first starts one gap past the previous edge: 100 + 2 = 102 and 200 + 2 =
    // 202. The top is the vertical border of 2, and the last edge, -1, becomes the bar's width of
    // 400.
    for (const Case& c : std::vector<Case> {{0, {0, 2, 100, 20}}, {1, {102, 2, 200, 20}}, {2, {202, 2, 400, 20}}}) {
        SCOPED_TRACE(c.part);
        const RECT r = PartRect(bar, c.part);
        EXPECT_TRUE(EqualRect(&r, &c.rect)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }

    struct TextCase {
        int part;
        UINT type;
        const char* text;
    };
    for (const TextCase& c : std::vector<TextCase> {{0, 0, "Ready"}, {1, SBT_NOBORDERS, "System Channel"},
             {2, SBT_POPOUT, " Offline"}}) {
        SCOPED_TRACE(c.part);
        // The part number and the drawing type share wParam, so they are joined with OR.
        // SB_GETTEXT gives the type back in the high word of its result, above the text's length.
        EXPECT_TRUE(SendMessage(bar, SB_SETTEXT, static_cast<WPARAM>(c.part) | c.type, reinterpret_cast<LPARAM>(c.text)));
        char buffer[64] = {};
        const auto r = static_cast<DWORD>(SendMessage(bar, SB_GETTEXT, static_cast<WPARAM>(c.part), reinterpret_cast<LPARAM>(buffer)));
        EXPECT_EQ(LOWORD(r), strlen(c.text));
        EXPECT_EQ(HIWORD(r), c.type);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(LOWORD(SendMessage(bar, SB_GETTEXTLENGTH, static_cast<WPARAM>(c.part), 0)), strlen(c.text));
    }
    // Borders as the type asks: sunken (shadow at the top-left), none (face), raised (highlight).
    UpdateWindow(bar);
    Pump();
    // The points are the top-left corners of the three part rectangles checked above, where the
    // border's first pixel lies.
    EXPECT_EQ(testsupport::ClientPixel(bar, 0, 2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(testsupport::ClientPixel(bar, 102, 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(testsupport::ClientPixel(bar, 202, 2), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(StatusBarTest, OwnerDrawnPartsAskTheParent)
{
    const HWND bar = MakeBar(CCS_NORESIZE);
    SetWindowPos(bar, nullptr, 0, 0, 400, 20, SWP_NOZORDER);
    int edges[2] = {150, -1};
    SendMessage(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    // With SBT_OWNERDRAW the last argument is a plain value for the parent, not a pointer to text.
    SendMessage(bar, SB_SETTEXT, 1 | SBT_OWNERDRAW, 1234);
    EXPECT_EQ(SendMessage(bar, SB_GETTEXT, 1, 0), 1234); // the data comes back, not a text
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    Pump();
    // Part 1 begins at 150 + 2 = 152 across and 2 down; the rectangle handed to the parent lies
    // one pixel further in, at 153,3.
    EXPECT_EQ(Notes(), (Lines {"draw 1 data 1234 at 153,3"}));
}

TEST_F(StatusBarTest, SimpleModeShowsOneTextAcrossTheBar)
{
    const HWND bar = MakeBar(CCS_NORESIZE);
    SetWindowPos(bar, nullptr, 0, 0, 400, 20, SWP_NOZORDER);
    int edges[2] = {150, -1};
    SendMessage(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    SendMessage(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("parts"));
    SendMessage(bar, SB_SIMPLE, TRUE, 0);
    EXPECT_TRUE(SendMessage(bar, SB_ISSIMPLE, 0, 0));
    // SB_SIMPLEID addresses the simple text, which is kept apart from the text of part 0.
    SendMessage(bar, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Printing page 1"));
    const RECT r = PartRect(bar, 0);
    // In simple mode part 0 reports the whole bar, 0 to 400, instead of ending at its own edge of
    // 150.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 400);
    SendMessage(bar, SB_SIMPLE, FALSE, 0);
    char buffer[32] = {};
    SendMessage(bar, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer));
    EXPECT_STREQ(buffer, "parts"); // the parts' texts were kept
    // One notice for entering the simple mode and one for leaving it; setting texts gives none.
    EXPECT_EQ(Notes(), (Lines {"simple mode changed", "simple mode changed"}));
}

TEST_F(StatusBarTest, SizeGripWhileTheFrameCanBeSized)
{
    const HWND bar = MakeBar(SBARS_SIZEGRIP);
    RECT rect {};
    GetWindowRect(bar, &rect);
    // WM_NCHITTEST takes screen coordinates, so the window rectangle is used unmapped, two pixels
    // in from the corner.
    const LPARAM corner = MAKELPARAM(rect.right - 2, rect.bottom - 2);
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, corner), HTBOTTOMRIGHT);
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 5, rect.bottom - 2)), HTCLIENT);
    // A maximised frame cannot be sized, so the same corner must turn into plain client area. The
    // bar has to follow the new size first, and its rectangle is read again.
    ShowWindow(top, SW_MAXIMIZE);
    SendMessage(bar, WM_SIZE, 0, 0);
    GetWindowRect(bar, &rect);
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, MAKELPARAM(rect.right - 2, rect.bottom - 2)), HTCLIENT);
}

TEST_F(StatusBarTest, BadInputFailsCleanly)
{
    const HWND bar = MakeBar(CCS_NORESIZE);
    int edges[1] = {100};
    EXPECT_FALSE(SendMessage(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(edges)));
    // The array holds one edge, so the count has to be refused before the edges are read.
    EXPECT_FALSE(SendMessage(bar, SB_SETPARTS, 1000, reinterpret_cast<LPARAM>(edges)));
    EXPECT_FALSE(SendMessage(bar, SB_SETPARTS, 1, 0));
    // The refused SB_SETPARTS calls left the parts as they were, so index 7 is still out of range.
    EXPECT_FALSE(SendMessage(bar, SB_SETTEXT, 7, reinterpret_cast<LPARAM>("x")));
    RECT r {};
    EXPECT_FALSE(SendMessage(bar, SB_GETRECT, 7, reinterpret_cast<LPARAM>(&r)));
    EXPECT_FALSE(SendMessage(bar, SB_GETRECT, 0, 0));
    EXPECT_EQ(SendMessage(bar, SB_GETTEXT, 9, 0), 0);
    EXPECT_TRUE(SendMessage(bar, SB_SETTEXT, 0, 0)); // a NULL text is an empty one
    EXPECT_EQ(SendMessage(bar, SB_GETTEXTLENGTH, 0, 0), 0);
}

} // namespace
