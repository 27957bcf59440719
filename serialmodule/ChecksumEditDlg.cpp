/*
 * Edits a checksum segment whose format byte holds the kind, 1 to 10, in the high four bits and
 * the representation, 1 to 4, in the low four. The handlers for kind, format and byte order each
 * rewrite one half of that byte in m_segment and keep the other. The initial value is written when
 * its edit loses the focus, with a width that follows from the kind.
 */
#include "afx/afx.h"

#include "serialmodule/ChecksumEditDlg.h"

#include "afx/DataExchange.h"
#include "serialmodule/PacketSegment.h"
#include "serialmodule/ScmPages.h"

BEGIN_MESSAGE_MAP(CChecksumEditDlg, CSegmentFieldDlg)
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
    : CSegmentFieldDlg(IDD, pParent)
{
}

void CChecksumEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CSegmentFieldDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHECKSUM_REVERSE, m_checkReverse);
}

BOOL CChecksumEditDlg::OnInitDialog()
{
    m_strValue.Format("%d", scm::DataWord(m_segment, kInitialValue));
    CSegmentFieldDlg::OnInitDialog();
    for (const char* name : scm::kChecksumKindNames)
        m_comboClass.AddString(name);
    const int kind = Kind(m_segment);
    if (kind >= 1 && kind <= 10)
        m_comboClass.SetCurSel(kind - 1);
    m_comboFormat.AddString("Hex");
    m_comboFormat.AddString("ASCII");
    const int low = m_segment.nFormat & 0x0F;
    if (low >= 1 && low <= 4) {
        // 1 is Hex, 2 ASCII, and 3 and 4 are the same two reversed: 4 gives (4 - 1) % 2 = 1,
        // ASCII, with the box checked. Other values leave the format unselected.
        m_comboFormat.SetCurSel((low - 1) % 2);
        m_checkReverse.SetCheck(low >= 3 ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

void CChecksumEditDlg::OnKindChange()
{
    const int kind = m_comboClass.GetCurSel() + 1;
    // A one-byte kind cannot start from a 16-bit value: the switch is refused rather than downloaded.
    if (!scm::ChecksumKindIsTwoBytes(kind) && scm::DataWord(m_segment, kInitialValue) > 255) {
        AfxMessageBox(CString(MAKEINTRESOURCE(IDS_SCM_VALUE_RANGE_BYTE)), MB_OK);
        // The segment still holds the old kind, so the combo can be put back from it; a kind
        // outside 1 to 10 clears the selection.
        const int previous = Kind(m_segment);
        m_comboClass.SetCurSel(previous >= 1 && previous <= 10 ? previous - 1 : -1);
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
    // Moves by 2 only when the box and the stored half disagree, so ASCII goes from 2 to 4 and
    // back. A half outside 1 to 4 stays as it is.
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
    // Without a valid kind the width of the value is unknown, so the typed text is not committed.
    const int kind = Kind(m_segment);
    if (kind < 1 || kind > 10)
        return;
    // The covered range is the packet editor's: only the initial value is written.
    CommitValue(kInitialValue, scm::ChecksumKindIsTwoBytes(kind));
}
