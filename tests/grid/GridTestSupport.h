// What the grid tests share: the grid as a data source sees it, and a switch of the layer's user locale.
#pragma once

#include "grid/GridCell.h"
#include "grid/GridDataSource.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gridtest {

// Settable counts, the default comparison (counted), and column records that hold only their data-source column.
class StubGrid : public CGridDataSourceHost {
public:
    int rows = 0;
    int cols = 0;
    int comparisons = 0;
    std::vector<int> records;

    int GetRowCount() const override { return rows; }
    int GetColumnCount() const override { return cols; }
    int OnSortEvaluate(CGridCell* a, CGridCell* b, int flags) override
    {
        ++comparisons;
        return DefaultSortEvaluate(a, b, flags);
    }
    void ShiftDataSourceColumns(int from, int delta) override
    {
        for (int& column : records)
            if (column >= from)
                column += delta;
    }
};

struct UserLocale {
    explicit UserLocale(LCID id)
    {
        win::NumberLocale locale;
        EXPECT_TRUE(win::KnownNumberLocale(id, &locale));
        win::SetUserNumberLocale(locale);
    }
    explicit UserLocale(const win::NumberLocale& locale) { win::SetUserNumberLocale(locale); }
    ~UserLocale() { win::SetUserNumberLocale(saved); }
    win::NumberLocale saved = win::UserNumberLocale();
};

constexpr LCID kCommaLocale = 0x0407;

} // namespace gridtest

// ---- the grid window: a derived grid that records its hook calls, and a dialog that attaches it ----

#include "grid/GridCellArea.h"
#include "grid/GridSettings.h"
#include "grid/GridSheetTabs.h"
#include "grid/GridWnd.h"
#include "support/DialogTemplates.h"
#include "support/Pump.h"

#include "afx/Dialog.h"
#include "win/dialogtemplate.h"

namespace gridtest {

// Every hook the tests look at, as "OnName arg arg ...", in call order.
class RecordingGrid : public CGridWnd {
public:
    std::vector<std::string> calls;
    // Set to change what OnGetCell and OnSetCell do to a cell.
    std::function<void(int, int, CGridCell*)> getCell;
    std::function<void(int, int, CGridCell*)> setCell;
    // What the children and the sheet looked like when OnSetup ran.
    bool childrenAtSetup = false;
    int initialisedAtSetup = -1;

    void Record(std::string call) { calls.push_back(std::move(call)); }

    void OnSetup() override
    {
        childrenAtSetup = GetCellArea()->m_hWnd && GetSheetTabs()->m_hWnd && GetMaskedEditor()->m_hWnd;
        initialisedAtSetup = GetSettings()->m_bInitialised;
        Record("OnSetup");
    }
    void OnSheetSetup(int sheet) override { Record("OnSheetSetup " + std::to_string(sheet)); }
    void OnAdjustComponentSizes(RECT*, RECT*, RECT*, RECT*, RECT*, RECT*, RECT*) override { Record("Layout"); }
    void OnMenuCommand(int col, int row, int section, int item) override
    {
        Record("OnMenuCommand " + std::to_string(col) + " " + std::to_string(row) + " " + std::to_string(section)
            + " " + std::to_string(item));
    }
    void OnSelectionChanged(int rightCol, int topRow, int leftCol, int bottomRow, int blockCount) override
    {
        Record("OnSelectionChanged " + std::to_string(rightCol) + " " + std::to_string(topRow) + " "
            + std::to_string(leftCol) + " " + std::to_string(bottomRow) + " " + std::to_string(blockCount));
    }
    void OnGetCell(int col, int row, CGridCell* pCell) override
    {
        if (getCell)
            getCell(col, row, pCell);
    }
    void OnSetCell(int col, int row, CGridCell* pCell) override
    {
        if (setCell)
            setCell(col, row, pCell);
    }
};

constexpr int kPlaceholder = 100;

// A dialog with one placeholder control in the dialog font, the grid attached to it in OnInitDialog as the
// program's dialogs do.
class GridDialog : public CDialog {
public:
    explicit GridDialog(DWORD placeholderExStyle = 0, int attachId = kPlaceholder) : m_attachId(attachId)
    {
        win::DialogTemplate d = testsupport::Dialog(0, 200, 120,
            {testsupport::Item("Static", "", kPlaceholder, WS_VISIBLE | WS_BORDER, 5, 5, 190, 110)});
        d.items[0].exStyle = placeholderExStyle;
        m_template = win::BuildDialogTemplate(d);
    }
    BOOL Open() { return CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_template.data())); }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_attached = m_pGrid->AttachToDialogItem(m_attachId, this);
        return TRUE;
    }
    RecordingGrid& Grid() { return *m_pGrid; }

    std::unique_ptr<RecordingGrid> m_pGrid = std::make_unique<RecordingGrid>();
    int m_attached = -1;

private:
    int m_attachId;
    std::vector<BYTE> m_template;
};

// A grid of rows x cols cells 60 pixels wide in a 400 x 250 child window of an active popup at parentAt. Settings
// the grid reads when its window is made are set on grid before Make.
template <class Grid>
struct GridWindowFixture : ::testing::Test {
    CWnd parent;
    std::unique_ptr<Grid> grid = std::make_unique<Grid>();
    CGridSettings* s = nullptr;
    POINT parentAt = {10, 10};
    // The cell area takes the focus once the grid is made.
    bool focusCells = true;

    void Make(int rows = 10, int cols = 10)
    {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE, parentAt.x, parentAt.y,
            420, 280, nullptr, nullptr));
        ASSERT_TRUE(grid->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 250), &parent, 10));
        s = grid->GetSettings();
        grid->SetColumnCount(cols);
        grid->SetRowCount(rows);
        for (int col = 0; col < cols; ++col)
            grid->SetColumnWidth(col, 60);
        grid->LayoutPanes();
        parent.SetActiveWindow();
        if (focusCells)
            grid->GetCellArea()->SetFocus();
        testsupport::Pump();
    }
    void TearDown() override
    {
        if (grid->m_hWnd)
            grid->DestroyWindow();
        grid.reset();
        if (parent.m_hWnd)
            parent.DestroyWindow();
    }
    HWND Area() const { return grid->GetCellArea()->m_hWnd; }
};

inline std::string Join(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += (all.empty() ? "" : " | ") + line;
    return all;
}

} // namespace gridtest
