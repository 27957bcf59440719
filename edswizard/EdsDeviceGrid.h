// CEdsDeviceGrid: what the wizard's five device grids share: the heading row in a serif font, the columns each grid
// declares, the rows a page asks for before it fills them, clearing them again, and the 32 x 32 icon bitmaps of the
// icon column, one owned bitmap per row.
#pragma once

#include "grid/GridWnd.h"

#include <functional>
#include <memory>
#include <vector>

// A column of a wizard grid: the heading's string id and the width.
struct EdsGridColumn {
    UINT nHeadingId;
    int nWidth;
};

// The cell positions and values of the wizard grids' row layout.
constexpr int kEdsVendorCol = 0;
constexpr int kEdsProductCol = 1;
constexpr int kEdsIconCol = 2;
constexpr int kEdsUninstallCol = 3;
constexpr int kEdsCheckBoxType = 2;
constexpr int kEdsCheckBoxStyle = 0x1800;
constexpr WORD kEdsAlignLeft = 0x21;
constexpr WORD kEdsAlignCentre = 0x24;
constexpr int kEdsIconSize = 32;
constexpr COLORREF kEdsIconBackground = 0xFFFFFF;

// A bitmap compatible with the screen of width x height, filled with the background and the icon drawn stretched
// over it; null when the bitmap or its drawing context cannot be made. A null icon leaves the background.
std::unique_ptr<CBitmap> IconToBitmap(HICON hIcon, int width, int height, COLORREF background);

class CEdsDeviceGrid : public CGridWnd {
public:
    ~CEdsDeviceGrid() override;

    // The rows OnSetup creates and DeleteAllRows removes; the pages set it.
    int m_nRowCount = 0;

    void OnSetup() override;
    // Clears the selection, deletes the rows from the last one up and repaints; the rows' icons go with them.
    void DeleteAllRows();

    // The vendor and product texts of a row (the row layout's columns 0 and 1), left-aligned and centred vertically.
    void SetRowTexts(int row, LPCTSTR pszVendor, LPCTSTR pszProduct, bool aligned = true);
    // The row's icon cell shows a 32 x 32 picture of the icon on white; the row's earlier picture is freed. FALSE
    // when no bitmap could be made (the cell is left as it was).
    BOOL SetRowIcon(int row, HICON hIcon);
    CBitmap* GetRowBitmap(int row) const;
    // The same from an icon file, loaded at 32 x 32; FALSE when the file gives no icon.
    BOOL SetRowIconFile(int row, LPCTSTR pszIconPath);

    // Called for a double click on an icon cell (column 2, a data row) of the two grids whose page offers a new icon
    // there; the owning page sets it and chooses the icon. Any other double click changes nothing.
    std::function<void(int row)> m_onIconDoubleClick;
    void OnDClicked(int col, int row, RECT* pRect, POINT* pPoint, int processed) override;

    CFont& HeadingFont() { return m_headingFont; }
    int GetIconRowCount() const { return static_cast<int>(m_rowBitmaps.size()); }

protected:
    CEdsDeviceGrid(int nRowHeight, std::vector<EdsGridColumn> columns);

private:
    // The narrowest the vendor and product columns become to make room for the others.
    static constexpr int kMinTextWidth = 40;

    int m_nRowHeight;
    std::vector<EdsGridColumn> m_columns;
    CFont m_headingFont;
    std::vector<std::unique_ptr<CBitmap>> m_rowBitmaps;
};
