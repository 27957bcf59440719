// CGridPrintLayout: what the cell types read when they draw on a printer: the scale from screen to paper and the
// page's column rectangles. The grid owns one and hands it the current sheet; the grid itself never prints, so an
// application that prints fills the scale and the columns.
#pragma once

#include "grid/GridPane.h"

#include "afx/Array.h"
#include "afx/Object.h"
#include "win/wintypes.h"

#include <memory>
#include <vector>

class CArchive;

class CGridPrintLayout : public CObject, public CGridPaneLink {
public:
    // One printed page: which columns and rows it holds.
    struct Page {
        int firstCol = 0;
        int lastCol = 0;
        int firstRow = 0;
        int lastRow = 0;
    };

    CGridPrintLayout() = default;
    ~CGridPrintLayout() override = default;

    // The page-column rectangles as raw 16-byte records after the framework's element count.
    void SerializePageColumns(CArchive& ar);

    float m_fPrintScale = 1.0f;
    // The side-heading columns lead the page-column list.
    int m_bHeadings = 0;
    CArray<RECT, const RECT&> m_pageColumns;
    std::vector<std::unique_ptr<Page>> m_pages;
    // Page setup words: margins, first page, zoom percent, header and footer sizes, orientation, spare.
    int m_nFirstPage = 0;
    int m_nLastPage = 0;
    int m_nPageOptions = 7;
    int m_nPageCount = 0;
    int m_nZoom = 100;
    int m_nMarginLeft = 25;
    int m_nMarginTop = 25;
    int m_nMarginRight = 25;
    int m_nMarginBottom = 25;
    int m_nCopies = 1;
    int m_nSpare[4] = {0, 0, 0, 0};
};
