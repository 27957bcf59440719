/*
 * Turns a thrown framework exception into text and a message box. ReportError asks the virtual
 * GetErrorMessage for the text and falls back to a message id when there is none. CSimpleException
 * answers from the string id given by its derived class, looking in the resource table first and
 * then in built-in English texts. The AfxThrow functions throw pointers, which the catcher hands
 * back through Delete.
 */
#include "afx/Exception.h"

#include "afx/AfxResources.h"
#include "afx/ErrorText.h"
#include "afx/String.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)

namespace {

// Used when the framework table lacks the text, so an exception is never reported with an empty box.
LPCTSTR FallbackText(UINT nID)
{
    switch (nID) {
    case AFX_IDP_NO_ERROR_AVAILABLE: return "No error message is available.";
    case AFX_IDS_MEMORY_EXCEPTION: return "Out of memory.";
    case AFX_IDS_NOT_SUPPORTED_EXCEPTION: return "An unsupported operation was attempted.";
    case AFX_IDS_RESOURCE_EXCEPTION: return "A required resource was unavailable.";
    default: return "";
    }
}

// Ids found neither in the table nor in the fallback list give an empty string, which
// GetErrorMessage below reports as having no text.
CString FrameworkText(UINT nID)
{
    CString text;
    if (!text.LoadString(nID))
        text = FallbackText(nID);
    return text;
}

} // namespace

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) { }

// The object may be gone on return, so the catcher must not touch it afterwards. Pass FALSE to the
// constructor for objects not made with new.
void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError > 0)
        *lpszError = '\0';
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    char text[1024];
    UINT help = 0;
    // The text is tested as well as the result, because CopyToBuffer returns TRUE for an empty
    // text when the buffer has room.
    if (GetErrorMessage(text, sizeof text, &help) && text[0] != '\0')
        return AfxMessageBox(text, nType, help);
    const UINT id = nMessageID != 0 ? nMessageID : AFX_IDP_NO_ERROR_AVAILABLE;
    CString probe;
    // Probes the table first, since the message box overload taking an id needs a string behind
    // it.
    if (probe.LoadString(id))
        return AfxMessageBox(id, nType);
    return AfxMessageBox(FallbackText(id), nType, id);
}

CSimpleException::CSimpleException(BOOL bAutoDelete, UINT nResourceID)
    : CException(bAutoDelete)
    , m_nResourceID(nResourceID)
{
}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    const CString text = m_nResourceID != 0 ? FrameworkText(m_nResourceID) : CString();
    if (text.IsEmpty()) {
        // Copying the empty text still terminates the caller's buffer, so it never keeps old
        // contents.
        afx_detail::CopyToBuffer(text, lpszError, nMaxError);
        return FALSE;
    }
    return afx_detail::CopyToBuffer(text, lpszError, nMaxError);
}

CMemoryException::CMemoryException(BOOL bAutoDelete) : CSimpleException(bAutoDelete, AFX_IDS_MEMORY_EXCEPTION) { }

CNotSupportedException::CNotSupportedException(BOOL bAutoDelete)
    : CSimpleException(bAutoDelete, AFX_IDS_NOT_SUPPORTED_EXCEPTION)
{
}

// Resource id 0 means no text, so GetErrorMessage returns FALSE.
CUserException::CUserException(BOOL bAutoDelete) : CSimpleException(bAutoDelete, 0) { }

CResourceException::CResourceException(BOOL bAutoDelete)
    : CSimpleException(bAutoDelete, AFX_IDS_RESOURCE_EXCEPTION)
{
}

// Returns as if the user had pressed OK, without opening a box.
int CUserException::ReportError(UINT, UINT) { return IDOK; }

void AfxThrowMemoryException()
{
    // Thrown without allocating: memory is what just ran out.
    static CMemoryException s_exception(FALSE);
    // Each throw hands out this same object.
    throw &s_exception;
}

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

void AfxThrowUserException() { throw new CUserException; }

void AfxThrowResourceException() { throw new CResourceException; }
