/*
 * Binds the lists and the number field of a segment dialog to its members, and puts a checked
 * number into the dialog's copy of the segment.
 */
#include "afx/afx.h"

#include "serialmodule/SegmentFieldDlg.h"

#include "afx/DataExchange.h"
#include "serialmodule/PacketSegment.h"
#include "serialmodule/ScmPages.h"

CSegmentFieldDlg::CSegmentFieldDlg(UINT nIDTemplate, CWnd* pParent)
    : CCommitOnOkDlg(nIDTemplate, pParent)
{
}

void CSegmentFieldDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEGMENT_FORMAT, m_comboFormat);
    DDX_Control(pDX, IDC_SEGMENT_CLASS, m_comboClass);
    DDX_Text(pDX, IDC_SEGMENT_VALUE, m_strValue);
    DDV_MaxChars(pDX, m_strValue, kMaxValueChars);
}

BOOL CSegmentFieldDlg::OnInitDialog()
{
    CCommitOnOkDlg::OnInitDialog();
    SendDlgItemMessage(IDC_SEGMENT_VALUE, EM_LIMITTEXT, kMaxValueChars);
    return TRUE;
}

BOOL CSegmentFieldDlg::CommitValue(size_t nByte, BOOL bTwoBytes)
{
    WORD value = 0;
    // For one byte 255 passes and 256 is refused; a refusal returns before m_segment is touched.
    if (m_bChecking || !scm::ReadByteOrWordField(this, IDC_SEGMENT_VALUE, bTwoBytes, m_strValue, m_bChecking, value))
        return FALSE;
    scm::SetDataWord(m_segment, nByte, value);
    return TRUE;
}
