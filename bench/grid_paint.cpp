// A full repaint of a grid shaped as the parameter grid (columns 30, 40, 155, 220; rows of 18; "Times New Roman"
// 15; one heading row, no side heading) in a 500 x 400 window, at the top and at row 2,000 of 4,096 rows, through
// WM_PAINT of the cell area and the headings. Painting must cost by the visible cells: the same repaint of a
// 100-row sheet, and a plain window drawing the same cells with the layer's GDI alone (fills, grid-line pens,
// DrawText) are measured beside it. Page moves with their scrolled repaint in 64,000 rows against 1,000 rows too (one
// round of them in CI's brief run).
#include "BriefRun.h"
#include "GridRepaint.h"

#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "afx/Wnd.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWindowWidth = 500;
constexpr int kWindowHeight = 400;
constexpr int kRowHeight = 18;
constexpr int kHeadingHeight = 20;
constexpr int kWidths[] = {30, 40, 155, 220};
constexpr const char* kHeadings[] = {"No.", "Access", "Name", "Value"};
constexpr const char* kTexts[][4] = {
    {"12", "R/W", "Output Frequency", "50.0 Hz"},
    {"13", "R", "Motor Current", "2.4 A"},
    {"14", "R/W", "Acceleration Time", "10.0 s"},
};

CWnd& Parent() { return BenchParent(kWindowWidth, kWindowHeight); }

struct PaintedGrid {
    std::unique_ptr<CGridWnd> grid = std::make_unique<CGridWnd>();

    explicit PaintedGrid(int rows)
    {
        grid->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWindowWidth, kWindowHeight), &Parent(), 10);
        grid->SetColumnCount(4);
        grid->SetDefaultRowHeight(kRowHeight);
        grid->SetRowCount(rows);
        grid->SetSideHeadingWidth(0);
        grid->SetTopHeadingHeight(kHeadingHeight);
        grid->SetDefaultFont(grid->AddFont("Times New Roman", 15, FW_NORMAL));
        for (int col = 0; col < 4; ++col) {
            grid->SetColumnWidth(col, kWidths[col]);
            grid->SetCellText(col, -1, kHeadings[col]);
        }
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < 4; ++col)
                grid->SetCellText(col, row, kTexts[row % 3][col]);
        grid->LayoutPanes();
        grid->UpdateWindow();
    }
    ~PaintedGrid()
    {
        grid->DestroyWindow();
        grid.reset();
    }
    void Repaint()
    {
        grid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
};

void PaintTopAndDeep(benchmark::State& state, int rows, int deepRow)
{
    PaintedGrid painted(rows);
    RepaintTopAndDeep(state, *painted.grid, deepRow);
}

void BM_GridPaint4096Rows(benchmark::State& state)
{
    PaintTopAndDeep(state, 4096, 2000);
}
BENCHMARK(BM_GridPaint4096Rows);

void BM_GridPaint100Rows(benchmark::State& state)
{
    PaintTopAndDeep(state, 100, 50);
}
BENCHMARK(BM_GridPaint100Rows);

// The same visible cells drawn by a window of its own with nothing but GDI: the floor of any grid's repaint.
class PlainCells : public CWnd {
protected:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CFont* old = dc.SelectObject(&m_font);
        CPen* oldPen = dc.SelectObject(&m_pen);
        dc.SetBkMode(TRANSPARENT);
        const int vbar = GetSystemMetrics(SM_CXVSCROLL);
        const int width = kWindowWidth - vbar;
        int x = 0;
        for (int col = 0; col < 4; ++col) {
            CRect cell(x, 0, x + kWidths[col], kHeadingHeight);
            dc.FillSolidRect(&cell, GetSysColor(COLOR_BTNFACE));
            dc.DrawText(kHeadings[col], -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            x += kWidths[col];
        }
        dc.FillSolidRect(x, 0, width - x, kHeadingHeight, GetSysColor(COLOR_BTNFACE));
        for (int y = kHeadingHeight, row = m_topRow; y < kWindowHeight; y += kRowHeight, ++row) {
            x = 0;
            for (int col = 0; col < 4; ++col) {
                CRect cell(x, y, x + kWidths[col], y + kRowHeight);
                dc.FillSolidRect(&cell, GetSysColor(COLOR_WINDOW));
                dc.MoveTo(cell.right - 1, cell.top);
                dc.LineTo(cell.right - 1, cell.bottom - 1);
                dc.LineTo(cell.left - 1, cell.bottom - 1);
                CRect text = cell;
                text.DeflateRect(4, 0);
                dc.DrawText(kTexts[row % 3][col], -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
                x += kWidths[col];
            }
            dc.FillSolidRect(x, y, width - x, kRowHeight, GetSysColor(COLOR_WINDOW));
        }
        dc.SelectObject(oldPen);
        dc.SelectObject(old);
    }
    DECLARE_MESSAGE_MAP()

public:
    CFont m_font;
    CPen m_pen;
    int m_topRow = 0;
};

BEGIN_MESSAGE_MAP(PlainCells, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void BM_PlainGdiPaint(benchmark::State& state)
{
    PlainCells plain;
    LOGFONT lf = {};
    lf.lfHeight = 15;
    lf.lfWeight = FW_NORMAL;
    lstrcpy(lf.lfFaceName, "Times New Roman");
    plain.m_font.CreateFontIndirect(&lf);
    plain.m_pen.CreatePen(PS_SOLID, 1, RGB(220, 220, 220));
    plain.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWindowWidth, kWindowHeight),
        &Parent(), 11);
    bool deep = false;
    for (auto _ : state) {
        deep = !deep;
        plain.m_topRow = deep ? 2000 : 0;
        plain.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    plain.DestroyWindow();
}
BENCHMARK(BM_PlainGdiPaint);

// 200 page moves, each repainting what it uncovers: twenty pages down and twenty back up, five times, so the short
// sheet never runs into its end.
void PageMoves(benchmark::State& state, int rows)
{
    PaintedGrid painted(rows);
    const int rounds = FullOrBrief(5, 1);
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            for (int page = 0; page < 20; ++page)
                painted.grid->MoveTopRow(3);
            for (int page = 0; page < 20; ++page)
                painted.grid->MoveTopRow(2);
        }
    }
    state.counters["top"] = painted.grid->GetTopRow();
}

void BM_GridPageMoves64000Rows(benchmark::State& state)
{
    PageMoves(state, 64000);
}
BENCHMARK(BM_GridPageMoves64000Rows);

void BM_GridPageMoves1000Rows(benchmark::State& state)
{
    PageMoves(state, 1000);
}
BENCHMARK(BM_GridPageMoves1000Rows);

} // namespace

BENCHMARK_MAIN();
