/*
 * Gives the wizard's grids their common set-up, row clearing and icon cells. OnSetup builds the
 * heading and columns from the list passed to the constructor and takes the row count from
 * m_nRowCount. An icon is drawn into a bitmap that m_rowBitmaps owns under the row's index, while
 * the cell only points to it, so a bitmap must outlive the cell's use of it. Double clicks on icon
 * cells go to the page through m_onIconDoubleClick.
 */
#include "afx/afx.h"

#include "edswizard/EdsDeviceGrid.h"

#include "afx/Dc.h"
#include "grid/ThemeDrawHelper.h"

#include <algorithm>
#include <utility>

std::unique_ptr<CBitmap> IconToBitmap(HICON hIcon, int width, int height, COLORREF background)
{
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    HDC memory = nullptr;
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // would yield a monochrome one.
    HBITMAP raw = ::CreateCompatibleBitmap(screen, width, height);
    if (raw)
        memory = ::CreateCompatibleDC(screen);
    // The context is tried only after the bitmap, so on failure the bitmap is the only one of the
    // two that can need freeing.
    if (!raw || !memory) {
        if (raw)
            ::DeleteObject(raw);
        ::ReleaseDC(nullptr, screen);
        return nullptr;
    }
    // From here the CBitmap owns the handle and deletes it when it is destroyed.
    bitmap->Attach(raw);
    // The previous objects are kept and selected back at the end, since GDI objects must not be
    // deleted while selected into a context.
    HGDIOBJ oldBitmap = ::SelectObject(memory, raw);
    HBRUSH brush = ::CreateSolidBrush(background);
    HGDIOBJ oldBrush = ::SelectObject(memory, brush);
    ::PatBlt(memory, 0, 0, width, height, PATCOPY);
    // The background is already painted, so it shows through the icon's transparent parts.
    if (hIcon)
        ::DrawIconEx(memory, 0, 0, hIcon, width, height, 0, nullptr, DI_NORMAL);
    ::SelectObject(memory, oldBrush);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(brush);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

CEdsDeviceGrid::CEdsDeviceGrid(int nRowHeight, std::vector<EdsGridColumn> columns)
    : m_nRowHeight(nRowHeight), m_columns(std::move(columns))
{
}

CEdsDeviceGrid::~CEdsDeviceGrid()
{
    ThemeHelperCleanup();
}

void CEdsDeviceGrid::OnSetup()
{
    SetDefaultRowHeight(m_nRowHeight);
    SetRowCount(m_nRowCount, TRUE);
    SetColumnCount(static_cast<int>(m_columns.size()), TRUE);
    SetSideHeadingWidth(0);
    // The font is created once; a repeated set-up must not create it again over a live handle.
    if (!m_headingFont.GetSafeHandle())
        m_headingFont.CreateFont(15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Times New Roman");
    AddFont("Times New Roman", 15, FW_NORMAL);
    for (int col = 0; col < static_cast<int>(m_columns.size()); ++col) {
        CGridCell heading;
        // Row -1 is the heading. The cell is read, altered and written back, which keeps its other
        // settings.
        GetCell(col, -1, &heading);
        heading.SetFont(&m_headingFont);
        CString text;
        text.LoadString(m_columns[col].nHeadingId);
        heading.SetText(text);
        SetCell(col, -1, &heading);
        SetColumnWidth(col, m_columns[col].nWidth);
    }
    // The vendor and product columns narrow where the page is too small for every column beside the scroll bar.
    ShrinkColumnsBesideScrollBar(kEdsVendorCol, kEdsProductCol, kMinTextWidth);
    LayoutPanes();
}

void CEdsDeviceGrid::DeleteAllRows()
{
    ClearSelection();
    // The earlier redraw state is restored instead of switching redraw on, so a caller that had it
    // off keeps it off.
    const BOOL redraw = GetRedraw();
    SetRedraw(FALSE);
    // Every row the grid holds goes, also when the pages' count fell behind it.
    for (int row = std::max(m_nRowCount, GetRowCount()) - 1; row >= 0; --row)
        DeleteRow(row);
    SetRedraw(redraw);
    // The bitmaps are freed only after the cells that pointed to them are gone.
    m_rowBitmaps.clear();
    if (m_hWnd)
        RedrawAll();
}

void CEdsDeviceGrid::SetRowTexts(int row, LPCTSTR pszVendor, LPCTSTR pszProduct, bool aligned)
{
    SetCellText(kEdsVendorCol, row, pszVendor);
    SetCellText(kEdsProductCol, row, pszProduct);
    if (aligned) {
        SetCellAlignment(kEdsVendorCol, row, kEdsAlignLeft);
        SetCellAlignment(kEdsProductCol, row, kEdsAlignLeft);
    }
}

BOOL CEdsDeviceGrid::SetRowIcon(int row, HICON hIcon)
{
    // A grid without an icon column is refused too: with two columns, 2 <= kEdsIconCol holds.
    if (row < 0 || row >= GetRowCount() || GetColumnCount() <= kEdsIconCol)
        return FALSE;
    std::unique_ptr<CBitmap> bitmap = IconToBitmap(hIcon, kEdsIconSize, kEdsIconSize, kEdsIconBackground);
    if (!bitmap)
        return FALSE;
    // Slots are added up to this row: row 5 on an empty vector makes six, the first five null.
    if (static_cast<int>(m_rowBitmaps.size()) <= row)
        m_rowBitmaps.resize(static_cast<size_t>(row) + 1);
    // The cell takes the new picture before the old one is freed, so it never points at a deleted bitmap.
    SetCellBitmap(kEdsIconCol, row, bitmap.get());
    SetCellAlignment(kEdsIconCol, row, kEdsAlignLeft);
    m_rowBitmaps[static_cast<size_t>(row)] = std::move(bitmap);
    return TRUE;
}

BOOL CEdsDeviceGrid::SetRowIconFile(int row, LPCTSTR pszIconPath)
{
    HICON icon = static_cast<HICON>(
        ::LoadImage(nullptr, pszIconPath, IMAGE_ICON, kEdsIconSize, kEdsIconSize, LR_LOADFROMFILE));
    // A failed load returns before SetRowIcon, which would otherwise draw a blank picture for the
    // null icon.
    if (!icon)
        return FALSE;
    const BOOL shown = SetRowIcon(row, icon);
    ::DestroyIcon(icon);
    // Painted with the next WM_PAINT: a fill of many rows paints the visible ones once, not a pass per row.
    if (shown && m_hWnd)
        InvalidateCell(kEdsIconCol, row);
    return shown;
}

CBitmap* CEdsDeviceGrid::GetRowBitmap(int row) const
{
    // Null also comes back for a row inside the range that was never given a picture.
    if (row < 0 || row >= static_cast<int>(m_rowBitmaps.size()))
        return nullptr;
    return m_rowBitmaps[static_cast<size_t>(row)].get();
}

void CEdsDeviceGrid::OnDClicked(int col, int row, RECT*, POINT*, int)
{
    // The heading is row -1, so row >= 0 keeps double clicks on it out.
    if (col == kEdsIconCol && row >= 0 && row < GetRowCount() && m_onIconDoubleClick)
        m_onIconDoubleClick(row);
}
