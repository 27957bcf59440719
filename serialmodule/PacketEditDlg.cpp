/*
 * Lets the user edit a working copy of one packet. Adding, changing, moving or deleting a segment
 * alters m_packet first and then calls Refresh, which rebuilds the rows, button states, checksum
 * spins and view text from it. Segment contents are edited in a separate dialog chosen by class,
 * while moves and deletions go to the scm functions, which also adjust the checksum range. The
 * name travels apart, through m_strName, and reaches the packet when its field loses the focus and
 * again on OK. The caller should take m_packet back only when DoModal returned IDOK.
 */
#include "afx/afx.h"

#include "serialmodule/PacketEditDlg.h"

#include "afx/DataExchange.h"
#include "serialmodule/ChecksumEditDlg.h"
#include "serialmodule/ConstantEditDlg.h"
#include "serialmodule/LengthEditDlg.h"
#include "serialmodule/PacketSegment.h"
#include "serialmodule/SegmentVariableDlg.h"

BEGIN_MESSAGE_MAP(CPacketEditDlg, CCommitOnOkDlg)
    ON_BN_CLICKED(IDC_SEGMENT_UP, &CPacketEditDlg::OnSegmentUp)
    ON_BN_CLICKED(IDC_SEGMENT_DOWN, &CPacketEditDlg::OnSegmentDown)
    ON_BN_CLICKED(IDC_SEGMENT_DELETE, &CPacketEditDlg::OnSegmentDelete)
    ON_NOTIFY(UDN_DELTAPOS, IDC_CHECKSUM_FIRST_SPIN, &CPacketEditDlg::OnChecksumFirstSpin)
    ON_NOTIFY(UDN_DELTAPOS, IDC_CHECKSUM_LAST_SPIN, &CPacketEditDlg::OnChecksumLastSpin)
    ON_BN_CLICKED(IDC_ADD_MESSAGE_CONSTANT, &CPacketEditDlg::OnAddMessageConstant)
    ON_BN_CLICKED(IDC_ADD_MESSAGE_VARIABLE, &CPacketEditDlg::OnAddMessageVariable)
    ON_BN_CLICKED(IDC_ADD_ADDRESS_CONSTANT, &CPacketEditDlg::OnAddAddressConstant)
    ON_BN_CLICKED(IDC_ADD_ADDRESS_VARIABLE, &CPacketEditDlg::OnAddAddressVariable)
    ON_BN_CLICKED(IDC_ADD_LENGTH, &CPacketEditDlg::OnAddLength)
    ON_BN_CLICKED(IDC_ADD_CHECKSUM, &CPacketEditDlg::OnAddChecksum)
    ON_NOTIFY(NM_DBLCLK, IDC_PACKET_SEGMENTS, &CPacketEditDlg::OnSegmentDoubleClick)
    ON_EN_KILLFOCUS(IDC_PACKET_NAME, &CPacketEditDlg::OnNameKillFocus)
END_MESSAGE_MAP()

namespace {

bool HasClass(const CProtocolPacket& packet, BYTE nClass)
{
    for (const CPacketSegment& s : packet.segments)
        if (s.nClass == nClass)
            return true;
    return false;
}

// Runs the editor on a copy of the segment; TRUE and the edited copy after OK.
template <class Editor>
BOOL RunEditor(Editor& dlg, CPacketSegment& segment)
{
    dlg.m_segment = segment;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    segment = dlg.m_segment;
    return TRUE;
}

} // namespace

// Adding and double clicking both come through here with a segment of their own, not the one
// inside m_packet, so a cancelled editor leaves the packet as it was.
BOOL CPacketEditDlg::EditSegment(CPacketSegment& segment)
{
    switch (segment.nClass) {
    case scm::MessageConstant:
    case scm::AddressConstant: {
        CConstantEditDlg dlg(this);
        return RunEditor(dlg, segment);
    }
    case scm::MessageVariable:
    case scm::AddressVariable: {
        CSegmentVariableDlg dlg(this);
        // This editor also works with the configuration and the packet's direction, which must be
        // set before RunEditor opens it.
        dlg.m_pConfig = m_pConfig;
        dlg.m_bTx = m_bTx;
        return RunEditor(dlg, segment);
    }
    case scm::LengthSegment: {
        CLengthEditDlg dlg(this);
        return RunEditor(dlg, segment);
    }
    case scm::ChecksumSegment: {
        CChecksumEditDlg dlg(this);
        return RunEditor(dlg, segment);
    }
    // A class without an editor counts as cancelled: nothing is added and a double click changes
    // nothing.
    default: return FALSE;
    }
}

CPacketEditDlg::CPacketEditDlg(CWnd* pParent)
    : CCommitOnOkDlg(IDD, pParent)
{
}

void CPacketEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHECKSUM_FIRST_SPIN, m_spinFirst);
    DDX_Control(pDX, IDC_CHECKSUM_LAST_SPIN, m_spinLast);
    DDX_Control(pDX, IDC_PACKET_SEGMENTS, m_listSegments);
    DDX_Text(pDX, IDC_PACKET_NAME, m_strName);
    // A longer name makes UpdateData(TRUE) fail in OnOK, which keeps the dialog open.
    DDV_MaxChars(pDX, m_strName, kMaxName);
    DDX_Text(pDX, IDC_PACKET_TYPE, m_strType);
    DDX_Text(pDX, IDC_PACKET_VIEW, m_strView);
}

BOOL CPacketEditDlg::OnInitDialog()
{
    // Set before the base call, whose data exchange copies the members into the controls.
    m_strName = m_packet.strName;
    m_strType = m_bTx ? "Tx" : "Rx";
    CCommitOnOkDlg::OnInitDialog();
    SendDlgItemMessage(IDC_PACKET_NAME, EM_LIMITTEXT, kMaxName);
    // The list and the spins are attached to their windows by DoDataExchange, so this set-up has
    // to follow the base call.
    m_listSegments.SetExtendedStyle(m_listSegments.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_listSegments.InsertColumn(0, "No.", LVCFMT_LEFT, 30);
    m_listSegments.InsertColumn(1, "Class", LVCFMT_CENTER, 100);
    m_listSegments.InsertColumn(2, "Format", LVCFMT_CENTER, 60);
    m_listSegments.InsertColumn(3, "Segment View", LVCFMT_CENTER, 250);
    m_spinFirst.SetBuddy(GetDlgItem(IDC_CHECKSUM_FIRST));
    m_spinLast.SetBuddy(GetDlgItem(IDC_CHECKSUM_LAST));
    // The view text exists only once the rows are built, so a second exchange is needed to show
    // it.
    m_strView = RefreshSegmentList(-1);
    UpdateData(FALSE);
    return TRUE;
}

CString CPacketEditDlg::RefreshSegmentList(int nRow)
{
    m_listSegments.DeleteAllItems();
    // Without a configuration, D registers are shown with the ranges and addressing flag of a
    // default one.
    const CSerialModuleConfig config = m_pConfig != nullptr ? *m_pConfig : CSerialModuleConfig();
    for (size_t i = 0; i < m_packet.segments.size(); ++i) {
        const int row = static_cast<int>(i);
        const scm::SegmentTexts texts = scm::FormatSegmentView(&m_packet.segments[i], config);
        CString number;
        number.Format("%d", row + 1);
        m_listSegments.InsertItem(row, number);
        m_listSegments.SetItemText(row, 1, texts.strClass);
        m_listSegments.SetItemText(row, 2, texts.strFormat);
        m_listSegments.SetItemText(row, 3, texts.strView);
    }
    ShowChecksumRange();
    // The two address classes share one place in the packet: a constant address also blocks adding
    // a variable one, and the reverse.
    const BOOL bAddress = HasClass(m_packet, scm::AddressConstant) || HasClass(m_packet, scm::AddressVariable);
    GetDlgItem(IDC_ADD_ADDRESS_CONSTANT)->EnableWindow(!bAddress);
    GetDlgItem(IDC_ADD_ADDRESS_VARIABLE)->EnableWindow(!bAddress);
    GetDlgItem(IDC_ADD_LENGTH)->EnableWindow(!HasClass(m_packet, scm::LengthSegment));
    // A checksum needs an earlier segment to cover, so it cannot be the first one added.
    GetDlgItem(IDC_ADD_CHECKSUM)->EnableWindow(
        !m_packet.segments.empty() && !HasClass(m_packet, scm::ChecksumSegment));
    // A row of -1 or past the end selects nothing and leaves the focus where it is.
    if (nRow >= 0 && nRow < m_listSegments.GetItemCount()) {
        m_listSegments.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_listSegments.EnsureVisible(nRow, FALSE);
        m_listSegments.SetFocus();
    }
    return scm::PacketViewText(m_packet, config);
}

// Shows the range kept in the checksum's first two data bytes and limits each spin by the other
// end. Segments are numbered from 1, so the zero-based position of the checksum is also the number
// of the last segment before it. For a checksum at position 4 with the range 2 to 3, the first
// spin runs from 1 to 3 and the last from 2 to 4. Without a checksum both spins are disabled and
// both numbers show 0.
void CPacketEditDlg::ShowChecksumRange()
{
    const int at = scm::FindChecksum(m_packet);
    const BOOL bChecksum = at >= 0;
    m_spinFirst.EnableWindow(bChecksum);
    m_spinLast.EnableWindow(bChecksum);
    int first = 0;
    int last = 0;
    if (bChecksum) {
        const CPacketSegment& checksum = m_packet.segments[static_cast<size_t>(at)];
        first = checksum.data.size() > 0 ? checksum.data[0] : 0;
        last = checksum.data.size() > 1 ? checksum.data[1] : 0;
        m_spinFirst.SetRange32(1, last);
        m_spinFirst.SetPos32(first);
        m_spinLast.SetRange32(first, at);
        m_spinLast.SetPos32(last);
    }
    SetDlgItemInt(IDC_CHECKSUM_FIRST, static_cast<UINT>(first), FALSE);
    SetDlgItemInt(IDC_CHECKSUM_LAST, static_cast<UINT>(last), FALSE);
}

// UpdateData(FALSE) rewrites the name field from m_strName too, so a typed name must have been
// stored by OnNameKillFocus before this runs.
void CPacketEditDlg::Refresh(int nRow)
{
    m_strView = RefreshSegmentList(nRow);
    UpdateData(FALSE);
}

// Any result other than -1 is a valid index into m_packet.segments, which the callers rely on.
int CPacketEditDlg::Selected() const
{
    const int row = m_listSegments.GetNextItem(-1, LVNI_SELECTED);
    return row >= 0 && static_cast<size_t>(row) < m_packet.segments.size() ? row : -1;
}

void CPacketEditDlg::OnSegmentUp()
{
    const int row = Selected();
    // The selection follows the moved segment, so repeated clicks keep moving the same one.
    if (row >= 0 && scm::MoveSegmentUp(m_packet, row))
        Refresh(row - 1);
}

void CPacketEditDlg::OnSegmentDown()
{
    const int row = Selected();
    if (row >= 0 && scm::MoveSegmentDown(m_packet, row))
        Refresh(row + 1);
}

void CPacketEditDlg::OnSegmentDelete()
{
    const int row = Selected();
    if (row < 0 || !scm::DeleteSegment(m_packet, row))
        return;
    const int count = static_cast<int>(m_packet.segments.size());
    // Selects the segment that slid into the gap, or the new last one. Deleting index 2 of three
    // rows selects index 1; deleting the only row passes -1 and selects nothing.
    Refresh(row < count ? row : count - 1);
}

void CPacketEditDlg::AddSegment(BYTE nClass)
{
    // The new segment goes to the end, so the current count is also the number of segments before
    // it: a checksum added to 4 segments starts with the range 1 to 4.
    CPacketSegment segment = scm::NewSegment(nClass, static_cast<int>(m_packet.segments.size()));
    // A constant starts without data bytes, so confirming its editor with nothing entered adds no
    // segment.
    if (!EditSegment(segment) || segment.data.empty())
        return;
    // The limit is tested once the editor was confirmed.
    if (m_packet.segments.size() >= static_cast<size_t>(scm::kMaxSegments)) {
        AfxMessageBox(CString(MAKEINTRESOURCE(IDS_SCM_MAX_SEGMENTS)), MB_OK);
        return;
    }
    m_packet.segments.push_back(segment);
    Refresh(-1);
}

void CPacketEditDlg::OnAddMessageConstant() { AddSegment(scm::MessageConstant); }

void CPacketEditDlg::OnAddMessageVariable() { AddSegment(scm::MessageVariable); }

void CPacketEditDlg::OnAddAddressConstant() { AddSegment(scm::AddressConstant); }

void CPacketEditDlg::OnAddAddressVariable() { AddSegment(scm::AddressVariable); }

void CPacketEditDlg::OnAddLength() { AddSegment(scm::LengthSegment); }

void CPacketEditDlg::OnAddChecksum() { AddSegment(scm::ChecksumSegment); }

void CPacketEditDlg::OnSegmentDoubleClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const int row = Selected();
    if (row < 0)
        return;
    CPacketSegment segment = m_packet.segments[static_cast<size_t>(row)];
    if (!EditSegment(segment))
        return;
    m_packet.segments[static_cast<size_t>(row)] = segment;
    Refresh(row);
}

// Moves one end of the range by a single step, whatever the size of iDelta. nByte is both the
// choice of spin (0 first, 1 last) and the index of the data byte changed. The limits are those
// ShowChecksumRange gave the spin: with a range of 1 to 3, a step up from 3 leaves 3.
void CPacketEditDlg::StepChecksum(int nByte, const NMUPDOWN* pUpDown)
{
    const int at = scm::FindChecksum(m_packet);
    if (at < 0)
        return;
    CPacketSegment& checksum = m_packet.segments[static_cast<size_t>(at)];
    if (checksum.data.size() < 2)
        return;
    const CSpinButtonCtrl& spin = nByte == 0 ? m_spinFirst : m_spinLast;
    int low = 0;
    int high = 0;
    spin.GetRange32(low, high);
    int number = checksum.data[static_cast<size_t>(nByte)];
    if (pUpDown->iDelta < 0 && number >= low + 1)
        --number;
    else if (pUpDown->iDelta > 0 && number <= high - 1)
        ++number;
    checksum.data[static_cast<size_t>(nByte)] = static_cast<BYTE>(number);
    // Moving one end changes the limit of the other spin, so both are set again. Rows and view
    // text can stay, as they show the checksum's kind but not its range.
    ShowChecksumRange();
}

void CPacketEditDlg::OnChecksumFirstSpin(NMHDR* pNMHDR, LRESULT* pResult)
{
    StepChecksum(0, reinterpret_cast<const NMUPDOWN*>(pNMHDR));
    // The number was set here: the control must not apply the step a second time.
    *pResult = 1;
}

void CPacketEditDlg::OnChecksumLastSpin(NMHDR* pNMHDR, LRESULT* pResult)
{
    StepChecksum(1, reinterpret_cast<const NMUPDOWN*>(pNMHDR));
    *pResult = 1;
}

// Judges m_strView as the last Refresh left it, so a segment change has to be refreshed before
// this test means anything. A text of exactly kMaxView passes.
BOOL CPacketEditDlg::ViewTooLong()
{
    if (m_strView.GetLength() <= kMaxView)
        return FALSE;
    CString text;
    CString limit;
    limit.Format("%d", kMaxView);
    AfxFormatString1(text, AFX_IDP_PARSE_STRING_SIZE, limit);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

// An emptied field gets its former name back, and a longer text is cut to kMaxName before it is
// stored.
void CPacketEditDlg::OnNameKillFocus()
{
    const CString previous = m_strName;
    CString name;
    GetDlgItemText(IDC_PACKET_NAME, name);
    if (name.IsEmpty()) {
        name = previous;
        SetDlgItemText(IDC_PACKET_NAME, name);
    }
    m_strName = name.Left(kMaxName);
    m_packet.strName = m_strName;
    ViewTooLong();
}

void CPacketEditDlg::OnOK()
{
    // The checks on the segments come before the name is read; each failure returns without
    // EndDialog, so the user can correct the packet.
    if (ViewTooLong())
        return;
    if (!scm::ChecksumHasCover(m_packet)) {
        AfxMessageBox(CString(MAKEINTRESOURCE(IDS_SCM_CHECKSUM_FIRST)), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!UpdateData(TRUE))
        return;
    // The field has just been read again, so an empty name falls back to the one the packet
    // already holds.
    if (m_strName.IsEmpty())
        m_strName = m_packet.strName;
    m_packet.strName = m_strName;
    EndDialog(IDOK);
}
