// The shortcut bar: group handles and positions, validation of changes, expanding with the slide, deleting the
// expanded group, the header's look (frames, images, bold expanded text, the drop marker) and attaching the bar to
// an existing window.
#include "ShortcutBarHost.h"

#include "support/PixelGrab.h"
#include "support/VirtualClock.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using sbtest::BarHost;
using sbtest::Note;
using testsupport::ClientPixel;
using testsupport::Pump;
using testsupport::VirtualClock;

namespace {

COLORREF Sys(int index) { return ::GetSysColor(index); }

// RDW_UPDATENOW paints before the call returns, so the pixels read next show the current state and
// not an earlier one.
void Repaint(CWnd& wnd)
{
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
}

TEST(ShortcutBar, HandlesKeepGrowingAndInsertionPlacesGroups)
{
    BarHost h;
    const UINT a = h.Add("a");
    // Handles start at 1, which leaves 0 free to mean "no group" in results and arguments.
    EXPECT_EQ(a, 1u);
    const UINT b = h.Add("b");
    EXPECT_TRUE(h.bar.DeleteGroup(a));
    EXPECT_EQ(h.Add("c"), 3u) << "handles are never reused";
    // Deleting closes the gap in the positions: b moves from 1 to 0 while its handle stays 2.
    EXPECT_EQ(h.bar.GetGroupOrder(b), 0);
    EXPECT_EQ(h.TextsInOrder(), (std::vector<std::string> { "b", "c" }));

    h.Add("first", SCBGO_FIRST);
    EXPECT_EQ(h.TextsInOrder(), (std::vector<std::string> { "first", "b", "c" }));
    // When inserting, an explicit position pushes the group already there, and those after it, one
    // place on.
    h.Add("second", 1);
    EXPECT_EQ(h.TextsInOrder(), (std::vector<std::string> { "first", "second", "b", "c" }));
    // Four groups occupy positions 0 to 3, so 4 is refused; it does not mean "append".
    EXPECT_EQ(h.Add("late", 4), 0u) << "an explicit position must name an existing one";

    BarHost sorted;
    for (const char* text : { "delta", "Bravo", "alpha", "Charlie" })
        sorted.Add(text, SCBGO_SORTED);
    // The order ignores case. Compared by bytes, "Bravo" and "Charlie" would come before "alpha".
    EXPECT_EQ(sorted.TextsInOrder(), (std::vector<std::string> { "alpha", "Bravo", "Charlie", "delta" }));
    // An existing group moved to the first, last and sorted places.
    const UINT hDelta = sorted.bar.FindGroupByOrder(3);
    EXPECT_TRUE(sorted.bar.SetGroupOrder(hDelta, SCBGO_FIRST));
    EXPECT_EQ(sorted.TextsInOrder(), (std::vector<std::string> { "delta", "alpha", "Bravo", "Charlie" }));
    EXPECT_TRUE(sorted.bar.SetGroupOrder(hDelta, SCBGO_LAST));
    EXPECT_EQ(sorted.TextsInOrder(), (std::vector<std::string> { "alpha", "Bravo", "Charlie", "delta" }));
    // "alpha" at 0 and "Charlie" at 2 trade places and "Bravo" stays in the middle. Taking "alpha"
    // out and inserting it at 2 would have given Bravo, Charlie, alpha.
    EXPECT_TRUE(sorted.bar.SetGroupOrder(sorted.bar.FindGroupByOrder(0), 2));
    EXPECT_EQ(sorted.TextsInOrder(), (std::vector<std::string> { "Charlie", "Bravo", "alpha", "delta" }))
        << "an explicit position exchanges two groups";
    // Sorting covers the whole bar, not just the group named: moving "Charlie" alone would leave
    // "Bravo" ahead of "alpha".
    EXPECT_TRUE(sorted.bar.SetGroupOrder(sorted.bar.FindGroupByOrder(0), SCBGO_SORTED));
    EXPECT_EQ(sorted.TextsInOrder(), (std::vector<std::string> { "alpha", "Bravo", "Charlie", "delta" }));
}

TEST(ShortcutBar, RefusedOrInvalidRequestsChangeNothing)
{
    BarHost h;
    CImageList images;
    // The two squares added below make 0 and 1 the valid image indexes.
    images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 2);
    sbtest::AddSquare(images, 16, RGB(255, 0, 0));
    sbtest::AddSquare(images, 16, RGB(0, 255, 0));
    h.bar.SetImageList(&images);

    // A nonzero answer refuses the insertion, which the caller sees as handle 0.
    h.frame->answer = [](ShortcutBarNotifyBlock* b) { return b->hdr.code == SCBN_INSERTGROUP ? 1 : 0; };
    EXPECT_EQ(h.Add("refused"), 0u);
    EXPECT_EQ(h.bar.GetGroupCount(), 0);
    h.frame->answer = nullptr;

    const UINT g = h.Add("kept");
    ASSERT_NE(g, 0u);
    ASSERT_TRUE(h.bar.SetGroupImage(g, 1));
    ShortcutGroupInfo change {};
    // The new text is valid and the image index is not. The request has to be checked as a whole
    // before a field is stored, or the text would change although the call fails.
    change.uMask = SCBGI_TEXT | SCBGI_IMAGE;
    change.pszText = const_cast<char*>("changed");
    // The count leaves out the terminator.
    change.cchText = 7;
    change.iImage = 2; // beyond the image count
    EXPECT_FALSE(h.bar.SetGroupInfo(g, &change));
    EXPECT_EQ(std::string(h.bar.GetGroupText(g)), "kept") << "a refused change is not half applied";
    EXPECT_EQ(h.bar.GetGroupImage(g), 1);

    EXPECT_FALSE(h.bar.SetGroupImage(g, 2));
    EXPECT_TRUE(h.bar.SetGroupImage(g, -5));
    EXPECT_EQ(h.bar.GetGroupImage(g), -1) << "a negative index clears the image";
    // View 3 is accepted and 4 refused, so the upper limit lies between them.
    EXPECT_FALSE(h.bar.SetGroupView(g, 4));
    EXPECT_TRUE(h.bar.SetGroupView(g, 3));

    // Unknown groups and bad records.
    EXPECT_FALSE(h.bar.SetGroupText(99, "x"));
    // Order and view report an unknown group as -1, since 0 is a valid position; the header format
    // and the pointers report it as 0 or null.
    EXPECT_EQ(h.bar.GetGroupOrder(99), -1);
    EXPECT_EQ(h.bar.GetGroupView(99), -1);
    EXPECT_EQ(h.bar.GetGroupHeaderFormat(99), 0u);
    EXPECT_EQ(h.bar.GetGroupItemFont(99), nullptr);
    EXPECT_EQ(h.bar.GetGroupWindow(99), nullptr);
    EXPECT_FALSE(h.bar.DeleteGroup(99));
    ShortcutGroupInfo bad {};
    bad.uMask = 0x1;
    EXPECT_EQ(h.bar.InsertGroup(&bad), 0u);
    EXPECT_EQ(h.bar.InsertGroup(nullptr), 0u);
    CWnd stranger;
    // A real window, but a child of the frame, so the refusal below is about its parent and not
    // about a bad handle.
    ASSERT_TRUE(stranger.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), h.frame, 77));
    ShortcutGroupInfo foreign {};
    foreign.uMask = SCBGI_WINDOW;
    foreign.hWnd = stranger.m_hWnd;
    EXPECT_EQ(h.bar.InsertGroup(&foreign), 0u) << "a group window must be a child of the bar";
    stranger.DestroyWindow();
    EXPECT_EQ(h.bar.GetGroupCount(), 1);
}

TEST(ShortcutBar, CompareGroupInfoComparesLengthsBeforeBytes)
{
    BarHost h;
    const UINT g = h.Add("Long text");
    // Exactly sized buffers: a comparison reading past the short one would show under the sanitiser.
    auto shortText = std::make_unique<char[]>(2);
    // Copied without a terminator: the length is carried by cchText alone.
    memcpy(shortText.get(), "Lo", 2);
    auto longText = std::make_unique<char[]>(9);
    memcpy(longText.get(), "Long text", 9);
    ShortcutGroupInfo shortInfo {};
    shortInfo.uMask = SCBGI_TEXT;
    shortInfo.pszText = shortText.get();
    shortInfo.cchText = 2;
    ShortcutGroupInfo longInfo = shortInfo;
    longInfo.pszText = longText.get();
    longInfo.cchText = 9;
    // "Lo" is the beginning of "Long text", so comparing bytes over the shorter length would call
    // them equal. The lengths must be compared first, whichever record comes first.
    EXPECT_FALSE(h.bar.CompareGroupInfo(&longInfo, &shortInfo));
    EXPECT_FALSE(h.bar.CompareGroupInfo(&shortInfo, &longInfo));
    EXPECT_TRUE(h.bar.CompareGroupInfo(&longInfo, &longInfo));
    EXPECT_EQ(h.bar.FindGroup(&longInfo), g);
    EXPECT_EQ(h.bar.FindGroup(&shortInfo), 0u);
}

TEST(ShortcutBar, ExpandingNotifiesOnceAndCanBeRefused)
{
    BarHost h;
    const UINT a = h.Add("a");
    const UINT b = h.Add("b");
    // Drops the notifications of the two insertions, so the next comparison sees only those of
    // expanding.
    h.frame->notes.clear();
    // The result is the group that was expanded before, and 0 says there was none.
    EXPECT_EQ(h.bar.ExpandGroup(a), 0u);
    EXPECT_EQ(h.frame->notes, (std::vector<Note> { { SCBN_GROUPEXPANDING, a, -1 }, { SCBN_GROUPEXPANDED, a, -1 } }));
    CWnd* pListA = h.bar.GetGroupWindow(a);
    ASSERT_NE(pListA, nullptr);
    EXPECT_TRUE(pListA->IsWindowVisible());
    CRect child = h.bar.GetChildArea();
    // Worked out from a bar of 120 by 240, headers 18 high and a margin of 5: the top is 18 + 5 =
    // 23, the right 120 - 5 = 115 and the bottom 240 - 18 - 5 = 217.
    EXPECT_EQ(child, CRect(5, 23, 115, 240 - 18 - 5)) << "the list fills the space down to the last header";

    h.frame->notes.clear();
    EXPECT_EQ(h.bar.ExpandGroup(a), a);
    EXPECT_TRUE(h.frame->notes.empty());

    h.frame->answer = [](ShortcutBarNotifyBlock* blk) { return blk->hdr.code == SCBN_GROUPEXPANDING ? 1 : 0; };
    // A refusal also returns the group expanded before, just as a successful change does, so the
    // caller has to ask GetExpandedGroup which of the two happened.
    EXPECT_EQ(h.bar.ExpandGroup(b), a);
    EXPECT_EQ(h.bar.GetExpandedGroup(), a);
    h.frame->answer = nullptr;

    // Handle 0 collapses the expanded group, which leaves no child area and hides its list.
    EXPECT_EQ(h.bar.ExpandGroup(0), a);
    EXPECT_EQ(h.bar.GetExpandedGroup(), 0u);
    EXPECT_TRUE(h.bar.GetChildArea().IsRectEmpty());
    EXPECT_FALSE(pListA->IsWindowVisible());
    int place = 0;
    // With nothing expanded the headers stack at the top: the second covers 18 to 35, so y = 20
    // hits b, and 200 lies below both.
    EXPECT_EQ(h.bar.HitTest(CPoint(5, 20), &place), b);
    EXPECT_EQ(place, SCBHT_HEADER);
    EXPECT_EQ(h.bar.HitTest(CPoint(5, 200), &place), 0u);
    EXPECT_EQ(place, SCBHT_NOWHERE);
}

// Records the heights its window is given.
class SizeRecorder : public CWnd {
public:
    std::vector<int> heights;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The high word of WM_SIZE's lParam is the new client height. The message still goes to
        // the base class.
        if (message == WM_SIZE)
            heights.push_back(HIWORD(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ShortcutBar, TheSlideMovesTwentyPixelsAStepThenForty)
{
    // The height of the child area before the slide, the heights the old group's window then gets
    // in order, and the time the steps sleep in all.
    struct Case {
        int childHeight;
        std::vector<int> steps;
        ULONGLONG sleptMs;
    };
    // At 39 pixels there is no slide, at 40 a single step. From 200, six steps of 20 lead down to
    // 80, then two of 40 lead to 0.
    for (const Case& c : {
             Case { 39, {}, 0 },
             Case { 40, { 20 }, 50 },
             Case { 200, { 180, 160, 140, 120, 100, 80, 40, 0 }, 80 },
         }) {
        SCOPED_TRACE(c.childHeight);
        // The height adds up two headers of 18, the margins of 5 above and below the child, and
        // the child itself: for 200 that is 246.
        BarHost h("Classic", CRect(10, 10, 130, 10 + 2 * 18 + 10 + c.childHeight));
        SizeRecorder recorder;
        // Created as a child of the bar, because a group window with another parent is refused.
        ASSERT_TRUE(recorder.Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), &h.bar, 7));
        ShortcutGroupInfo info {};
        info.uMask = SCBGI_TEXT | SCBGI_WINDOW;
        info.pszText = const_cast<char*>("own window");
        info.cchText = 10;
        info.hWnd = recorder.m_hWnd;
        const UINT a = h.bar.InsertGroup(&info);
        const UINT b = h.Add("list");
        h.bar.ExpandGroup(a);
        // Checks the geometry first; with another height the expected steps would not apply.
        ASSERT_EQ(h.bar.GetChildArea().Height(), c.childHeight);
        // Set after the first group has been expanded, so that expansion is not animated. Clearing
        // the recorder then removes the size it received, leaving just the slide.
        h.bar.SetBarStyle(SCBS_ANIMATEEXPAND);
        recorder.heights.clear();
        const ULONGLONG start = VirtualClock::Now();
        // The slide runs inside this call: when it returns, the steps have been made and the old
        // window is hidden.
        EXPECT_EQ(h.bar.ExpandGroup(b), a);
        EXPECT_EQ(recorder.heights, c.steps);
        EXPECT_EQ(VirtualClock::Now() - start, c.sleptMs) << "the steps sleep on the layer's clock";
        EXPECT_FALSE(recorder.IsWindowVisible());
        EXPECT_EQ(h.bar.GetChildArea().top, 2 * 18 + 5) << "the new group's header moved up under the first";
    }
}

TEST(ShortcutBar, DeletingTheExpandedGroupExpandsANeighbour)
{
    BarHost h;
    const UINT a = h.Add("a");
    // Stands between the other two to show that position 0 is chosen and not the nearest remaining
    // group, which would be this one.
    h.Add("b");
    const UINT c = h.Add("c");
    h.bar.ExpandGroup(c);
    EXPECT_TRUE(h.bar.DeleteGroup(c));
    EXPECT_EQ(h.bar.GetExpandedGroup(), a) << "the last position's group goes: position 0 takes over";
    EXPECT_TRUE(h.bar.GetGroupWindow(a)->IsWindowVisible());
    EXPECT_TRUE(h.bar.DeleteAllGroups());
    EXPECT_EQ(h.bar.GetExpandedGroup(), 0u);
    EXPECT_TRUE(h.bar.GetChildArea().IsRectEmpty());

    BarHost refusing;
    const UINT kept = refusing.Add("kept");
    // A nonzero answer to SCBN_DELETEGROUP keeps the group, and DeleteGroup returns false.
    refusing.frame->answer = [](ShortcutBarNotifyBlock* b) { return b->hdr.code == SCBN_DELETEGROUP ? 1 : 0; };
    EXPECT_FALSE(refusing.bar.DeleteGroup(kept));
    EXPECT_EQ(refusing.bar.GetGroupCount(), 1);
    refusing.frame->answer = nullptr;
}

TEST(ShortcutBar, HeaderFramesFollowTheHotHeaderTable)
{
    BarHost h;
    const UINT a = h.Add("a");
    const UINT b = h.Add("b");
    const COLORREF face = Sys(COLOR_BTNFACE);
    // The frame colours are derived from the face: 64 added to each channel for light, 128 taken
    // away for dark.
    const COLORREF light = CUIShortcutBar::ShiftColorChannels(face, 64);
    const COLORREF dark = CUIShortcutBar::ShiftColorChannels(face, -128);
    struct Case {
        const char* name;
        DWORD style;
        UINT hot;
        UINT pressed;
        // Index 0 is the left and top edge, index 1 the right and bottom edge; the same holds for
        // inner.
        COLORREF outer[2];
        COLORREF inner[2];
    };
    // The sunken look needs the pressed header to be hot as well. Pressed with the cursor away it
    // looks merely hot, and a hot header looks idle while another group is pressed.
    for (const Case& c : {
             Case { "plain", 0, 0, 0, { light, dark }, { light, dark } },
             Case { "hot headers, idle", SCBS_HOTHEADERS, 0, 0, { light, dark }, { face, face } },
             Case { "hot", SCBS_HOTHEADERS, a, 0, { light, dark }, { face, dark } },
             Case { "pressed and hot", SCBS_HOTHEADERS, a, a, { dark, face }, { dark, light } },
             Case { "pressed, cursor away", SCBS_HOTHEADERS, 0, a, { light, dark }, { face, dark } },
             Case { "another pressed", SCBS_HOTHEADERS, a, b, { light, dark }, { face, face } },
         }) {
        SCOPED_TRACE(c.name);
        h.bar.SetBarStyle(c.style);
        // The state is set directly, without the mouse, so that each combination can be tried.
        // Assigning a member does not invalidate the window, hence the full repaint.
        h.bar.m_hHotHeader = c.hot;
        h.bar.m_hPressedGroup = c.pressed;
        Repaint(h.bar);
        // The first header covers 0 to 119 across and 0 to 17 down. The samples are taken
        // mid-edge, clear of the corners; the inner frame lies one pixel further in, and x = 3 is
        // past both frames.
        EXPECT_EQ(ClientPixel(h.bar.m_hWnd, 0, 9), c.outer[0]);
        EXPECT_EQ(ClientPixel(h.bar.m_hWnd, 60, 0), c.outer[0]);
        EXPECT_EQ(ClientPixel(h.bar.m_hWnd, 119, 9), c.outer[1]);
        EXPECT_EQ(ClientPixel(h.bar.m_hWnd, 60, 17), c.outer[1]);
        EXPECT_EQ(ClientPixel(h.bar.m_hWnd, 1, 9), c.inner[0]);
        EXPECT_EQ(ClientPixel(h.bar.m_hWnd, 118, 9), c.inner[1]);
        EXPECT_EQ(ClientPixel(h.bar.m_hWnd, 3, 9), face);
    }
}

TEST(ShortcutBar, HeadersShowTheExpandedImageAndBoldExpandedText)
{
    BarHost h;
    CImageList images;
    images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 2);
    sbtest::AddSquare(images, 16, RGB(255, 0, 0));
    sbtest::AddSquare(images, 16, RGB(0, 255, 0));
    h.bar.SetImageList(&images);
    const UINT a = h.Add("a");
    const UINT b = h.Add("b");
    for (const UINT g : { a, b }) {
        h.bar.SetGroupImage(g, 0);
        h.bar.SetGroupExpandedImage(g, 1);
    }
    h.bar.ExpandGroup(a);
    Repaint(h.bar);
    CRect rb;
    ASSERT_TRUE(h.bar.GetHeaderRect(b, &rb));
    // Scans one row for the first pixel in either image's colour, starting inside the two frame
    // pixels. If none is found, CLR_INVALID makes the comparison fail.
    auto firstImageColour = [&](int y) {
        for (int x = 2; x < 60; ++x) {
            const COLORREF c = ClientPixel(h.bar.m_hWnd, x, y);
            if (c == RGB(255, 0, 0) || c == RGB(0, 255, 0))
                return c;
        }
        return CLR_INVALID;
    };
    EXPECT_EQ(firstImageColour(8), RGB(0, 255, 0)) << "the expanded group shows its expanded image";
    EXPECT_EQ(firstImageColour(rb.top + 8), RGB(255, 0, 0));

    GroupAppearance look {};
    look.uMask = SCBGA_HEADERFONT;
    look.lfHeaderFont.lfHeight = -11;
    strcpy(look.lfHeaderFont.lfFaceName, "MS Sans Serif");
    ASSERT_TRUE(h.bar.SetGroupAppearance(a, &look));
    // Without the style the weight is drawn as given, even for the expanded group; it is 0 here
    // because the record was cleared.
    EXPECT_EQ(h.bar.GetHeaderDrawFont(a).lfWeight, 0);
    h.bar.SetBarStyle(SCBS_BOLDEXPANDED);
    // The expanded header is drawn with a weight of at least 700: 0 and 400 both become 700, and
    // 900, already heavier, becomes 1000.
    for (const auto& [weight, drawn] : { std::pair { 0, 700 }, std::pair { 900, 1000 }, std::pair { 400, 700 } }) {
        look.lfHeaderFont.lfWeight = weight;
        ASSERT_TRUE(h.bar.SetGroupAppearance(a, &look));
        ASSERT_TRUE(h.bar.SetGroupAppearance(b, &look));
        EXPECT_EQ(h.bar.GetHeaderDrawFont(a).lfWeight, drawn);
        EXPECT_EQ(h.bar.GetHeaderDrawFont(b).lfWeight, weight) << "only the expanded group's header is heavier";
    }
}

TEST(ShortcutBar, TheDropMarkerIsBlueOnReddishFacesAndRedOnOthers)
{
    BarHost h;
    const UINT dragged = h.Add("dragged");
    const UINT target = h.Add("target");
    // Puts the bar into the middle of a drag without using the mouse; painting reads these two
    // members to place the marker.
    h.bar.m_hDraggedGroup = dragged;
    h.bar.m_hDropTargetGroup = target;
    CRect rect;
    ASSERT_TRUE(h.bar.GetHeaderRect(target, &rect));
    for (const auto& [face, marker] : {
             // The distance from pure red is averaged over the channels: (63, 0, 0) gives 192 / 3
             // = 64 and still counts as reddish, (60, 0, 0) gives 195 / 3 = 65 and does not. A red
             // marker would hardly show on a red face.
             std::pair { RGB(255, 0, 0), RGB(0, 0, 255) },
             std::pair { RGB(63, 0, 0), RGB(0, 0, 255) },   // mean distance from red 64
             std::pair { RGB(60, 0, 0), RGB(255, 0, 0) },   // 65
             std::pair { RGB(192, 192, 192), RGB(255, 0, 0) },
         }) {
        GroupAppearance look {};
        look.uMask = SCBGA_HEADERBKCOLOR;
        look.crHeaderBkColor = face;
        ASSERT_TRUE(h.bar.SetGroupAppearance(target, &look));
        Repaint(h.bar);
        EXPECT_EQ(ClientPixel(h.bar.m_hWnd, rect.left, rect.top), marker);
        EXPECT_EQ(ClientPixel(h.bar.m_hWnd, rect.right - 1, rect.bottom - 1), marker);
        // The arrows point down (the target lies after the dragged header): the tip sits on the bottom edge.
        EXPECT_EQ(ClientPixel(h.bar.m_hWnd, rect.left + 4 + 3, rect.bottom - 5), marker);
    }
}

TEST(ShortcutBar, ABarAttachedToAWindowTakesTheAttachedStyle)
{
    BarHost h;
    // An ordinary Static control made outside the bar class, so the bar meets a window it did not
    // create.
    const HWND hwnd = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 150, 10, 100, 100, h.frame->m_hWnd,
        nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    {
        // The inner block ends the attached bar's life before the last check, which shows that its
        // destruction takes the window along.
        CUIShortcutBar attached;
        ASSERT_TRUE(attached.SubclassWindow(hwnd));
        EXPECT_EQ(attached.GetBarStyle(), 0x020Fu);
        EXPECT_NE(::GetDlgItem(hwnd, 0xFFFF), nullptr) << "the hidden in-place edit";
        EXPECT_EQ(h.bar.GetBarStyle(), 0u) << "a created bar starts with no style";
        EXPECT_NE(::GetDlgItem(h.bar.m_hWnd, 0xFFFF), nullptr);
    }
    EXPECT_FALSE(::IsWindow(hwnd));
}

} // namespace
