/*
 * Collects an ini file's text in one string and writes it out in one go. Section and Key append
 * lines in the order of the calls, so a section has to be opened before its keys, and WriteFile
 * leaves the collected text unchanged.
 */
#include "afx/afx.h"

#include "remoteio/ProfileText.h"

#include "win/fileapi.h"

#include <algorithm>
#include <string_view>

void CProfileText::Section(LPCTSTR pszName)
{
    m_text += '[';
    m_text += pszName;
    m_text += "]\r\n";
}

void CProfileText::Key(LPCTSTR pszKey, LPCTSTR pszValue) { Key(pszKey, std::string_view(pszValue)); }

void CProfileText::Key(LPCTSTR pszKey, std::string_view value)
{
    // The two line breaks are looked for apart: find_first_of asks its set once per character, which a 75,000-byte
    // data value feels.
    value = value.substr(0, std::min(value.find('\r'), value.find('\n')));
    m_text += pszKey;
    m_text += '=';
    m_text += value;
    m_text += "\r\n";
}

void CProfileText::Key(LPCTSTR pszKey, int nValue) { Key(pszKey, std::to_string(nValue).c_str()); }

BOOL CProfileText::WriteFile(const CString& strPath, const CString& strFolder, BOOL bDurable) const
{
    if (GetFileAttributes(strFolder) == INVALID_FILE_ATTRIBUTES)
        CreateDirectory(strFolder, nullptr);
    TCHAR temporary[MAX_PATH] = {};
    // Made in the target's folder so that the rename stays on one volume. The call also creates
    // the file, which is why a failure below has to delete it.
    if (GetTempFileName(strFolder, _T("ini"), 0, temporary) == 0)
        return FALSE;
    bool written = false;
    const HANDLE file = CreateFile(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD done = 0;
        written = ::WriteFile(file, m_text.data(), static_cast<DWORD>(m_text.size()), &done, nullptr)
            && done == m_text.size() && (!bDurable || FlushFileBuffers(file));
        // CloseHandle stands first so that it runs after a failed write too, and the handle,
        // opened without sharing, must be closed before the rename.
        written = CloseHandle(file) && written;
    }
    // A failure leaves the old file or the whole new one.
    if (written)
        written = MoveFileEx(temporary, strPath, MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!written)
        DeleteFile(temporary);
    return written ? TRUE : FALSE;
}
