// The framework's exceptions. They are thrown as heap pointers and released by the catcher:
//     try { ... } catch (CException* e) { e->ReportError(); e->Delete(); }
// Delete() frees an exception created with new and leaves the static ones (out of memory) alone.
#pragma once

#include "afx/Object.h"
#include "win/messagebox.h"

// Framework texts of the exceptions that carry no cause of their own.
#define AFX_IDP_NO_ERROR_AVAILABLE 61840
#define AFX_IDS_MEMORY_EXCEPTION 61841
#define AFX_IDS_NOT_SUPPORTED_EXCEPTION 61842
#define AFX_IDS_RESOURCE_EXCEPTION 61843

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE);
    ~CException() override = default;

    void Delete();

    // Copies the exception's text into lpszError (truncated, always terminated); FALSE when it has none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL);
    // Shows the text in the framework's message box, or text nMessageID (by default "No error message is
    // available.") when there is none; returns the button.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

// An exception whose text is one framework string.
class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)
public:
    explicit CSimpleException(BOOL bAutoDelete = TRUE, UINT nResourceID = 0);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) override;

protected:
    UINT m_nResourceID;
};

class CMemoryException : public CSimpleException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    explicit CMemoryException(BOOL bAutoDelete = TRUE);
};

class CNotSupportedException : public CSimpleException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    explicit CNotSupportedException(BOOL bAutoDelete = TRUE);
};

// A system resource (a font, a brush, a window) could not be made.
class CResourceException : public CSimpleException {
    DECLARE_DYNAMIC(CResourceException)
public:
    explicit CResourceException(BOOL bAutoDelete = TRUE);
};

// Ends an operation after the user has been told why: the catcher shows nothing.
class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
public:
    explicit CUserException(BOOL bAutoDelete = TRUE);
    int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) override;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowResourceException();
