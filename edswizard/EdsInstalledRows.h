// The lists of installed devices of the uninstall and change-icon pages: a grid row per EDS file of a folder, with
// the page's work table written whole once the list is filled, so a long list costs neither a repaint nor a rewrite
// of the table per row.
#pragma once

#include "afx/afx.h"

#include <functional>
#include <string>
#include <vector>

class CEdsDeviceGrid;

// A work table's values gathered row by row and written at once: the table made anew with one write per section.
// The file is the one row-by-row writes give: each section with its rows in the order set, the row number the key.
class CEdsWorkTableRows {
public:
    explicit CEdsWorkTableRows(const CString& table) : m_strTable(table) {}

    // The row's value of the section; sections are written in the order first named.
    void Set(LPCTSTR pszSection, int row, const CString& value);
    // Creates the table anew with every section gathered.
    void Write() const;

private:
    struct Section {
        CString strName;
        std::string lines; // "row=value\0" each
    };
    CString m_strTable;
    std::vector<Section> m_sections;
};

// Appends a grid row for every EDS file of the folder (no trailing separator) and calls visit to fill it and set its
// work-table values; the grid is repainted once at the end, a missing icon table is reported once for the whole list
// and the work table is made anew and written whole. The rows listed.
int FillInstalledRows(CEdsDeviceGrid& grid, const CString& folder, const CString& table,
    const std::function<void(CEdsWorkTableRows& rows, int row, const CString& path, const CString& vendor,
        const CString& product)>& visit);
