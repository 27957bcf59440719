// The wizard pages' work tables: ini files in the program folder's SYS\ that keep one value per grid row and
// section, the row number in decimal as the key. Values are read back whole, however long. Also the listing of a
// folder's EDS files the pages fill their rows from.
#pragma once

#include "afx/afx.h"
#include "win/profile.h"

#include <functional>
#include <vector>

// The program folder's SYS\ followed by the name.
CString EdsWorkTablePath(LPCTSTR pszName);
// The table made anew as an empty file.
void CreateEdsWorkTable(const CString& table);
CString ReadEdsWorkTable(const CString& table, LPCTSTR pszSection, int row);
void WriteEdsWorkTable(const CString& table, LPCTSTR pszSection, int row, const CString& value);
// Rows 0 to values.size() - 1 of the section, which the values replace, in one rewrite of the table (a page filling
// its list, a choice made for every row); nothing when there are none.
void WriteEdsWorkTableRows(const CString& table, LPCTSTR pszSection, const std::vector<CString>& values);

// The table read once for a run of reads (a Finish going through every row): a value written within the last seconds
// would otherwise have every read parse the table again. Values as ReadEdsWorkTable gives them.
class CEdsWorkTableView {
public:
    explicit CEdsWorkTableView(const CString& table) : m_view(table) {}
    CString Read(LPCTSTR pszSection, int row) const;

private:
    win::ProfileFileView m_view;
};

// Calls visit with a row number from 0, the path and the [Device] vendor and product names of every file of the
// folder matching "*.eds" (folders so named skipped), in the order found; the number of files visited.
int ForEachEdsFile(const CString& folder,
    const std::function<void(int row, const CString& path, const CString& vendor, const CString& product)>& visit);
