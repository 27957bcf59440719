/*
 * Lists the files that match a pattern, staying one entry ahead of the caller so that it can say
 * in time whether another follows. FindFile opens the search and loads the first entry into the
 * next buffer; each successful step of FindNextFile moves that buffer to the current one and reads
 * ahead. The getters look only at the current entry, so until the first FindNextFile they return
 * empty values, 0 or FALSE. Close drops both buffers and the search handle and may be called at
 * any time.
 */
#include "afx/FileFind.h"

#include "afx/FileTime.h"
#include "win/errors.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind()
    : m_hContext(NULL)
    , m_bGotLast(FALSE)
    , m_chDirSeparator('\\')
{
}

CFileFind::~CFileFind() { Close(); }

// Puts the object back into its initial state, so it can be called repeatedly and by FindFile
// before a new search.
void CFileFind::Close()
{
    m_pFoundInfo.reset();
    m_pNextInfo.reset();
    if (m_hContext != NULL && m_hContext != INVALID_HANDLE_VALUE)
        ::FindClose(m_hContext);
    m_hContext = NULL;
    m_bGotLast = FALSE;
    m_strRoot.Empty();
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD dwUnused)
{
    // One object can run several searches in turn; the handle of the previous one must be released
    // before m_hContext is overwritten.
    Close();
    if (!pstrName || !*pstrName)
        pstrName = "*.*";

    m_pNextInfo = std::make_unique<WIN32_FIND_DATA>();
    m_hContext = ::FindFirstFile(pstrName, m_pNextInfo.get());
    if (m_hContext == INVALID_HANDLE_VALUE) {
        // Saved first, because the cleanup below may change the thread's last error, which the
        // caller reads to learn why the search failed.
        const DWORD error = ::GetLastError();
        m_hContext = NULL;
        Close();
        ::SetLastError(error);
        return FALSE;
    }

    // The root is the folder part of the pattern's full path.
    std::vector<char> full(MAX_PATH);
    DWORD n = ::GetFullPathName(pstrName, static_cast<DWORD>(full.size()), full.data(), NULL);
    // When the buffer is too small the call returns the size it needs, otherwise the length
    // without the NUL. A result below the buffer size therefore means that the path fitted.
    if (n >= full.size()) {
        full.resize(n + 1);
        n = ::GetFullPathName(pstrName, static_cast<DWORD>(full.size()), full.data(), NULL);
    }
    if (n == 0 || n >= full.size()) {
        Close();
        ::SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    CString root(full.data(), static_cast<int>(n));
    const int back = root.ReverseFind('\\');
    const int front = root.ReverseFind('/');
    // The last separator of either kind ends the folder part: "C:\data\*.txt" gives "C:\data". For
    // "C:\*.txt" the root is "C:", and GetFilePath puts the separator back.
    const int cut = back > front ? back : front;
    if (cut >= 0)
        root = root.Left(cut);
    m_strRoot = root;
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_hContext == NULL || !m_pNextInfo)
        return FALSE;
    if (m_bGotLast)
        return FALSE; // the last file stays current
    if (!m_pFoundInfo)
        m_pFoundInfo = std::make_unique<WIN32_FIND_DATA>();
    // The entry read ahead becomes the current one, and the old current buffer is reused for the
    // next read. With files A and B, the first call makes A current, loads B and returns TRUE; the
    // second makes B current, finds nothing more and returns FALSE.
    m_pFoundInfo.swap(m_pNextInfo);
    if (::FindNextFile(m_hContext, m_pNextInfo.get()))
        return TRUE;
    m_bGotLast = TRUE;
    return FALSE;
}

DWORD CFileFind::GetLength() const { return m_pFoundInfo ? m_pFoundInfo->nFileSizeLow : 0; }

CString CFileFind::GetFileName() const { return m_pFoundInfo ? CString(m_pFoundInfo->cFileName) : CString(); }

CString CFileFind::GetFilePath() const
{
    CString result = m_strRoot;
    const int length = result.GetLength();
    if (length == 0 || (result[length - 1] != '\\' && result[length - 1] != '/'))
        result += m_chDirSeparator;
    result += GetFileName();
    return result;
}

CString CFileFind::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A dot in first place does not start an extension: ".profile" stays whole, while "a.tar.gz"
    // becomes "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetFileURL() const { return CString("file://") + GetFilePath(); }

CString CFileFind::GetRoot() const { return m_strRoot; }

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (!m_pFoundInfo || !pTimeStamp)
        return FALSE;
    *pTimeStamp = m_pFoundInfo->ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const
{
    if (!m_pFoundInfo || !pTimeStamp)
        return FALSE;
    *pTimeStamp = m_pFoundInfo->ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const
{
    if (!m_pFoundInfo || !pTimeStamp)
        return FALSE;
    *pTimeStamp = m_pFoundInfo->ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    if (!m_pFoundInfo)
        return FALSE;
    refTime = afx_detail::TimeFromFileTime(m_pFoundInfo->ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const
{
    if (!m_pFoundInfo)
        return FALSE;
    refTime = afx_detail::TimeFromFileTime(m_pFoundInfo->ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const
{
    if (!m_pFoundInfo)
        return FALSE;
    refTime = afx_detail::TimeFromFileTime(m_pFoundInfo->ftCreationTime);
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    // One common bit is enough; a mask of several attributes does not require them all.
    return m_pFoundInfo && (m_pFoundInfo->dwFileAttributes & dwMask) ? TRUE : FALSE;
}

// Code that descends into subfolders must skip these two entries, or it would visit the same
// folder again or climb to its parent.
BOOL CFileFind::IsDots() const
{
    if (!m_pFoundInfo || !IsDirectory())
        return FALSE;
    const char* name = m_pFoundInfo->cFileName;
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}
