// The shortcut bar's mouse on its headers (press, release, hot headers, dragging one header onto another, hover
// expansion), renaming a group in place, and the in-place edit the bar and its lists rename with.
#include "ShortcutBarHost.h"

#include "support/Input.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using sbtest::BarHost;
using testsupport::Input;
using testsupport::Pump;
using testsupport::VirtualClock;

namespace {

// Records what reaches it: the in-place edit's results and the mouse messages forwarded to it.
class RecordingWnd : public CWnd {
public:
    // One entry per SCBN_INPLACEEDITDONE, so comparing with a one-element vector checks the
    // accepted flag and also that the end of the edit was told exactly once.
    std::vector<BOOL> results;
    // The message with one detail of it: wParam for the button messages (the hit-test code for
    // WM_NCLBUTTONDOWN), the triggering mouse message for WM_SETCURSOR.
    std::vector<std::pair<UINT, WPARAM>> mouse;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Every WM_NOTIFY block starts with an NMHDR, so the code is checked through that before
        // lParam is read as the larger InPlaceEditResult.
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == SCBN_INPLACEEDITDONE) {
            results.push_back(reinterpret_cast<InPlaceEditResult*>(lParam)->bAccepted);
            return 0;
        }
        // These stop here instead of going on to the default handling, so a recorded click has no
        // further effect on focus or cursor.
        if (message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN || message == WM_SETCURSOR) {
            // WM_SETCURSOR packs the hit-test code in the low word of lParam and the mouse message
            // in the high word; its wParam is just a window handle.
            mouse.emplace_back(message, message == WM_SETCURSOR ? HIWORD(lParam) : wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Runs the in-place edit without a bar: parent owns it and collects its results, other is
// somewhere else for focus and clicks to go. The frame is on the heap because a CFrameWnd deletes
// itself after its window is destroyed.
struct EditHost {
    CUISkinnedApp app;
    CFrameWnd* frame = nullptr;
    RecordingWnd parent;
    RecordingWnd other;
    CUISHBInPlaceEdit edit;
    EditHost()
    {
        frame = new CFrameWnd;
        frame->Create(nullptr, "Edit", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, 400, 300));
        app.m_pMainWnd = frame;
        parent.Create(nullptr, "parent", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, 1);
        // Lies wholly to the right of parent, whose area ends at x = 200. WS_BORDER gives it a
        // non-client edge that a test can click.
        other.Create(nullptr, "other", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(220, 20, 320, 120), frame, 2);
        // Needs the parent's window, so it comes after parent.Create.
        edit.CreateHidden(&parent);
        frame->ShowWindow(SW_SHOW);
        Pump();
    }
    ~EditHost()
    {
        // Takes the child windows down while parent, other and edit still exist as C++ objects;
        // the members are destructed only after this body.
        frame->DestroyWindow();
        Pump();
    }
    // Starts with the smallest block the tests use: only text and rectangle are flagged in uMask,
    // everything else stays zero.
    BOOL Start(const char* text, CRect rect = CRect(10, 10, 110, 30))
    {
        InPlaceEditParams p {};
        p.pszText = text;
        p.rect = rect;
        p.uMask = SCBE_TEXT | SCBE_RECT;
        return edit.StartEdit(&p);
    }
    // A block with text, rectangle and style (WS_BORDER added), plus what the caller fills.
    static InPlaceEditParams Block(const char* text, CRect rect, DWORD dwStyle, UINT uExtraMask)
    {
        InPlaceEditParams p {};
        p.pszText = text;
        p.rect = rect;
        p.dwStyle = WS_BORDER | dwStyle;
        // A caller who fills rectMin, rectBound or the selection must pass the matching SCBE_ bit
        // here.
        p.uMask = SCBE_TEXT | SCBE_RECT | SCBE_STYLE | uExtraMask;
        return p;
    }
    // The edit's window in its parent's client coordinates.
    CRect WindowRect() const
    {
        // GetWindowRect answers in screen coordinates; after the conversion the result compares
        // directly with the rectangles given to StartEdit.
        CRect r;
        edit.GetWindowRect(&r);
        parent.ScreenToClient(&r);
        return r;
    }
    CString Text() const
    {
        CString text;
        edit.GetWindowText(text);
        return text;
    }
};

TEST(ShortcutInPlaceEdit, EnterAcceptsEscapeCancelsAndBothHide)
{
    for (const auto& [vk, accepted] : { std::pair { VK_RETURN, TRUE }, std::pair { VK_ESCAPE, FALSE } }) {
        EditHost h;
        ASSERT_TRUE(h.Start("old"));
        EXPECT_TRUE(h.edit.IsWindowVisible());
        EXPECT_EQ(::GetFocus(), h.edit.m_hWnd);
        // Puts the caret behind the text whatever was selected at the start, so typing "er" turns
        // "old" into "older" instead of replacing it.
        Input::Key(VK_END);
        Pump();
        Input::Text("er");
        Pump();
        Input::Key(vk);
        Pump();
        Pump();
        EXPECT_EQ(h.parent.results, std::vector<BOOL> { accepted });
        EXPECT_FALSE(h.edit.IsWindowVisible());
        EXPECT_FALSE(h.edit.IsActive());
        EXPECT_STREQ(h.Text(), "older") << "the text stays for the parent to read";
    }
}

TEST(ShortcutInPlaceEdit, FocusLossAccepts)
{
    EditHost h;
    ASSERT_TRUE(h.Start("name"));
    // Moves the focus by code, with no mouse message, so this covers focus loss apart from the
    // click handling tested below.
    h.other.SetFocus();
    Pump();
    EXPECT_EQ(h.parent.results, std::vector<BOOL> { TRUE });
    EXPECT_FALSE(h.edit.IsWindowVisible());
}

TEST(ShortcutInPlaceEdit, ClickElsewhereAcceptsAndStillReachesThatWindow)
{
    // In the other window's client area, then on its border.
    for (const auto& [x, y, message] : { std::tuple { 50, 50, WM_LBUTTONDOWN }, std::tuple { 0, 50, WM_NCLBUTTONDOWN } }) {
        EditHost h;
        ASSERT_TRUE(h.Start("name"));
        // With the capture held, a click over the other window is delivered to the edit first;
        // that window sees it only if the edit passes it on.
        EXPECT_EQ(::GetCapture(), h.edit.m_hWnd) << "the edit sees every click while it runs";
        CRect window;
        h.other.GetWindowRect(&window);
        // The offsets count from the window's outer corner. In this 100 x 100 window (50, 50) is
        // client area, while (0, 50) is the leftmost pixel column, which is the border.
        Input::Click(CPoint(window.left + x, window.top + y));
        Pump();
        Pump();
        EXPECT_EQ(h.parent.results, std::vector<BOOL> { TRUE });
        // The forwarded click, then WM_SETCURSOR naming it.
        const auto& seen = h.other.mouse;
        // Moving the pointer can bring WM_SETCURSOR messages before the click, so the search skips
        // them to the first button message.
        const auto it = std::find_if(seen.begin(), seen.end(), [](const auto& m) { return m.first != WM_SETCURSOR; });
        ASSERT_NE(it, seen.end());
        EXPECT_EQ(it->first, static_cast<UINT>(message));
        if (message == WM_NCLBUTTONDOWN) {
            // For a non-client click wParam is the hit-test code, so the forwarded message must
            // name the part of the other window that was hit.
            EXPECT_EQ(it->second, static_cast<WPARAM>(HTBORDER));
        }
        // Guards the dereference below: ASSERT leaves the test if nothing followed the click.
        ASSERT_NE(it + 1, seen.end());
        EXPECT_EQ(*(it + 1), (std::pair<UINT, WPARAM> { WM_SETCURSOR, static_cast<WPARAM>(WM_LBUTTONDOWN) }));
    }
}

TEST(ShortcutInPlaceEdit, ValidationOfTheBlock)
{
    EditHost h;
    EXPECT_FALSE(h.edit.StartEdit(nullptr));
    EXPECT_FALSE(h.edit.IsWindowVisible());

    // start, end, bound and min are copied into every block, but the row's extraMask decides which
    // of them are flagged as present.
    struct Case {
        const char* name;
        const char* text;
        int start, end;
        UINT extraMask;
        CRect bound, min;
        BOOL ok;
    };
    // Shared by all rows. Its right edge 110 lies beyond the 50 of the small bound, but within the
    // 150 of the larger one, where only the minimum, reaching 160, sticks out.
    const CRect rect(10, 10, 110, 30);
    // For selections, a start of -1 is accepted even with an end of 5 in a two-character text,
    // while 2 to 3 in the same text is refused because the end passes the length.
    const Case cases[] = {
        { "all of an empty text", "", 0, -1, SCBE_SELECTION, {}, {}, TRUE },
        { "start -1", "ab", -1, 5, SCBE_SELECTION, {}, {}, TRUE },
        { "inside the text", "abc", 1, 2, SCBE_SELECTION, {}, {}, TRUE },
        { "beyond a two-character text", "ab", 2, 3, SCBE_SELECTION, {}, {}, FALSE },
        { "auto-size without a bound", "a", 0, 0, SCBE_AUTOSIZE, {}, {}, FALSE },
        { "rectangle outside the bound", "a", 0, 0, SCBE_BOUNDRECT, CRect(0, 0, 50, 50), {}, FALSE },
        { "minimum outside the bound", "a", 0, 0, SCBE_BOUNDRECT | SCBE_MINRECT, CRect(0, 0, 150, 50), CRect(0, 0, 160, 40), FALSE },
        { "empty minimum", "a", 0, 0, SCBE_MINRECT, {}, CRect(5, 5, 5, 9), FALSE },
        { "unknown mask bit", "a", 0, 0, 0x400, {}, {}, FALSE },
    };
    for (const Case& c : cases) {
        InPlaceEditParams p {};
        p.pszText = c.text;
        p.rect = rect;
        p.nSelStart = c.start;
        p.nSelEnd = c.end;
        p.rectBound = c.bound;
        p.rectMin = c.min;
        p.uMask = SCBE_TEXT | SCBE_RECT | c.extraMask;
        EXPECT_EQ(h.edit.StartEdit(&p), c.ok) << c.name;
        // An accepted start leaves the edit running, so it is ended before the next row starts
        // another.
        if (c.ok)
            h.edit.FinishEdit(FALSE);
    }
}

TEST(ShortcutInPlaceEdit, EveryStartRecreatesTheWindowWithItsStyleAndMinimumSize)
{
    EditHost h;
    // The base rectangle is 50 x 20 and the minimum 110 x 50, both from (10, 10), so the window
    // must come up at the minimum size.
    InPlaceEditParams p = EditHost::Block("text", CRect(10, 10, 60, 30), ES_MULTILINE, SCBE_MINRECT);
    p.rectMin = CRect(10, 10, 120, 60);
    ASSERT_TRUE(h.edit.StartEdit(&p));
    EXPECT_TRUE(h.edit.GetStyle() & ES_MULTILINE);
    EXPECT_EQ(h.WindowRect(), CRect(10, 10, 120, 60)) << "at least the minimum rectangle";
    h.edit.FinishEdit(TRUE);

    // Replaces the whole block, dropping SCBE_MINRECT and rectMin, so the 50 x 20 base size shows
    // that the earlier minimum does not linger.
    p = EditHost::Block("text", CRect(10, 10, 60, 30), ES_AUTOHSCROLL, 0);
    ASSERT_TRUE(h.edit.StartEdit(&p));
    // Windows fixes ES_MULTILINE when an edit control is created, so changing between the two
    // kinds takes a new window.
    EXPECT_FALSE(h.edit.GetStyle() & ES_MULTILINE);
    EXPECT_EQ(h.WindowRect(), CRect(10, 10, 60, 30));
}

TEST(ShortcutInPlaceEdit, AutoSizeFollowsTheTextWithinTheBound)
{
    for (const DWORD style : { static_cast<DWORD>(ES_MULTILINE), static_cast<DWORD>(ES_AUTOHSCROLL) }) {
        EditHost h;
        InPlaceEditParams p
            = EditHost::Block("a", CRect(10, 10, 40, 30), style, SCBE_BOUNDRECT | SCBE_AUTOSIZE | SCBE_SELECTION);
        // Auto-size is refused without a bound. This one leaves 150 - 10 = 140 pixels of width,
        // against a base rectangle of 30 x 20.
        p.rectBound = CRect(10, 10, 150, 150);
        p.bAutoSize = TRUE;
        // With nSelStart left at zero, -1 selects the whole text, so the single backspace below
        // empties the edit.
        p.nSelEnd = -1;
        ASSERT_TRUE(h.edit.StartEdit(&p));
        Input::Key(VK_BACK);
        Pump();
        EXPECT_EQ(h.WindowRect(), CRect(10, 10, 40, 30)) << "empty text: back on the base rectangle";
        Input::Text("several words of text, far more than the bound rectangle is wide");
        Pump();
        const CRect grown = h.WindowRect();
        if (style & ES_MULTILINE) {
            // Only an upper limit, since wrapped lines may end short of the bound; the growth has
            // to show in the height instead.
            EXPECT_LE(grown.Width(), 140);
            EXPECT_GT(grown.Height(), 20) << "the text wraps onto more lines";
        } else {
            EXPECT_EQ(grown.Width(), 140) << "a single line stops growing at the bound";
            EXPECT_EQ(grown.Height(), 20);
        }
    }
}

// ---- the bar's headers ----------------------------------------------------------------------------------------

struct HeaderHost : BarHost {
    // Group handles; the tests take 0 to mean no group.
    UINT a = 0, b = 0, c = 0;
    explicit HeaderHost(DWORD dwStyle)
    {
        bar.SetBarStyle(dwStyle);
        a = Add("a");
        b = Add("b");
        c = Add("c");
        // Gives each test a known start: a is open, so a change to b or c can be seen.
        bar.ExpandGroup(a);
        Pump();
    }
    // Asks the bar for the rectangle on each call, because expanding another group can move the
    // headers.
    POINT Header(UINT hGroup) const
    {
        CRect r;
        bar.GetHeaderRect(hGroup, &r);
        return Input::At(bar.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
    }
};

TEST(ShortcutBarHeaders, HotHeadersExpandOnReleaseOverTheSameHeaderOtherwiseOnPress)
{
    {
        // SCBS_NODRAGGROUP keeps the press on b and the move to c below from turning into a header
        // drag.
        HeaderHost h(SCBS_HOTHEADERS | SCBS_NODRAGGROUP);
        Input::Press(h.Header(h.c));
        Pump();
        EXPECT_EQ(h.bar.GetExpandedGroup(), h.a) << "nothing yet on the press";
        Input::Release(h.Header(h.c));
        Pump();
        EXPECT_EQ(h.bar.GetExpandedGroup(), h.c);
        Input::Press(h.Header(h.b));
        Pump();
        Input::Move(h.Header(h.c));
        Pump();
        Input::Release(h.Header(h.c));
        Pump();
        // c was already open, so what this shows is that b, where the button went down, did not
        // expand.
        EXPECT_EQ(h.bar.GetExpandedGroup(), h.c) << "released elsewhere";
        // No button is down now, so this plain move only makes b the hot header.
        Input::Move(h.Header(h.b));
        Pump();
        EXPECT_EQ(h.bar.m_hHotHeader, h.b);
    }
    {
        HeaderHost h(SCBS_NODRAGGROUP);
        Input::Press(h.Header(h.b));
        Pump();
        EXPECT_EQ(h.bar.GetExpandedGroup(), h.b) << "the press expands at once";
        Input::Release(h.Header(h.b));
        Pump();
    }
}

TEST(ShortcutBarHeaders, DraggingAHeaderOntoAnotherExchangesThem)
{
    // The frame's answer to SCBN_DROPGROUP decides the drop: 0 lets the groups change places, 1
    // keeps the order.
    for (const LRESULT reply : { 0, 1 }) {
        SCOPED_TRACE(reply);
        HeaderHost h(SCBS_HOTHEADERS);
        h.frame->answer = [reply](ShortcutBarNotifyBlock* p) { return p->hdr.code == SCBN_DROPGROUP ? reply : 0; };
        // Both points are taken before the press. With SCBS_HOTHEADERS a press expands nothing, so
        // the headers stay where they were measured.
        const POINT from = h.Header(h.b);
        const POINT to = h.Header(h.c);
        Input::Press(from);
        Pump();
        Input::Move(CPoint(from.x, from.y + 1));
        Pump();
        EXPECT_EQ(h.bar.m_hDraggedGroup, 0u) << "no drag within 100 ms of the press";
        VirtualClock::Advance(100);
        Pump();
        // Again one pixel further, as before the clock moved: the time since the press makes the
        // difference here, not the distance.
        Input::Move(CPoint(from.x, from.y + 2));
        Pump();
        EXPECT_EQ(h.bar.m_hDraggedGroup, h.b);
        Input::Move(from);
        Pump();
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_NO)) << "over the dragged header itself";
        Input::Move(to);
        Pump();
        EXPECT_EQ(h.bar.m_hDropTargetGroup, h.c);
        Input::Release(to);
        Pump();
        EXPECT_EQ(h.bar.m_hDraggedGroup, 0u);
        EXPECT_EQ(::GetCapture(), nullptr);
        // Starting from a, b, c, dropping b on c gives a, c, b; a refused drop leaves a, b, c.
        EXPECT_EQ(h.TextsInOrder(), reply == 0 ? (std::vector<std::string> { "a", "c", "b" })
                                               : (std::vector<std::string> { "a", "b", "c" }));
    }
}

TEST(ShortcutBarHeaders, HoverExpandsAfterTheDelay)
{
    HeaderHost h(SCBS_HOVEREXPAND | SCBS_NODRAGGROUP);
    Input::Move(h.Header(h.c));
    Pump();
    // One millisecond short of the delay; the single millisecond added below makes it 800 and the
    // group opens.
    VirtualClock::Advance(799);
    EXPECT_EQ(h.bar.GetExpandedGroup(), h.a);
    VirtualClock::Advance(1);
    Pump();
    EXPECT_EQ(h.bar.GetExpandedGroup(), h.c);
}

// ---- renaming a group -------------------------------------------------------------------------------------------

TEST(ShortcutBarRename, AcceptedRenameSetsTheTextUnlessTheParentRefuses)
{
    for (const LRESULT reply : { 0, 1 }) {
        HeaderHost h(SCBS_EDITGROUPS);
        std::string told;
        h.frame->answer = [&](ShortcutBarNotifyBlock* p) {
            // Answering 0 to everything else matters for SCBN_BEGINHEADEREDIT, where a nonzero
            // answer would stop the rename from starting.
            if (p->hdr.code != SCBN_ENDHEADEREDIT)
                return LRESULT(0);
            told = reinterpret_cast<LPCSTR>(p->lParam);
            return reply;
        };
        CUISHBInPlaceEdit* pEdit = h.bar.EditGroupHeader(h.b);
        ASSERT_NE(pEdit, nullptr);
        EXPECT_EQ(h.bar.GetRenamedGroup(), h.b);
        // The result is "new" and not "bnew" or "newb", so typing replaces the old name.
        Input::Text("new");
        Pump();
        Input::Key(VK_RETURN);
        Pump();
        Pump();
        // The frame is told the typed text in both rounds; its answer then settles whether the
        // group takes it.
        EXPECT_EQ(told, "new");
        EXPECT_STREQ(h.bar.GetGroupText(h.b), reply == 0 ? "new" : "b");
        EXPECT_EQ(h.bar.GetRenamedGroup(), 0u);
        // The hook refers to told, which is destroyed before h, so it is removed before the host's
        // teardown can call it.
        h.frame->answer = nullptr;
    }
}

TEST(ShortcutBarRename, CancelledRenameTellsTheUnchangedTextAndASecondRenameAcceptsTheFirst)
{
    HeaderHost h(SCBS_EDITGROUPS);
    std::vector<std::string> told;
    h.frame->answer = [&](ShortcutBarNotifyBlock* p) {
        if (p->hdr.code == SCBN_ENDHEADEREDIT)
            told.emplace_back(reinterpret_cast<LPCSTR>(p->lParam));
        return LRESULT(0);
    };
    ASSERT_NE(h.bar.EditGroupHeader(h.b), nullptr);
    Input::Text("xyz");
    Pump();
    Input::Key(VK_ESCAPE);
    Pump();
    Pump();
    // On Escape the notification carries the group's own text "b", not the typed "xyz".
    EXPECT_EQ(told, std::vector<std::string> { "b" });
    EXPECT_STREQ(h.bar.GetGroupText(h.b), "b");

    ASSERT_NE(h.bar.EditGroupHeader(h.b), nullptr);
    Input::Text("first");
    Pump();
    // Starting on c while b is still being edited ends the first rename as accepted: b becomes
    // "first" without Enter, and c is now the renamed group.
    ASSERT_NE(h.bar.EditGroupHeader(h.c), nullptr);
    EXPECT_STREQ(h.bar.GetGroupText(h.b), "first");
    EXPECT_EQ(h.bar.GetRenamedGroup(), h.c);
    h.frame->answer = nullptr; // the bar ends the running rename as it goes
}

TEST(ShortcutBarRename, RefusedWithoutTheStyleOrWhenTheParentCancels)
{
    // Without SCBS_EDITGROUPS the call returns null before any edit runs.
    HeaderHost plain(0);
    EXPECT_EQ(plain.bar.EditGroupHeader(plain.b), nullptr);

    HeaderHost h(SCBS_EDITGROUPS);
    h.frame->answer = [](ShortcutBarNotifyBlock* p) { return p->hdr.code == SCBN_BEGINHEADEREDIT ? 1 : 0; };
    EXPECT_EQ(h.bar.EditGroupHeader(h.b), nullptr);
    // A refused start must leave no group marked as being renamed.
    EXPECT_EQ(h.bar.GetRenamedGroup(), 0u);
}

} // namespace
