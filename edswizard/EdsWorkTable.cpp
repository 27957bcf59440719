#include "afx/afx.h"

#include "edswizard/EdsWorkTable.h"

#include "afx/FileFind.h"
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

int ForEachEdsFile(const CString& folder,
    const std::function<void(int row, const CString& path, const CString& vendor, const CString& product)>& visit)
{
    CEdsReader reader;
    CFileFind finder;
    BOOL more = finder.FindFile(folder + "\\*.eds");
    int row = 0;
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory())
            continue;
        const CString path = finder.GetFilePath();
        visit(row++, path, reader.GetDeviceValue(path, "VendName"), reader.GetDeviceValue(path, "ProdName"));
    }
    return row;
}
