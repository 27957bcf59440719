/*
 * Edits the length segment in m_segment through two combos, which rewrite parts of its format
 * byte, and an edit field for the value. Going to one byte is refused while the stored value needs
 * two, and leaving the value field calls CommitValue, telling it whether the field is two bytes
 * wide.
 */
#include "afx/afx.h"

#include "serialmodule/LengthEditDlg.h"

#include "serialmodule/PacketSegment.h"
#include "serialmodule/ScmPages.h"

BEGIN_MESSAGE_MAP(CLengthEditDlg, CSegmentFieldDlg)
    ON_CBN_SELCHANGE(IDC_SEGMENT_CLASS, &CLengthEditDlg::OnSizeChange)
    ON_CBN_SELCHANGE(IDC_SEGMENT_FORMAT, &CLengthEditDlg::OnFormatChange)
    ON_EN_KILLFOCUS(IDC_SEGMENT_VALUE, &CLengthEditDlg::OnValueKillFocus)
END_MESSAGE_MAP()

CLengthEditDlg::CLengthEditDlg(CWnd* pParent)
    : CSegmentFieldDlg(IDD, pParent)
{
}

BOOL CLengthEditDlg::OnInitDialog()
{
    m_strValue.Format("%d", scm::DataWord(m_segment, 0));
    CSegmentFieldDlg::OnInitDialog();
    m_comboClass.AddString("1 Btye");
    m_comboClass.AddString("2 Btyes");
    m_comboClass.SetCurSel((m_segment.nFormat >> 4) == 1 ? 0 : 1);
    m_comboFormat.AddString("Hex");
    m_comboFormat.AddString("ASCII");
    m_comboFormat.SetCurSel((m_segment.nFormat & 0x0F) == 1 ? 0 : 1);
    return TRUE;
}

void CLengthEditDlg::OnSizeChange()
{
    const int size = m_comboClass.GetCurSel() + 1;
    // A one-byte field cannot hold a value stored for two bytes: the switch is refused rather than downloaded.
    if (size == 1 && scm::DataWord(m_segment, 0) > 255) {
        AfxMessageBox(CString(MAKEINTRESOURCE(IDS_SCM_VALUE_RANGE_BYTE)), MB_OK);
        m_comboClass.SetCurSel((m_segment.nFormat >> 4) == 1 ? 0 : 1);
        return;
    }
    // The high four bits hold the size in bytes, the low four the representation, 1 for Hex and 2
    // for ASCII: two bytes in ASCII give 2 << 4 | 2 = 0x22.
    m_segment.nFormat = static_cast<BYTE>(size << 4 | (m_segment.nFormat & 0x0F));
}

void CLengthEditDlg::OnFormatChange()
{
    m_segment.nFormat = static_cast<BYTE>((m_segment.nFormat & 0xF0) | (m_comboFormat.GetCurSel() + 1));
}

void CLengthEditDlg::OnValueKillFocus()
{
    CommitValue(0, (m_segment.nFormat >> 4) != 1);
}
