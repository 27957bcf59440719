/*
 * Translates Windows error numbers and errno values into the framework's small set of file causes,
 * then throws and describes those causes. A system error is looked up in a table and an errno
 * value in a switch, and both throw helpers end in AfxThrowFileException, which creates the
 * exception on the heap. For display the cause is turned into a message id, and the message
 * functions pass that id and the file name to the text helpers. A cause with no match ends as
 * genericException, so a failed operation still has a text to show.
 */
#include "afx/FileException.h"

#include "afx/AfxResources.h"
#include "afx/ErrorText.h"

#include <cerrno>

IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// Windows error numbers and the cause the framework gives each; anything else is genericException.
struct OsErrorCause {
    LONG error;
    int cause;
};
// Searched from the top, so a number may stand here once only: a second row for it would never be
// reached. The rows are in ascending order for reading, and the lookup does not depend on it. The
// row for 0 serves callers who merely ask for a translation; ThrowOsError keeps 0 away from the
// table.
constexpr OsErrorCause kOsErrorCauses[] = {
    { 0, CFileException::none },
    { 2, CFileException::fileNotFound },       // ERROR_FILE_NOT_FOUND
    { 3, CFileException::badPath },            // ERROR_PATH_NOT_FOUND
    { 4, CFileException::tooManyOpenFiles },   // ERROR_TOO_MANY_OPEN_FILES
    { 5, CFileException::accessDenied },       // ERROR_ACCESS_DENIED
    { 6, CFileException::fileNotFound },       // ERROR_INVALID_HANDLE
    { 11, CFileException::invalidFile },       // ERROR_BAD_FORMAT
    { 12, CFileException::accessDenied },      // ERROR_INVALID_ACCESS
    { 15, CFileException::badPath },           // ERROR_INVALID_DRIVE
    { 16, CFileException::removeCurrentDir },  // ERROR_CURRENT_DIRECTORY
    { 17, CFileException::badPath },           // ERROR_NOT_SAME_DEVICE
    { 18, CFileException::fileNotFound },      // ERROR_NO_MORE_FILES
    { 19, CFileException::accessDenied },      // ERROR_WRITE_PROTECT
    { 20, CFileException::hardIO },            // ERROR_BAD_UNIT
    { 21, CFileException::hardIO },            // ERROR_NOT_READY
    { 22, CFileException::hardIO },            // ERROR_BAD_COMMAND
    { 23, CFileException::hardIO },            // ERROR_CRC
    { 24, CFileException::badSeek },           // ERROR_BAD_LENGTH
    { 25, CFileException::badSeek },           // ERROR_SEEK
    { 26, CFileException::invalidFile },       // ERROR_NOT_DOS_DISK
    { 27, CFileException::badSeek },           // ERROR_SECTOR_NOT_FOUND
    { 29, CFileException::accessDenied },      // ERROR_WRITE_FAULT
    { 30, CFileException::badSeek },           // ERROR_READ_FAULT
    { 32, CFileException::sharingViolation },  // ERROR_SHARING_VIOLATION
    { 33, CFileException::lockViolation },     // ERROR_LOCK_VIOLATION
    { 34, CFileException::badPath },           // ERROR_WRONG_DISK
    { 36, CFileException::tooManyOpenFiles },  // ERROR_SHARING_BUFFER_EXCEEDED
    { 38, CFileException::endOfFile },         // ERROR_HANDLE_EOF
    { 39, CFileException::diskFull },          // ERROR_HANDLE_DISK_FULL
    { 53, CFileException::badPath },           // ERROR_BAD_NETPATH
    { 65, CFileException::accessDenied },      // ERROR_NETWORK_ACCESS_DENIED
    { 67, CFileException::badPath },           // ERROR_BAD_NET_NAME
    { 80, CFileException::accessDenied },      // ERROR_FILE_EXISTS
    { 82, CFileException::accessDenied },      // ERROR_CANNOT_MAKE
    { 87, CFileException::genericException },  // ERROR_INVALID_PARAMETER
    { 107, CFileException::fileNotFound },     // ERROR_DISK_CHANGE
    { 108, CFileException::lockViolation },    // ERROR_DRIVE_LOCKED
    { 111, CFileException::badPath },          // ERROR_BUFFER_OVERFLOW
    { 112, CFileException::diskFull },         // ERROR_DISK_FULL
    { 113, CFileException::tooManyOpenFiles }, // ERROR_NO_MORE_SEARCH_HANDLES
    { 114, CFileException::invalidFile },      // ERROR_INVALID_TARGET_HANDLE
    { 123, CFileException::badPath },          // ERROR_INVALID_NAME
    { 124, CFileException::badPath },          // ERROR_INVALID_LEVEL
    { 131, CFileException::badSeek },          // ERROR_NEGATIVE_SEEK
    { 132, CFileException::badSeek },          // ERROR_SEEK_ON_DEVICE
    { 144, CFileException::badPath },          // ERROR_DIR_NOT_ROOT
    { 145, CFileException::removeCurrentDir }, // ERROR_DIR_NOT_EMPTY
    { 161, CFileException::badPath },          // ERROR_BAD_PATHNAME
    { 167, CFileException::lockViolation },    // ERROR_LOCK_FAILED
    { 170, CFileException::accessDenied },     // ERROR_BUSY
    { 183, CFileException::accessDenied },     // ERROR_ALREADY_EXISTS
    { 206, CFileException::badPath },          // ERROR_FILENAME_EXCED_RANGE
    { 267, CFileException::badPath },          // ERROR_DIRECTORY
    { 995, CFileException::hardIO },           // ERROR_OPERATION_ABORTED
};

} // namespace

// The exception keeps its own text of the name, so the caller's buffer may go away while the
// exception travels. A null name becomes an empty string, which the text functions can use without
// a test.
CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
    : m_cause(cause)
    , m_lOsError(lOsError)
    , m_strFileName(lpszFileName ? lpszFileName : "")
{
}

// Translates without throwing. For example 32 gives sharingViolation and 0 gives none, while a
// number without a row, such as 1, gives genericException.
int CFileException::OsErrorToException(LONG lOsError)
{
    for (const OsErrorCause& entry : kOsErrorCauses)
        if (entry.error == lOsError)
            return entry.cause;
    return genericException;
}

// Unlike the table for system errors, this switch has no case for 0, so 0 falls to the default and
// gives genericException, not none.
int CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case EPERM:
    case EACCES:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EDEADLK:
        return sharingViolation;
    case EMFILE:
        return tooManyOpenFiles;
    case ENOENT:
    case ENFILE:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return badPath;
    case ENOSPC:
        return diskFull;
    case EINVAL:
    case EIO:
        return hardIO;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    // The table would turn 0 into none, and the catcher would then hold an exception that says
    // nothing failed. The original 0 still goes into m_lOsError.
    const int cause = lOsError == 0 ? genericException : OsErrorToException(lOsError);
    AfxThrowFileException(cause, lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    // Here m_lOsError receives the errno value, not a Windows error number. Code that reads the
    // field must know which helper threw: 13 from this one is an errno value and must not be
    // looked up with OsErrorToException.
    const int cause = nErrno == 0 ? genericException : ErrnoToException(nErrno);
    AfxThrowFileException(cause, nErrno, lpszFileName);
}

// m_cause is a public int that can hold a number outside the enum, so it is checked before it
// becomes an id. diskFull is 13 and gives 61856 + 13 = 61869; a cause of 99 or -1 is treated as
// genericException and gives 61857. This relies on the enum order matching the order of the texts,
// so a new cause can't be inserted in the middle.
UINT CFileException::GetMessageId() const
{
    const int cause = m_cause >= none && m_cause <= endOfFile ? m_cause : genericException;
    return kFirstMessageId + static_cast<UINT>(cause);
}

CString CFileException::GetErrorText() const { return afx_detail::FileErrorText(GetMessageId(), m_strFileName); }

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    return afx_detail::FileErrorMessage(GetMessageId(), m_strFileName, lpszError, nMaxError, pnHelpContext);
}

int CFileException::ReportError(UINT nType, UINT nMessageID)
{
    return AfxMessageBox(GetErrorText(), nType, GetMessageId());
}

// Ownership of the new object passes to whoever catches the pointer. Both throw helpers above come
// through here.
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
