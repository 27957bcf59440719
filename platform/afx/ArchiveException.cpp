/*
 * Turns an archive failure's cause into a message number, and from that and the archive's file
 * name into text or a message box.
 */
#include "afx/ArchiveException.h"

#include "afx/AfxResources.h"
#include "afx/ErrorText.h"

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause)
    , m_strFileName(lpszArchiveName ? lpszArchiveName : "")
{
}

UINT CArchiveException::GetMessageId() const
{
    // A cause outside none to badSchema counts as genericException, keeping the number within
    // 61872 to 61879; badClass, 6, gives 61878.
    const int cause = m_cause >= none && m_cause <= badSchema ? m_cause : genericException;
    return kFirstMessageId + static_cast<UINT>(cause);
}

CString CArchiveException::GetErrorText() const { return afx_detail::FileErrorText(GetMessageId(), m_strFileName); }

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    return afx_detail::FileErrorMessage(GetMessageId(), m_strFileName, lpszError, nMaxError, pnHelpContext);
}

int CArchiveException::ReportError(UINT nType, UINT nMessageID)
{
    return AfxMessageBox(GetErrorText(), nType, GetMessageId());
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}
