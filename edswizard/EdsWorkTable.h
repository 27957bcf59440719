// The wizard pages' work tables: ini files in the program folder's SYS\ that keep one value per grid row and
// section, the row number in decimal as the key. Values are read back whole, however long.
#pragma once

#include "afx/afx.h"

// The program folder's SYS\ followed by the name.
CString EdsWorkTablePath(LPCTSTR pszName);
// The table made anew as an empty file.
void CreateEdsWorkTable(const CString& table);
CString ReadEdsWorkTable(const CString& table, LPCTSTR pszSection, int row);
void WriteEdsWorkTable(const CString& table, LPCTSTR pszSection, int row, const CString& value);
