// CArchiveException: why an archive could not be read or written. Thrown as a heap pointer and released with
// Delete(), as the framework does.
#pragma once

#include "afx/Exception.h"
#include "afx/String.h"
#include "win/messagebox.h"

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        genericException, // also a format this archive does not read (the Unicode string marker)
        readOnly,         // a write to a loading archive
        endOfFile,        // a value, string or object past the end of the data
        writeOnly,        // a read from a storing archive
        badIndex,         // an object or class reference that names no earlier entry
        badClass,         // an unknown class, or one that is not the kind asked for
        badSchema,        // a schema the class does not accept
        generic = genericException,
    };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = NULL);

    // The framework text of the cause (61872 + cause) with %1 standing for the archive's file.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) override;
    CString GetErrorText() const;
    int ReportError(UINT nType = MB_ICONEXCLAMATION, UINT nMessageID = 0) override;
    UINT GetMessageId() const;

    int m_cause;
    CString m_strFileName;

    static constexpr UINT kFirstMessageId = 61872;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = NULL);
