/*
 * Fills a grid with the installed devices and collects their work-table values in memory on the
 * way. For each EDS file a row is appended, then the page's visit sets its cells and values; after
 * the last file the grid is repainted and the table written.
 */
#include "afx/afx.h"

#include "edswizard/EdsInstalledRows.h"

#include "devices/EdsErrorScope.h"
#include "edswizard/EdsDeviceGrid.h"
#include "edswizard/EdsWorkTable.h"
#include "win/profile.h"

void CEdsWorkTableRows::Set(LPCTSTR pszSection, int row, const CString& value)
{
    Section* pSection = nullptr;
    for (Section& section : m_sections)
        if (section.strName == pszSection)
            pSection = &section;
    if (pSection == nullptr)
        pSection = &m_sections.emplace_back(Section { pszSection, {} });
    // Row 3 with value 12 adds "3=12" and a NUL.
    pSection->lines += std::to_string(row);
    pSection->lines += '=';
    pSection->lines.append(value.GetString(), static_cast<size_t>(value.GetLength()));
    pSection->lines += '\0';
}

void CEdsWorkTableRows::Write() const
{
    CreateEdsWorkTable(m_strTable);
    // The call expects a NUL after each line and one more after the last, which is added here.
    for (const Section& section : m_sections)
        ::WritePrivateProfileSection(section.strName, (section.lines + '\0').c_str(), m_strTable);
}

int FillInstalledRows(CEdsDeviceGrid& grid, const CString& folder, const CString& table,
    const std::function<void(CEdsWorkTableRows& rows, int row, const CString& path, const CString& vendor,
        const CString& product)>& visit)
{
    CWaitCursor wait;
    CEdsErrorScope scope;
    CEdsWorkTableRows rows(table);
    const BOOL redraw = grid.GetRedraw();
    grid.SetRedraw(FALSE);
    const int count = ForEachEdsFile(folder,
        [&grid, &rows, &visit](int row, const CString& path, const CString& vendor, const CString& product) {
            // The row is appended before visit sets its cells. Callers empty the grid first, so
            // that the appended row and the file's row number agree.
            grid.AppendRow();
            visit(rows, row, path, vendor, product);
        });
    grid.SetRedraw(redraw);
    if (grid.m_hWnd)
        grid.RedrawAll();
    rows.Write();
    return count;
}
