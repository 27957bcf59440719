/*
 * Tests the grid window as a whole: attaching to a dialog control, creating its children, passing
 * on messages, layering a cell's effective properties, and the limits of its counts and
 * registries. RecordingGrid writes hook calls into a list, so a test can compare their order as
 * one joined string. Tests that need windows open a GridDialog, whose OnInitDialog does the
 * attaching, or create the grid as a child window; the others use a grid object without a window.
 * The last test fills grids with sheets, fonts and data sources and then takes windows and objects
 * down in different orders.
 */
#include "GridTestSupport.h"

#include "grid/GridCellArea.h"
#include "grid/GridCornerButton.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridHintWnd.h"
#include "grid/GridMemDataSource.h"
#include "grid/GridSelection.h"
#include "grid/GridSheetTabs.h"
#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"
#include "grid/GridVScrollBar.h"

#include "afx/Dc.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using gridtest::GridDialog;
using gridtest::Join;
using gridtest::RecordingGrid;

// Reads a font's description. A null font is recorded as a failure and answered with an all-zero
// LOGFONT, so the calling test goes on to its other checks.
LOGFONT LogFontOf(CFont* font)
{
    LOGFONT logFont = {};
    EXPECT_NE(font, nullptr);
    if (font) {
        EXPECT_TRUE(font->GetLogFont(&logFont));
    }
    return logFont;
}

std::vector<CWnd*> GridWindows(CGridWnd& grid)
{
    return {&grid, grid.GetCellArea(), grid.GetTopHeading(), grid.GetSideHeading(), grid.GetCornerButton(),
        grid.GetSheetTabs(), grid.GetVScrollBar(), grid.GetHScrollBar(), grid.GetHintWnd(), grid.GetTextEditor(),
        grid.GetMaskedEditor()};
}

TEST(GridWndTest, AttachSetsUpOnceInTheDialogFontBeforeTheFirstLayout)
{
    GridDialog dlg;
    ASSERT_TRUE(dlg.Open());
    RecordingGrid& grid = dlg.Grid();
    EXPECT_EQ(dlg.m_attached, 1);
    // OnSetup runs first and the layout last, so what the setup hooks change is in place when the
    // panes are arranged.
    EXPECT_EQ(Join(grid.calls), "OnSetup | OnSheetSetup 0 | Layout");
    EXPECT_TRUE(grid.childrenAtSetup);
    EXPECT_EQ(grid.initialisedAtSetup, 0);
    EXPECT_EQ(grid.GetSettings()->m_bInitialised, 1);
    // The placeholder's id now leads to the grid itself, since FromHandlePermanent answers the C++
    // object that is bound to the window handle.
    EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, gridtest::kPlaceholder)), &grid);
    EXPECT_EQ(grid.GetStyle() & (WS_CLIPCHILDREN | WS_TABSTOP), DWORD(WS_CLIPCHILDREN | WS_TABSTOP));

    // The children, with their ids and their window kinds.
    const struct {
        CWnd* child;
        int id;
        const char* cls;
        bool visible;
    } children[] = {
        {grid.GetCellArea(), 1, "AfxWnd", true},
        {grid.GetTopHeading(), 2, "AfxWnd", true},
        {grid.GetSideHeading(), 3, "AfxWnd", true},
        {grid.GetCornerButton(), 4, "AfxWnd", true},
        {grid.GetSheetTabs(), 5, "AfxWnd", true},
        {grid.GetVScrollBar(), 6, "ScrollBar", true},
        {grid.GetHScrollBar(), 7, "ScrollBar", true},
        {grid.GetTextEditor(), 123, "Edit", false},
        {grid.GetMaskedEditor(), 124, "Edit", false},
    };
    for (const auto& c : children) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.child->m_hWnd, nullptr);
        EXPECT_EQ(::GetParent(c.child->m_hWnd), grid.m_hWnd);
        EXPECT_EQ(c.child->GetDlgCtrlID(), c.id);
        char cls[64] = {};
        ::GetClassName(c.child->m_hWnd, cls, sizeof cls);
        EXPECT_STRCASEEQ(cls, c.cls);
        EXPECT_EQ((c.child->GetStyle() & WS_VISIBLE) != 0, c.visible);
    }
    EXPECT_NE(grid.GetVScrollBar()->GetStyle() & SBS_VERT, 0u);
    EXPECT_EQ(grid.GetTextEditor()->GetStyle() & (ES_MULTILINE | ES_AUTOVSCROLL), DWORD(ES_MULTILINE | ES_AUTOVSCROLL));
    EXPECT_NE(grid.GetMaskedEditor()->GetStyle() & ES_AUTOHSCROLL, 0u);
    char cls[64] = {};
    ::GetClassName(grid.GetHintWnd()->m_hWnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "HintWnd");
    EXPECT_FALSE(grid.GetHintWnd()->IsWindowVisible());

    // The cells are in the dialog's font, the headings in the same font 200 heavier.
    LOGFONT dialogFont = {};
    ASSERT_TRUE(GetObject(reinterpret_cast<HFONT>(dlg.SendMessage(WM_GETFONT)), sizeof dialogFont, &dialogFont));
    const LOGFONT cells = LogFontOf(grid.GetSettings()->m_pDefaultFont);
    EXPECT_EQ(std::memcmp(&cells, &dialogFont, sizeof cells), 0);
    CGridCell heading;
    grid.GetHeadingDefaultCell(&heading);
    ASSERT_TRUE(heading.IsPropertySet(GCP_FONT));
    LOGFONT headings = LogFontOf(heading.GetFont());
    // For a dialog font of weight 400 the headings have 600. The weight is then put back so that
    // the rest of the two structures can be compared in one go.
    EXPECT_EQ(headings.lfWeight, dialogFont.lfWeight + 200);
    headings.lfWeight = dialogFont.lfWeight;
    EXPECT_EQ(std::memcmp(&headings, &dialogFont, sizeof headings), 0);
    dlg.DestroyWindow();
}

TEST(GridWndTest, TheAttachedGridLaysOutItsPanesAndTheEmptyCellAreaShows)
{
    GridDialog dlg;
    ASSERT_TRUE(dlg.Open());
    dlg.ShowWindow(SW_SHOW);
    RecordingGrid& grid = dlg.Grid();
    testsupport::Pump();
    CRect client;
    grid.GetClientRect(&client);
    ASSERT_GT(client.Width(), 100);
    const CGridSettings& s = *grid.GetSettings();
    // Nothing overflows and there are no tabs: no bars, the cell area reaches the edges.
    const auto rectOf = [&](CWnd* pane) {
        CRect rect;
        pane->GetWindowRect(&rect);
        grid.ScreenToClient(&rect);
        return rect;
    };
    EXPECT_EQ(rectOf(grid.GetCellArea()), CRect(s.m_nSideHeadingWidth, s.m_nTopHeadingHeight, client.right, client.bottom));
    EXPECT_EQ(rectOf(grid.GetTopHeading()), CRect(s.m_nSideHeadingWidth, 0, client.right, s.m_nTopHeadingHeight));
    EXPECT_EQ(rectOf(grid.GetCornerButton()), CRect(0, 0, s.m_nSideHeadingWidth, s.m_nTopHeadingHeight));
    // A scroll bar that is not needed is given an empty rectangle.
    EXPECT_TRUE(rectOf(grid.GetVScrollBar()).IsRectEmpty());
    EXPECT_EQ(testsupport::ClientPixel(grid.GetCellArea()->m_hWnd, 5, 5), GetSysColor(COLOR_WINDOW));
    dlg.DestroyWindow();
}

TEST(GridWndTest, AttachToAMissingControlAnswersZeroAndDoesNothing)
{
    GridDialog dlg(0, 555);
    ASSERT_TRUE(dlg.Open());
    // m_attached starts at -1, so 0 shows that the attach was tried and refused.
    EXPECT_EQ(dlg.m_attached, 0);
    EXPECT_TRUE(dlg.Grid().calls.empty());
    EXPECT_EQ(dlg.Grid().m_hWnd, nullptr);
    EXPECT_EQ(dlg.Grid().GetCellArea()->m_hWnd, nullptr);
    EXPECT_EQ(dlg.Grid().AttachToDialogItem(gridtest::kPlaceholder, nullptr), 0);
    dlg.DestroyWindow();
}

TEST(GridWndTest, APlaceholderReadRightToLeftMirrorsTheGridAndEveryChild)
{
    GridDialog dlg(WS_EX_RTLREADING);
    ASSERT_TRUE(dlg.Open());
    // The placeholder has WS_EX_RTLREADING, but what the windows end up with is WS_EX_LAYOUTRTL,
    // the style that mirrors a window's coordinates.
    for (CWnd* wnd : GridWindows(dlg.Grid())) {
        ASSERT_NE(wnd->m_hWnd, nullptr);
        EXPECT_NE(wnd->GetExStyle() & WS_EX_LAYOUTRTL, 0u) << wnd->GetDlgCtrlID();
    }
    // Already on: 1 and nothing changes; off clears every one.
    EXPECT_EQ(dlg.Grid().SetRightToLeftLayout(TRUE), 1);
    EXPECT_EQ(dlg.Grid().SetRightToLeftLayout(FALSE), 0);
    for (CWnd* wnd : GridWindows(dlg.Grid()))
        EXPECT_EQ(wnd->GetExStyle() & WS_EX_LAYOUTRTL, 0u) << wnd->GetDlgCtrlID();
    dlg.DestroyWindow();

    GridDialog plain;
    ASSERT_TRUE(plain.Open());
    for (CWnd* wnd : GridWindows(plain.Grid()))
        EXPECT_EQ(wnd->GetExStyle() & WS_EX_LAYOUTRTL, 0u);
    plain.DestroyWindow();
}

// Keeps the data it is sent and answers 42, which the normal type does not, so the result shows
// which type got the message.
class MessageType : public CNormalCellType {
public:
    std::vector<LPARAM> seen;
    LRESULT OnMessage(LPARAM data) override
    {
        seen.push_back(data);
        return 42;
    }
};

TEST(GridWndTest, MessagesMenuCommandsCellTypeMessagesAndDialogCodes)
{
    GridDialog dlg;
    ASSERT_TRUE(dlg.Open());
    RecordingGrid& grid = dlg.Grid();
    grid.calls.clear();

    grid.SendMessage(WM_COMMAND, 999);
    EXPECT_TRUE(grid.calls.empty());
    // 999 is ignored and 1000 is passed on as a menu command. Such a command belongs to no cell,
    // so column and row are -1 and the section is 0.
    grid.SendMessage(WM_COMMAND, 1000);
    grid.SendMessage(WM_COMMAND, 1234);
    EXPECT_EQ(Join(grid.calls), "OnMenuCommand -1 -1 0 1000 | OnMenuCommand -1 -1 0 1234");

    MessageType type;
    const int index = grid.AddCellType(&type);
    EXPECT_EQ(index, 4); // after the four built-in types
    EXPECT_EQ(grid.SendMessage(WM_GRID_CELLTYPE, index, 77), 42);
    EXPECT_EQ(grid.SendMessage(WM_GRID_CELLTYPE, 17, 78), 0); // not registered: the normal type
    EXPECT_EQ(grid.SendMessage(WM_GRID_CELLTYPE, 2, 79), 0);
    // The messages for types 17 and 2 went past this type, so 77 is all it has seen.
    EXPECT_EQ(type.seen, std::vector<LPARAM> {77});

    EXPECT_EQ(grid.SendMessage(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTALLKEYS);
    // DLGC_WANTARROWS is 1 and DLGC_WANTALLKEYS is 4. With them the dialog leaves keys such as the
    // arrows, Tab and Enter to the grid.
    EXPECT_EQ(grid.SendMessage(WM_GETDLGCODE), 5);
    // A non-zero answer tells Windows that the background needs no further erasing.
    EXPECT_EQ(grid.SendMessage(WM_ERASEBKGND), 1);

    // The focus goes on to the cell area.
    grid.SetFocus();
    EXPECT_EQ(::GetFocus(), grid.GetCellArea()->m_hWnd);
    dlg.DestroyWindow();
}

TEST(GridWndTest, DefaultHookBodies)
{
    CGridWnd grid;
    CString hint;
    EXPECT_EQ(grid.OnHint(3, 7, 1, &hint), 1);
    EXPECT_STREQ(hint, "Col:3 Row:7");
    EXPECT_EQ(grid.OnGetDefBackColor(1), GetSysColor(COLOR_WINDOW));
    for (int section = 2; section <= 7; ++section)
        EXPECT_EQ(grid.OnGetDefBackColor(section), GetSysColor(COLOR_BTNFACE)) << section;

    CGridCell text, empty, number1, number2;
    text.SetText("b");
    number1.SetNumber(10);
    // With the number type 10 sorts after 9; compared as text, "10" would come first.
    number1.SetDataType(GCT_NUMBER);
    number2.SetNumber(9);
    number2.SetDataType(GCT_NUMBER);
    // flags 0 asks for ascending order and 2 for descending. A null cell counts as one without
    // text, and two null cells are equal.
    const struct {
        CGridCell* a;
        CGridCell* b;
        int flags;
        int sign;
    } sorts[] = {
        {&empty, &text, 0, 1},   // without text after text, ascending
        {&text, &empty, 0, -1},
        {&empty, &text, 2, -1},  // and before it, descending
        {&text, &empty, 2, 1},
        {&number1, &number2, 0, 1},
        {&number1, &number2, 2, -1},
        {nullptr, &text, 0, 1},
        {nullptr, nullptr, 0, 0},
    };
    for (const auto& s : sorts) {
        const int result = grid.OnSortEvaluate(s.a, s.b, s.flags);
        // The size of the result has no meaning, so it is reduced to its sign: for 5 this gives 1
        // - 0 = 1.
        EXPECT_EQ((result > 0) - (result < 0), s.sign) << &s - sorts;
    }

    // The rest allow or do nothing.
    CWnd* editor = nullptr;
    UINT key = 'A';
    int next = 0;
    EXPECT_EQ(grid.OnCanMove(0, 0, 1, 1), 1);
    EXPECT_EQ(grid.OnCanViewMove(0, 0, 1, 1), 1);
    EXPECT_EQ(grid.OnCanSizeCol(0), 1);
    EXPECT_EQ(grid.OnEditStart(0, 0, &editor), 1);
    EXPECT_EQ(grid.OnEditVerify(0, 0, editor, &key), 1);
    EXPECT_EQ(grid.OnEditFinish(0, 0, editor, "x", FALSE), 1);
    EXPECT_EQ(grid.OnEditContinue(0, 0, &next, &next), 1);
    EXPECT_EQ(grid.OnMenuStart(0, 0, 1), 1);
    EXPECT_EQ(grid.OnGetContextHelpID(0, 0, 1), 0);
    EXPECT_EQ(grid.OnCellTypeNotify(2, 0, 0, 1, 0), 1);
    EXPECT_EQ(grid.OnCanDragCol(0), 1);
    EXPECT_EQ(grid.IsConstructFailed(), 0);
}

// The provider and the style cell of the layering test.
class BoldProvider : public CGridPropertyProvider {
public:
    // No other layer in the test sets a user value, so finding 5 shows that the provider ran.
    void CompleteCell(CGridCell* pCell) override { pCell->SetUserValue(5); }
};

// The effective cell is built from the weakest layer to the strongest: the column's default cell,
// the stored cell, the OnGetCell hook, the provider and last the style cell. Where two layers set
// the same colour, they use different ones, so the result shows which layer came later.
TEST(GridWndTest, EffectiveCellLayersColumnDefaultStoredCellHookProviderAndStyleCell)
{
    RecordingGrid grid;
    ASSERT_EQ(grid.SetColumnCount(3), 0);
    ASSERT_EQ(grid.SetRowCount(5), 0);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    ASSERT_NE(grid.GetColumnDefaultCell(1), nullptr);
    grid.GetColumnDefaultCell(1)->SetBackColor(red);
    grid.SetCellText(1, 2, "stored");
    grid.SetCellTextColor(1, 3, blue);
    // Changes just the cell (1, 3), whose stored text colour is blue, so green there can come from
    // nowhere but the hook.
    grid.getCell = [&](int col, int row, CGridCell* cell) {
        if (col == 1 && row == 3)
            cell->SetTextColor(green);
    };

    CGridCell cell;
    for (int row = 0; row < 5; ++row) {
        // The stored cells in rows 2 and 3 set no back colour, so the column's red shows through
        // in them too.
        grid.GetCellWithDefaults(1, row, &cell);
        EXPECT_EQ(cell.GetBackColor(), red) << row;
    }
    grid.GetCellWithDefaults(1, 0, &cell);
    EXPECT_EQ(cell.GetText(), nullptr);
    grid.GetCellWithDefaults(1, 2, &cell);
    EXPECT_STREQ(cell.GetText(), "stored");
    EXPECT_EQ(cell.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    grid.GetCellWithDefaults(1, 3, &cell);
    EXPECT_EQ(cell.GetTextColor(), green); // the hook comes after the stored cell
    grid.GetCellWithDefaults(0, 0, &cell);
    EXPECT_EQ(cell.GetBackColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_STREQ(grid.GetCellText(1, 2), "stored");
    EXPECT_EQ(grid.GetCellText(0, 2), nullptr);

    // The provider completes the cell, and the style cell has the last word.
    BoldProvider provider;
    CGridCell style;
    style.SetPropertyMask(0);
    style.SetBackColor(blue);
    CGridCell layered;
    layered.SetPropertyMask(0);
    layered.SetPropertyProvider(&provider);
    layered.SetStyleCell(&style);
    // The cell itself asks for green and its style cell for blue; blue in the result shows which
    // one wins.
    layered.SetBackColor(green);
    grid.SetCell(2, 1, &layered);
    grid.GetCellWithDefaults(2, 1, &cell);
    EXPECT_EQ(cell.GetUserValue(), 5);
    EXPECT_EQ(cell.GetBackColor(), blue);

    // Heading styles: 32 on the outermost heading row, 64 on the outermost side column, 128 elsewhere.
    grid.GetSettings()->m_nHeadingRowCount = 2;
    grid.GetSettings()->m_headingRowHeights = {20, 20};
    // With two heading rows, row -2 is the outermost. The corner cell (-1, -2) lies in both that
    // row and the side column and gets 32, so the row takes precedence. An ordinary cell such as
    // (1, 1) has 16, and column 3, one past the last of three, gets 128.
    const struct {
        int col, row, style;
    } headings[] = {
        {0, -2, 32}, {-1, -2, 32}, {0, -1, 128}, {-1, -1, 64}, {-1, 3, 64}, {3, 0, 128}, {1, 1, 16},
    };
    for (const auto& h : headings) {
        grid.GetCellWithDefaults(h.col, h.row, &cell);
        EXPECT_EQ(cell.GetHeadingStyle(), h.style) << h.col << "," << h.row;
    }
    grid.GetCellWithDefaults(0, -1, &cell);
    EXPECT_EQ(cell.GetBackColor(), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(cell.GetBorder(), 0x2000);
    EXPECT_EQ(cell.GetAlignment(), 0x24);

    // The stored cell goes through OnSetCell; the caller's cell is left alone.
    grid.setCell = [](int, int, CGridCell* c) { c->SetText("hooked"); };
    // The hook rewrites the text, yet mine keeps its own: the hook works on a cell that is not the
    // caller's.
    CGridCell mine;
    mine.SetText("mine");
    EXPECT_EQ(grid.SetCell(0, 4, &mine), 0);
    EXPECT_STREQ(mine.GetText(), "mine");
    EXPECT_STREQ(grid.GetCellText(0, 4), "hooked");
}

TEST(GridWndTest, BoundsOfCountsAndCells)
{
    CGridWnd grid;
    // The order of the entries matters: a refused count has to leave the 32000 set before it.
    const struct {
        int cols;
        int result;
        int count;
    } columns[] = {{32000, 0, 32000}, {32001, 1, 32000}, {-1, 1, 32000}, {4, 0, 4}, {0, 0, 0}};
    for (const auto& c : columns) {
        EXPECT_EQ(grid.SetColumnCount(c.cols), c.result) << c.cols;
        EXPECT_EQ(grid.GetColumnCount(), c.count) << c.cols;
    }
    EXPECT_EQ(grid.GetCurrentCol(), -1); // no columns, no current column
    grid.SetColumnCount(4);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    EXPECT_EQ(grid.GetDataSourceColumn(2), 2);
    EXPECT_EQ(grid.GetDataSourceColumn(-1), -1);
    EXPECT_EQ(grid.GetDataSourceColumn(9), 9);

    CGridSettings& s = *grid.GetSettings();
    EXPECT_EQ(grid.SetRowCount(-1), 1);
    // At 64000 rows each row still has a height of its own. One more row switches the sheet to
    // uniform rows and drops the list, with it the 33 set for row 5. Going down to 10 rows does
    // not switch back.
    EXPECT_EQ(grid.SetRowCount(64000), 0);
    EXPECT_EQ(s.m_bUniformRows, 0);
    EXPECT_EQ(s.m_rowHeights.size(), 64000u);
    s.m_rowHeights[5] = 33;
    EXPECT_EQ(grid.SetRowCount(64001), 0);
    EXPECT_EQ(s.m_bUniformRows, 1);
    EXPECT_TRUE(s.m_rowHeights.empty());
    EXPECT_EQ(s.RowHeight(5), s.m_nDefaultRowHeight);
    EXPECT_EQ(grid.SetRowCount(10), 0);
    EXPECT_EQ(s.m_bUniformRows, 1); // stays uniform

    // Shrinking below the current row and below the locked rows.
    s.m_nCurrentRow = 8;
    EXPECT_EQ(grid.SetLockedRowCount(6), 0);
    EXPECT_EQ(grid.SetLockedRowCount(11), 1);
    // With 5 rows left, the current row 8 moves to the last row, 4. Of the 6 locked rows 4 remain,
    // one fewer than there are rows, so a row is left to scroll, and the locked height is
    // recalculated.
    EXPECT_EQ(grid.SetRowCount(5), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 4);
    EXPECT_EQ(s.m_nPrevCurrentRow, 4);
    EXPECT_EQ(s.m_nLockedRowCount, 4);
    EXPECT_EQ(s.m_nLockedRowHeight, 4 * s.m_nDefaultRowHeight);
    EXPECT_EQ(grid.SetLockedColCount(5), 1);
    EXPECT_EQ(grid.SetLockedColCount(2), 0);
    // Two columns of the default width 75 make 150, and the first column that scrolls is the one
    // after them.
    EXPECT_EQ(s.m_nLockedColWidth, 150);
    EXPECT_EQ(grid.GetLeftCol(), 2);
    EXPECT_EQ(grid.SetColumnCount(2), 0);
    // As with the rows, the locked columns stay one fewer than the count: 2 columns leave 1
    // locked.
    EXPECT_EQ(s.m_nLockedColCount, 1);

    // SetCell: heading cells and row = row count are taken, the row count stays; beyond is refused.
    grid.SetColumnCount(4);
    CGridCell cell;
    cell.SetText("x");
    // The grid has 4 columns and 5 rows. Row 5 is one past the last and is taken, row 6 is not;
    // columns have no such spare place, so column 4 is refused. -1 is the heading row or side
    // column, of which there is one each, so -2 is refused.
    const struct {
        int col, row, result;
    } cells[] = {
        {0, 5, 0}, {0, 6, 1}, {4, 0, 1}, {-1, -1, 0}, {-2, 0, 1}, {0, -2, 1}, {3, 4, 0},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(grid.SetCell(c.col, c.row, &cell), c.result) << c.col << "," << c.row;
        CGridCell stored;
        EXPECT_EQ(grid.GetCell(c.col, c.row, &stored), c.result) << c.col << "," << c.row;
    }
    EXPECT_EQ(grid.GetRowCount(), 5);
    grid.SetRowCount(6);
    EXPECT_STREQ(grid.GetCellText(0, 5), "x"); // shows once the count has grown

    // A block reaching past the last column: the refused cells are counted, the others stored.
    EXPECT_EQ(grid.SetCellRange(2, 0, 5, 2, &cell), 6);
    // The block is columns 2 to 5 by rows 0 to 2, 12 cells. Columns 4 and 5 do not exist, which
    // makes 2 * 3 = 6 refused.
    EXPECT_STREQ(grid.GetCellText(3, 2), "x");

    // Rows through the sheet's data source.
    EXPECT_EQ(grid.DeleteRow(6), 1);
    EXPECT_EQ(grid.DeleteRow(0), 0);
    EXPECT_EQ(grid.GetRowCount(), 5);
    // Removing row 0 moved the text stored in row 5 up to row 4.
    EXPECT_STREQ(grid.GetCellText(0, 4), "x");
    EXPECT_EQ(grid.AppendRow(), 0);
    EXPECT_EQ(grid.GetRowCount(), 6);
    EXPECT_EQ(grid.SetCurrentCellMode(4), 1);
    EXPECT_EQ(grid.SetCurrentCellMode(3), 0);
}

TEST(GridWndTest, SheetsAreCountedOneTo1024AndARemovedCurrentSheetHandsOver)
{
    RecordingGrid grid;
    EXPECT_EQ(grid.SetSheetCount(0), 1);
    EXPECT_EQ(grid.SetSheetCount(1025), 1);
    EXPECT_EQ(grid.GetSheetCount(), 1);
    grid.SetColumnCount(2);
    grid.SetRowCount(2);
    grid.SetCellText(0, 0, "first");

    EXPECT_EQ(grid.SetSheetCount(3), 0);
    EXPECT_EQ(Join(grid.calls), "OnSheetSetup 1 | OnSheetSetup 2");
    EXPECT_EQ(grid.GetCurrentSheet(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(grid.SetCurrentSheet(3), 1);
    EXPECT_EQ(grid.SetCurrentSheet(2), 0);
    // Counts belong to a sheet: sheet 2 starts with no columns although sheet 0 has 2.
    EXPECT_EQ(grid.GetColumnCount(), 0);
    EXPECT_EQ(grid.GetSettings()->m_bInitialised, 1);
    // Set on sheet 2 and found on sheet 0 once sheet 2 is gone: the tab width is carried over to
    // the sheet that becomes current, while sheet 0 keeps its own cells.
    grid.GetSettings()->m_nTabWidth = 120;

    EXPECT_EQ(grid.SetSheetCount(1), 0);
    EXPECT_EQ(grid.GetSheetCount(), 1);
    EXPECT_EQ(grid.GetCurrentSheet(), 0);
    EXPECT_EQ(grid.GetSettings()->m_nTabWidth, 120);
    EXPECT_STREQ(grid.GetCellText(0, 0), "first");
    EXPECT_EQ(grid.SetSheetCount(1024), 0);
}

TEST(GridWndTest, RegistriesOfFontsDataSourcesAndCellTypes)
{
    CGridWnd grid;
    const int arial = grid.AddFont("Arial", 14, 400);
    ASSERT_GE(arial, 0);
    EXPECT_EQ(grid.AddFont("Arial", 14, 400), arial);
    // Asking for the same font again finds the existing entry without raising its use count.
    EXPECT_EQ(grid.GetFontUseCount(arial), 1);
    EXPECT_NE(grid.AddFont("Arial", 14, 700), arial);
    EXPECT_NE(grid.AddFontEx(14, 0, 0, 0, 400, 1, 0, 0, 0, 0, 0, 0, 0, "Arial"), arial);
    // A LOGFONT holds 32 characters for the face name with the closing zero, so 31 is the longest
    // that fits. A name of 32 is not cut short: the font is created with an empty name.
    const std::string face31(31, 'F');
    const std::string face32(32, 'F');
    EXPECT_STREQ(LogFontOf(grid.GetFont(grid.AddFont(face31.c_str(), 10, 400))).lfFaceName, face31.c_str());
    EXPECT_STREQ(LogFontOf(grid.GetFont(grid.AddFont(face32.c_str(), 10, 400))).lfFaceName, "");
    EXPECT_EQ(grid.GetFont(99), nullptr);
    EXPECT_EQ(grid.SetDefaultFont(99), 1);
    EXPECT_EQ(grid.SetDefaultFont(arial), 0);
    EXPECT_EQ(grid.GetSettings()->m_pDefaultFont, grid.GetFont(arial));

    std::vector<std::unique_ptr<CGridMemDataSource>> sources;
    EXPECT_EQ(grid.AddDataSource(nullptr), -1);
    // Ids run from 1 to 63; one source more is refused with -1, like a null pointer.
    for (int expected = 1; expected <= 63; ++expected) {
        sources.push_back(std::make_unique<CGridMemDataSource>());
        ASSERT_EQ(grid.AddDataSource(sources.back().get()), expected);
        EXPECT_EQ(sources.back()->GetID(), expected);
        EXPECT_EQ(sources.back()->GetGrid(), &grid);
    }
    CGridMemDataSource oneTooMany;
    EXPECT_EQ(grid.AddDataSource(&oneTooMany), -1);
    EXPECT_EQ(grid.GetDataSource(63), sources.back().get());

    CGridCellType* normal = grid.GetCellTypeObject(0);
    ASSERT_NE(normal, nullptr);
    EXPECT_STREQ(normal->GetName(), "Normal Cell Type (default)");
    // An index outside the registered types, negative or too large, answers the normal type
    // instead of null.
    EXPECT_EQ(grid.GetCellTypeObject(-1), normal);
    EXPECT_EQ(grid.GetCellTypeObject(99), normal);
    EXPECT_EQ(grid.AddCellType(nullptr), -1);
    MessageType type;
    EXPECT_EQ(grid.AddCellType(&type), 4);
    EXPECT_EQ(type.GetGrid(), &grid);
    EXPECT_EQ(type.GetIndex(), 4);
    EXPECT_EQ(grid.GetCellTypeObject(4), &type);

    // The type that draws a cell is the one its index names, else the normal one.
    grid.SetColumnCount(2);
    grid.SetRowCount(2);
    grid.SetCellTypeIndex(1, 1, 4);
    grid.SetCellTypeIndex(0, 1, 50);
    EXPECT_EQ(grid.GetCellType(1, 1), &type);
    EXPECT_EQ(grid.GetCellType(0, 1), normal);
    EXPECT_EQ(grid.GetCellType(0, 0), normal);
}

TEST(GridWndTest, RowSelectSwitchesTheSelectionToWholeRows)
{
    RecordingGrid grid;
    grid.SetColumnCount(5);
    grid.SetRowCount(5);
    CGridSelection& selection = *grid.GetSettings()->m_pSelection;
    EXPECT_EQ(grid.SetRowSelect(TRUE, 0), 0);
    EXPECT_EQ(grid.GetSettings()->m_bRowMode, 1);
    EXPECT_EQ(grid.GetSettings()->m_nRowModeFocusWidth, 0);
    // The low two bits of the mode tell the kind of selection: 2 in row mode and 1 after leaving
    // it.
    EXPECT_EQ(selection.GetMode() & 3, 2);
    grid.calls.clear();
    selection.StartBlock(3, 2);
    // The arguments are right column, top row, left column, bottom row and block count. A start at
    // column 3 of row 2 spans the row from 0 to 5, which is the column count and not the last
    // index, 4.
    EXPECT_EQ(Join(grid.calls), "OnSelectionChanged 5 2 0 2 1");
    EXPECT_EQ(grid.SetRowSelect(FALSE), 0);
    EXPECT_EQ(selection.GetMode() & 3, 1);
    EXPECT_EQ(selection.GetBlockCount(), 0);
}

TEST(GridWndTest, LifetimeOnADialogAndAsAPlainChildWindow)
{
    // Declared outside the blocks below, so that the data sources outlive every grid that was
    // given a pointer to them.
    std::vector<std::unique_ptr<CGridMemDataSource>> sources;
    // Gives a grid three sheets with a stored cell each, two fonts and three data sources, so its
    // end has something to clear up. SetCurrentSheet comes first because the counts and the text
    // go to the current sheet.
    const auto fill = [&](CGridWnd& grid) {
        grid.SetSheetCount(3);
        for (int sheet = 0; sheet < 3; ++sheet) {
            grid.SetCurrentSheet(sheet);
            grid.SetColumnCount(3);
            grid.SetRowCount(4);
            grid.SetCellText(1, 1, "text");
        }
        grid.AddFont("Arial", 12, 400);
        grid.AddFont("Courier New", 12, 700);
        for (int i = 0; i < 3; ++i) {
            sources.push_back(std::make_unique<CGridMemDataSource>());
            grid.AddDataSource(sources.back().get());
        }
    };
    {
        // In this order the windows are destroyed while the dialog object and its grid still
        // exist, and the objects follow at the end of the block.
        auto dlg = std::make_unique<GridDialog>();
        ASSERT_TRUE(dlg->Open());
        fill(dlg->Grid());
        dlg->DestroyWindow();
    }
    {
        // The grid object goes first, its dialog after it.
        auto dlg = std::make_unique<GridDialog>();
        ASSERT_TRUE(dlg->Open());
        // The handle is kept to show that deleting the grid, whose window is a control of the
        // dialog, leaves the dialog's window alone.
        const HWND dialog = dlg->m_hWnd;
        fill(dlg->Grid());
        dlg->m_pGrid.reset();
        EXPECT_TRUE(::IsWindow(dialog));
        dlg->DestroyWindow();
    }
    {
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
            nullptr, nullptr));
        auto grid = std::make_unique<RecordingGrid>();
        ASSERT_TRUE(grid->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 10));
        // WS_CLIPCHILDREN was not among the styles passed to Create; the grid adds it itself.
        EXPECT_NE(grid->GetStyle() & WS_CLIPCHILDREN, 0u);
        EXPECT_NE(grid->GetCellArea()->m_hWnd, nullptr);
        EXPECT_NE(grid->GetMaskedEditor()->m_hWnd, nullptr);
        EXPECT_TRUE(grid->calls.empty() || grid->calls.front() == "Layout"); // no OnSetup without a dialog
        fill(*grid);
        EXPECT_EQ(grid->SetRightToLeftLayout(TRUE), 0);
        EXPECT_EQ(grid->SetRightToLeftLayout(TRUE), 1);
        // Read before the grid goes, as the handle is needed to show that the hint window was
        // destroyed with it.
        const HWND hint = grid->GetHintWnd()->m_hWnd;
        grid->DestroyWindow();
        EXPECT_FALSE(::IsWindow(hint));
        grid.reset();
        parent.DestroyWindow();
    }
}

} // namespace
