// CFileException: why a file operation failed. Thrown as a heap pointer (`throw new CFileException(...)`) and
// released by the catcher with Delete(), as the framework does.
#pragma once

#include "afx/Exception.h"
#include "afx/String.h"
#include "win/messagebox.h"

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
        generic = genericException, // the older name of the same cause
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszFileName = NULL);

    static int OsErrorToException(LONG lOsError);
    static int ErrnoToException(int nErrno);
    // A zero error would mean "no failure" to the caller, which has just failed: it is thrown as genericException.
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = NULL);
    [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = NULL);

    // The framework text of the cause (61856 + cause) with %1 standing for m_strFileName.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) override;
    CString GetErrorText() const;
    // Shows that text in the framework's message box, with the text's id as the box's help id.
    int ReportError(UINT nType = MB_ICONEXCLAMATION, UINT nMessageID = 0) override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName; // the name as the caller gave it

    static constexpr UINT kFirstMessageId = 61856; // the text of cause none; endOfFile is 61870
    UINT GetMessageId() const;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = NULL);
