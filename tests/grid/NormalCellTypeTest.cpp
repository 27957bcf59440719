/*
 * Checks how a grid's plain cells paint themselves, by drawing them into a memory bitmap and
 * reading single pixels back. A test takes a cell with its defaults from the grid, may change that
 * copy, and hands it to the cell type's drawing call. Text meant to run into neighbours has to be
 * stored in the grid itself, because the neighbour being drawn finds it there. The later tests
 * turn to printing, first with the print routine on the memory DC, then with a whole print job
 * whose captured page is read in the same way.
 */
#include "GridTestSupport.h"

#include "grid/GridCellType.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "grid/GridPrintLayout.h"
#include "support/Harness.h"
#include "support/PrintCapture.h"
#include "win/printer.h"
#include "win/sysparams.h"

#include <string>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGridLine = RGB(220, 220, 220);

// Four columns of 60 and rows of 20, drawn one cell at a time through the cell's type onto a 300 x 60 memory DC
// painted a colour no cell uses.
struct CellDrawFixture : ::testing::Test {
    static constexpr COLORREF kCanvas = RGB(1, 2, 3);
    CGridWnd grid;
    CClientDC screen {nullptr};
    CDC dc;
    CBitmap canvas;
    CBitmap* oldCanvas = nullptr;

    void SetUp() override
    {
        grid.SetColumnCount(4);
        grid.SetRowCount(3);
        for (int col = 0; col < 4; ++col)
            grid.SetColumnWidth(col, 60);
        ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
        ASSERT_TRUE(canvas.CreateCompatibleBitmap(&screen, 300, 60));
        oldCanvas = dc.SelectObject(&canvas);
        dc.FillSolidRect(0, 0, 300, 60, kCanvas);
    }
    // The canvas has to leave the DC here: members are destroyed after this, the bitmap before the
    // DC, and GDI does not delete a bitmap that is still selected.
    void TearDown() override { dc.SelectObject(oldCanvas); }

    RECT RectOf(int col, int row) { return {col * 60, row * 20, col * 60 + 60, row * 20 + 20}; }
    // Clears the caller's cell first, so one cell object can be filled again for another position
    // without keeping values from the last use.
    CGridCell& CellOf(int col, int row, CGridCell& cell)
    {
        cell.Clear();
        grid.GetCellWithDefaults(col, row, &cell);
        return cell;
    }
    COLORREF WindowBack()
    {
        CGridCell cell;
        return CellOf(0, 0, cell).GetBackColor();
    }
    void Draw(int col, int row, CGridCell& cell, int selected = 0, RECT rect = {})
    {
        // A right edge of 0 stands for "no rectangle given". A rectangle without height still
        // counts as given as long as its right edge is set.
        if (rect.right == 0)
            rect = RectOf(col, row);
        // The type comes from the grid at this position, not from the cell passed in, so a changed
        // type index in the cell would not alter which type draws.
        grid.GetCellType(col, row)->OnDraw(&dc, &rect, col, row, &cell, selected, 0);
    }
    void Draw(int col, int row)
    {
        CGridCell cell;
        Draw(col, row, CellOf(col, row, cell));
    }
    int Count(const RECT& r, COLORREF colour)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += dc.GetPixel(x, y) == colour;
        return n;
    }
    // Pixels neither the canvas nor the cell's background: lines and text.
    int Ink(const RECT& r, COLORREF back)
    {
        int n = 0;
        // The last row and column are left out because the grid lines lie there. For a 60 x 20
        // cell, 59 x 19 pixels are looked at.
        for (int y = r.top; y < r.bottom - 1; ++y)
            for (int x = r.left; x < r.right - 1; ++x)
                n += dc.GetPixel(x, y) != back && dc.GetPixel(x, y) != kCanvas;
        return n;
    }
};

TEST_F(CellDrawFixture, GridLinesFramesAndDoubleLines)
{
    const COLORREF window = WindowBack();
    // Cell (0, 0) covers x 0 to 59 and y 0 to 19, so its lines are expected on x = 59 and y = 19,
    // with plain background right beside them.
    Draw(0, 0);
    EXPECT_EQ(dc.GetPixel(59, 5), kGridLine);
    EXPECT_EQ(dc.GetPixel(5, 19), kGridLine);
    EXPECT_EQ(dc.GetPixel(58, 5), window);
    EXPECT_EQ(dc.GetPixel(0, 0), window);

    // Raised: highlight on the left and top, shadow on the right and bottom, no grid lines.
    CGridCell raised;
    CellOf(1, 0, raised);
    // The border is set on the local copy alone; the grid's own cell keeps its lines.
    raised.SetBorder(0x2000);
    Draw(1, 0, raised);
    EXPECT_EQ(dc.GetPixel(60, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(dc.GetPixel(70, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(dc.GetPixel(119, 5), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(dc.GetPixel(70, 19), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Count(RectOf(1, 0), kGridLine), 0);
    CNormalCellType* type = static_cast<CNormalCellType*>(grid.GetCellTypeObject(0));
    RECT rect = RectOf(1, 0), inner = {};
    // DrawBorder also reports the area left for the content. The raised frame takes one pixel on
    // each side: 60 to 120 becomes 61 to 119, and 0 to 20 becomes 1 to 19.
    type->DrawBorder(&dc, &rect, &inner, &raised);
    EXPECT_EQ(CRect(inner), CRect(61, 1, 119, 19));

    // A single and a double line on the right: both drawn, the right side in by 2.
    CGridCell lined;
    CellOf(2, 0, lined);
    lined.SetBorder(0x44);
    Draw(2, 0, lined);
    EXPECT_EQ(dc.GetPixel(179, 5), kGridLine);
    EXPECT_EQ(dc.GetPixel(178, 5), kGridLine);
    EXPECT_EQ(dc.GetPixel(177, 5), window);
    rect = RectOf(2, 0);
    // The cell ends at 180, so two lines on the right leave 178. At the bottom the single grid
    // line leaves 19 of 20.
    type->DrawBorder(&dc, &rect, &inner, &lined);
    EXPECT_EQ(inner.right, 178);
    EXPECT_EQ(inner.bottom, 19);
}

TEST_F(CellDrawFixture, DisabledStyleIsGreyEvenWhenSelected)
{
    CGridCell cell;
    CellOf(0, 0, cell);
    cell.SetText("WWWWW");
    cell.SetCellTypeStyle(0x4000);
    Draw(0, 0, cell, 1);
    EXPECT_GT(Count(RectOf(0, 0), RGB(140, 140, 140)), 10);
    // Pixel (1, 18) lies just above the bottom grid line and near the left edge, clear of the
    // text, so it shows the background alone.
    EXPECT_EQ(dc.GetPixel(1, 18), cell.GetBackColor()); // the normal background, not the highlight

    // The counterpart: with the style gone, the same selected cell must show the highlight at the
    // same pixel. Without this the check above would also pass if selection were never painted.
    cell.SetCellTypeStyle(0);
    Draw(0, 0, cell, 1);
    EXPECT_EQ(dc.GetPixel(1, 18), cell.GetHighlightBackColor());
}

TEST_F(CellDrawFixture, TextSpillsIntoEmptyNeighboursAndStopsAtAFilledOne)
{
    const COLORREF window = WindowBack();
    grid.SetCellText(0, 0, "WWWWWWWWWWWWWWWWWWWW"); // well over two columns
    for (int col = 0; col < 4; ++col)
        Draw(col, 0);
    EXPECT_GT(Ink(RectOf(1, 0), window), 10);
    // Kept as the measure for the second pass, where the short text "i" must leave less than half
    // as much ink in the same cell.
    const int spilled = Ink(RectOf(2, 0), window);
    EXPECT_GT(spilled, 60);

    // A filled neighbour draws its own text only; the one after it gets nothing from the left.
    grid.SetCellText(2, 0, "i");
    dc.FillSolidRect(0, 0, 300, 60, kCanvas);
    for (int col = 0; col < 4; ++col)
        Draw(col, 0);
    EXPECT_GT(Ink(RectOf(1, 0), window), 10);
    EXPECT_LT(Ink(RectOf(2, 0), window), spilled / 2);
    EXPECT_EQ(Ink(RectOf(3, 0), window), 0);

    // Right-aligned, joined or styled text does not run on.
    const auto spillsWith = [&](const std::function<void(CGridCell&)>& change) {
        CGridCell cell;
    CellOf(0, 1, cell);
        cell.SetText("WWWWWWWWWWWWWWWWWWWW");
        change(cell);
        // The changed cell has to go back into the grid, since only its right neighbour is drawn
        // below. Ink in that neighbour can therefore come only from its own look to the left.
        grid.SetCell(0, 1, &cell);
        dc.FillSolidRect(0, 0, 300, 60, kCanvas);
        Draw(1, 1);
        return Ink(RectOf(1, 1), window) > 0;
    };
    // The unchanged cell comes first, to prove that this text does spill before the cases where it
    // must not.
    EXPECT_TRUE(spillsWith([](CGridCell&) {}));
    EXPECT_FALSE(spillsWith([](CGridCell& c) { c.SetAlignment(2); }));
    // Each call starts from the cell the previous one stored, so the order matters. Alignment goes
    // back to 1 here so that the join alone is tested, and the next case takes the join away again
    // before it sets a style.
    EXPECT_FALSE(spillsWith([](CGridCell& c) { c.SetAlignment(1); c.SetJoin(1, 1, 1); }));
    EXPECT_FALSE(spillsWith([](CGridCell& c) { c.SetJoin(0, 0, 0); c.SetPropertyMask(c.GetPropertyMask() & ~GCP_JOIN); c.SetCellTypeStyle(4); }));
}

TEST_F(CellDrawFixture, ATallPictureShrinksAndALowRowDrawsNone)
{
    CBitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(&screen, 10, 40));
    {
        CDC fill;
        fill.CreateCompatibleDC(&screen);
        CBitmap* old = fill.SelectObject(&picture);
        fill.FillSolidRect(0, 0, 10, 40, kRed);
        // A bitmap can be selected into one memory DC at a time, so it is released here before the
        // cell draws it through another.
        fill.SelectObject(old);
    }
    CGridCell cell;
    CellOf(0, 0, cell);
    cell.SetBitmap(&picture);
    Draw(0, 0, cell);
    // Inside the grid lines the cell is 19 high: 15 / 40 of the picture, 37 percent, makes 3 x 15 at (2, 2).
    EXPECT_EQ(Count(RectOf(0, 0), kRed), 3 * 15);
    EXPECT_EQ(dc.GetPixel(2, 2), kRed);
    // The far corner of the picture: 2 + 3 - 1 across and 2 + 15 - 1 down.
    EXPECT_EQ(dc.GetPixel(4, 16), kRed);

    dc.FillSolidRect(0, 0, 300, 60, kCanvas);
    // The margins take 4 pixels of height, as 19 became 15 above. A row of 4 has 3 inside its grid
    // line, so nothing is left for a picture.
    for (const int height : {4, 3, 0}) {
        Draw(0, 1, cell, 0, RECT {0, 20, 60, 20 + height});
        EXPECT_EQ(Count(RectOf(0, 1), kRed), 0) << height;
    }
    CBitmap empty;
    // A bitmap object with no GDI bitmap attached has no size to scale; the call must return 0
    // rather than fail.
    EXPECT_EQ(static_cast<CNormalCellType*>(grid.GetCellTypeObject(0))->DrawBitmap(&dc, &empty, nullptr, 0), 0);
}

TEST_F(CellDrawFixture, PrintingScalesFromTheScreenRowAndSkipsARowWithoutHeight)
{
    auto* type = static_cast<CNormalCellType*>(grid.GetCellTypeObject(0));
    grid.SetCellText(0, 0, "WWW");
    CGridCell cell;
    CellOf(0, 0, cell);
    RECT rect = {0, 0, 120, 40};
    type->OnPrint(&dc, &rect, 0, 0, &cell);
    // The scale is the height of the print rectangle over the row's height on screen, 40 / 20. It
    // stays in the type object after the call.
    EXPECT_DOUBLE_EQ(type->m_dPrintScale, 2.0);
    EXPECT_GT(Count(rect, cell.GetBackColor()), 100);

    dc.FillSolidRect(0, 0, 300, 60, kCanvas);
    // A row height of 0 would be the divisor of that scale, so the row must be skipped and all
    // 4800 pixels keep the canvas colour.
    grid.SetRowHeight(1, 0);
    CellOf(0, 1, cell);
    type->OnPrint(&dc, &rect, 0, 1, &cell);
    EXPECT_EQ(Count(rect, kCanvas), 120 * 40);
}

// Counts the calls to the print drawing and passes them on, which shows the route OnDraw takes
// without changing what is drawn.
class PrintCountingType : public CNormalCellType {
public:
    int printDraws = 0;
    void OnPrintDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current) override
    {
        ++printDraws;
        CNormalCellType::OnPrintDraw(pDC, pRect, col, row, pCell, selected, current);
    }
};

TEST_F(CellDrawFixture, APrintersDeviceContextDrawsThePrintWay)
{
    PrintCountingType type;
    grid.AddCellType(&type);
    CGridCell cell;
    CellOf(0, 0, cell);
    cell.SetText("printed");
    RECT rect = RectOf(0, 0);
    type.OnDraw(&dc, &rect, 0, 0, &cell, 0, 0);
    EXPECT_EQ(type.printDraws, 0);

    const HDC printer = CreateDC(win::printer::kDriverName, win::printer::kDeviceName, nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    CDC printerDC;
    printerDC.Attach(printer);
    // The same call as before with another DC: OnDraw chooses its route by the device it is given,
    // not by an argument.
    type.OnDraw(&printerDC, &rect, 0, 0, &cell, 0, 0);
    EXPECT_EQ(type.printDraws, 1);
    // Detached first, so that the wrapper's destructor does not delete a handle that is deleted by
    // hand below.
    printerDC.Detach();
    DeleteDC(printer);
}

// A page printed at twice the screen's size: text wider than its column runs over the empty page columns on its
// right (and the empty cell it runs into prints nothing over it), and a picture goes to paper at the print scale.
TEST_F(CellDrawFixture, APrintedRowRunsOverEmptyPageColumnsAndScalesItsPicture)
{
    grid.SetCellText(0, 0, "WWWWWWWWWWWWWWWWWWWW");
    CGridPrintLayout& layout = *grid.GetPrintLayout();
    layout.m_fPrintScale = 2.0f;
    // Page columns are the screen columns at the print scale: 60 * 2 = 120 each, side by side.
    for (int col = 0; col < 4; ++col)
        layout.m_pageColumns.Add(RECT {col * 120, 0, col * 120 + 120, 40});
    CBitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(&screen, 6, 6));
    {
        CDC fill;
        fill.CreateCompatibleDC(&screen);
        CBitmap* old = fill.SelectObject(&picture);
        fill.FillSolidRect(0, 0, 6, 6, kRed);
        fill.SelectObject(old);
    }
    grid.SetCellBitmap(0, 1, &picture);

    const HDC printer = CreateDC(win::printer::kDriverName, win::printer::kDeviceName, nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    const std::string pdf = testsupport::Folders().home + "/cells.pdf";
    DOCINFO doc = {sizeof(DOCINFO), "Cells", pdf.c_str(), nullptr, 0};
    ASSERT_GT(StartDoc(printer, &doc), 0);
    StartPage(printer);
    CDC printerDC;
    printerDC.Attach(printer);
    // Cells go left to right, so the empty ones are drawn after the long text. Any background they
    // printed would cover it and fail the ink checks.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            CGridCell cell;
            CellOf(col, row, cell);
            RECT rect = {col * 120, row * 40, col * 120 + 120, row * 40 + 40};
            grid.GetCellType(col, row)->OnDraw(&printerDC, &rect, col, row, &cell, 0, 0);
        }
    printerDC.Detach();
    EndPage(printer);
    EndDoc(printer);
    DeleteDC(printer);

    const auto& pages = testsupport::PrintCapture::Pages();
    ASSERT_EQ(pages.size(), 1u);
    const testsupport::CapturedPage& page = pages[0];
    // A quarter of the test resolution, rounded to the nearest pixel: 150 would give 38000 / 1000
    // = 38.
    const int off = (250 * testsupport::kTestDpi + 500) / 1000;
    const auto inkIn = [&](int left, int top, int right, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const COLORREF c = page.At(x, y, off, off);
                // Dark means all three channels are below 128, so the red picture is not taken for
                // text.
                ink += GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
            }
        return ink;
    };
    EXPECT_GT(inkIn(120, 2, 238, 36), 20) << "the text goes on over the second page column";
    EXPECT_GT(inkIn(240, 2, 358, 36), 20) << "and the third";
    // The picture: 6 x 6 at scale 2 is 12 x 12 at a margin of 4, centred in the row (39 inside its grid line).
    EXPECT_EQ(page.At(4, 53, off, off), kRed);
    // The row starts at 40 and (39 - 12) / 2 gives 13, so the picture covers y 53 to 64 and x 4 to
    // 15. The two checks after this look just outside it.
    EXPECT_EQ(page.At(15, 64, off, off), kRed);
    EXPECT_NE(page.At(17, 59, off, off), kRed);
    EXPECT_NE(page.At(10, 66, off, off), kRed);
}

TEST_F(CellDrawFixture, BestSizeOfAnEmptyCell)
{
    CGridCell cell;
    CellOf(3, 2, cell);
    // The size passed in is the full cell, yet the result must be the small size of an empty cell,
    // so the call overwrites it instead of enlarging it.
    SIZE size = {60, 20};
    grid.GetCellType(3, 2)->GetBestSize(&dc, &size, &cell);
    EXPECT_EQ(size.cx, 6);
    EXPECT_EQ(size.cy, 2);
}

} // namespace
