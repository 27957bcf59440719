#include "afx/afx.h"

#include "edswizard/EdsWorkTable.h"

#include "devices/EdsReader.h"
#include "win/profile.h"

#include <vector>

CString EdsWorkTablePath(LPCTSTR pszName) { return CEdsReader().GetAppDir() + "\\SYS\\" + pszName; }

void CreateEdsWorkTable(const CString& table)
{
    CFile file;
    if (file.Open(table, CFile::modeCreate | CFile::modeWrite))
        file.Close();
}

CString ReadEdsWorkTable(const CString& table, LPCTSTR pszSection, int row)
{
    CString key;
    key.Format("%d", row);
    for (DWORD size = 1024;; size *= 2) {
        std::vector<char> buffer(size);
        const DWORD length = ::GetPrivateProfileString(pszSection, key, "", buffer.data(), size, table);
        if (length < size - 1 || size >= (1u << 24))
            return CString(buffer.data(), static_cast<int>(length));
    }
}

void WriteEdsWorkTable(const CString& table, LPCTSTR pszSection, int row, const CString& value)
{
    CString key;
    key.Format("%d", row);
    ::WritePrivateProfileString(pszSection, key, value, table);
}
