// CGridSettings: everything that belongs to one sheet of a grid: sizes, view position, current cell, options, the
// sheet's data source and selection. The grid owns one per sheet; the panes read the current one directly.
#pragma once

#include "grid/GridCell.h"

#include "afx/GdiObject.h"
#include "afx/Object.h"

#include <memory>
#include <vector>

class CGridDataSource;
class CGridMemDataSource;
class CGridPtrList;
class CGridSelection;
class CWnd;

struct CGridColumn {
    int width = 75;
    CGridDataSource* pDataSource = nullptr; // null: the sheet's
    std::unique_ptr<CGridCell> pDefaultCell;
    int dataSourceCol = 0;
};

class CGridSettings : public CObject {
public:
    CGridSettings();
    ~CGridSettings() override;
    CGridSettings(const CGridSettings&) = delete;
    CGridSettings& operator=(const CGridSettings&) = delete;

    int RowHeight(int row) const
    {
        return row >= 0 && row < static_cast<int>(m_rowHeights.size()) ? m_rowHeights[row] : m_nDefaultRowHeight;
    }
    // The heights of rows added later: per row, or none in uniform mode.
    void ResizeRowHeights(int rows);
    // The cursor over a pane's edge: the arrow when no edge is armed, else the one for the way it sizes.
    HCURSOR SizingCursor(bool armed, bool heightSizing) const
    {
        return !armed ? m_hArrowCursor : heightSizing ? m_hSizeNSCursor : m_hSizeWECursor;
    }

    // Columns.
    int m_nColumnCount = 0;
    int m_nCurrentCol = -1;
    int m_nPrevCurrentCol = -1;
    int m_nLeftCol = 0;
    int m_nPrevLeftCol = 0;
    int m_nMaxLeftCol = 0;
    int m_nDefaultColWidth = 75;
    int m_nRightCol = 0;
    int m_nRequestedCol = -1;
    std::unique_ptr<BYTE[]> m_pReservedColBuffer;
    int m_nReservedColWord = 0;
    std::vector<CGridColumn> m_columns;

    // Rows.
    int m_nRowCount = 0;
    int m_nCurrentRow = -1;
    int m_nPrevCurrentRow = -1;
    int m_nTopRow = 0;
    int m_nPrevTopRow = 0;
    int m_nMaxTopRow = 0;
    std::vector<int> m_rowHeights; // empty in uniform mode
    int m_nDefaultRowHeight = 20;  // 1..1024
    int m_bUniformRows = 0;
    int m_nBottomRow = 0;
    int m_nRequestedRow = -1;
    std::unique_ptr<BYTE[]> m_pReservedRowBuffer;
    int m_nReservedRowWord = 0;

    // Headings: entry 0 is the row (column) next to the cells.
    int m_nHeadingRowCount = 1;
    std::vector<int> m_headingRowHeights {20};
    int m_nSideColCount = 1;
    std::vector<int> m_sideColWidths {25};
    CGridCell m_spareCell;
    CGridCell m_headingDefaultCell;
    CGridCell m_scratchCell;

    // Pane sizes.
    int m_nTopHeadingHeight = 20;
    int m_nSideHeadingWidth = 40;
    int m_nVScrollWidth;
    int m_nHScrollHeight;
    int m_nTabWidth = 0; // 0: no sheet tabs
    int m_nReservedOption1 = 1;
    int m_nReservedOption2 = 1;
    RECT m_rcCellArea = {};
    RECT m_rcTopHeading = {};
    RECT m_rcSideHeading = {};
    RECT m_rcCorner = {};
    RECT m_rcVScroll = {};
    RECT m_rcHScroll = {};
    RECT m_rcTabs = {};
    int m_nCellAreaWidth = 0;
    int m_nCellAreaHeight = 0;

    // Options.
    int m_bRowMode = 0;
    int m_bSelectionEnabled = 0;
    int m_nCurrentCellMode = 1; // 0..3
    int m_nReservedOption3 = 1;
    int m_n3DDepth = 1;
    int m_bInitialised = 0;
    int m_bPopupMenu = 0;
    int m_bCellTips = 0;
    int m_bVScrollHint = 0;
    int m_bHScrollHint = 0;
    int m_nSizingMode = 1;
    int m_bDoubleClickFit = 1;
    int m_bJoinedCells = 1;
    int m_bColumnMoving = 0;
    int m_bTextSpill = 1;
    int m_bGridLines = 1;
    int m_nVScrollMode = 0;
    int m_bHThumbTrack = 0;
    int m_bDragScrollAtLast = 1;
    int m_nDragAcceleration = 0;
    int m_nDragStepDelay = 200;
    int m_nKeyAcceleration = 0;
    int m_nKeyDelay = 0;
    int m_nLockedColCount = 0;
    int m_nLockedRowCount = 0;
    int m_nLockedColWidth = 0;
    int m_nLockedRowHeight = 0;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    CFont* m_pDefaultFont = nullptr; // null: the window's
    int m_nReserved3 = 0;

    // The sheet's own store; m_pDataSource is the one in use (the same unless a grid changes it).
    std::unique_ptr<CGridMemDataSource> m_pDefaultDataSource;
    CGridDataSource* m_pDataSource = nullptr;
    int m_nMoveSource = 0; // 0 keyboard or idle, 1 left button, 2 right button, 3 drag, 4 scroll bar or wheel
    UINT m_nMouseKeyFlags = 0;
    std::unique_ptr<CGridSelection> m_pSelection;
    HCURSOR m_hArrowCursor;
    HCURSOR m_hSizeWECursor;
    HCURSOR m_hSizeNSCursor;
    CWnd* m_pTextEditor = nullptr;
    CWnd* m_pMaskedEditor = nullptr;
    int m_nTextMargin = 4;
    std::unique_ptr<CGridPtrList> m_pObjectList;
    CPen m_gridLinePen;
    int m_bTrackingWndFollows = 0;
    int m_bCancelEditOnLeave = 0;
    int m_nRowModeFocusWidth = 1;
};
