/*
 * Drives check box and arrow cells of a live grid with simulated mouse and key input, then reads
 * back the stored number and the notifications the grid recorded. The click tests build a cell,
 * aim at the box that PlaceBox computes and pump the message queue before checking the result. The
 * drawing tests paint one cell onto a memory bitmap and probe single pixels. Prepare has to run
 * before any drawing, and Draw also sets the box rectangle that later probes are measured from.
 */
#include "GridNavTestSupport.h"

#include "grid/CheckBoxCellType.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "win/win32.h"

#include <string>
#include <vector>

using testsupport::Input;
using testsupport::Pump;

namespace {

// Records what the cell types tell the grid.
class TypeGrid : public gridtest::NavGrid {
public:
    // Packs all five arguments into one string, so a test can demand the exact notification in a
    // single comparison. The LPARAM is narrowed to int, which is enough for the small states
    // passed here.
    int OnCellTypeNotify(int typeIndex, int col, int row, int message, LPARAM param) override
    {
        Record("Notify" + Args({typeIndex, col, row, message, static_cast<int>(param)}));
        return 1;
    }
};

constexpr int kCheckBox = 2;

struct CheckBoxFixture : gridtest::NavFixture {
    void SetUp() override { grid = std::make_unique<TypeGrid>(); }
    // Reads the cell before changing it and writes it back, so attributes not named here are
    // carried over. The state is the cell's number and may lie outside the valid range, as -1 and
    // 7 do below.
    void MakeBox(int col, int row, int style, double state)
    {
        CGridCell cell;
        grid->GetCell(col, row, &cell);
        cell.SetCellTypeIndex(kCheckBox);
        cell.SetCellTypeStyle(style);
        cell.SetNumber(state);
        cell.SetLabelText("Uninstall");
        grid->SetCell(col, row, &cell);
    }
    double State(int col, int row)
    {
        CGridCell cell;
        grid->GetCellWithDefaults(col, row, &cell);
        return cell.GetNumber();
    }
    void SetReadOnly(int col, int row)
    {
        CGridCell cell;
        grid->GetCell(col, row, &cell);
        cell.SetReadOnly(1);
        grid->SetCell(col, row, &cell);
    }
    // A point in the middle of the cell's box, on the screen.
    POINT BoxPoint(int col, int row)
    {
        RECT r = {};
        grid->GetCellRect(col, row, &r);
        RECT box = {};
        // Style 0 is passed whatever style the cell has; the click only needs a point that lies
        // inside the box.
        CCheckBoxCellType::PlaceBox(r, 0, 0, &box);
        return Input::At(Area(), (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    void ClickBox(int col, int row)
    {
        Input::Click(BoxPoint(col, row));
        Pump();
    }
};

// Each list holds the states after successive clicks. With style 0 a start of 1 gives 0, 1, 0;
// with 0x2000 there are three states, so 0 gives 1, 2, 0, 1. A start of 7 counts as 2 and so steps
// to 0 first.
TEST_F(CheckBoxFixture, AClickInTheBoxStepsTheStateAndTellsTheGrid)
{
    Make();
    struct Case {
        int style;
        double start;
        std::vector<int> states;
    };
    const Case cases[] = {
        {0, 1, {0, 1, 0}},
        {0x2000, 0, {1, 2, 0, 1}},
        {0, -1, {1, 0}},       // a stored negative number counts as unchecked
        {0x2000, 7, {0, 1}},   // and one above the highest state as the highest
    };
    int row = 0;
    for (const Case& c : cases) {
        MakeBox(1, row, c.style, c.start);
        for (const int expected : c.states) {
            // Without this, the second 0 in the run 0, 1, 0 would be satisfied by the notification
            // of the first.
            grid->calls.clear();
            ClickBox(1, row);
            EXPECT_EQ(State(1, row), expected) << "style " << c.style << " from " << c.start;
            EXPECT_TRUE(grid->Called("Notify" + gridtest::NavGrid::Args({kCheckBox, 1, row, 53, expected})));
        }
        ++row;
    }
}

TEST_F(CheckBoxFixture, ClickOutsideTheBoxIsLeftToTheGrid)
{
    Make();
    MakeBox(2, 2, 0, 0);
    RECT r = {};
    grid->GetCellRect(2, 2, &r);
    POINT caption = {r.left + 40, (r.top + r.bottom) / 2};
    // The type is asked directly first: 0 means it did not take the click. The same point, in cell
    // area coordinates, is then turned into a screen position for a real click.
    EXPECT_EQ(grid->GetCellType(2, 2)->OnLClicked(2, 2, 1, &r, &caption), 0);
    Input::Click(Input::At(Area(), caption.x, caption.y));
    Pump();
    EXPECT_EQ(State(2, 2), 0);
    EXPECT_FALSE(grid->Called("Notify"));
    EXPECT_EQ(Current(), std::make_pair(2, 2)) << "the grid moved to the cell as for any click";
}

TEST_F(CheckBoxFixture, SpaceTogglesTheCurrentCell)
{
    Make();
    MakeBox(0, 0, 0, 0);
    grid->GotoCell(0, 0);
    Input::Key(VK_SPACE);
    Pump();
    EXPECT_EQ(State(0, 0), 1);
    EXPECT_TRUE(grid->Called("Notify" + gridtest::NavGrid::Args({kCheckBox, 0, 0, 53, 1})));
    EXPECT_FALSE(grid->IsEditOpen()) << "the space went to the type, not into an editor";
}

// One row is locked by the cell's read-only flag, the other by style 0x4000. Both start at 1, so
// an unwanted toggle would show as 0. The log is not cleared in between, so the single check after
// the loop covers both rows.
TEST_F(CheckBoxFixture, ReadOnlyAndDisabledCellsIgnoreClicksAndSpace)
{
    Make();
    MakeBox(0, 0, 0, 1);
    SetReadOnly(0, 0);
    MakeBox(0, 1, 0x4000, 1);
    for (const int row : {0, 1}) {
        ClickBox(0, row);
        grid->GotoCell(0, row);
        UINT space = ' ';
        EXPECT_EQ(grid->GetCellType(0, row)->OnCharDown(0, row, &space), 0);
        EXPECT_EQ(State(0, row), 1);
    }
    EXPECT_FALSE(grid->Called("Notify"));
}

// Cells drawn through the type onto a memory DC.
struct CheckBoxDrawFixture : CheckBoxFixture {
    CClientDC screen {nullptr};
    CDC dc;
    CBitmap canvas;
    CBitmap* oldCanvas = nullptr;
    RECT rect = {0, 0, 80, 20};
    RECT box = {};

    void Prepare()
    {
        Make();
        ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
        // Made compatible with the screen, not with the memory DC, whose initial bitmap is
        // monochrome and would give a canvas without colours.
        ASSERT_TRUE(canvas.CreateCompatibleBitmap(&screen, 80, 20));
        oldCanvas = dc.SelectObject(&canvas);
    }
    // GDI cannot delete a bitmap that is still selected into a DC, so the old one goes back before
    // the members are destroyed.
    void TearDown() override
    {
        if (oldCanvas)
            dc.SelectObject(oldCanvas);
        CheckBoxFixture::TearDown();
    }
    void Draw(int style, double state, bool readOnly = false)
    {
        MakeBox(0, 0, style, state);
        if (readOnly)
            SetReadOnly(0, 0);
        CGridCell cell;
        grid->GetCellWithDefaults(0, 0, &cell);
        cell.SetThemed(0);
        // A pixel the type leaves untouched keeps this colour, which differs from the pure black
        // the marks are tested for.
        dc.FillSolidRect(&rect, RGB(1, 2, 3));
        RECT r = rect;
        grid->GetCellType(0, 0)->OnDraw(&dc, &r, 0, 0, &cell, 0, 0);
        // The box as the type placed it inside the cell's lines.
        RECT inner = rect;
        static_cast<CNormalCellType*>(grid->GetCellType(0, 0))->DrawBorder(&dc, &r, &inner, &cell);
        CCheckBoxCellType::PlaceBox(inner, style, 0, &box);
    }
    COLORREF Centre() { return dc.GetPixel((box.left + box.right) / 2, (box.top + box.bottom) / 2); }
};

TEST_F(CheckBoxDrawFixture, MarksAndThePatternOfReadOnlyAndIndeterminateBoxes)
{
    Prepare();
    const COLORREF black = RGB(0, 0, 0);
    CGridCell plain;
    grid->GetCellWithDefaults(5, 5, &plain);
    const COLORREF window = plain.GetBackColor();

    Draw(0, 0);
    EXPECT_EQ(Centre(), window) << "unchecked: an empty box";
    EXPECT_EQ(dc.GetPixel(box.left, box.top + 3), black) << "the box's outline";
    Draw(0, 1);
    EXPECT_EQ(Centre(), black) << "the cross meets in the middle";
    Draw(0x400, 1);
    EXPECT_EQ(Centre(), black) << "the radio button's filled dot";
    Draw(0x400, 0);
    EXPECT_EQ(Centre(), window);
    Draw(0x1000, 1);
    EXPECT_EQ(dc.GetPixel(box.left + 1 + 4, box.bottom - 1 - 2), black) << "the tick's lowest point";

    // Read-only: the inside alternates face and highlight pixels.
    Draw(0, 0, true);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const int x = box.left + 3, y = box.top + 3;
    const COLORREF a = dc.GetPixel(x, y), b = dc.GetPixel(x + 1, y), c = dc.GetPixel(x, y + 1);
    // Which colour comes first is not fixed, so both orders pass. If a is face and b is highlight,
    // c below a must be highlight too, which makes a checkerboard.
    EXPECT_TRUE((a == face && b == light) || (a == light && b == face)) << std::hex << a << " " << b;
    EXPECT_EQ(c, b) << "the next row is shifted by one pixel";
}

TEST_F(CheckBoxDrawFixture, BestSizes)
{
    Prepare();
    CGridCell cell;
    cell.SetCellTypeStyle(0x800);
    SIZE size = {0, 20};
    grid->GetCellTypeObject(kCheckBox)->GetBestSize(&dc, &size, &cell);
    EXPECT_EQ(size.cx, 18);
    EXPECT_EQ(size.cy, 2);

    CGridCell captioned;
    captioned.SetText("x");
    captioned.SetLabelText("Uninstall");
    size = {0, 20};
    grid->GetCellTypeObject(kCheckBox)->GetBestSize(&dc, &size, &captioned);
    const CSize label = dc.GetTextExtent("Uninstall", 9);
    // The width is the label's plus 6 plus the 18 found above; the text "x" adds nothing.
    EXPECT_EQ(size.cx, label.cx + 6 + 18);
    EXPECT_EQ(size.cy, label.cy + 2);
}

} // namespace

namespace {

TEST_F(CheckBoxDrawFixture, ArrowCellsTakeTheirWidthsAndLeaveClicksToTheGrid)
{
    Prepare();
    CGridCellType* arrows = grid->GetCellTypeObject(3);
    EXPECT_STREQ(arrows->GetName(), "Side Arrows");
    struct Case {
        int style;
        int width;
    };
    for (const Case c : {Case {0, 10}, Case {0x10, 10}, Case {0x20, 10}, Case {0x40, 14}, Case {0x80, 14}}) {
        CGridCell cell;
        cell.SetCellTypeStyle(c.style);
        SIZE size = {0, 17};
        arrows->GetBestSize(&dc, &size, &cell);
        EXPECT_EQ(size.cx, c.width) << c.style;
        EXPECT_EQ(size.cy, 17);
    }
    RECT cell = {0, 0, 60, 20};
    POINT point = {30, 10};
    EXPECT_EQ(arrows->OnLClicked(0, 0, 1, &cell, &point), 0);

    // A right arrow's bar one pixel left of the middle, in the text colour.
    CGridCell drawn;
    grid->SetCellTypeIndex(0, 0, 3);
    grid->GetCellWithDefaults(0, 0, &drawn);
    drawn.SetThemed(0);
    dc.FillSolidRect(&rect, RGB(1, 2, 3));
    RECT r = rect, inner = rect;
    arrows->OnDraw(&dc, &r, 0, 0, &drawn, 0, 0);
    arrows->DrawBorder(&dc, &r, &inner, &drawn);
    // Halves round down: for an inner rectangle from 0 to 79, cx is 39. The probes then lie on the
    // middle row at 38, 41 and 43, the last one past the tip.
    const int cx = inner.left + (inner.right - inner.left) / 2, cy = inner.top + (inner.bottom - inner.top) / 2;
    EXPECT_EQ(dc.GetPixel(cx - 1, cy), drawn.GetTextColor());
    EXPECT_EQ(dc.GetPixel(cx + 2, cy), drawn.GetTextColor()) << "the tip";
    EXPECT_NE(dc.GetPixel(cx + 4, cy), drawn.GetTextColor());
}

} // namespace
