#include "GridTestSupport.h"

#include <string>

namespace {

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

// Four columns of 50, 60, 70 and 80 and ten rows of 20 in a cell area of 200 x 100.
struct GeometryFixture : ::testing::Test {
    CGridWnd grid;
    CGridSettings* s = nullptr;
    void SetUp() override
    {
        grid.SetColumnCount(4);
        grid.SetRowCount(10);
        for (int col = 0; col < 4; ++col)
            grid.SetColumnWidth(col, 50 + 10 * col);
        s = grid.GetSettings();
        s->m_nCellAreaWidth = 200;
        s->m_nCellAreaHeight = 100;
    }
    std::string Hit(int x, int y)
    {
        int col = -9, row = -9;
        RECT rect = {};
        if (grid.CellFromPoint(x, y, &col, &row, &rect))
            return "none";
        return std::to_string(col) + "," + std::to_string(row) + " " + Text(rect);
    }
};

TEST_F(GeometryFixture, CellUnderAPoint)
{
    const struct {
        int x, y;
        const char* cell;
    } hits[] = {
        {0, 0, "0,0 0,0-50,20"},
        {49, 19, "0,0 0,0-50,20"},
        {50, 20, "1,1 50,20-110,40"},
        {199, 99, "3,4 180,80-260,100"}, // the partly visible column
        {-1, 5, "none"},
        {5, 101, "none"},
        {201, 5, "none"},
    };
    for (const auto& h : hits)
        EXPECT_EQ(Hit(h.x, h.y), h.cell) << h.x << "," << h.y;

    // Right of the last column.
    s->m_nCellAreaWidth = 400;
    EXPECT_EQ(Hit(300, 5), "none");
    EXPECT_EQ(Hit(259, 5), "3,0 180,0-260,20");

    // Scrolled: the view starts at the left column and top row, after the locked ones.
    grid.SetLockedColCount(1);
    s->m_nLeftCol = 2;
    s->m_nTopRow = 3;
    EXPECT_EQ(Hit(60, 30), "2,4 50,20-120,40");
}

TEST_F(GeometryFixture, JoinedCellsAnswerTheirRange)
{
    CGridCell origin;
    origin.SetJoin(1, 1, 1); // covers one further column and row
    grid.SetCell(1, 1, &origin);
    CGridCell member;
    member.SetJoin(0, -1, -1);
    grid.SetCell(2, 2, &member);
    EXPECT_EQ(Hit(115, 45), "1,1 50,20-180,60");

    int col = 2, row = 2;
    RECT rect;
    EXPECT_EQ(grid.GetCellRect(&col, &row, &rect), 0);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(Text(rect), "50,20-180,60");
    int endCol = 0, endRow = 0;
    col = 3, row = 3;
    EXPECT_EQ(grid.GetJoinRange(&col, &row, &endCol, &endRow), 2);
    s->m_bJoinedCells = 0;
    col = 2, row = 2;
    EXPECT_EQ(grid.GetJoinStartCell(&col, &row), 1);
    EXPECT_EQ(Hit(115, 45), "2,2 110,40-180,60");
}

TEST_F(GeometryFixture, RectanglesOfCellsAndBlocks)
{
    RECT rect;
    EXPECT_EQ(grid.GetCellRect(1, 2, &rect), 0);
    EXPECT_EQ(Text(rect), "50,40-110,60");
    // A cell scrolled out to the left keeps an empty rectangle where the scrolled part starts.
    grid.SetLockedColCount(1);
    s->m_nLeftCol = 2;
    EXPECT_EQ(grid.GetCellRect(1, 0, &rect), 0);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.right, 50);
    EXPECT_EQ(grid.GetCellRect(-1, 0, &rect), 1);

    // A block: edges the view does not reach stay outside the area.
    EXPECT_EQ(grid.GetRangeRect(1, 1, 3, 20, &rect), 0);
    EXPECT_EQ(Text(rect), "50,20-200,110");
    EXPECT_EQ(grid.GetRangeRect(2, 0, 2, 0, &rect), 0);
    EXPECT_EQ(Text(rect), "50,0-120,20");
    s->m_nLeftCol = 1;
    grid.SetLockedColCount(0);
    s->m_nLeftCol = 1;
    EXPECT_EQ(grid.GetRangeRect(0, 0, 1, 0, &rect), 0);
    EXPECT_EQ(Text(rect), "-10,0-60,20");
}

} // namespace
