// The cool tool bar's own layout: the sizes it measures (separator gaps, drop-down arrows, sized buttons, the
// indent, hidden buttons), where it breaks rows, the width and height searches, what it commits to the control
// docked, floating and resized, and the sizes of the text types; then the cool flag's creation and the painting of
// old common controls.
#include "UikitFrame.h"

#include "afx/AfxResources.h"
#include "afx/DockBar.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "win/shlwapi.h"

#include <gtest/gtest.h>

using namespace uikittest;
using testsupport::Input;
using testsupport::Pump;

namespace {

constexpr UINT kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;

// The bar's buttons as the control holds them.
std::vector<TBBUTTON> Buttons(CToolBar& bar)
{
    std::vector<TBBUTTON> buttons(static_cast<size_t>(bar.GetToolBarCtrl().GetButtonCount()));
    for (size_t i = 0; i < buttons.size(); ++i)
        bar.SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&buttons[i]));
    return buttons;
}

std::vector<int> Wraps(const std::vector<TBBUTTON>& buttons)
{
    std::vector<int> wraps;
    for (const TBBUTTON& b : buttons)
        wraps.push_back((b.fsState & TBSTATE_WRAP) ? 1 : 0);
    return wraps;
}

// Switches the common controls' version for the bars constructed from now on; back to 5.82 when it goes.
struct ComCtl {
    explicit ComCtl(bool old)
    {
        win::SetComCtlVersion(old ? 4 : 5, old ? 70 : 82);
        CUICoolToolBar::ResetComCtlVersionForTest();
    }
    ~ComCtl()
    {
        win::SetComCtlVersion(5, 82);
        CUICoolToolBar::ResetComCtlVersionForTest();
    }
};

void MakeBar(CUikitFrame& frame, CUICoolToolBar& bar, const std::vector<UINT>& ids, DWORD dwCtrlStyle = TBSTYLE_FLAT)
{
    ASSERT_TRUE(bar.CreateEx(&frame, dwCtrlStyle, kBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
    ASSERT_TRUE(bar.SetButtons(ids.data(), static_cast<int>(ids.size())));
    bar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
    frame.DockControlBar(&bar);
    frame.RecalcLayout();
    Pump();
}

TEST(CoolToolBarLayout, SizesCountGapsArrowsSizedButtonsTheIndentAndNoHiddenButton)
{
    // Buttons A, separator (6 wide), B, C; the second row, when there is one, starts after the separator.
    const std::vector<UINT> ids { ID_EDIT_ADD, ID_SEPARATOR, ID_EDIT_REMOVE, ID_NETWORK_ONLINE };
    enum Change { None, WrapAtSeparator, DropDownB, AutoSizeB, Indent5, HideC };
    const struct {
        const char* name;
        bool flat, old, arrows;
        Change change;
        // Expected size from the button width w, height h and arrow width a.
        int (*cx)(int w, int a);
        int (*cy)(int h);
    } cases[] = {
        { "one row", true, false, false, None, [](int w, int) { return 3 * w + 6; }, [](int h) { return h; } },
        // Flat bars of new controls keep the whole separator width between rows; others two thirds of it.
        { "flat, new: full gap", true, false, false, WrapAtSeparator, [](int w, int) { return 2 * w; },
            [](int h) { return 2 * h + 6; } },
        { "not flat: two thirds", false, false, false, WrapAtSeparator, [](int w, int) { return 2 * w; },
            [](int h) { return 2 * h + 4; } },
        { "old controls: two thirds", true, true, false, WrapAtSeparator, [](int w, int) { return 2 * w; },
            [](int h) { return 2 * h + 4; } },
        { "arrow, new", true, false, true, DropDownB, [](int w, int a) { return 3 * w + 6 + a; },
            [](int h) { return h; } },
        { "arrow, old flat: none", true, true, true, DropDownB, [](int w, int) { return 3 * w + 6; },
            [](int h) { return h; } },
        { "arrow, old not flat", false, true, true, DropDownB, [](int w, int a) { return 3 * w + 6 + a; },
            [](int h) { return h; } },
        { "arrows off", true, false, false, DropDownB, [](int w, int) { return 3 * w + 6; },
            [](int h) { return h; } },
        { "sized button", true, false, false, AutoSizeB, [](int w, int) { return 2 * w + 6 + 41; },
            [](int h) { return h; } },
        { "indent", true, false, false, Indent5, [](int w, int) { return 3 * w + 6 + 5; }, [](int h) { return h; } },
        { "hidden", true, false, false, HideC, [](int w, int) { return 2 * w + 6; }, [](int h) { return h; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComCtl version(c.old);
        UikitApp a;
        CUICoolToolBar bar;
        MakeBar(*a.frame, bar, ids, c.flat ? TBSTYLE_FLAT : 0);
        bar.SetDropDownArrow(c.arrows);
        std::vector<TBBUTTON> data = Buttons(bar);
        switch (c.change) {
        case WrapAtSeparator: data[1].fsState |= TBSTATE_WRAP; break;
        case DropDownB: data[2].fsStyle |= TBSTYLE_DROPDOWN; break;
        case AutoSizeB: {
            // The control sizes the button; the bar takes its rectangle's width.
            TBBUTTONINFO info {};
            info.cbSize = sizeof info;
            info.dwMask = TBIF_SIZE;
            info.cx = 41;
            bar.SendMessage(TB_SETBUTTONINFO, ID_EDIT_REMOVE, reinterpret_cast<LPARAM>(&info));
            data[2].fsStyle |= TBSTYLE_AUTOSIZE;
            break;
        }
        case Indent5: bar.SetIndent(5); break;
        case HideC: data[3].fsState |= TBSTATE_HIDDEN; break;
        case None: break;
        }
        const CSize button = bar.GetToolBarCtrl().GetButtonSize();
        const CSize size = bar.CalcSize(data.data(), static_cast<int>(data.size()));
        EXPECT_EQ(size.cx, c.cx(button.cx, bar.GetDropDownArrowWidth()));
        EXPECT_EQ(size.cy, c.cy(button.cy));
        bar.DestroyWindow();
    }
}

TEST(CoolToolBarLayout, RowsBreakAtTheLastSeparatorElseAfterTheLastButtonThatFits)
{
    UikitApp a;
    CUICoolToolBar bar;
    MakeBar(*a.frame, bar, { ID_EDIT_ADD, ID_EDIT_REMOVE, ID_SEPARATOR, ID_NETWORK_ONLINE, ID_NETWORK_SCAN, ID_FILE_NEW });
    const int w = bar.GetToolBarCtrl().GetButtonSize().cx;
    const struct {
        const char* name;
        int width;
        int slotId; // a command id on the separator makes it a child window's slot, never a break
        int hidden; // index of a hidden button, -1 for none
        int rows;
        std::vector<int> wraps;
    } cases[] = {
        { "one row", 32767, 0, -1, 1, { 0, 0, 0, 0, 0, 0 } },
        { "at the separator", 4 * w, 0, -1, 2, { 0, 0, 1, 0, 0, 0 } },
        { "one column", 0, 0, -1, 5, { 1, 0, 1, 1, 1, 0 } },
        { "slot is no break", 4 * w, 77, -1, 2, { 0, 0, 0, 1, 0, 0 } },
        { "hidden never wraps", 0, 0, 3, 4, { 1, 0, 1, 0, 1, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TBBUTTON> data = Buttons(bar);
        data[2].idCommand = c.slotId;
        if (c.hidden >= 0)
            data[static_cast<size_t>(c.hidden)].fsState |= TBSTATE_HIDDEN;
        data[5].fsState |= TBSTATE_WRAP; // stale breaks are cleared
        EXPECT_EQ(bar.WrapToolBar(data.data(), static_cast<int>(data.size()), c.width), c.rows);
        EXPECT_EQ(Wraps(data), c.wraps);
    }

    // The width search keeps the rows of the length and takes the narrowest width that does.
    const int h = bar.GetToolBarCtrl().GetButtonSize().cy;
    std::vector<TBBUTTON> data = Buttons(bar);
    bar.SizeToolBar(data.data(), static_cast<int>(data.size()), 4 * w + 3, FALSE);
    EXPECT_EQ(Wraps(data), (std::vector<int> { 0, 0, 1, 0, 0, 0 }));
    EXPECT_EQ(bar.CalcSize(data.data(), static_cast<int>(data.size())), CSize(3 * w, 2 * h + 6));
    // The height search finds the layout of the height asked for; one that cannot be met ends between two.
    data = Buttons(bar);
    bar.SizeToolBar(data.data(), static_cast<int>(data.size()), 2 * h + 6, TRUE);
    EXPECT_EQ(bar.CalcSize(data.data(), static_cast<int>(data.size())), CSize(3 * w, 2 * h + 6));
    data = Buttons(bar);
    bar.SizeToolBar(data.data(), static_cast<int>(data.size()), 1, TRUE);
    EXPECT_EQ(bar.CalcSize(data.data(), static_cast<int>(data.size())).cy, h);
    // Nothing to lay out: no rows to break, no size.
    EXPECT_EQ(bar.WrapToolBar(nullptr, 0, 100), 1);
    EXPECT_EQ(bar.CalcSize(nullptr, 0), CSize(0, 0));
}

TEST(CoolToolBarLayout, TheBarCommitsItsRowsDockedFloatingAndResized)
{
    UikitApp a;
    CUICoolToolBar bar;
    MakeBar(*a.frame, bar, { ID_EDIT_ADD, ID_EDIT_REMOVE, ID_SEPARATOR, ID_NETWORK_ONLINE, ID_NETWORK_SCAN, ID_FILE_NEW });
    const CSize button = bar.GetToolBarCtrl().GetButtonSize();
    CRect inside(0, 0, 0, 0);

    // Docked on the left: one column, the separator's full width below its row.
    a.frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    a.frame->RecalcLayout();
    Pump();
    EXPECT_EQ(Wraps(Buttons(bar)), (std::vector<int> { 1, 0, 1, 1, 1, 0 }));
    bar.CalcInsideRect(inside, FALSE);
    const CSize column = bar.CalcDynamicLayout(-1, LM_VERTDOCK);
    EXPECT_EQ(column.cx, button.cx - inside.Width());
    EXPECT_EQ(column.cy, 5 * button.cy + 6 - inside.Height());
    CRect last;
    bar.GetToolBarCtrl().GetItemRect(5, &last);
    CRect client;
    bar.GetClientRect(&client);
    EXPECT_EQ(last.bottom, client.bottom) << "the control's rows fill the bar exactly";

    // A button inserted or deleted while docked there keeps the bar one column wide.
    TBBUTTON inserted {};
    inserted.idCommand = ID_FILE_OPEN;
    inserted.fsState = TBSTATE_ENABLED;
    inserted.iBitmap = 0;
    ASSERT_TRUE(bar.SendMessage(TB_INSERTBUTTON, 1, reinterpret_cast<LPARAM>(&inserted)));
    Pump();
    EXPECT_EQ(Wraps(Buttons(bar)), (std::vector<int> { 1, 1, 0, 1, 1, 1, 0 }));
    ASSERT_TRUE(bar.SendMessage(TB_DELETEBUTTON, 1));
    Pump();
    EXPECT_EQ(Wraps(Buttons(bar)), (std::vector<int> { 1, 0, 1, 1, 1, 0 }));

    // Back on top: one row again.
    a.frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    a.frame->RecalcLayout();
    Pump();
    EXPECT_EQ(Wraps(Buttons(bar)), (std::vector<int>(6, 0)));

    // Floating and resized to about four buttons: two rows, the width remembered for the next float.
    a.frame->FloatControlBar(&bar, CPoint(300, 300));
    Pump();
    inside.SetRectEmpty();
    bar.CalcInsideRect(inside, TRUE);
    const CSize resized = bar.CalcDynamicLayout(4 * button.cx + 3 - inside.Width(), LM_HORZ | LM_COMMIT);
    EXPECT_EQ(Wraps(Buttons(bar)), (std::vector<int> { 0, 0, 1, 0, 0, 0 }));
    EXPECT_EQ(resized, CSize(3 * button.cx - inside.Width(), 2 * button.cy + 6 - inside.Height()));
    EXPECT_EQ(bar.CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH), resized);
    // By height: one row is the shortest the bar gets.
    bar.CalcDynamicLayout(button.cy - inside.Height(), LM_HORZ | LM_LENGTHY | LM_COMMIT);
    EXPECT_EQ(Wraps(Buttons(bar)), (std::vector<int>(6, 0)));
}

TEST(CoolToolBarLayout, ResizingTheFloatingFrameByItsEdgeBreaksTheBarIntoRows)
{
    UikitApp a;
    CUICoolToolBar bar;
    MakeBar(*a.frame, bar, { ID_EDIT_ADD, ID_EDIT_REMOVE, ID_SEPARATOR, ID_NETWORK_ONLINE, ID_NETWORK_SCAN, ID_FILE_NEW });
    a.frame->FloatControlBar(&bar, CPoint(200, 200));
    Pump();
    CWnd* pMini = bar.GetParentFrame();
    ASSERT_NE(pMini, nullptr);
    ASSERT_NE(pMini, a.frame);
    CRect before;
    pMini->GetWindowRect(&before);
    const int w = bar.GetToolBarCtrl().GetButtonSize().cx;
    const POINT edge { before.right - 1, before.CenterPoint().y };
    Input::Drag({ edge, POINT { edge.x - w, edge.y }, POINT { edge.x - 2 * w, edge.y }, POINT { edge.x - 2 * w, edge.y } });
    Pump();
    EXPECT_EQ(Wraps(Buttons(bar)), (std::vector<int> { 0, 0, 1, 0, 0, 0 }));
    CRect after;
    pMini->GetWindowRect(&after);
    EXPECT_LT(after.Width(), before.Width());
    EXPECT_GT(after.Height(), before.Height());
}

TEST(CoolToolBarLayout, TextTypesSizeTheButtonsAndNoTextSizesThemBack)
{
    UikitApp a;
    CUICoolToolBar bar;
    MakeBar(*a.frame, bar, { ID_FILE_NEW, ID_SEPARATOR, ID_EDIT_ADD, ID_EDIT_REMOVE });
    const CSize plain = bar.CalcFixedLayout(FALSE, TRUE);
    const CSize plainButton = bar.GetToolBarCtrl().GetButtonSize();
    bar.SetButtonTextType(0, 0xFFFF, 0); // prompts under the images
    const CSize button = bar.GetToolBarCtrl().GetButtonSize();
    ASSERT_GT(button.cy, plainButton.cy);
    CRect inside(0, 0, 0, 0);
    bar.CalcInsideRect(inside, TRUE);
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), CSize(3 * button.cx + 6 - inside.Width(), button.cy - inside.Height()));
    // Docked on the left, the taller buttons stack.
    CRect insideVert(0, 0, 0, 0);
    bar.CalcInsideRect(insideVert, FALSE);
    EXPECT_EQ(bar.CalcDynamicLayout(-1, LM_VERTDOCK).cy, 3 * button.cy + 6 - insideVert.Height());
    bar.SetButtonTextType(0, 0xFFFF, 4);
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), plain);
}

// Counts the control's paints by their first custom-draw stage.
class PaintCountingBar : public CUICoolToolBar {
public:
    int m_nPaints = 0;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_NOTIFY) {
            const auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            if (hdr->code == NM_CUSTOMDRAW && reinterpret_cast<NMCUSTOMDRAW*>(lParam)->dwDrawStage == CDDS_PREPAINT)
                ++m_nPaints;
        }
        return CUICoolToolBar::OnChildNotify(message, wParam, lParam, pResult);
    }
};

TEST(CoolToolBarLayout, OldControlsPaintADockedRaisedBarTwiceAndTheCoolFlagLeavesPaintingToTheControl)
{
    const struct {
        const char* name;
        bool old, cool, flat, floating;
        int paints;
        bool delayedLayoutRuns;
    } cases[] = {
        { "new controls", false, false, false, false, 1, true },
        { "old, docked, raised", true, false, false, false, 2, true },
        { "old, docked, flat", true, false, true, false, 1, false },
        { "old, floating", true, false, false, true, 1, true },
        { "old, cool", true, true, false, false, 1, false },
        { "new, cool", false, true, false, false, 1, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComCtl version(c.old);
        UikitApp a;
        PaintCountingBar bar;
        bar.SetCool(c.cool);
        MakeBar(*a.frame, bar, { ID_EDIT_ADD, ID_SEPARATOR, ID_EDIT_REMOVE }, c.flat ? TBSTYLE_FLAT : 0);
        if (c.floating) {
            a.frame->FloatControlBar(&bar, CPoint(300, 300));
            Pump();
        }
        bar.m_nPaints = 0;
        bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(bar.m_nPaints, c.paints);
        // A pending layout is done by the framework's painting only.
        TBBUTTONINFO info {};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_STATE | TBIF_BYINDEX;
        info.fsState = TBSTATE_ENABLED | TBSTATE_WRAP;
        bar.SendMessage(TB_SETBUTTONINFO, 0, reinterpret_cast<LPARAM>(&info));
        bar.m_bDelayedButtonLayout = TRUE;
        bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ((Buttons(bar)[0].fsState & TBSTATE_WRAP) == 0, c.delayedLayoutRuns);
        bar.DestroyWindow();
    }
}

TEST(CoolToolBarLayout, AnOwnerChosenBeforeCreationGetsTheNotificationsUnlessTheBarIsCool)
{
    for (const bool cool : { false, true }) {
        SCOPED_TRACE(cool ? "cool" : "framework");
        UikitApp a;
        CWnd owner;
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        CUICoolToolBar bar;
        bar.SetCool(cool);
        bar.SetOwner(&owner);
        ASSERT_TRUE(bar.CreateEx(a.frame, TBSTYLE_FLAT, kBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
        const HWND notified = reinterpret_cast<HWND>(bar.SendMessage(TB_SETPARENT, 0));
        EXPECT_EQ(notified, cool ? a.frame->m_hWnd : owner.m_hWnd);
        // The cool bar is placed exactly where it is asked to be.
        bar.SetWindowPos(nullptr, 3, 4, 120, 30, SWP_NOZORDER | SWP_NOACTIVATE);
        CRect placed;
        bar.GetWindowRect(&placed);
        a.frame->ScreenToClient(&placed);
        EXPECT_EQ(placed, CRect(3, 4, 123, 34));
        bar.DestroyWindow();
        owner.DestroyWindow();
    }
}

// Bad input in every skin: buttons without images or texts, an image index far beyond the bar's list (hot and
// disabled too), and a bar squeezed to nothing. Each paints what it can and measures sensibly.
TEST(CoolToolBarLayout, BarsWithoutImagesWithBadImagesOrOfNoSizePaintInEverySkin)
{
    for (const char* skin : { "Classic", "Office XP", "Office 2003" }) {
        SCOPED_TRACE(skin);
        SkinnedUikitApp a;
        ASSERT_TRUE(a.app.SetCurrentSkin(skin));
        CUICoolToolBar bare; // no image list, no texts
        MakeBar(*a.frame, bare, { ID_EDIT_ADD, ID_SEPARATOR, ID_EDIT_REMOVE });
        CUICoolToolBar wrong; // the network bar's images, one button pointing far past them
        MakeBar(*a.frame, wrong, { ID_EDIT_ADD, ID_EDIT_REMOVE });
        wrong.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(a.frame->m_imageNetToolbar.m_hImageList));
        wrong.SendMessage(TB_CHANGEBITMAP, ID_EDIT_ADD, 999);
        a.frame->RecalcLayout();
        Pump();
        CRect item;
        wrong.GetToolBarCtrl().GetItemRect(0, &item);
        for (const BYTE state : { BYTE(TBSTATE_ENABLED), BYTE(0) }) {
            wrong.SendMessage(TB_SETSTATE, ID_EDIT_ADD, MAKELONG(state, 0));
            wrong.SendMessage(TB_SETHOTITEM, state ? 0 : static_cast<WPARAM>(-1));
            for (CUICoolToolBar* pBar : { &bare, &wrong })
                pBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
            Pump();
            // Nothing drawn where the image would be: the button's own fill throughout.
            EXPECT_EQ(testsupport::ClientPixel(wrong.m_hWnd, item.CenterPoint().x, item.CenterPoint().y),
                testsupport::ClientPixel(wrong.m_hWnd, item.left + 3, item.CenterPoint().y));
        }
        const CSize size = bare.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
        EXPECT_GT(size.cx, 0);
        EXPECT_GT(size.cy, 0);

        // Squeezed to nothing: painting, redrawing a button and the layout still answer.
        bare.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        bare.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        bare.RedrawButton(0);
        bare.RedrawButton(7);
        EXPECT_EQ(bare.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK), size);
        wrong.SendMessage(TB_SETIMAGELIST, 0, 0);
        bare.DestroyWindow();
        wrong.DestroyWindow();
    }
}

} // namespace
