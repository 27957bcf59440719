#include "afx/afx.h"

#include "serialmodule/LengthEditDlg.h"

#include "afx/DataExchange.h"
#include "serialmodule/PacketSegment.h"
#include "serialmodule/ScmAddress.h"
#include "serialmodule/ScmPages.h"

BEGIN_MESSAGE_MAP(CLengthEditDlg, CCommitOnOkDlg)
    ON_CBN_SELCHANGE(IDC_SEGMENT_CLASS, &CLengthEditDlg::OnSizeChange)
    ON_CBN_SELCHANGE(IDC_SEGMENT_FORMAT, &CLengthEditDlg::OnFormatChange)
    ON_EN_KILLFOCUS(IDC_SEGMENT_VALUE, &CLengthEditDlg::OnValueKillFocus)
END_MESSAGE_MAP()

CLengthEditDlg::CLengthEditDlg(CWnd* pParent)
    : CCommitOnOkDlg(IDD, pParent)
    , m_bChecking(FALSE)
{
}

void CLengthEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEGMENT_FORMAT, m_comboFormat);
    DDX_Control(pDX, IDC_SEGMENT_CLASS, m_comboSize);
    DDX_Text(pDX, IDC_SEGMENT_VALUE, m_strValue);
    DDV_MaxChars(pDX, m_strValue, kMaxValueChars);
}

BOOL CLengthEditDlg::OnInitDialog()
{
    m_strValue.Format("%d", scm::DataWord(m_segment, 0));
    CCommitOnOkDlg::OnInitDialog();
    SendDlgItemMessage(IDC_SEGMENT_VALUE, EM_LIMITTEXT, kMaxValueChars);
    m_comboSize.AddString("1 Btye");
    m_comboSize.AddString("2 Btyes");
    m_comboSize.SetCurSel((m_segment.nFormat >> 4) == 1 ? 0 : 1);
    m_comboFormat.AddString("Hex");
    m_comboFormat.AddString("ASCII");
    m_comboFormat.SetCurSel((m_segment.nFormat & 0x0F) == 1 ? 0 : 1);
    return TRUE;
}

void CLengthEditDlg::OnSizeChange()
{
    const int size = m_comboSize.GetCurSel() + 1;
    // A one-byte field cannot hold a value stored for two bytes: the switch is refused rather than downloaded.
    if (size == 1 && scm::DataWord(m_segment, 0) > 255) {
        AfxMessageBox(CString(MAKEINTRESOURCE(IDS_SCM_VALUE_RANGE_BYTE)), MB_OK);
        m_comboSize.SetCurSel((m_segment.nFormat >> 4) == 1 ? 0 : 1);
        return;
    }
    m_segment.nFormat = static_cast<BYTE>(size << 4 | (m_segment.nFormat & 0x0F));
}

void CLengthEditDlg::OnFormatChange()
{
    m_segment.nFormat = static_cast<BYTE>((m_segment.nFormat & 0xF0) | (m_comboFormat.GetCurSel() + 1));
}

void CLengthEditDlg::OnValueKillFocus()
{
    WORD value = 0;
    if (!m_bChecking
        && scm::ReadByteOrWordField(this, IDC_SEGMENT_VALUE, (m_segment.nFormat >> 4) != 1, m_strValue, m_bChecking, value))
        scm::SetDataWord(m_segment, 0, value);
}
