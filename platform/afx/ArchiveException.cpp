#include "afx/ArchiveException.h"

#include "afx/AfxResources.h"
#include "afx/ErrorText.h"

IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {
constexpr UINT kUnnamedFileId = 61871;
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause)
    , m_strFileName(lpszArchiveName ? lpszArchiveName : "")
{
}

UINT CArchiveException::GetMessageId() const
{
    const int cause = m_cause >= none && m_cause <= badSchema ? m_cause : genericException;
    return kFirstMessageId + static_cast<UINT>(cause);
}

CString CArchiveException::GetErrorText() const
{
    CString name = m_strFileName;
    if (name.IsEmpty())
        name = afx_detail::FormatFrameworkText(kUnnamedFileId, "");
    return afx_detail::FormatFrameworkText(GetMessageId(), name);
}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = GetMessageId();
    return afx_detail::CopyToBuffer(GetErrorText(), lpszError, nMaxError);
}

int CArchiveException::ReportError(UINT nType, UINT nMessageID)
{
    return AfxMessageBox(GetErrorText(), nType, GetMessageId());
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}
