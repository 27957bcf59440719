/*
 * Wraps a system file handle in CFile and turns failed system calls into file exceptions. Open
 * translates the framework's flags into CreateFile arguments and, on success, stores the handle,
 * its ownership and the full path together; Close and Abort reset all three. The transfer and
 * positioning methods work on that handle and throw with the stored path. The static GetStatus,
 * Rename and Remove work on names and need no open file.
 */
#include "afx/File.h"

#include "afx/FileTime.h"
#include "win/errors.h"
#include "win/fileapi.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// The full path of name as the system layer resolves it; the name itself when it cannot be resolved.
CString FullPath(LPCTSTR name)
{
    std::vector<char> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD n = ::GetFullPathName(name, static_cast<DWORD>(buffer.size()), buffer.data(), NULL);
        if (n == 0)
            return CString(name);
        // On success the count leaves out the terminator; when the buffer is too small it is the
        // size needed. With 260 characters, a result of 300 means a retry with 301. The loop
        // allows for the path growing between calls, for instance through a change of current
        // directory.
        if (n < buffer.size())
            return CString(buffer.data(), static_cast<int>(n));
        buffer.resize(n + 1);
    }
    return CString(name);
}

// The part after the last separator.
CString NamePart(const CString& path)
{
    const char* p = path;
    const char* start = p;
    // "C:\dir\a.txt" and "C:a.txt" both give "a.txt"; a path ending in a separator gives an empty
    // name.
    for (const char* q = p; *q; ++q)
        if (*q == '\\' || *q == '/' || *q == ':')
            start = q + 1;
    return CString(start);
}

CString TitlePart(const CString& path)
{
    CString name = NamePart(path);
    const int dot = name.ReverseFind('.');
    // Testing for more than 0 keeps a name that starts with its sole dot, such as ".profile",
    // whole. "a.tar.gz" becomes "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

void CopyName(TCHAR (&target)[MAX_PATH], LPCTSTR source)
{
    std::strncpy(target, source ? source : "", MAX_PATH - 1);
    // strncpy leaves no terminator when the source fills the count, so names are cut at MAX_PATH -
    // 1 characters and closed here.
    target[MAX_PATH - 1] = '\0';
}

void FillTimes(CFileStatus& status, const FILETIME& created, const FILETIME& accessed, const FILETIME& written)
{
    // The write time must be set first, as the two fallbacks below copy it.
    status.m_mtime = afx_detail::TimeFromFileTime(written);
    status.m_ctime = afx_detail::TimeFromFileTime(created);
    status.m_atime = afx_detail::TimeFromFileTime(accessed);
    // Some file systems keep no creation or access time; the framework reports the write time instead.
    if (status.m_ctime.GetTime() == 0)
        status.m_ctime = status.m_mtime;
    if (status.m_atime.GetTime() == 0)
        status.m_atime = status.m_mtime;
}

} // namespace

CFile::CFile()
    : m_hFile(hFileNull)
    , m_bCloseOnDelete(FALSE)
{
}

// The handle stays the caller's as far as the destructor goes, but an explicit Close or Abort does
// close it.
CFile::CFile(HANDLE hFile)
    : m_hFile(hFile)
    , m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
    : m_hFile(hFileNull)
    , m_bCloseOnDelete(FALSE)
{
    // Open reports into this local object; its parts are passed on because the object itself ends
    // with the constructor.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // A failed close goes unreported here, since a destructor must not throw. Call Close to learn
    // of it.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        ::CloseHandle(m_hFile);
    m_hFile = hFileNull;
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Reopening drops the earlier file first, so a failed Open leaves the object closed and
    // without a name.
    if (m_hFile != hFileNull)
        Abort();
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();

    // Failures return FALSE and do not throw; pError may be null. The name reported is the one
    // passed in, not the full path.
    auto fail = [&](LONG osError) {
        if (pError) {
            pError->m_lOsError = osError;
            pError->m_cause = osError == 0 ? CFileException::genericException
                                           : CFileException::OsErrorToException(osError);
            pError->m_strFileName = lpszFileName ? lpszFileName : "";
        }
        return FALSE;
    };
    if (!lpszFileName || !*lpszFileName)
        return fail(ERROR_PATH_NOT_FOUND);

    DWORD access = GENERIC_READ;
    // The access mode sits in the low two bits; a value matching neither case keeps read access.
    switch (nOpenFlags & 3) {
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    case modeReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    }

    // Compatibility mode is exclusive, as the framework maps it.
    DWORD share = 0;
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    }

    // Without modeCreate a missing file is an error. modeCreate alone empties an existing file;
    // with modeNoTruncate its contents stay. modeNoTruncate by itself has no effect.
    DWORD creation = OPEN_EXISTING;
    if (nOpenFlags & modeCreate)
        creation = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    const HANDLE handle = ::CreateFile(lpszFileName, access, share, NULL, creation, FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return fail(static_cast<LONG>(::GetLastError()));

    m_hFile = handle;
    m_bCloseOnDelete = TRUE;
    // Stored in full so the name still fits the file after the current directory changes.
    m_strFileName = FullPath(lpszFileName);
    return TRUE;
}

// Call it straight after the failing system call, before anything else can replace the thread's
// last error.
void CFile::ThrowLastError() const
{
    CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD read = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &read, NULL))
        ThrowLastError();
    // Fewer bytes than asked, or 0, means the end of the file and is not an error.
    return read;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD written = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &written, NULL))
        ThrowLastError();
    // The system call succeeded but took only part of the data, so there is no system error to
    // pass on; -1 stands in its place.
    if (written != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    const DWORD position = ::SetFilePointer(m_hFile, lOff, NULL, nFrom);
    if (position == INVALID_SET_FILE_POINTER)
        ThrowLastError();
    return static_cast<LONG>(position);
}

DWORD CFile::GetPosition() const
{
    // Moving by zero from the current place returns the position without changing it.
    const DWORD position = ::SetFilePointer(m_hFile, 0, NULL, FILE_CURRENT);
    if (position == INVALID_SET_FILE_POINTER)
        ThrowLastError();
    return position;
}

DWORD CFile::GetLength() const
{
    ::SetLastError(NO_ERROR);
    const DWORD length = ::GetFileSize(m_hFile, NULL);
    // 0xFFFFFFFF can also be the low half of a real size, so the last error, cleared beforehand,
    // decides whether the call failed.
    if (length == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR)
        ThrowLastError();
    return length;
}

void CFile::SetLength(DWORD dwNewLen)
{
    // SetEndOfFile cuts or extends at the file pointer, so the pointer must move first. It is left
    // at the new end.
    Seek(static_cast<LONG>(dwNewLen), begin);
    if (!::SetEndOfFile(m_hFile))
        ThrowLastError();
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    if (!::FlushFileBuffers(m_hFile))
        ThrowLastError();
}

void CFile::Close()
{
    // Copied because the member is emptied before the exception that needs it is thrown.
    const CString name = m_strFileName;
    BOOL failed = FALSE;
    DWORD error = NO_ERROR;
    if (m_hFile != hFileNull) {
        failed = !::CloseHandle(m_hFile);
        error = ::GetLastError();
    }
    // Reset even after a failed close, so the destructor does not try the same handle again.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (failed)
        CFileException::ThrowOsError(static_cast<LONG>(error), name);
}

// Closes like Close but ignores failure, so it can be used while another error is being handled.
void CFile::Abort()
{
    if (m_hFile != hFileNull)
        ::CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CFile::LockRange(DWORD dwPos, DWORD dwCount)
{
    // The zeros are the high halves of offset and length. Unlocking needs the same range as was
    // locked.
    if (!::LockFile(m_hFile, dwPos, 0, dwCount, 0))
        ThrowLastError();
}

void CFile::UnlockRange(DWORD dwPos, DWORD dwCount)
{
    if (!::UnlockFile(m_hFile, dwPos, 0, dwCount, 0))
        ThrowLastError();
}

CString CFile::GetFileName() const { return NamePart(m_strFileName); }

CString CFile::GetFileTitle() const { return TitlePart(m_strFileName); }

CString CFile::GetFilePath() const { return m_strFileName; }

// Changes the stored name used by the getters and error reports; the file on disk is not renamed.
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName ? lpszNewName : ""; }

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    CopyName(rStatus.m_szFullName, m_strFileName);
    // With no file open the call still succeeds, giving the stored name and defaults for the rest.
    if (m_hFile == hFileNull)
        return TRUE;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    rStatus.m_size = static_cast<LONG>(info.nFileSizeLow);
    // FILE_ATTRIBUTE_NORMAL marks a file with no other attributes, so a plain file reports 0.
    rStatus.m_attribute = static_cast<BYTE>(info.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
    FillTimes(rStatus, info.ftCreationTime, info.ftLastAccessTime, info.ftLastWriteTime);
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    // Cleared before any check, so after a failure the caller sees defaults and not an earlier
    // file's data.
    rStatus = CFileStatus();
    if (!lpszFileName || !*lpszFileName)
        return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesEx(lpszFileName, GetFileExInfoStandard, &data))
        return FALSE;
    CopyName(rStatus.m_szFullName, FullPath(lpszFileName));
    rStatus.m_size = static_cast<LONG>(data.nFileSizeLow);
    rStatus.m_attribute = static_cast<BYTE>(data.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
    FillTimes(rStatus, data.ftCreationTime, data.ftLastAccessTime, data.ftLastWriteTime);
    return TRUE;
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    // The exception names the old file, even when the new name is the cause.
    if (!::MoveFile(lpszOldName, lpszNewName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    if (!::DeleteFile(lpszFileName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszFileName);
}
