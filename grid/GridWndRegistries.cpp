// The grid's registries of fonts, cell types and data sources, and its repaint and view operations.
#include "grid/GridWnd.h"

#include "grid/GridCellArea.h"
#include "grid/GridCornerButton.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridHintWnd.h"
#include "grid/GridPtrList.h"
#include "grid/GridSelection.h"
#include "grid/GridSettings.h"
#include "grid/GridSheetTabs.h"
#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"
#include "grid/GridVScrollBar.h"
#include "win/logfont.h"

#include <cstring>

namespace {

// Source ids run from 1 to 63; AddDataSource refuses another source once the highest id in use has
// reached this.
constexpr int kMaxDataSource = 63;
constexpr int kDataSourceGrowth = 16;

} // namespace

// ---- fonts ----

int CGridWnd::AddFont(LPCTSTR pszFace, int height, int weight)
{
    // Attributes the caller does not name go in as 0, so calls with equal face, height and weight
    // build the same LOGFONT.
    return AddFontEx(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, pszFace);
}

int CGridWnd::AddFontEx(int height, int width, int escapement, int orientation, int weight, int italic,
    int underline, int strikeOut, int charSet, int outPrecision, int clipPrecision, int quality, int pitchAndFamily,
    LPCTSTR pszFace)
{
    LOGFONT logFont = {};
    logFont.lfHeight = height;
    logFont.lfWidth = width;
    logFont.lfEscapement = escapement;
    logFont.lfOrientation = orientation;
    logFont.lfWeight = weight;
    // The BYTE fields keep only the low 8 bits: an italic of 256 would be stored as 0.
    logFont.lfItalic = static_cast<BYTE>(italic);
    logFont.lfUnderline = static_cast<BYTE>(underline);
    logFont.lfStrikeOut = static_cast<BYTE>(strikeOut);
    logFont.lfCharSet = static_cast<BYTE>(charSet);
    logFont.lfOutPrecision = static_cast<BYTE>(outPrecision);
    logFont.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    logFont.lfQuality = static_cast<BYTE>(quality);
    logFont.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // A face that does not fit the record with its terminator is no face at all.
    if (pszFace && std::strlen(pszFace) < LF_FACESIZE)
        std::strcpy(logFont.lfFaceName, pszFace);
    return AddFontIndirect(logFont);
}

// Shares fonts: a LOGFONT equal to one in the list returns that index, and only an unknown one
// creates a CFont. The result is -1 when GDI cannot create it.
int CGridWnd::AddFontIndirect(const LOGFONT& logFont)
{
    LOGFONT wanted = logFont;
    // The name is ended by force in the copy, so that comparing and creating cannot run past a
    // caller's unterminated array.
    wanted.lfFaceName[LF_FACESIZE - 1] = '\0';
    for (int i = 0; i < m_pFontList->GetCapacity(); ++i) {
        const auto* font = static_cast<CFont*>(m_pFontList->GetItem(i));
        LOGFONT known = {};
        if (font == nullptr || !font->GetLogFont(&known) || !SameLogFont(known, wanted))
            continue;
        // A repeated request raises the slot's value, which GetFontUseCount reports, and creates
        // no second GDI font.
        m_pFontList->SetValue(i, m_pFontList->GetValue(i) + 1);
        return i;
    }
    auto font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(&wanted))
        return -1;
    const int index = m_pFontList->Add(font.get(), 0);
    // The list owns the font only once it has given an index; otherwise the unique_ptr still holds
    // it and deletes it on return.
    if (index >= 0)
        font.release();
    return index;
}

CFont* CGridWnd::GetFont(int index) const
{
    return static_cast<CFont*>(m_pFontList->GetItem(index));
}

int CGridWnd::GetFontUseCount(int index) const
{
    return m_pFontList->GetValue(index);
}

int CGridWnd::SetDefaultFont(int index)
{
    CFont* font = GetFont(index);
    // An index without a font keeps the former default. On success the settings borrow the list's
    // pointer, which GetBestSize and OnPrint use for cells without a font.
    if (font == nullptr)
        return 1;
    m_pSettings->m_pDefaultFont = font;
    return 0;
}

// ---- cell types ----

int CGridWnd::AddCellType(CGridCellType* pType)
{
    if (pType == nullptr)
        return -1;
    const int index = m_pCellTypeList->Add(pType);
    if (index < 0)
        return -1;
    // Grid and index are set only after the list has taken the type, so a refused type stays as it
    // was.
    pType->SetGrid(this);
    pType->SetIndex(index);
    return index;
}

// Index 0, a negative index or an empty slot gives m_normalType, so callers such as GetSpillSource
// use the result without a null check.
CGridCellType* CGridWnd::GetCellTypeObject(int index) const
{
    auto* type = index > 0 ? static_cast<CGridCellType*>(m_pCellTypeList->GetItem(index)) : nullptr;
    return type ? type : const_cast<CNormalCellType*>(&m_normalType);
}

CGridCellType* CGridWnd::CellTypeOf(const CGridCell& cell) const
{
    return GetCellTypeObject(cell.GetCellTypeIndex());
}

// ---- data sources ----

int CGridWnd::AddDataSource(CGridDataSource* pDataSource)
{
    if (pDataSource == nullptr)
        return -1;
    pDataSource->SetGrid(this);
    if (m_nMaxDataSource >= kMaxDataSource)
        return -1;
    // Keeps slot m_nMaxDataSource + 1 inside the vector: with capacity 16 and highest id 15, it
    // grows to 32. That slot is empty, so the search below is sure to end.
    if (m_nMaxDataSource >= m_nDataSourceCapacity - 1) {
        m_nDataSourceCapacity += kDataSourceGrowth;
        m_dataSources.resize(static_cast<size_t>(m_nDataSourceCapacity), nullptr);
    }
    // Slot 0 stays unused because ids start at 1. The lowest free slot wins, so a gap is filled
    // before the highest id rises.
    int index = 1;
    while (m_dataSources[index] != nullptr)
        ++index;
    m_dataSources[index] = pDataSource;
    if (index > m_nMaxDataSource)
        m_nMaxDataSource = index;
    pDataSource->SetID(index);
    return index;
}

CGridDataSource* CGridWnd::GetDataSource(int index) const
{
    if (index < 1 || index > m_nMaxDataSource)
        return nullptr;
    return m_dataSources[index];
}

// ---- repainting ----

int CGridWnd::SetRedraw(BOOL redraw)
{
    // Only stores the flag: switching it on paints nothing by itself, and ranges collected
    // meanwhile stay in the cell area's m_redrawRegion.
    m_bRedraw = redraw ? 1 : 0;
    return 0;
}

void CGridWnd::SetRightToLeft(CWnd* pWnd, BOOL on)
{
    if (pWnd->m_hWnd == nullptr)
        return;
    pWnd->ModifyStyleEx(on ? 0 : WS_EX_LAYOUTRTL, on ? WS_EX_LAYOUTRTL : 0);
    pWnd->Invalidate();
}

int CGridWnd::SetRightToLeftLayout(BOOL on)
{
    // Both sides are reduced to TRUE or FALSE before comparing, so an argument of 5 counts as on.
    // No change returns 1 without repainting.
    const BOOL isOn = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    if (isOn == (on ? TRUE : FALSE))
        return 1;
    ModifyStyleEx(on ? 0 : WS_EX_LAYOUTRTL, on ? WS_EX_LAYOUTRTL : 0);
    CWnd* const children[] = {m_pCellArea.get(), m_pTopHeading.get(), m_pSideHeading.get(), m_pCornerButton.get(),
        m_pSheetTabs.get(), m_pVScrollBar.get(), m_pHScrollBar.get(), m_pHintWnd.get(), &m_textEdit, &m_maskedEdit};
    // Existing child windows do not follow a change of the parent's layout style, so it is set on
    // each one that has a handle.
    for (CWnd* child : children)
        SetRightToLeft(child, on);
    if (m_pSheetTabs->m_hWnd) {
        CRect tabs;
        m_pSheetTabs->GetClientRect(&tabs);
        m_pSheetTabs->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(tabs.Width(), tabs.Height()));
    }
    Invalidate();
    UpdateWindow();
    return 0;
}

namespace {

void Repaint(CWnd* pWnd)
{
    if (pWnd->m_hWnd == nullptr)
        return;
    // FALSE leaves the background unerased, and UpdateWindow paints at once instead of waiting for
    // the message loop.
    pWnd->Invalidate(FALSE);
    pWnd->UpdateWindow();
}

} // namespace

void CGridWnd::RefreshAll()
{
    if (!m_bRedraw)
        return;
    Repaint(m_pCellArea.get());
    Repaint(m_pCornerButton.get());
    Repaint(m_pVScrollBar.get());
    Repaint(m_pHScrollBar.get());
    Repaint(m_pSheetTabs.get());
    Repaint(m_pTopHeading.get());
    Repaint(m_pSideHeading.get());
}

void CGridWnd::RedrawCell(int col, int row)
{
    // The column is tested first, so (-1, -1) goes to the side heading. A heading window is
    // repainted whole, not cell by cell.
    if (col < 0)
        Repaint(m_pSideHeading.get());
    else if (row < 0)
        Repaint(m_pTopHeading.get());
    else
        RedrawRange(col, row, col, row);
}

void CGridWnd::RedrawRange(int startCol, int startRow, int endCol, int endRow)
{
    // With painting off or no window yet, the range is collected in the region instead of being
    // drawn.
    if (!m_bRedraw || !m_pCellArea->m_hWnd) {
        m_pCellArea->m_redrawRegion.AddRect(startCol, startRow, endCol, endRow);
        return;
    }
    m_pCellArea->RedrawRange(startCol, startRow, endCol, endRow);
}

void CGridWnd::InvalidateCell(int col, int row)
{
    if (col < 0 || row < 0 || !m_bRedraw || !m_pCellArea->m_hWnd) {
        RedrawCell(col, row);
        return;
    }
    // Unlike RedrawCell, this only marks the area: painting waits for the next WM_PAINT, so
    // several calls merge into one.
    CRect rect;
    if (GetCellRect(col, row, &rect) == 0 && !rect.IsRectEmpty())
        m_pCellArea->InvalidateRect(&rect, FALSE);
}

CGridRedrawRegion* CGridWnd::GetCellRedrawRegion()
{
    return m_pCellArea ? &m_pCellArea->m_redrawRegion : nullptr;
}

// ---- the view and the current cell ----

int CGridWnd::GetCurrentCol() const { return m_pSettings->m_nCurrentCol; }
int CGridWnd::GetCurrentRow() const { return m_pSettings->m_nCurrentRow; }
int CGridWnd::GetLeftCol() const { return m_pSettings->m_nLeftCol; }
int CGridWnd::GetRightCol() const { return m_pSettings->m_nRightCol; }
int CGridWnd::GetTopRow() const { return m_pSettings->m_nTopRow; }
int CGridWnd::GetBottomRow() const { return m_pSettings->m_nBottomRow; }

int CGridWnd::SetCurrentCellMode(int mode)
{
    // Modes are two bits, 0 to 3. DrawCellText tests bit 2, so modes 2 and 3 draw the current cell
    // in highlight colours.
    if (mode < 0 || mode > 3)
        return 1;
    m_pSettings->m_nCurrentCellMode = mode;
    return 0;
}

int CGridWnd::SetRowSelect(BOOL on, int focusWidth)
{
    CGridSettings& s = *m_pSettings;
    CGridSelection& selection = *s.m_pSelection;
    if (on) {
        s.m_bRowMode = 1;
        // Bit 1 and GSM_WHOLEROWS replace each other while the other mode bits are kept. The focus
        // width is stored only when switching on.
        selection.SetMode((selection.GetMode() & ~1) | GSM_WHOLEROWS);
        s.m_nRowModeFocusWidth = focusWidth;
    } else {
        s.m_bRowMode = 0;
        selection.SetMode((selection.GetMode() & ~GSM_WHOLEROWS) | 1);
    }
    return 0;
}
