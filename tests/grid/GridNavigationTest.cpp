// Moving the current cell: the end of the sheet, refusals, pages, joined cells, selection, the popup menu, column
// records and the tracking window.
#include "GridNavTestSupport.h"

#include "grid/GridCornerButton.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"
#include "grid/GridSelection.h"
#include "grid/GridVScrollBar.h"

#include "support/MenuScript.h"
#include "win/tickclock.h"

namespace {

using gridtest::NavFixture;
using testsupport::Input;

TEST_F(NavFixture, GotoRowAtTheEndAsksForRowsAndMovesOnlyIntoAnAppendedOne)
{
    Make(5);
    ASSERT_EQ(grid->GotoRow(4), 0);
    EXPECT_EQ(Current(), std::make_pair(0, 4));

    grid->calls.clear();
    // Rows 0 to 4 exist, so row 5 is one past the end. The hook is told of 5 rows, 1 needed and 0
    // added, and as nothing is appended the move answers 1 and stays.
    EXPECT_EQ(grid->GotoRow(5), 1);
    EXPECT_EQ(Current(), std::make_pair(0, 4));
    EXPECT_TRUE(grid->Called("OnHitBottom 5 1 0")) << gridtest::Join(grid->calls);

    grid->appendAtBottom = true;
    // The hook now raises the count to 6 during the call, so row 5 exists by the time the move is
    // made.
    EXPECT_EQ(grid->GotoRow(5), 0);
    EXPECT_EQ(s->m_nRowCount, 6);
    EXPECT_EQ(Current(), std::make_pair(0, 5));

    // Far past the end: the last row; a negative row: the first.
    grid->appendAtBottom = false;
    // Starts away from the last row, so that the far target below is seen to move the cell.
    ASSERT_EQ(grid->GotoRow(2), 0);
    EXPECT_EQ(grid->GotoRow(50), 0);
    EXPECT_EQ(grid->GetCurrentRow(), 5);
    EXPECT_EQ(grid->GotoRow(-3), 0);
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    // Ten columns end at 9, so the first call is cut back to 9. The same call from column 9 can't
    // go further and answers 1.
    EXPECT_EQ(grid->GotoCol(10), 0);
    EXPECT_EQ(grid->GetCurrentCol(), 9);
    EXPECT_EQ(grid->GotoCol(10), 1) << "already on the last column";
}

TEST_F(NavFixture, RefusalsByTheHooksKeepTheCurrentCellAndTheView)
{
    Make(40);
    struct Case {
        const char* what;
        // What the two hooks will answer while the case runs: whether the cell may change, and
        // whether the view may scroll.
        int canMove, canViewMove;
        int col, row;
        // 2 when a hook refused, 0 when the move was made.
        int expected;
    } cases[] = {
        {"OnCanMove refuses", 0, 1, 2, 3, 2},
        {"a visible cell needs no view move", 1, 0, 2, 3, 0},
        {"a cell below the view", 1, 0, 2, 30, 2},
        {"a cell right of the view", 1, 0, 9, 0, 2},
        {"both allow", 1, 1, 3, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs the same start, the view at the top left and the cell at (0, 0), since
        // whether a target is visible depends on it. The hooks still allow everything at this
        // point.
        grid->SetTopRow(0);
        grid->SetLeftCol(0);
        ASSERT_EQ(grid->GotoCell(0, 0), 0);
        testsupport::Pump();
        grid->canMove = c.canMove;
        grid->canViewMove = c.canViewMove;
        EXPECT_EQ(grid->GotoCell(c.col, c.row), c.expected);
        // A refused scroll must cancel the whole move; otherwise the current cell would end up
        // outside the view.
        if (c.expected != 0) {
            EXPECT_EQ(Current(), std::make_pair(0, 0));
            EXPECT_EQ(grid->GetTopRow(), 0);
        } else {
            EXPECT_EQ(Current(), std::make_pair(c.col, c.row));
        }
        // Without this reset the next turn's way back to (0, 0) would be refused.
        grid->canMove = grid->canViewMove = 1;
    }
    // The step moves ask the same hooks.
    grid->canMove = 0;
    EXPECT_EQ(grid->MoveCurrentRow(1), 2);
    EXPECT_EQ(grid->MoveCurrentCol(1), 2);
}

TEST_F(NavFixture, PagesHomeAndEndStayInsideTheSheet)
{
    Make(25);
    // The kinds as used here: 3 is a page down, 2 a page up and 4 the first row. For columns, 4 is
    // the first and 5 the last.
    ASSERT_EQ(grid->MoveCurrentRow(3), 0);
    const int pageRow = grid->GetCurrentRow();
    // A page depends on the heights of the heading and the scroll bar, so only a range is checked:
    // 250 pixels hold at most twelve rows of 20.
    EXPECT_GT(pageRow, 5);
    EXPECT_LT(pageRow, 15);
    // A page is at least 6 rows by the check above, so five pages cover 30 and must run into the
    // last of the 25 rows.
    for (int i = 0; i < 4; ++i)
        grid->MoveCurrentRow(3);
    EXPECT_EQ(grid->GetCurrentRow(), 24) << "page down past the end stops on the last row";
    EXPECT_EQ(grid->GetBottomRow() >= 24 || grid->GetTopRow() > 0, true);
    grid->MoveCurrentRow(2);
    // A page up covers as many rows as the first page down did: with a page of 10, row 24 goes to
    // 14.
    EXPECT_EQ(grid->GetCurrentRow(), 24 - (pageRow - 0));
    grid->MoveCurrentRow(4);
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    EXPECT_EQ(grid->GetTopRow(), 0);
    grid->MoveCurrentCol(5);
    EXPECT_EQ(grid->GetCurrentCol(), 9);
    grid->MoveCurrentCol(4);
    EXPECT_EQ(grid->GetCurrentCol(), 0);
    EXPECT_EQ(grid->MoveCurrentRow(9), 0) << "an unknown kind does nothing";
}

TEST_F(NavFixture, JoinedRangesAreEnteredAtTheirFirstCellAndSkippedOnTheWayThrough)
{
    Make(10);
    Join(1, 2, 2, 4); // columns 1-2, rows 2-4
    ASSERT_EQ(grid->GotoCell(1, 1), 0);
    // Down from above the range lands on its first row; down from inside it goes past it.
    EXPECT_EQ(grid->GotoRow(3), 0);
    EXPECT_EQ(Current(), std::make_pair(1, 2));
    // The same call has another result because the start now lies in the range. Row 3 still
    // belongs to the joined cell, so the move continues below its last row, 4, to row 5.
    EXPECT_EQ(grid->GotoRow(3), 0);
    EXPECT_EQ(Current(), std::make_pair(1, 5));
    // A cell inside the range means its first cell.
    EXPECT_EQ(grid->GotoCell(2, 4), 0);
    EXPECT_EQ(Current(), std::make_pair(1, 2));
    // Up from inside the range goes before it; right from inside it goes past it.
    EXPECT_EQ(grid->GotoRow(1), 0);
    EXPECT_EQ(Current(), std::make_pair(1, 1));
    ASSERT_EQ(grid->GotoCell(1, 2), 0);
    // From (1, 2), column 2 is still the same joined cell, so the move ends in column 3.
    EXPECT_EQ(grid->GotoCol(2), 0);
    EXPECT_EQ(Current(), std::make_pair(3, 2));
    // With joined cells off the cells move one by one.
    s->m_bJoinedCells = 0;
    // The join data is still stored in the cells; only the option decides whether moves follow it.
    ASSERT_EQ(grid->GotoCell(2, 3), 0);
    EXPECT_EQ(Current(), std::make_pair(2, 3));
}

TEST_F(NavFixture, MovesTellTheDataSourceTheApplicationAndTheCellTypesOnce)
{
    Make(10);
    grid->calls.clear();
    ASSERT_EQ(grid->GotoCell(3, 2), 0);
    // The whole log is compared, so the order counts: permission first, then the change.
    // OnCanViewMove is absent because (3, 2) is already visible.
    EXPECT_EQ(gridtest::Join(grid->calls), "OnCanMove 0 0 3 2 | OnCellChange 0 3 0 2");
    grid->calls.clear();
    // Asking for the current cell succeeds without calling any hook, not even OnCanMove.
    EXPECT_EQ(grid->GotoCell(3, 2), 0) << "the cell already requested";
    EXPECT_TRUE(grid->calls.empty());
}

TEST_F(NavFixture, WithTheSelectionOnShiftExtendsAndCtrlAddsABlock)
{
    Make(10);
    s->m_bSelectionEnabled = 1;
    CGridSelection& selection = *s->m_pSelection;
    ASSERT_EQ(grid->GotoCell(1, 1), 0);
    // Shift has to be down, and the message handled, before the moves that are meant to extend the
    // block.
    Input::KeyDown(VK_SHIFT);
    testsupport::Pump();
    // Starting at (1, 1), these two moves stretch the block to row 2 and then to column 3, giving
    // 1, 1, 3, 2.
    grid->GotoRow(2);
    grid->GotoCol(3);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(selection.GetCurrentBlock(&left, &top, &right, &bottom), 0);
    EXPECT_EQ(std::vector<int>({left, top, right, bottom}), std::vector<int>({1, 1, 3, 2}));
    EXPECT_EQ(Current(), std::make_pair(1, 1)) << "the anchor stays current while the block grows";
    // If Shift stayed down, the moves that follow would go on extending this block.
    Input::KeyUp(VK_SHIFT);
    testsupport::Pump();

    // A left click with Ctrl adds a second block.
    s->m_nMoveSource = 1;
    // Sets the state a left click with Ctrl would leave, without a real click. The move source is
    // put back right after the move, so that the next one counts as a key move.
    s->m_nMouseKeyFlags = MK_CONTROL;
    grid->GotoCell(6, 6);
    s->m_nMoveSource = 0;
    EXPECT_EQ(selection.GetBlockCount(), 2);
    EXPECT_TRUE(selection.IsCellSelected(2, 2));
    EXPECT_TRUE(selection.IsCellSelected(6, 6));

    // A plain key move starts afresh.
    grid->GotoRow(7);
    // Both earlier blocks are dropped for a single new one. The column is still 6, from the Ctrl
    // click.
    EXPECT_EQ(selection.GetBlockCount(), 1);
    EXPECT_EQ(Current(), std::make_pair(6, 7));
    grid->ClearSelection();
    EXPECT_EQ(selection.GetBlockCount(), 0);
    grid->SelectCell(4, 4);
    EXPECT_TRUE(selection.IsCellSelected(4, 4));
    EXPECT_FALSE(selection.IsCellSelected(4, 5));
}

TEST_F(NavFixture, PopupMenuOptionHookAndCommands)
{
    Make(10);
    POINT at = CellPoint(2, 2);
    // ShowPopupMenu answers 1 when the option is off, without asking the hook, 2 when the hook
    // refuses, and 0 when the menu was shown.
    EXPECT_EQ(grid->ShowPopupMenu(2, 2, &at, 1), 1) << "the option is off by default";
    EXPECT_FALSE(grid->Called("OnMenuStart"));

    s->m_bPopupMenu = 1;
    grid->menuStart = 0;
    EXPECT_EQ(grid->ShowPopupMenu(2, 2, &at, 1), 2);

    grid->menuStart = 1;
    grid->fillMenu = [](CMenu* menu) {
        // Entries close up after each removal, so deleting position 0 until none is left empties
        // the menu. "Copy" is then the only entry to choose.
        while (menu->GetMenuItemCount() > 0)
            menu->DeleteMenu(0, MF_BYPOSITION);
        menu->AppendMenu(MF_STRING, 1001, "Copy");
    };
    Join(3, 3, 4, 4);
    // The choice has to be prepared before the menu opens, because ShowPopupMenu doesn't return
    // until the menu is done.
    testsupport::MenuScript::ChooseId(1001);
    // Asks for (4, 4), the far corner of the joined block, and both hooks must hear (3, 3). The
    // point only places the menu, so the one from cell (2, 2) can be used again.
    EXPECT_EQ(grid->ShowPopupMenu(4, 4, &at, 1), 0);
    testsupport::Pump();
    EXPECT_TRUE(grid->Called("OnMenuStart 3 3 1")) << "a joined cell's range start";
    EXPECT_TRUE(grid->Called("OnMenuCommand 3 3 1 1001")) << gridtest::Join(grid->calls);
}

TEST_F(NavFixture, ARightClickOnAScrollBarOpensThePopupMenuForTheBarsSection)
{
    // 60 rows of 20 pixels and ten columns of 60 are larger than the 400 x 250 window, so there is
    // something to scroll in both directions.
    Make(60);
    grid->fillMenu = [](CMenu* menu) {
        while (menu->GetMenuItemCount() > 0)
            menu->DeleteMenu(0, MF_BYPOSITION);
        menu->AppendMenu(MF_STRING, 1001, "Copy");
    };
    const auto rightClick = [this](CWnd* bar) { RightClickMiddle(bar); };
    CWnd* const vertical = grid->GetVScrollBar();
    CWnd* const horizontal = grid->GetHScrollBar();
    rightClick(vertical);
    EXPECT_FALSE(grid->Called("OnMenuStart")) << "the option is off by default";

    s->m_bPopupMenu = 1;
    struct Case {
        CWnd* bar;
        int section;
    } cases[] = {{vertical, 6}, {horizontal, 5}};
    // The vertical bar must report section 6 and the horizontal one 5. Neither has a cell of its
    // own, and the hooks get 0 0 in this grid, where no move was made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        grid->calls.clear();
        testsupport::MenuScript::ChooseId(1001);
        rightClick(c.bar);
        const std::string calls = gridtest::Join(grid->calls);
        EXPECT_TRUE(grid->Called("OnMenuStart 0 0" + gridtest::NavGrid::Args({c.section}))) << calls;
        EXPECT_TRUE(grid->Called("OnMenuCommand 0 0" + gridtest::NavGrid::Args({c.section, 1001}))) << calls;
    }
    // No window may still hold the mouse after the menu closes, or later clicks would go to it.
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(NavFixture, ARightClickOnTheCellsOrTheCornerOpensThePopupMenuForWhatIsUnderIt)
{
    Make(10);
    s->m_bPopupMenu = 1;
    grid->fillMenu = [](CMenu* menu) {
        while (menu->GetMenuItemCount() > 0)
            menu->DeleteMenu(0, MF_BYPOSITION);
        menu->AppendMenu(MF_STRING, 1001, "Copy");
    };
    RECT cell = {};
    grid->GetCellRect(2, 3, &cell);
    CRect corner;
    grid->GetCornerButton()->GetClientRect(&corner);
    struct Case {
        CWnd* pane;
        POINT client;
        std::string menuFor; // col row section
    } cases[] = {
        {grid->GetCellArea(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}, " 2 3 1"},
        {grid->GetCornerButton(), corner.CenterPoint(), " -1 -1 4"},
    };
    // The corner belongs to no column or row, so its hooks get -1 for both, while the cell area
    // reports the cell under the pointer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuFor);
        grid->calls.clear();
        testsupport::MenuScript::ChooseId(1001);
        RightClickAt(c.pane, c.client);
        const std::string calls = gridtest::Join(grid->calls);
        EXPECT_TRUE(grid->Called("OnMenuStart" + c.menuFor)) << calls;
        EXPECT_TRUE(grid->Called("OnMenuCommand" + c.menuFor + " 1001")) << calls;
    }
}

// Each pane as a user clicks it with either button, the grid's menu option on: the cell's hook for the pane hears the
// press and the release, and the right button alone opens the popup menu, for the cell under it and the pane's section
// (1 cells, 2 top heading, 3 side heading, 4 corner); the menu takes that button's release.
TEST_F(NavFixture, LeftAndRightClicksOnTheCellsHeadingsAndCornerReachTheirHooksAndTheRightOneTheMenu)
{
    Make(10);
    s->m_bPopupMenu = 1;
    grid->recordClicks = true;
    grid->fillMenu = [](CMenu* menu) {
        while (menu->GetMenuItemCount() > 0)
            menu->DeleteMenu(0, MF_BYPOSITION);
        menu->AppendMenu(MF_STRING, 1001, "Copy");
    };
    const auto middle = [](const RECT& r) { return POINT {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    RECT cell = {}, top = {}, side = {};
    grid->GetCellRect(2, 3, &cell);
    // The headings use -1 for the coordinate they don't have. ASSERT is used because a click on an
    // unfilled rectangle would prove nothing.
    ASSERT_EQ(grid->GetTopHeading()->GetCellRect(2, -1, &top), 0);
    ASSERT_EQ(grid->GetSideHeading()->GetCellRect(-1, 3, &side), 0);
    CRect corner;
    grid->GetCornerButton()->GetClientRect(&corner);
    using testsupport::MouseButton;
    struct Case {
        const char* name;
        CWnd* pane;
        POINT client;
        MouseButton button;
        std::vector<std::string> hooks; // in order, the menu's among them
    } cases[] = {
        {"cell, left", grid->GetCellArea(), middle(cell), MouseButton::Left, {"OnLClicked 2 3 1", "OnLClicked 2 3 0"}},
        {"cell, right", grid->GetCellArea(), middle(cell), MouseButton::Right,
            {"OnRClicked 2 3 1", "OnMenuStart 2 3 1", "OnMenuCommand 2 3 1 1001"}},
        {"top heading, left", grid->GetTopHeading(), middle(top), MouseButton::Left,
            {"OnTH_LClicked 2 -1 1", "OnTH_LClicked 2 -1 0"}},
        {"top heading, right", grid->GetTopHeading(), middle(top), MouseButton::Right,
            {"OnTH_RClicked 2 -1 1", "OnMenuStart 2 -1 2", "OnMenuCommand 2 -1 2 1001"}},
        {"side heading, left", grid->GetSideHeading(), middle(side), MouseButton::Left,
            {"OnSH_LClicked -1 3 1", "OnSH_LClicked -1 3 0"}},
        {"side heading, right", grid->GetSideHeading(), middle(side), MouseButton::Right,
            {"OnSH_RClicked -1 3 1", "OnMenuStart -1 3 3", "OnMenuCommand -1 3 3 1001"}},
        {"corner, left", grid->GetCornerButton(), corner.CenterPoint(), MouseButton::Left,
            {"OnCB_LClicked 1 0", "OnCB_LClicked 0 0"}},
        {"corner, right", grid->GetCornerButton(), corner.CenterPoint(), MouseButton::Right,
            {"OnCB_RClicked 1", "OnMenuStart -1 -1 4", "OnMenuCommand -1 -1 4 1001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->calls.clear();
        // A left click opens no menu, so a choice prepared for it would be left waiting for a
        // later one.
        if (c.button == MouseButton::Right)
            testsupport::MenuScript::ChooseId(1001);
        ClickAt(c.pane, c.client, c.button);
        std::vector<std::string> heard;
        // A left click on a cell can also move the current cell. Such entries are dropped, so that
        // only the order of click and menu calls is compared.
        for (const std::string& call : grid->calls)
            if (call.find("Clicked") != std::string::npos || call.rfind("OnMenu", 0) == 0)
                heard.push_back(call);
        EXPECT_EQ(heard, c.hooks) << gridtest::Join(grid->calls);
        EXPECT_EQ(::GetCapture(), nullptr);
    }

    // With the option off the headings' hooks hear the right button's press and release, and no menu opens.
    s->m_bPopupMenu = 0;
    // Now that no menu takes it, the release reaches the hook too, as the second entry ending in
    // 0.
    const struct {
        CWnd* pane;
        POINT client;
        std::vector<std::string> hooks;
    } off[] = {
        {grid->GetTopHeading(), middle(top), {"OnTH_RClicked 2 -1 1", "OnTH_RClicked 2 -1 0"}},
        {grid->GetSideHeading(), middle(side), {"OnSH_RClicked -1 3 1", "OnSH_RClicked -1 3 0"}},
    };
    for (const auto& c : off) {
        grid->calls.clear();
        ClickAt(c.pane, c.client, MouseButton::Right);
        // Compared without the filter, so a stray menu or move call would fail here as well.
        EXPECT_EQ(grid->calls, c.hooks);
    }
}

// Columns too wide for the grid beside its vertical bar: the chosen ones give up the excess in proportion, so the
// last column shows whole, the bar shown or not; the others keep their widths.
TEST_F(NavFixture, ChosenColumnsShrinkSoEveryColumnShowsBesideTheScrollBar)
{
    Make(4, 4);
    CRect client;
    grid->GetClientRect(&client);
    // The width left for columns once the side heading and the vertical bar have taken theirs.
    const int room = client.Width() - s->m_nSideHeadingWidth - grid->GetVScrollWidth();
    struct Case {
        const char* name;
        std::vector<int> widths;
        int first, last, minWidth;
        // 0 when columns were shrunk, 1 when nothing was changed, because they fit already or the
        // range is reversed.
        int result;
        std::vector<int> after; // -1: what the room leaves
    } cases[] = {
        {"two share the excess", {60, 60, 100, 200}, 2, 3, 10, 0, {60, 60, -1, -1}},
        {"the last alone", {60, 60, 100, 200}, 3, 3, 10, 0, {60, 60, 100, -1}},
        {"not below the least", {60, 60, 100, 200}, 3, 3, 190, 0, {60, 60, 100, 190}},
        {"fitting already", {60, 60, 60, 60}, 0, 3, 10, 1, {60, 60, 60, 60}},
        {"reversed range", {60, 60, 100, 200}, 3, 2, 10, 1, {60, 60, 100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call changes the stored widths, so every case sets all four again.
        for (int col = 0; col < 4; ++col)
            grid->SetColumnWidth(col, c.widths[static_cast<size_t>(col)]);
        EXPECT_EQ(grid->ShrinkColumnsBesideScrollBar(c.first, c.last, c.minWidth), c.result);
        int total = 0;
        for (int col = 0; col < 4; ++col) {
            const int width = grid->DataColumnWidth(col);
            total += width;
            if (c.after[static_cast<size_t>(col)] >= 0) {
                EXPECT_EQ(width, c.after[static_cast<size_t>(col)]) << col;
            }
        }
        // The case with a least width of 190 is left out: its column stops there, so the total
        // doesn't come down to the room.
        if (c.result == 0 && c.minWidth < 100) {
            EXPECT_EQ(total, room) << "every column beside the bar";
        }
    }
    // In proportion: 100 and 200 keep a third and two thirds of what is left to them.
    for (int col = 0; col < 4; ++col)
        grid->SetColumnWidth(col, std::vector<int> {60, 60, 100, 200}[static_cast<size_t>(col)]);
    grid->ShrinkColumnsBesideScrollBar(2, 3, 10);
    // The two fixed columns take 120 and the rest is split 100 to 200. With a room of 360, for
    // example, 240 would be left, giving 80 and 160.
    EXPECT_EQ(grid->DataColumnWidth(2), (room - 120) / 3);
}

TEST_F(NavFixture, MoveColumnMovesTheRecordAndNothingElse)
{
    struct Case {
        int col, target;
        // Nonzero puts the column to the left of the target, 0 to its right. Moving 0 before 3
        // gives 1, 2, 0, 3, 4.
        BOOL before;
        int result;
        std::vector<int> order; // data-source columns left to right
    } cases[] = {
        {2, 3, 1, 0, {0, 1, 2, 3, 4}},
        {2, 2, 1, 0, {0, 1, 2, 3, 4}},
        {0, 3, 1, 0, {1, 2, 0, 3, 4}},
        {4, 0, 1, 0, {4, 0, 1, 2, 3}},
        {1, 4, 0, 0, {0, 2, 3, 4, 1}},
        {5, 0, 1, 1, {0, 1, 2, 3, 4}},
        {0, 5, 0, 1, {0, 1, 2, 3, 4}},
    };
    Make(3, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << " -> " << c.target << (c.before ? " before" : " after"));
        for (int col = 0; col < 5; ++col) {
            // Each case starts from the plain order, because the previous one moved records. The
            // width is tied to the data column, which lets the check below see that a record moved
            // as a whole.
            s->m_columns[col].dataSourceCol = col;
            s->m_columns[col].width = 50 + col;
        }
        grid->calls.clear();
        EXPECT_EQ(grid->MoveColumn(c.col, c.target, c.before), c.result);
        std::vector<int> order;
        for (int col = 0; col < 5; ++col) {
            order.push_back(s->m_columns[col].dataSourceCol);
            EXPECT_EQ(s->m_columns[col].width, 50 + s->m_columns[col].dataSourceCol) << "the width travels along";
        }
        EXPECT_EQ(order, c.order);
        EXPECT_TRUE(grid->calls.empty());
    }
}

TEST_F(NavFixture, TheTrackingWindowIsPushedClearOfTheCurrentCell)
{
    Make(10);
    CWnd tracker;
    ASSERT_TRUE(tracker.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "Track", WS_POPUP | WS_VISIBLE, 0, 0, 50,
        30, parent.m_hWnd, nullptr));
    grid->SetTrackingWindow(&tracker);
    // With this option on, every move places the window beside the new cell: 30 pixels to the
    // right of it and level with its top.
    s->m_bTrackingWndFollows = 1;
    ASSERT_EQ(grid->GotoCell(2, 3), 0);
    CRect cell;
    grid->GetCellRect(2, 3, &cell);
    // GetWindowRect answers in screen coordinates, so the cell's rectangle has to be converted
    // before the two are compared.
    grid->GetCellArea()->ClientToScreen(&cell);
    CRect window;
    tracker.GetWindowRect(&window);
    EXPECT_EQ(window.left, cell.right + 30);
    EXPECT_EQ(window.top, cell.top);

    // Placed over the cell: pushed 5 pixels to its right.
    s->m_bTrackingWndFollows = 0;
    // The window is 30 pixels high and a row only 20, so from the top of row 3 it reaches 10
    // pixels into row 4. The move to (2, 4) therefore finds its cell partly covered.
    tracker.MoveWindow(cell.left, cell.top, 50, 30);
    ASSERT_EQ(grid->GotoCell(2, 4), 0);
    grid->GetCellRect(2, 4, &cell);
    grid->GetCellArea()->ClientToScreen(&cell);
    tracker.GetWindowRect(&window);
    EXPECT_EQ(window.left, cell.right + 5);
    // The tracker is a local that ends before the fixture's grid, so the grid has to let go of the
    // pointer first.
    grid->SetTrackingWindow(nullptr);
    tracker.DestroyWindow();
}

} // namespace
