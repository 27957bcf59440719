/*
 * Reads and writes ini files that hold one value per grid row, and lists the EDS files such rows
 * are filled from. The two reads share WholeValue, which retries with a larger buffer until the
 * value fits. A single row is written with one profile call; a run of rows is put together in
 * memory and written as a whole section.
 */
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "edswizard/EdsWorkTable.h"

#include "afx/FileFind.h"
#include "devices/EdsReader.h"
#include "win/profile.h"

#include <string>
#include <vector>

CString EdsWorkTablePath(LPCTSTR pszName) { return CEdsReader().GetAppDir() + "\\SYS\\" + pszName; }

void CreateEdsWorkTable(const CString& table)
{
    CFile file;
    if (file.Open(table, CFile::modeCreate | CFile::modeWrite))
        file.Close();
}

namespace {

// A value whole however long it is: read(buffer, size) gives the length GetPrivateProfileString would.
template <class Read>
CString WholeValue(const Read& read)
{
    for (DWORD size = 1024;; size *= 2) {
        std::vector<char> buffer(size);
        const DWORD length = read(buffer.data(), size);
        // GetPrivateProfileString returns size - 1 when it had to cut the value. For a value of
        // 1500 characters the first buffer of 1024 gives 1023, so 2048 is tried and gives 1500. At
        // 16 MB the loop ends with what it has.
        if (length < size - 1 || size >= (1u << 24))
            return CString(buffer.data(), static_cast<int>(length));
    }
}

} // namespace

CString ReadEdsWorkTable(const CString& table, LPCTSTR pszSection, int row)
{
    const CString key = AfxDecimalText(row);
    return WholeValue([&](char* buffer, DWORD size) {
        return ::GetPrivateProfileString(pszSection, key, "", buffer, size, table);
    });
}

CString CEdsWorkTableView::Read(LPCTSTR pszSection, int row) const
{
    const CString key = AfxDecimalText(row);
    return WholeValue([&](char* buffer, DWORD size) { return m_view.GetString(pszSection, key, "", buffer, size); });
}

void WriteEdsWorkTable(const CString& table, LPCTSTR pszSection, int row, const CString& value)
{
    ::WritePrivateProfileString(pszSection, AfxDecimalText(row), value, table);
}

void WriteEdsWorkTableRows(const CString& table, LPCTSTR pszSection, const std::vector<CString>& values)
{
    if (values.empty())
        return;
    // The section's lines "row=value", each ended by a null, the whole ended by another.
    std::string lines;
    // The values a and b give 0=a, null, 1=b, null, and the closing null.
    for (size_t row = 0; row < values.size(); ++row) {
        lines += std::to_string(row);
        lines += '=';
        lines.append(values[row].GetString(), static_cast<size_t>(values[row].GetLength()));
        lines += '\0';
    }
    lines += '\0';
    ::WritePrivateProfileSection(pszSection, lines.data(), table);
}

int ForEachEdsFile(const CString& folder,
    const std::function<void(int row, const CString& path, const CString& vendor, const CString& product)>& visit)
{
    CEdsReader reader;
    CFileFind finder;
    BOOL more = finder.FindFile(folder + "\\*.eds");
    int row = 0;
    while (more) {
        // FindFile only starts the search; the first FindNextFile makes the first file readable
        // and tells whether another follows.
        more = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory())
            continue;
        const CString path = finder.GetFilePath();
        // Counted only for files visited, so skipped folders leave no gap in the numbers.
        visit(row++, path, reader.GetDeviceValue(path, "VendName"), reader.GetDeviceValue(path, "ProdName"));
    }
    return row;
}
