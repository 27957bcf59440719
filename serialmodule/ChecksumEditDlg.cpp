#include "afx/afx.h"

#include "serialmodule/ChecksumEditDlg.h"

#include "afx/DataExchange.h"
#include "serialmodule/PacketSegment.h"
#include "serialmodule/ScmAddress.h"
#include "serialmodule/ScmPages.h"

BEGIN_MESSAGE_MAP(CChecksumEditDlg, CCommitOnOkDlg)
    ON_CBN_SELCHANGE(IDC_SEGMENT_CLASS, &CChecksumEditDlg::OnKindChange)
    ON_CBN_SELCHANGE(IDC_SEGMENT_FORMAT, &CChecksumEditDlg::OnFormatChange)
    ON_BN_CLICKED(IDC_CHECKSUM_REVERSE, &CChecksumEditDlg::OnReverseClick)
    ON_EN_KILLFOCUS(IDC_SEGMENT_VALUE, &CChecksumEditDlg::OnInitialValueKillFocus)
END_MESSAGE_MAP()

namespace {

constexpr size_t kInitialValue = 2; // data bytes 2 and 3; 0 and 1 are the covered range

int Kind(const CPacketSegment& s) { return s.nFormat >> 4; }

} // namespace

CChecksumEditDlg::CChecksumEditDlg(CWnd* pParent)
    : CCommitOnOkDlg(IDD, pParent)
    , m_bChecking(FALSE)
{
}

void CChecksumEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHECKSUM_REVERSE, m_checkReverse);
    DDX_Control(pDX, IDC_SEGMENT_FORMAT, m_comboFormat);
    DDX_Control(pDX, IDC_SEGMENT_CLASS, m_comboKind);
    DDX_Text(pDX, IDC_SEGMENT_VALUE, m_strValue);
    DDV_MaxChars(pDX, m_strValue, kMaxValueChars);
}

BOOL CChecksumEditDlg::OnInitDialog()
{
    m_strValue.Format("%d", scm::DataWord(m_segment, kInitialValue));
    CCommitOnOkDlg::OnInitDialog();
    SendDlgItemMessage(IDC_SEGMENT_VALUE, EM_LIMITTEXT, kMaxValueChars);
    for (const char* name : scm::kChecksumKindNames)
        m_comboKind.AddString(name);
    const int kind = Kind(m_segment);
    if (kind >= 1 && kind <= 10)
        m_comboKind.SetCurSel(kind - 1);
    m_comboFormat.AddString("Hex");
    m_comboFormat.AddString("ASCII");
    const int low = m_segment.nFormat & 0x0F;
    if (low >= 1 && low <= 4) {
        m_comboFormat.SetCurSel((low - 1) % 2);
        m_checkReverse.SetCheck(low >= 3 ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

void CChecksumEditDlg::OnKindChange()
{
    const int kind = m_comboKind.GetCurSel() + 1;
    // A one-byte kind cannot start from a 16-bit value: the switch is refused rather than downloaded.
    if (!scm::ChecksumKindIsTwoBytes(kind) && scm::DataWord(m_segment, kInitialValue) > 255) {
        AfxMessageBox(CString(MAKEINTRESOURCE(IDS_SCM_VALUE_RANGE_BYTE)), MB_OK);
        const int previous = Kind(m_segment);
        m_comboKind.SetCurSel(previous >= 1 && previous <= 10 ? previous - 1 : -1);
        return;
    }
    m_segment.nFormat = static_cast<BYTE>(kind << 4 | (m_segment.nFormat & 0x0F));
}

void CChecksumEditDlg::OnFormatChange()
{
    const int representation = m_comboFormat.GetCurSel() + 1 + (m_checkReverse.GetCheck() == BST_CHECKED ? 2 : 0);
    m_segment.nFormat = static_cast<BYTE>((m_segment.nFormat & 0xF0) | representation);
}

void CChecksumEditDlg::OnReverseClick()
{
    const int low = m_segment.nFormat & 0x0F;
    int changed = low;
    if (m_checkReverse.GetCheck() == BST_CHECKED && (low == 1 || low == 2))
        changed = low + 2;
    else if (m_checkReverse.GetCheck() != BST_CHECKED && (low == 3 || low == 4))
        changed = low - 2;
    m_segment.nFormat = static_cast<BYTE>((m_segment.nFormat & 0xF0) | changed);
}

void CChecksumEditDlg::OnInitialValueKillFocus()
{
    const int kind = Kind(m_segment);
    if (m_bChecking || kind < 1 || kind > 10)
        return;
    WORD value = 0;
    if (!scm::ReadByteOrWordField(
            this, IDC_SEGMENT_VALUE, scm::ChecksumKindIsTwoBytes(kind), m_strValue, m_bChecking, value))
        return;
    // The covered range is the packet editor's: only the initial value is written.
    scm::SetDataWord(m_segment, kInitialValue, value);
}
