// Drag and drop in the library: the command-button drag data, the adapters that turn the framework's callbacks into
// DDM_ messages (with edge scrolling on the virtual clock), and the modal drag loop as a user drives it.
#include "UikitFrame.h"

#include "afx/AfxResources.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "uikit/toolbars/DragDropTarget.h"
#include "win/globalmem.h"
#include "win/menu.h"
#include "win/profile.h"
#include "win/scrollbar.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

using namespace uikittest;
using testsupport::Input;
using testsupport::Pump;
using testsupport::VirtualClock;

namespace {

// Copies the command-button block out of the source, or returns an empty vector when the source
// doesn't offer that format. The handle is unlocked but not freed here, so callers only have to
// keep the source alive during the call.
std::vector<BYTE> BlockOf(COleDataSource& source)
{
    const HGLOBAL hData = source.FindGlobalData(CMFCToolBar::GetCommandButtonFormat());
    if (hData == nullptr)
        return {};
    const auto* p = static_cast<const BYTE*>(::GlobalLock(hData));
    // GlobalSize sets the length, so the byte-for-byte checks count on the block being exactly as
    // large as its records. The copy has to be made before the unlock, after which p may no longer
    // point at the data.
    std::vector<BYTE> bytes(p, p + ::GlobalSize(hData));
    ::GlobalUnlock(hData);
    return bytes;
}

// Pins the record layout: four bytes of id, the text with its terminator, four bytes of image,
// then five bytes for style and link. That is 14 fixed bytes plus the text, so "Open" gives 4 + 14
// = 18.
TEST(CommandButtonDrag, AFourLetterButtonIsOneEighteenByteRecord)
{
    UikitApp a;
    std::unique_ptr<COleDataSource> source(
        CMFCToolBar::CreateCommandButtonData("Open", 3, ID_FILE_OPEN, TBSTYLE_CHECK));
    const std::vector<BYTE> bytes = BlockOf(*source);
    const UINT id = ID_FILE_OPEN;
    // The id is written low byte first and its upper two bytes are expected to be zero, so this
    // list only fits ids below 65536.
    const std::vector<BYTE> expected = { BYTE(id), BYTE(id >> 8), 0, 0, 'O', 'p', 'e', 'n', 0, 3, 0, 0, 0,
        TBSTYLE_CHECK, 0, 0, 0, 0 };
    EXPECT_EQ(bytes, expected);
    EXPECT_NE(CMFCToolBar::GetCommandButtonFormat(), 0);
    EXPECT_EQ(CMFCToolBar::GetCommandButtonFormat(), static_cast<CLIPFORMAT>(::RegisterClipboardFormat("UIK_Command_Button")));
}

// An image of -1 asks for a lookup by command id. The expected number is taken from the manager
// itself, so the test doesn't depend on the order of the tool bar's pictures.
TEST(CommandButtonDrag, AMissingImageComesFromTheMainWindowsMenuManager)
{
    UikitApp a;
    const MenuCommandImage* pImage = a.frame->m_menuManager.LookupCommandImage(ID_EDIT_ADD);
    ASSERT_NE(pImage, nullptr);
    // Makes a full round trip, building the data with no image and reading the block back. at(0)
    // throws if no record could be read, so an empty block can't pass as a result.
    auto imageOf = [](int nID) {
        std::unique_ptr<COleDataSource> source(CMFCToolBar::CreateCommandButtonData("Add", -1, nID, 0));
        const std::vector<BYTE> bytes = BlockOf(*source);
        return CommandButtonDragData::Read(bytes.data(), bytes.size()).at(0).nImage;
    };
    EXPECT_EQ(imageOf(ID_EDIT_ADD), pImage->nImage);
    EXPECT_EQ(imageOf(4711), -1); // no entry
    CWnd* pMain = a.app.m_pMainWnd;
    // Clearing the main window pointer cuts the way to the manager while the frame still exists.
    // It is put back afterwards so that the fixture is torn down in its usual state.
    a.app.m_pMainWnd = nullptr;
    EXPECT_EQ(imageOf(ID_EDIT_ADD), -1); // no manager
    a.app.m_pMainWnd = pMain;
}

// Checks how a menu is flattened into records. In the expected table a link of 2 stands where the
// next record opens a submenu, 1 where the next record is in the same menu, and 0 at the end.
TEST(CommandButtonDrag, ASubmenuFollowsDepthFirstWithItsLinks)
{
    UikitApp a;
    HMENU inner = ::CreatePopupMenu();
    ::AppendMenu(inner, MF_STRING, 103, "Three");
    ::AppendMenu(inner, MF_STRING, 104, "Four\tCtrl+4");
    // Appending inner with MF_POPUP hands it over to menu, so the one DestroyMenu call below frees
    // both.
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, 101, "One");
    ::AppendMenu(menu, MF_STRING, 102, "Two");
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "More");
    std::unique_ptr<COleDataSource> source(CMFCToolBar::CreateCommandButtonData("Menu", -1, -1, 0, menu));
    const std::vector<BYTE> bytes = BlockOf(*source);
    const auto records = CommandButtonDragData::Read(bytes.data(), bytes.size());
    // "More" is the last item of its menu and still has link 2, because its submenu's records
    // follow it directly.
    const struct {
        int id;
        const char* text;
        DWORD link;
    } expected[] = { { -1, "Menu", 2 }, { 101, "One", 1 }, { 102, "Two", 1 }, { -1, "More", 2 }, { 103, "Three", 1 },
        { 104, "Four\tCtrl+4", 0 } };
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].nID, expected[i].id) << i;
        EXPECT_EQ(records[i].strText, expected[i].text) << i;
        EXPECT_EQ(records[i].dwLink, expected[i].link) << i;
        EXPECT_EQ(records[i].nImage, -1) << i;
    }
    // GetMenuDataSize counts the items without the leading "Menu" record, which takes 4 letters
    // plus 14 fixed bytes. The items take 17 + 17 + 18 + 19 + 25 = 96 bytes, and the whole block
    // 114.
    EXPECT_EQ(static_cast<size_t>(CMFCToolBar::GetMenuDataSize(menu)), bytes.size() - (4 + 14));
    ::DestroyMenu(menu);

    // A damaged block reads only its whole records.
    EXPECT_EQ(CommandButtonDragData::Read(bytes.data(), 20).size(), 1u);
    // Six bytes are fewer than the 14 fixed ones, so not even the first record is whole.
    EXPECT_TRUE(CommandButtonDragData::Read(bytes.data(), 6).empty());
    EXPECT_TRUE(CommandButtonDragData::Read(nullptr, 0).empty());
}

// A child window that records the DDM_ messages it gets and answers them as told.
class DdmWindow : public CWnd {
public:
    std::vector<UINT> m_received;
    OleDropTargetParams m_lastTarget {};
    OleDropSourceParams m_lastSource {};
    // Becomes the return value for DDM_ messages: false means unanswered, and the adapter must
    // then ignore m_result, although it is written to lResult either way.
    bool m_answer = false;
    DWORD m_result = 0;
    int m_vscroll = 0, m_hscroll = 0;
    std::vector<int> m_vcodes;

    // The extra style lets the scrolling test add scroll bars. They take room from the client
    // area, so that test measures the client instead of using the 200 by 150 window size.
    BOOL Make(CWnd* pParent, DWORD style = 0)
    {
        return CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 210, 160), pParent,
            900);
    }
    // Records DDM_ messages and counts scroll messages before passing these on to the base class.
    // The range test relies on the DDM_ values being consecutive, from DDM_DRAGENTER to
    // DDM_QUERYCONTINUEDRAG.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= DDM_DRAGENTER && message <= DDM_QUERYCONTINUEDRAG) {
            m_received.push_back(message);
            // Messages from DDM_GIVEFEEDBACK upwards carry source parameters, the ones below carry
            // target parameters. A new message on the wrong side of this border would have its
            // lParam cast to the wrong struct.
            if (message >= DDM_GIVEFEEDBACK) {
                auto* p = reinterpret_cast<OleDropSourceParams*>(lParam);
                m_lastSource = *p;
                p->lResult = static_cast<LONG>(m_result);
            } else {
                auto* p = reinterpret_cast<OleDropTargetParams*>(lParam);
                // Copied by value, so a test can still check the fields after the adapter's call
                // has returned.
                m_lastTarget = *p;
                p->lResult = m_result;
            }
            return m_answer;
        }
        if (message == WM_VSCROLL) {
            ++m_vscroll;
            m_vcodes.push_back(LOWORD(wParam));
        }
        m_hscroll += message == WM_HSCROLL;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Runs each callback with the window silent and then answering. The message list is compared
// exactly, so an extra or reordered message fails the test too.
TEST(DragDropAdapters, EachCallbackSendsItsMessageAndReturnsTheAnswer)
{
    UikitApp a;
    DdmWindow wnd;
    ASSERT_TRUE(wnd.Make(a.frame));
    CDragDropTarget target;
    COleDataSource source;
    COleDataObject data;
    // FALSE keeps the data object from releasing the source, which is a local and goes away by
    // itself.
    data.Attach(&source, FALSE);

    // Unanswered: the framework's behaviour.
    EXPECT_EQ(target.OnDragEnter(&wnd, &data, MK_CONTROL, CPoint(3, 4)), DROPEFFECT_NONE);
    EXPECT_EQ(wnd.m_lastTarget.pWnd, &wnd);
    EXPECT_EQ(wnd.m_lastTarget.pDataObject, &data);
    EXPECT_EQ(wnd.m_lastTarget.dwKeyState, static_cast<DWORD>(MK_CONTROL));
    EXPECT_EQ(wnd.m_lastTarget.x, 3);
    EXPECT_EQ(wnd.m_lastTarget.y, 4);
    EXPECT_EQ(target.OnDragOver(&wnd, &data, 0, CPoint(1, 1)), DROPEFFECT_NONE);
    EXPECT_FALSE(target.OnDrop(&wnd, &data, DROPEFFECT_COPY, CPoint(5, 6)));
    // In the framework, -1 from OnDropEx means "not handled" and leads on to OnDrop, so an
    // unanswered message must not turn into DROPEFFECT_NONE.
    EXPECT_EQ(target.OnDropEx(&wnd, &data, DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, CPoint(5, 6)),
        static_cast<DROPEFFECT>(-1));
    EXPECT_EQ(wnd.m_lastTarget.dropEffect, DROPEFFECT_COPY);
    EXPECT_EQ(wnd.m_lastTarget.dropList, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    target.OnDragLeave(&wnd);
    EXPECT_EQ(wnd.m_lastTarget.pDataObject, nullptr);
    EXPECT_EQ(target.OnDragScroll(&wnd, 0, CPoint(1, 1)), DROPEFFECT_NONE);
    EXPECT_EQ(wnd.m_received, (std::vector<UINT> { DDM_DRAGENTER, DDM_DRAGOVER, DDM_DROP, DDM_DROPEX, DDM_DRAGLEAVE,
                                  DDM_DRAGSCROLL }));

    // Answered: the window's result.
    wnd.m_answer = true;
    wnd.m_result = DROPEFFECT_LINK;
    EXPECT_EQ(target.OnDragEnter(&wnd, &data, 0, CPoint(0, 0)), DROPEFFECT_LINK);
    EXPECT_EQ(target.OnDragOver(&wnd, &data, 0, CPoint(0, 0)), DROPEFFECT_LINK);
    EXPECT_EQ(target.OnDropEx(&wnd, &data, 0, 0, CPoint(0, 0)), DROPEFFECT_LINK);
    // OnDrop returns a BOOL, not an effect, so the result is changed to TRUE for this call.
    wnd.m_result = TRUE;
    EXPECT_TRUE(target.OnDrop(&wnd, &data, DROPEFFECT_MOVE, CPoint(0, 0)));
    EXPECT_EQ(wnd.m_lastTarget.dwKeyState, 0u);

    // The source's messages go to its owner.
    CDragDropSource dropSource;
    dropSource.m_pOwner = &wnd;
    // The drop button decides what a released button means: a key state without MK_LBUTTON asks
    // for the drop.
    dropSource.m_dwButtonDrop = MK_LBUTTON;
    wnd.m_received.clear();
    wnd.m_answer = false;
    // m_result is still TRUE from above but m_answer is false, so the window's 1 is ignored and
    // Esc decides.
    EXPECT_EQ(dropSource.QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(wnd.m_lastSource.bEscapePressed, TRUE);
    EXPECT_EQ(wnd.m_lastSource.dwKeyState, static_cast<DWORD>(MK_LBUTTON));
    EXPECT_EQ(dropSource.GiveFeedback(DROPEFFECT_COPY), S_OK);
    EXPECT_EQ(wnd.m_lastSource.dropEffect, DROPEFFECT_COPY);
    wnd.m_answer = true;
    wnd.m_result = 1;
    EXPECT_TRUE(dropSource.OnBeginDrag(&wnd));
    EXPECT_EQ(wnd.m_lastSource.pWnd, &wnd);
    EXPECT_EQ(dropSource.QueryContinueDrag(FALSE, 0), 1); // answered
    wnd.m_answer = false;
    EXPECT_EQ(dropSource.QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP); // the owner started the drag
    EXPECT_EQ(wnd.m_received, (std::vector<UINT> { DDM_QUERYCONTINUEDRAG, DDM_GIVEFEEDBACK, DDM_BEGINDRAG,
                                  DDM_QUERYCONTINUEDRAG, DDM_QUERYCONTINUEDRAG }));
    wnd.DestroyWindow();
}

// Sets range and page only, so the scroll position stays as it was. With 100 and 10 there is
// something to scroll, with 5 and 10 there is not.
void SetBar(HWND hWnd, int nBar, int nMax, UINT nPage)
{
    SCROLLINFO si {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = nMax;
    si.nPage = nPage;
    ::SetScrollInfo(hWnd, nBar, &si, FALSE);
}

// Time moves only through VirtualClock::Advance, so the steps are exact. Each block makes its own
// target, so no edge or delay carries over from the block before.
TEST(DragDropAdapters, EdgeScrollingFollowsTheClockAndTheUsableBars)
{
    UikitApp a;
    DdmWindow wnd;
    ASSERT_TRUE(wnd.Make(a.frame, WS_HSCROLL | WS_VSCROLL));
    SetBar(wnd.m_hWnd, SB_VERT, 100, 10);
    SetBar(wnd.m_hWnd, SB_HORZ, 100, 10);
    CRect client;
    wnd.GetClientRect(&client);
    // top and left each lie in one edge zone, while corner lies in two at once and shows which
    // direction goes first.
    const CPoint top(client.Width() / 2, 2), corner(2, 2), left(2, client.Height() / 2);

    // Unanswered: never scrolls.
    {
        CDragDropTarget target;
        EXPECT_EQ(target.OnDragScroll(&wnd, 0, top), DROPEFFECT_NONE);
        // Far longer than any delay used here, so the missing scroll is due to the missing answer
        // and not to the timing.
        VirtualClock::Advance(500);
        EXPECT_EQ(target.OnDragScroll(&wnd, 0, top), DROPEFFECT_NONE);
        EXPECT_EQ(wnd.m_vscroll + wnd.m_hscroll, 0);
    }
    wnd.m_answer = true;
    wnd.m_result = DROPEFFECT_SCROLL;
    {
        // The first step after the delay, then one each interval; the corner scrolls vertically only.
        CDragDropTarget target;
        // The window answers with DROPEFFECT_SCROLL alone. The other part comes from the keys of
        // this same call: Ctrl copies, Shift moves, both link.
        EXPECT_EQ(target.OnDragScroll(&wnd, MK_CONTROL, corner), DROPEFFECT_SCROLL | DROPEFFECT_COPY);
        VirtualClock::Advance(30);
        target.OnDragScroll(&wnd, 0, corner);
        EXPECT_EQ(wnd.m_vscroll, 0);
        // Now 60 ms have passed since the first call. No step at 30 and one at 60 puts the default
        // delay between the two. The second step follows the same way: none at 90, one at 120.
        VirtualClock::Advance(30);
        EXPECT_EQ(target.OnDragScroll(&wnd, MK_SHIFT, corner), DROPEFFECT_SCROLL | DROPEFFECT_MOVE);
        EXPECT_EQ(wnd.m_vscroll, 1);
        VirtualClock::Advance(30);
        target.OnDragScroll(&wnd, 0, corner);
        EXPECT_EQ(wnd.m_vscroll, 1);
        VirtualClock::Advance(30);
        EXPECT_EQ(target.OnDragScroll(&wnd, MK_CONTROL | MK_SHIFT, corner), DROPEFFECT_SCROLL | DROPEFFECT_LINK);
        EXPECT_EQ(wnd.m_vscroll, 2);
        EXPECT_EQ(wnd.m_hscroll, 0);
        EXPECT_EQ(wnd.m_vcodes, (std::vector<int> { SB_LINEUP, SB_LINEUP }));
        // Moving to another edge restarts the delay.
        target.OnDragScroll(&wnd, 0, left);
        VirtualClock::Advance(30);
        target.OnDragScroll(&wnd, 0, left);
        EXPECT_EQ(wnd.m_hscroll, 0);
        VirtualClock::Advance(30);
        target.OnDragScroll(&wnd, 0, left);
        EXPECT_EQ(wnd.m_hscroll, 1);
        // Leaving the edge zone ends the episode and restores the feedback with an enter.
        wnd.m_received.clear();
        // The window still answers with DROPEFFECT_SCROLL, but away from the edges the result is
        // DROPEFFECT_NONE.
        EXPECT_EQ(target.OnDragScroll(&wnd, 0, client.CenterPoint()), DROPEFFECT_NONE);
        EXPECT_EQ(wnd.m_received, (std::vector<UINT> { DDM_DRAGSCROLL, DDM_DRAGENTER }));
        EXPECT_EQ(target.m_nTimerID, 0xFFFFu);
    }
    {
        // A bar whose range is below its page does not count: the top edge stays still, the left edge scrolls.
        SetBar(wnd.m_hWnd, SB_VERT, 5, 10);
        // The counters go on from the block above, where they reached 2 and 1, so they start
        // afresh here.
        wnd.m_vscroll = wnd.m_hscroll = 0;
        CDragDropTarget target;
        target.OnDragScroll(&wnd, 0, top);
        VirtualClock::Advance(60);
        // An answer alone is not enough: without a usable bar for this edge the call reports no
        // scrolling.
        EXPECT_EQ(target.OnDragScroll(&wnd, 0, top), DROPEFFECT_NONE);
        EXPECT_EQ(wnd.m_vscroll, 0);
        target.OnDragScroll(&wnd, 0, corner);
        VirtualClock::Advance(60);
        target.OnDragScroll(&wnd, 0, corner);
        EXPECT_EQ(wnd.m_vscroll, 0);
        EXPECT_EQ(wnd.m_hscroll, 1);
        // The next block scrolls vertically and needs this bar to be usable again.
        SetBar(wnd.m_hWnd, SB_VERT, 100, 10);
    }
    {
        // The profile's values set the timing.
        ::WriteProfileString("windows", "DragScrollDelay", "200");
        ::WriteProfileString("windows", "DragScrollInset", "30");
        wnd.m_vscroll = 0;
        // Made after the profile was written, so the new values are in place whenever the target
        // reads them.
        CDragDropTarget target;
        // 20 pixels from the top is inside the inset of 30 set above.
        const CPoint deeper(client.Width() / 2, 20);
        target.OnDragScroll(&wnd, 0, deeper);
        // 60 ms were enough for a step with the default delay, but not with 200. The further 150
        // bring the total to 210, and the step comes.
        VirtualClock::Advance(60);
        target.OnDragScroll(&wnd, 0, deeper);
        EXPECT_EQ(wnd.m_vscroll, 0);
        VirtualClock::Advance(150);
        target.OnDragScroll(&wnd, 0, deeper);
        // The null writes that follow delete both keys, so later tests get the default timing
        // back.
        EXPECT_EQ(wnd.m_vscroll, 1);
        ::WriteProfileString("windows", "DragScrollDelay", nullptr);
        ::WriteProfileString("windows", "DragScrollInset", nullptr);
    }
    wnd.DestroyWindow();
}

// The drag loop as a user drives it: a window that starts a drag when pressed, a registered target beside it.
class SourceWnd : public CWnd {
public:
    // The start value is no effect DoDragDrop returns here, so a test can tell a drag that ended
    // with DROPEFFECT_NONE from one that never returned.
    DROPEFFECT m_result = 0xDEAD;
    CLIPFORMAT m_cf = CMFCToolBar::GetCommandButtonFormat(); // what the drag offers
    // DoDragDrop runs its own message loop and returns only when the drag is over. The whole drag
    // therefore happens inside this WM_LBUTTONDOWN, and the local source lives long enough.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN) {
            COleDataSource source;
            const CLIPFORMAT cf = m_cf;
            // Five bytes hold "text" and its terminator, which the target needs to read the block
            // as a C string.
            HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE, 5);
            std::memcpy(::GlobalLock(hData), "text", 5);
            ::GlobalUnlock(hData);
            // From here on the source owns hData, so it is not freed in this function.
            source.CacheGlobalData(cf, hData);
            m_result = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Logs the callbacks by name so that tests can check their order, and keeps the dropped text.
// Enter and over share Effect, so both give the same verdict for the same data and keys.
class RecordingTarget : public COleDropTarget {
public:
    std::vector<std::string> m_calls;
    std::string m_dropped;
    bool m_destroyOnOver = false;
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* pData, DWORD keys, CPoint) override
    {
        m_calls.push_back("enter");
        return Effect(pData, keys);
    }
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pData, DWORD keys, CPoint) override
    {
        m_calls.push_back("over");
        // Destroys the window in the middle of its own callback, the hardest moment for the drag
        // loop to lose its target.
        if (m_destroyOnOver) {
            pWnd->DestroyWindow();
            return DROPEFFECT_NONE;
        }
        return Effect(pData, keys);
    }
    void OnDragLeave(CWnd*) override { m_calls.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* pData, DROPEFFECT, CPoint) override
    {
        m_calls.push_back("drop");
        // GetGlobalData gives the caller a handle of its own, so it is freed below, unlike the one
        // in BlockOf.
        HGLOBAL hData = pData->GetGlobalData(CMFCToolBar::GetCommandButtonFormat());
        if (hData == nullptr)
            return FALSE;
        // The assignment copies the text into the string, which has to happen before the block is
        // unlocked and freed.
        m_dropped = static_cast<const char*>(::GlobalLock(hData));
        ::GlobalUnlock(hData);
        ::GlobalFree(hData);
        return TRUE;
    }

private:
    // Accepts only data in the command-button format. The second format is one the drags here
    // never offer, so a data object that says yes to everything is refused and the move and copy
    // test fails.
    static DROPEFFECT Effect(COleDataObject* pData, DWORD keys)
    {
        if (!pData->IsDataAvailable(CMFCToolBar::GetCommandButtonFormat()) || pData->IsDataAvailable(0x7777))
            return DROPEFFECT_NONE;
        return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
};

// The app comes first because members are destroyed in reverse order: the target and both windows
// go before the app and its frame.
struct DragScene {
    UikitApp a;
    SourceWnd source;
    CWnd targetWnd;
    RecordingTarget target;
    // The source covers x 10 to 110 in the frame and the target x 300 to 500, with a free gap
    // between them.
    DragScene()
    {
        EXPECT_TRUE(source.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(10, 100, 110, 200),
            a.frame, 901));
        EXPECT_TRUE(targetWnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(300, 100, 500, 300),
            a.frame, 902));
        EXPECT_TRUE(target.Register(&targetWnd));
        Pump();
    }
    POINT From() const { return Input::At(source.m_hWnd, 50, 50); }
    POINT Over() const { return Input::At(targetWnd.m_hWnd, 100, 100); }
    // x 200 lies in that gap, so a move to this point is over neither window.
    POINT Between() const { return Input::At(a.frame->m_hWnd, 200, 150); }
};

// Each round builds a new scene, so calls and results of the plain drag can't leak into the Ctrl
// one.
TEST(DragLoop, ADragOntoARegisteredTargetMovesOrWithCtrlCopies)
{
    for (const bool ctrl : { false, true }) {
        SCOPED_TRACE(ctrl ? "Ctrl" : "plain");
        DragScene s;
        if (ctrl)
            Input::KeyDown(VK_CONTROL);
        // Over() comes twice so that the mouse also moves while it is already inside the target.
        // The number of "over" calls is left open, and only the first and last call are checked.
        Input::Drag({ s.From(), s.Between(), s.Over(), s.Over() });
        if (ctrl)
            Input::KeyUp(VK_CONTROL);
        Pump();
        EXPECT_EQ(s.source.m_result, ctrl ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
        EXPECT_EQ(s.target.m_dropped, "text");
        ASSERT_FALSE(s.target.m_calls.empty());
        EXPECT_EQ(s.target.m_calls.front(), "enter");
        EXPECT_EQ(s.target.m_calls.back(), "drop");
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

// Moves in and out of the target twice before Esc, so a leave caused by the mouse and one caused
// by the cancel are both seen.
TEST(DragLoop, EscCancelsAndLeavingTheTargetTellsIt)
{
    DragScene s;
    Input::Press(s.From());
    Input::Move(s.Between());
    Input::Move(s.Over());
    Input::Move(s.Between());
    Input::Move(s.Over());
    Input::Key(VK_ESCAPE);
    // The button goes up over the target, but the drag is already cancelled, so this must not
    // drop.
    Input::Release(s.Over());
    Pump();
    EXPECT_EQ(s.source.m_result, DROPEFFECT_NONE);
    EXPECT_TRUE(s.target.m_dropped.empty());
    // There is no "over" because each visit is a single move, which gives only the "enter". The
    // last "leave" comes from Esc.
    EXPECT_EQ(s.target.m_calls, (std::vector<std::string> { "enter", "leave", "enter", "leave" }));
    EXPECT_EQ(::GetCapture(), nullptr);

    // A release before the mouse leaves the start square is a click, not a drag.
    s.source.m_result = 0xDEAD;
    s.target.m_calls.clear();
    Input::Click(s.From());
    Pump();
    // DROPEFFECT_NONE instead of 0xDEAD shows that DoDragDrop was called and returned, although no
    // drag began.
    EXPECT_EQ(s.source.m_result, DROPEFFECT_NONE);
    EXPECT_TRUE(s.target.m_calls.empty());
}

// Follows the same path as the successful drag, so the offered format alone makes the difference.
TEST(DragLoop, AFormatTheTargetDoesNotKnowIsRefusedAndTheDragEndsCleanly)
{
    DragScene s;
    s.source.m_cf = static_cast<CLIPFORMAT>(::RegisterClipboardFormat("Nobody's format"));
    Input::Drag({ s.From(), s.Between(), s.Over(), s.Over() });
    Pump();
    EXPECT_EQ(s.source.m_result, DROPEFFECT_NONE);
    EXPECT_TRUE(s.target.m_dropped.empty());
    ASSERT_FALSE(s.target.m_calls.empty());
    // The target is still asked on entering. Its DROPEFFECT_NONE then keeps the release from
    // calling OnDrop.
    EXPECT_EQ(s.target.m_calls.front(), "enter");
    EXPECT_EQ(std::count(s.target.m_calls.begin(), s.target.m_calls.end(), "drop"), 0);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(DragLoop, TheTargetWindowGoingAwayEndsTheDragAndFreesTheCapture)
{
    DragScene s;
    s.target.m_destroyOnOver = true;
    Input::Press(s.From());
    Input::Move(s.Between());
    Input::Move(s.Over());
    // The first move onto the target only enters it. This second one, 5 pixels on, calls
    // OnDragOver, which destroys the window.
    Input::Move(POINT { s.Over().x + 5, s.Over().y });
    Pump();
    // Ended at once, with the button still down.
    EXPECT_FALSE(::IsWindow(s.targetWnd.m_hWnd));
    // No longer 0xDEAD, so DoDragDrop has returned before the button is released below.
    EXPECT_EQ(s.source.m_result, DROPEFFECT_NONE);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(s.target.m_dropped.empty());
    Input::Release(s.Over());
    Pump();

    // Revoking a target never registered does nothing; a revoked target is no longer found.
    COleDropTarget never;
    never.Revoke();
    EXPECT_EQ(never.m_hWnd, nullptr);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), s.a.frame, 903));
    RecordingTarget t;
    ASSERT_TRUE(t.Register(&other));
    // Registering makes the target findable by its window handle.
    EXPECT_EQ(COleDropTarget::FromWindow(other.m_hWnd), &t);
    t.Revoke();
    // Revoking twice is allowed, the second call finds nothing to undo.
    t.Revoke();
    EXPECT_EQ(COleDropTarget::FromWindow(other.m_hWnd), nullptr);
    other.DestroyWindow();
}

} // namespace
