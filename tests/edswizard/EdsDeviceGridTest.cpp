// The wizard's device grids hosted by a dialog of their five placeholders: their setup, rows and row icons, the
// uninstall boxes, the icon cells' double clicks and the icon pictures.
#include "edswizard/EdsIconConfirmList.h"
#include "edswizard/EdsIconGrid.h"
#include "edswizard/EdsMultiIconGrid.h"
#include "edswizard/EdsUninstallConfirmList.h"
#include "edswizard/EdsUninstallGrid.h"
#include "edswizard/EdsWizard.h"

#include "grid/CheckBoxCellType.h"
#include "grid/GridCellArea.h"
#include "grid/GridSettings.h"
#include "resources/resource.h"
#include "support/DialogTemplates.h"
#include "support/Harness.h"
#include "support/IconFile.h"
#include "support/Input.h"
#include "support/Pump.h"

#include "afx/Dc.h"
#include "afx/Dialog.h"
#include "win/dialogtemplate.h"
#include "win/handles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Input;
using testsupport::Pump;

namespace {

// The five grids attached in OnInitDialog to placeholders of the pages' numbers, as the pages attach them; wide
// enough that every column shows whole beside a vertical scroll bar, so the grids keep their own widths.
class GridHostDialog : public CDialog {
public:
    // The placeholders are stacked with a step of 104, their height of 100 plus a gap of 4. The
    // fifth starts at 2 + 4 * 104 = 418 and ends at 518, inside the dialog's height of 524.
    GridHostDialog()
    {
        std::vector<win::DialogItemTemplate> items;
        int y = 2;
        for (const int id : {IDC_EDS_ICON_CONFIRM_LIST, IDC_EDS_ICON_GRID, IDC_EDS_MULTI_ICON_GRID,
                 IDC_EDS_UNINSTALL_LIST, IDC_EDS_UNINSTALL_GRID}) {
            items.push_back(testsupport::Item("Static", "", id, WS_VISIBLE | SS_BLACKFRAME, 2, static_cast<short>(y),
                310, 100));
            y += 104;
        }
        m_template = win::BuildDialogTemplate(testsupport::Dialog(WS_VISIBLE, 314, 524, std::move(items)));
    }
    // The template bytes stay in a member, so the same host can be opened again after it was
    // closed.
    BOOL Open() { return CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_template.data())); }
    // The dialog's controls already exist when this runs, so each grid finds its placeholder.
    // Whatever a grid's setup reads, such as m_nRowCount, must be set before Open().
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (CEdsDeviceGrid* grid : Grids())
            grid->AttachToDialogItem(IdOf(grid), this);
        return TRUE;
    }
    // The pointers lead to members of this host and are valid only as long as it lives.
    std::vector<CEdsDeviceGrid*> Grids() { return {&iconConfirm, &icon, &multiIcon, &uninstallConfirm, &uninstall}; }
    // Grids are told apart by address; one that is none of the first four is taken as the
    // uninstall grid.
    UINT IdOf(CEdsDeviceGrid* grid)
    {
        if (grid == &iconConfirm)
            return IDC_EDS_ICON_CONFIRM_LIST;
        if (grid == &icon)
            return IDC_EDS_ICON_GRID;
        if (grid == &multiIcon)
            return IDC_EDS_MULTI_ICON_GRID;
        if (grid == &uninstallConfirm)
            return IDC_EDS_UNINSTALL_LIST;
        return IDC_EDS_UNINSTALL_GRID;
    }

    // The grids belong to the host object and not to its window, so values such as m_nRowCount
    // survive closing and reopening the dialog.
    CEdsIconConfirmList iconConfirm;
    CEdsIconGrid icon;
    CEdsMultiIconGrid multiIcon;
    CEdsUninstallConfirmList uninstallConfirm;
    CEdsUninstallGrid uninstall;

private:
    std::vector<BYTE> m_template;
};

struct EdsDeviceGridTest : ::testing::Test {
    // Each test gets its own host, but no window until it calls Open(), which leaves room to
    // prepare the grids first.
    std::unique_ptr<GridHostDialog> host = std::make_unique<GridHostDialog>();

    void Open()
    {
        ASSERT_TRUE(host->Open());
        host->SetActiveWindow();
        Pump();
    }
    void Close()
    {
        // The check lets TearDown() call this after a test has closed the dialog itself or has
        // never opened it.
        if (host->m_hWnd)
            host->DestroyWindow();
        Pump();
    }
    void TearDown() override { Close(); }

    // A screen point inside a cell of a grid (dx from the cell's left edge, the middle when negative).
    static POINT CellPoint(CEdsDeviceGrid& grid, int col, int row, int dx = -1)
    {
        // The cell's rectangle is relative to the grid's cell area, a window of its own, so that
        // window is the one used to turn the point into a screen position.
        RECT r = {};
        grid.GetCellRect(col, row, &r);
        const int x = dx < 0 ? (r.left + r.right) / 2 : r.left + dx;
        return Input::At(grid.GetCellArea()->m_hWnd, x, (r.top + r.bottom) / 2);
    }
    static POINT BoxPoint(CEdsUninstallGrid& grid, int row)
    {
        RECT r = {};
        grid.GetCellRect(kEdsUninstallCol, row, &r);
        RECT box = {};
        // The box is located by the cell type's own placement function, so clicks follow the box
        // if its position in the cell changes.
        CCheckBoxCellType::PlaceBox(r, kEdsCheckBoxStyle, kEdsAlignCentre, &box);
        return Input::At(grid.GetCellArea()->m_hWnd, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    // The box's state is the number in its cell: 1 when ticked, 0 when not.
    static double Ticked(CEdsDeviceGrid& grid, int row)
    {
        CGridCell cell;
        grid.GetCellWithDefaults(kEdsUninstallCol, row, &cell);
        return cell.GetNumber();
    }
    static void FillRows(CEdsDeviceGrid& grid, int rows)
    {
        // The rows must exist before their texts are set, so the count comes first.
        grid.SetRowCount(rows);
        for (int row = 0; row < rows; ++row)
            grid.SetRowTexts(row, ("Vendor " + std::to_string(row)).c_str(),
                ("Product " + std::to_string(row)).c_str());
    }
};

TEST_F(EdsDeviceGridTest, SetupGivesEachGridItsColumnsHeadingsAndRowHeight)
{
    struct Case {
        CEdsDeviceGrid* grid;
        int rowHeight;
        std::vector<std::pair<std::string, int>> columns;
    };
    // Each pair is a heading and its width. The widths add up to 440, 402, 402, 415 and 407, so
    // the first grid is the one that sets how wide the placeholders must be.
    const Case cases[] = {
        {&host->iconConfirm, 18, {{"Vendor Name", 195}, {"Product Name", 245}}},
        {&host->icon, 32, {{"Vendor Name", 170}, {"Product Name", 200}, {"Icon", 32}}},
        {&host->multiIcon, 32, {{"Vendor Name", 170}, {"Product Name", 200}, {"Icon", 32}}},
        {&host->uninstallConfirm, 18, {{"Vendor Name", 195}, {"Product Name", 220}}},
        {&host->uninstall, 32, {{"Vendor Name", 150}, {"Product Name", 165}, {"Icon", 32}, {"Uninstall", 60}}},
    };
    // The grids get the row counts 0 to 4 before the window exists. As the counts differ, the
    // check after Open() shows that each grid's setup used its own.
    int rows = 0;
    for (const Case& c : cases)
        c.grid->m_nRowCount = rows++;
    Open();
    rows = 0;
    for (const Case& c : cases) {
        CEdsDeviceGrid& grid = *c.grid;
        SCOPED_TRACE("grid " + std::to_string(host->IdOf(&grid)));
        EXPECT_EQ(grid.GetSettings()->m_nDefaultRowHeight, c.rowHeight);
        EXPECT_EQ(grid.GetRowCount(), rows++);
        EXPECT_EQ(grid.GetSettings()->m_nSideHeadingWidth, 0);
        // A wrong column count stops the test, because the loop uses the column number as an index
        // into the expected list.
        ASSERT_EQ(grid.GetColumnCount(), static_cast<int>(c.columns.size()));
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            int width = 0;
            grid.GetColumnWidth(col, &width);
            EXPECT_EQ(width, c.columns[col].second) << "column " << col;
            CGridCell heading;
            // Row -1 is the heading row.
            grid.GetCellWithDefaults(col, -1, &heading);
            EXPECT_EQ(std::string(heading.GetText() ? heading.GetText() : ""), c.columns[col].first);
            // The font is used right below, so a missing one has to stop the test here.
            ASSERT_NE(heading.GetFont(), nullptr);
            LOGFONT font = {};
            heading.GetFont()->GetLogFont(&font);
            EXPECT_EQ(std::string(font.lfFaceName), "Times New Roman");
            EXPECT_EQ(font.lfHeight, 15);
            EXPECT_EQ(font.lfWeight, 400);
        }
    }
}

TEST_F(EdsDeviceGridTest, ALaterRunStartsWithTheCountedEmptyRowsAndDeleteAllRowsLeavesNone)
{
    Open();
    EXPECT_EQ(host->uninstall.GetRowCount(), 0) << "the first setup makes no rows";
    FillRows(host->uninstall, 3);
    // This is the count that the next setup reads. It is separate from the rows now in the grid,
    // which go away with the window.
    host->uninstall.m_nRowCount = 3;
    Close();

    // The next run's window is a new one: the grid comes back with three empty rows.
    host->uninstall.DeleteAllRows();
    Open();
    // The rows were deleted before reopening and still three come back, so DeleteAllRows() does
    // not reset m_nRowCount. They are empty: the names from the first run must not show up again.
    ASSERT_EQ(host->uninstall.GetRowCount(), 3);
    // An empty cell may give a null text, which must not reach std::string.
    EXPECT_EQ(std::string(host->uninstall.GetCellText(0, 2) ? host->uninstall.GetCellText(0, 2) : ""), "");
    host->uninstall.DeleteAllRows();
    EXPECT_EQ(host->uninstall.GetRowCount(), 0);
}

TEST_F(EdsDeviceGridTest, RowIconsAreOwnedPerRowAndFreedWithTheGrid)
{
    // The icon file holds two frames, 16 and 48 pixels, and neither is the 32 pixels at which it
    // is loaded below.
    const std::string path = testsupport::WriteProgramFile("ICON/00003.ICO",
        testsupport::IconFileBytes({16, 48}, RGB(200, 0, 0), 2));
    const auto icon = static_cast<HICON>(::LoadImage(nullptr, path.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr);
    // A first grid creates what the grid library keeps for the process (its fonts, pens and brushes): the count of
    // objects this grid owns is taken after it.
    {
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP, 0, 0, 500, 300, nullptr, nullptr));
        CEdsIconGrid warm;
        ASSERT_TRUE(warm.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 280), &parent, 10));
        warm.SetColumnCount(3);
        FillRows(warm, 2);
        ASSERT_TRUE(warm.SetRowIcon(1, icon));
        // Painting at once makes the first grid create what it only needs for drawing, so that
        // these objects are already in the baseline.
        warm.UpdateWindow();
        warm.DestroyWindow();
        parent.DestroyWindow();
    }
    // The icon is alive at this count and at the final one, so its own objects cancel out and only
    // what the second grid leaves behind could make a difference.
    const size_t baseline = win::HandleTable::Instance().LiveCount(win::HandleKind::GdiObject);
    {
        // The grid is held by pointer so that it can be destroyed before the final count.
        auto grid = std::make_unique<CEdsIconGrid>();
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP, 0, 0, 500, 300, nullptr, nullptr));
        ASSERT_TRUE(grid->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 280), &parent, 10));
        grid->SetColumnCount(3);
        FillRows(*grid, 3000);
        for (int row = 0; row < 3000; ++row)
            ASSERT_TRUE(grid->SetRowIcon(row, icon));
        // Row 2999 is odd and the loop below replaces only the even rows 0 to 2998, so this
        // picture must still be the same object afterwards.
        CBitmap* first = grid->GetRowBitmap(2999);
        for (int row = 0; row < 3000; row += 2)
            ASSERT_TRUE(grid->SetRowIcon(row, icon)); // replaced: the earlier picture is freed
        EXPECT_EQ(grid->GetRowBitmap(2999), first);
        EXPECT_NE(grid->GetRowBitmap(0), grid->GetRowBitmap(1)) << "every row owns its own picture";
        CGridCell cell;
        // The cell must show the very bitmap that the grid owns for the row. Row 2998 was just
        // replaced, so a cell still pointing to the freed picture would be noticed here.
        grid->GetCell(kEdsIconCol, 2998, &cell);
        EXPECT_EQ(cell.GetBitmap(), grid->GetRowBitmap(2998));
        // With 3000 rows the valid numbers are 0 to 2999; a row outside them is refused and gets
        // no picture.
        EXPECT_FALSE(grid->SetRowIcon(3000, icon)) << "no row past the end";
        EXPECT_FALSE(grid->SetRowIcon(-1, icon));
        grid->m_nRowCount = 3000;
        grid->DeleteAllRows();
        // All 3000 pictures have to go with their rows. One that stayed would show up in the final
        // count.
        EXPECT_EQ(grid->GetRowCount(), 0);
        FillRows(*grid, 5);
        ASSERT_TRUE(grid->SetRowIcon(4, icon)); // a bitmap still held when the grid goes
        grid->DestroyWindow();
        // Destroying the window is not the end of the grid object. Its destructor must run before
        // the count below, so that the picture of row 4 is gone by then.
        grid.reset();
        parent.DestroyWindow();
    }
    EXPECT_EQ(win::HandleTable::Instance().LiveCount(win::HandleKind::GdiObject), baseline);
    ::DestroyIcon(icon);
}

TEST_F(EdsDeviceGridTest, UninstallBoxesRecordTheirRowsByMouseAndSpaceBar)
{
    Open();
    CEdsUninstallGrid& grid = host->uninstall;
    // So many rows are needed to have one far beyond the first size of the row table.
    FillRows(grid, 2600);
    for (const int row : {0, 1, 2, 2500})
        grid.SetRowCheckBox(row);
    // The table is shared by the whole process, so it is emptied and sized for three rows before
    // use. A ticked row holds its own number at its own index, and an unticked one holds -1.
    ClearRowTable(g_uninstallRows);
    SizeRowTable(g_uninstallRows, 3);

    Input::Click(BoxPoint(grid, 1));
    Pump();
    EXPECT_EQ(Ticked(grid, 1), 1);
    // The size is checked first, since reading an entry past the end would be undefined.
    ASSERT_GE(g_uninstallRows.size(), 2u);
    EXPECT_EQ(g_uninstallRows[1], 1);
    Input::Click(BoxPoint(grid, 1));
    Pump();
    // A second click takes the row out again by setting its entry back to -1; the table does not
    // shrink.
    EXPECT_EQ(g_uninstallRows[1], -1);

    // Clicks beside the box, in the texts and in the icon change nothing.
    for (const int col : {0, 1, 2}) {
        Input::Click(CellPoint(grid, col, 2));
        Pump();
    }
    EXPECT_EQ(Ticked(grid, 2), 0);
    EXPECT_EQ(g_uninstallRows[2], -1);

    // The space bar on a far row: the table grows to it.
    grid.GotoCell(kEdsUninstallCol, 2500);
    Pump();
    // Keys go to the window with the focus, and that has to be the cell area and not the grid
    // around it.
    grid.GetCellArea()->SetFocus();
    Input::Key(VK_SPACE);
    Pump();
    EXPECT_EQ(Ticked(grid, 2500), 1);
    // The table had three entries and must have grown past index 2500 before that entry can be
    // read.
    ASSERT_GT(g_uninstallRows.size(), 2500u);
    EXPECT_EQ(g_uninstallRows[2500], 2500);
    Input::Key(VK_SPACE);
    Pump();
    EXPECT_EQ(g_uninstallRows[2500], -1);

    // The answer is 1 whatever reports; other cell types leave the table alone.
    EXPECT_EQ(grid.OnCellTypeNotify(0, 0, 0, 53, 1), 1);
    // A report from cell type 0 is not from a check box, so row 0 must keep its -1.
    EXPECT_EQ(g_uninstallRows[0], -1);
    // Row -1 is the heading row and has no place in the table; the report is still answered with
    // 1.
    EXPECT_EQ(grid.OnCellTypeNotify(kEdsCheckBoxType, kEdsUninstallCol, -1, 53, 1), 1);
}

TEST_F(EdsDeviceGridTest, OnlyADoubleClickOnAnIconCellReachesThePage)
{
    Open();
    struct Case {
        int col;
        int row;
        bool reaches;
    };
    // The grid has rows 0 to 3, so row 3 is the last that opens. The others are the text columns,
    // the heading row, a column before the first, and a row past the end.
    const Case cases[] = {{2, 0, true}, {2, 3, true}, {0, 1, false}, {1, 1, false}, {2, -1, false}, {-1, 1, false},
        {2, 10, false}};
    // Ties a grid to the address of its own callback, so that one loop can test both grids.
    struct Host {
        CEdsDeviceGrid* grid;
        std::function<void(int)>* hook;
    };
    for (const Host& h : {Host{&host->icon, &host->icon.m_onIconDoubleClick},
             Host{&host->multiIcon, &host->multiIcon.m_onIconDoubleClick}}) {
        CEdsDeviceGrid* grid = h.grid;
        std::vector<int> opened;
        *h.hook = [&opened](int row) { opened.push_back(row); };
        FillRows(*grid, 4);
        for (const Case& c : cases) {
            opened.clear();
            RECT r = {};
            POINT p = {};
            // The handler is called directly, because a mouse could not produce some of these
            // positions, such as row 10 of a grid with four rows.
            grid->OnDClicked(c.col, c.row, &r, &p, 0);
            EXPECT_EQ(opened, c.reaches ? std::vector<int>{c.row} : std::vector<int>{}) << c.col << "," << c.row;
        }
        // And with the mouse: the icon cell opens, the product cell does not.
        opened.clear();
        Input::DoubleClick(CellPoint(*grid, 2, 1));
        Pump();
        Input::DoubleClick(CellPoint(*grid, 1, 1));
        Pump();
        // Two double clicks were made and only the one in the icon column of row 1 was passed on.
        EXPECT_EQ(opened, std::vector<int>{1});
        EXPECT_EQ(grid->OnCellTypeNotify(kEdsCheckBoxType, 2, 0, 53, 1), 1);
    }
}

// The picture's pixels at the corners and the centre.
std::vector<COLORREF> Probe(CBitmap& bitmap)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // The bitmap must be selected into a device context before its pixels can be read. The
    // previous one is put back below, since a bitmap still selected cannot be deleted or selected
    // into another context.
    CBitmap* old = dc.SelectObject(&bitmap);
    std::vector<COLORREF> pixels = {dc.GetPixel(0, 0), dc.GetPixel(31, 0), dc.GetPixel(0, 31), dc.GetPixel(31, 31),
        dc.GetPixel(16, 16)};
    dc.SelectObject(old);
    return pixels;
}

TEST_F(EdsDeviceGridTest, IconToBitmapDrawsTheIconStretchedOnWhite)
{
    constexpr COLORREF kWhite = 0xFFFFFF;
    constexpr COLORREF kKey = RGB(0, 128, 255);
    struct Case {
        std::string name;
        std::vector<int> sizes;
        COLORREF centre;
    };
    // The expected centre is the icon's colour, or the background when there is no icon.
    const Case cases[] = {
        {"00003.ICO", {16, 48}, kKey}, // a library icon: its 48 x 48 frame scaled
        {"00004.ICO", {16}, kKey},     // a 16 x 16-only icon stretched
        {"", {}, kWhite},              // no icon: background only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.empty() ? "null icon" : c.name);
        // For the case without a name this stays null, which IconToBitmap has to accept.
        HICON icon = nullptr;
        if (!c.name.empty()) {
            // Only a named case gets here, so its list of sizes is not empty and back() is valid.
            // The last argument is 48 / 8 = 6 for the first icon and 16 / 8 = 2 for the second.
            const std::string path = testsupport::WriteProgramFile("ICON/" + c.name,
                testsupport::IconFileBytes(c.sizes, kKey, c.sizes.back() / 8));
            icon = static_cast<HICON>(::LoadImage(nullptr, path.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
            ASSERT_NE(icon, nullptr);
        }
        std::unique_ptr<CBitmap> bitmap = IconToBitmap(icon, 32, 32, kWhite);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info = {};
        bitmap->GetBitmap(&info);
        EXPECT_EQ(info.bmWidth, 32);
        EXPECT_EQ(info.bmHeight, 32);
        // Probe() returns the four corners first and then the centre. White corners show that the
        // background was painted where the icon leaves it open.
        EXPECT_EQ(Probe(*bitmap), (std::vector<COLORREF>{kWhite, kWhite, kWhite, kWhite, c.centre}));
        if (icon)
            ::DestroyIcon(icon);
    }
}

TEST_F(EdsDeviceGridTest, RowTextColourOfTheChangeIconGrid)
{
    Open();
    CEdsIconGrid& grid = host->icon;
    FillRows(grid, 3);
    CGridCell plain;
    grid.GetCellWithDefaults(0, 1, &plain);
    // The default colour is read before any change, so that row 0 can be compared with it later.
    const COLORREF defaultColour = plain.GetTextColor();
    grid.SetRowTextColor(1, RGB(255, 0, 0));
    EXPECT_EQ(grid.GetRowTextColor(1), RGB(255, 0, 0));
    // The colour was set by row number alone, so it must reach the product column as well as the
    // vendor column.
    CGridCell product;
    grid.GetCellWithDefaults(1, 1, &product);
    EXPECT_EQ(product.GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(grid.GetRowTextColor(0), defaultColour);
    // The grid has rows 0 to 2. Setting a colour on row 7 must not add rows to make room for it.
    grid.SetRowTextColor(7, RGB(255, 0, 0)); // past the end: nothing
    EXPECT_EQ(grid.GetRowCount(), 3);
}

} // namespace

// The search of a host page over its grid (the uninstall page's), driven as the Find Device dialog drives it.
struct FindFixture : ::testing::Test {
    // The wizard is only constructed, never run. It must be declared before the two references
    // below, which lead to its members.
    CEdsWizard wizard;
    CEdsUninstallDlg& page = wizard.m_uninstallDlg;
    CEdsUninstallGrid& grid = wizard.m_uninstallDlg.m_grid;
    CWnd parent;

    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr,
            nullptr));
        // The grid gets its window directly under a plain parent. The page's search needs only the
        // grid, so the page itself has no window here.
        ASSERT_TRUE(grid.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 280), &parent, 10));
        grid.SetColumnCount(4);
        grid.SetRowCount(3);
        // Rows 0 and 1 contain "valve" in different case and row 2 does not. The vendor is the
        // same in each row, so a search that looked at vendors would find them all.
        const char* products[] = {"Alpha VALVE", "beta valve", "Gamma"};
        for (int row = 0; row < 3; ++row)
            grid.SetRowTexts(row, "Maker", products[row]);
        Pump();
    }
    void TearDown() override
    {
        // One test destroys the grid's window itself, so there may be nothing left to destroy.
        if (grid.m_hWnd)
            grid.DestroyWindow();
        parent.DestroyWindow();
    }
    // "<current match> <at end> <highlighted rows>"
    std::string State()
    {
        std::string lit;
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            CGridCell vendor, product;
            grid.GetCellWithDefaults(0, row, &vendor);
            grid.GetCellWithDefaults(1, row, &product);
            // A row counts as highlighted only if the vendor and the product cell both have the
            // highlight background and the product also has the highlight text colour; a
            // half-coloured row is not listed.
            const bool on = product.GetBackColor() == ::GetSysColor(COLOR_HIGHLIGHT)
                && product.GetTextColor() == ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                && vendor.GetBackColor() == ::GetSysColor(COLOR_HIGHLIGHT);
            if (on)
                lit += std::to_string(row);
        }
        return std::to_string(page.m_nFindRow) + " " + std::to_string(page.m_bFindAtEnd) + " [" + lit + "]";
    }
    // One Find Next: the highlight removed, then the search.
    void Next(const char* keyword, int down)
    {
        // The old highlight has to go first. Otherwise a search that finds nothing would leave the
        // last match lit, and the expected states with "[]" would not hold.
        page.ClearFindHighlight();
        page.FindNextMatch(keyword, down);
    }
};

TEST_F(FindFixture, FindNextWalksTheProductNamesBothWays)
{
    struct Step {
        const char* keyword;
        int down;
        std::string state;
    };
    // Each step starts from the state the one before left, so their order matters. A search
    // without a match keeps the current row and sets the end flag: looking down from row 1 gives
    // "1 1 []". The next search up starts from row 1 and finds row 0, and the flag stays set.
    const Step steps[] = {
        {"valve", 1, "0 0 [0]"}, // lower case finds capitals
        {"valve", 1, "1 0 [1]"},
        {"valve", 1, "1 1 []"},  // off the end: highlight gone, the end armed
        {"valve", 0, "0 1 [0]"}, // searching up from the last match
        {"valve", 0, "0 1 []"},
        {"", 1, "1 1 [1]"},      // an empty keyword takes every row
        {"", 1, "2 1 [2]"},
        {"Maker", 1, "2 1 []"},  // the vendor column is not searched
        {"\xC3\xA9\xE6\x97\xA5 very long keyword past any product name", 0, "2 1 []"},
    };
    for (const Step& step : steps) {
        Next(step.keyword, step.down);
        EXPECT_EQ(State(), step.state) << step.keyword << (step.down ? " down" : " up");
    }
    // Row 0 was highlighted twice on the way, so its plain colours show that removing the
    // highlight restores black on white.
    CGridCell plain;
    grid.GetCellWithDefaults(1, 0, &plain);
    EXPECT_EQ(plain.GetBackColor(), RGB(255, 255, 255));
    EXPECT_EQ(plain.GetTextColor(), RGB(0, 0, 0));
}

TEST_F(FindFixture, AMatchBecomesTheCurrentRowAndNothingHappensWithoutAWindow)
{
    grid.SetRowCount(200);
    grid.SetRowTexts(150, "Maker", "Far Valve");
    // The search goes on from the row after the current match, here row 3, and has to pass rows
    // without any text before it reaches row 150.
    page.m_nFindRow = 2;
    Next("far", 1);
    EXPECT_EQ(grid.GetCurrentRow(), 150);
    // The match must also have been scrolled into view, between the first and the last visible
    // row.
    EXPECT_LE(grid.GetTopRow(), 150);
    EXPECT_GE(grid.GetBottomRow(), 150);

    grid.DestroyWindow();
    // Known values are set after the window is gone, so any step the search still took would
    // change one of them.
    page.m_nFindRow = -1;
    page.m_bFindAtEnd = 0;
    page.FindNextMatch("valve", 1);
    EXPECT_EQ(page.m_nFindRow, -1);
    EXPECT_EQ(page.m_bFindAtEnd, 0);
}

TEST(MatchesKeyword, CaseOfAsciiLettersOnly)
{
    struct Case {
        const char* text;
        const char* keyword;
        bool match;
    };
    // Only A to Z are folded; other bytes must be equal. The UTF-8 capital C3 89 and small C3 A9
    // differ, so that pair fails, while the last case matches because its accented letter has the
    // same bytes on both sides. The keyword may stand anywhere in the text, an empty one matches,
    // and a null text does not match "a".
    const Case cases[] = {{"Alpha VALVE", "valve", true}, {"beta valve", "VALVE", true}, {"Gamma", "", true},
        {"Gamma", "gammas", false}, {"\xC3\x89t\xC3\xA9", "\xC3\xA9t", false}, {nullptr, "a", false},
        {"caf\xC3\xA9", "AF\xC3\xA9", true}};
    for (const Case& c : cases)
        EXPECT_EQ(CEdsWizardPage::MatchesKeyword(c.text, c.keyword), c.match) << (c.text ? c.text : "(null)");
}
