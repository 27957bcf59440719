/*
 * Sets up a sheet's settings with its own data store, selection and heading look, and sizes the
 * per-row heights. The constructor and destructor are defined here because the owned types are
 * only forward-declared in the header.
 */
#include "grid/GridSettings.h"

#include "grid/GridMemDataSource.h"
#include "grid/GridPtrList.h"
#include "grid/GridSelection.h"

#include "win/image.h"
#include "win/sysparams.h"

CGridSettings::CGridSettings()
    : m_nVScrollWidth(GetSystemMetrics(SM_CXVSCROLL))
    , m_nHScrollHeight(GetSystemMetrics(SM_CYHSCROLL))
    , m_pDefaultDataSource(std::make_unique<CGridMemDataSource>())
    , m_pDataSource(m_pDefaultDataSource.get())
    , m_pSelection(std::make_unique<CGridSelection>())
    , m_hArrowCursor(LoadCursor(nullptr, IDC_ARROW))
    , m_hSizeWECursor(LoadCursor(nullptr, IDC_SIZEWE))
    , m_hSizeNSCursor(LoadCursor(nullptr, IDC_SIZENS))
    , m_pObjectList(std::make_unique<CGridPtrList>())
{
    m_headingDefaultCell.SetBackColor(GetSysColor(COLOR_BTNFACE));
    m_headingDefaultCell.SetBorder(0x2000);
    m_headingDefaultCell.SetAlignment(0x24);
    m_headingDefaultCell.SetHeadingStyle(128);
    m_gridLinePen.CreatePen(PS_SOLID, 1, RGB(220, 220, 220));
    // The selection reads the column count and current cell through this link.
    m_pSelection->SetSettings(this);
}

CGridSettings::~CGridSettings()
{
    m_pSelection->Clear();
}

void CGridSettings::ResizeRowHeights(int rows)
{
    if (m_bUniformRows) {
        // Swapping with an empty vector also gives the memory back; RowHeight then falls back to
        // the default.
        std::vector<int>().swap(m_rowHeights);
        return;
    }
    // Existing heights stay; only added rows take the default.
    m_rowHeights.resize(static_cast<size_t>(rows), m_nDefaultRowHeight);
}
