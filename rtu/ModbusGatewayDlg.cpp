/*
 * Edits the gateway's serial settings, its stations and their read and write links on a working
 * copy, m_stations, which SetFromConfig fills and CopyToConfig writes back. The edit fields show
 * one station at a time, m_nCurrentStation, and their change handlers store a valid entry in it at
 * once. Link addresses and lengths are typed into a single edit box laid over a cell of the link
 * list; CommitLinkEdit checks and stores its text, and must run before another station or cell
 * takes over. Changes to link counts and enabling a station are held to a limit on the links of
 * all enabled stations together.
 */
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "rtu/ModbusGatewayDlg.h"

#include "afx/AfxResources.h"
#include "appcontrols/ShowingGuard.h"
#include "devices/EdsReader.h"

#include <tuple>

// EN_CHANGE also arrives when the program itself sets an edit's text, not just when the user
// types. The handlers of these fields therefore return early while m_bShowing is set.
BEGIN_MESSAGE_MAP(CModbusGatewayDlg, CCommitOnOkDlg)
    ON_NOTIFY(NM_DBLCLK, IDC_GATEWAY_STATIONS, &CModbusGatewayDlg::OnStationDoubleClick)
    ON_NOTIFY(NM_DBLCLK, IDC_GATEWAY_LINKS, &CModbusGatewayDlg::OnLinkDoubleClick)
    ON_NOTIFY(NM_CLICK, IDC_GATEWAY_LINKS, &CModbusGatewayDlg::OnLinkClick)
    ON_EN_CHANGE(IDC_GATEWAY_STATION_ID, &CModbusGatewayDlg::OnStationIdChange)
    ON_EN_CHANGE(IDC_GATEWAY_READ_COUNT, &CModbusGatewayDlg::OnReadCountChange)
    ON_EN_CHANGE(IDC_GATEWAY_WRITE_COUNT, &CModbusGatewayDlg::OnWriteCountChange)
    ON_EN_CHANGE(IDC_GATEWAY_NAME, &CModbusGatewayDlg::OnNameChange)
    ON_BN_CLICKED(IDC_GATEWAY_ENABLE, &CModbusGatewayDlg::OnEnableClick)
END_MESSAGE_MAP()

namespace {

// These match the column order inserted in OnInitDialog; column 0 holds the row's label and is not
// editable.
constexpr int kAddressColumn = 1;
constexpr int kLengthColumn = 2;
constexpr int kMaxAddressDigits = 4;
constexpr int kMinLength = 1;
constexpr int kMaxLength = 20;
constexpr int kMaxNameLength = 16;

// Empty text passes the test, so callers that need at least one character must check for it
// themselves.
template <typename Test>
bool AllOf(const CString& text, Test test)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (!test(text[i]))
            return false;
    return true;
}

// The decimal value of digits, held at a value past any length so that many digits cannot wrap into a valid one.
int DecimalValue(const CString& digits)
{
    // "999" stops at 99, already above kMaxLength, and is refused by the range test. Empty text
    // gives 0, which is below kMinLength.
    int value = 0;
    for (int i = 0; i < digits.GetLength() && value <= kMaxLength; ++i)
        value = value * 10 + (digits[i] - '0');
    return value;
}

void SetUpList(CListCtrl& list)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
}

} // namespace

CModbusGatewayDlg::CModbusGatewayDlg(CWnd* pParent)
    : CCommitOnOkDlg(IDD, pParent)
{
}

namespace {

// The serial settings and the enabled-station count, in one order on the dialog's side and the block's, so that
// either side is assigned from the other at once.
template <class Dlg>
auto DialogSettings(Dlg& dlg)
{
    // std::tie makes a tuple of references, so assigning to it writes the members themselves. The
    // two lists are matched by position alone: a field added or moved here must be added or moved
    // in BlockSettings too, or values land in the wrong setting.
    return std::tie(dlg.m_nBaudIndex, dlg.m_nDataBitsIndex, dlg.m_nModeIndex, dlg.m_nParityIndex, dlg.m_nStopBitsIndex,
        dlg.m_nEnabledStations);
}

template <class Config>
auto BlockSettings(Config& config)
{
    // nSpare is the block's place for the number of enabled stations.
    return std::tie(config.nBaudIndex, config.nDataBitsIndex, config.nModeIndex, config.nParityIndex,
        config.nStopBitsIndex, config.nSpare);
}

} // namespace

void CModbusGatewayDlg::SetFromConfig(const CModbusGatewayConfig& config)
{
    DialogSettings(*this) = BlockSettings(config);
    for (int i = 0; i < kStations; ++i)
        m_stations[i] = config.stations[i];
}

void CModbusGatewayDlg::CopyToConfig(CModbusGatewayConfig& config) const
{
    // The enabled-station count written here is the one loaded by SetFromConfig until OnOK
    // recounts it.
    BlockSettings(config) = DialogSettings(*this);
    for (int i = 0; i < kStations; ++i) {
        const CModbusGatewayStation& from = m_stations[i];
        CModbusGatewayStation& to = config.stations[i];
        to.bEnable = from.bEnable;
        to.strName = from.strName;
        to.nStationId = from.nStationId;
        to.nReadLinks = from.nReadLinks;
        to.nWriteLinks = from.nWriteLinks;
        // Links past the counts are not the user's: the record keeps its own.
        for (int k = 0; k < kLinks && k < from.nReadLinks; ++k)
            to.readLinks[k] = from.readLinks[k];
        for (int k = 0; k < kLinks && k < from.nWriteLinks; ++k)
            to.writeLinks[k] = from.writeLinks[k];
    }
}

void CModbusGatewayDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    // The lists are attached first, as code run after the first exchange uses them as controls.
    DDX_Control(pDX, IDC_GATEWAY_STATIONS, m_listStations);
    DDX_Control(pDX, IDC_GATEWAY_LINKS, m_listLinks);
    DDX_CBIndex(pDX, IDC_GATEWAY_BAUD_RATE, m_nBaudIndex);
    DDX_CBIndex(pDX, IDC_GATEWAY_DATA_BITS, m_nDataBitsIndex);
    DDX_CBIndex(pDX, IDC_GATEWAY_MODE, m_nModeIndex);
    DDX_CBIndex(pDX, IDC_GATEWAY_PARITY, m_nParityIndex);
    DDX_CBIndex(pDX, IDC_GATEWAY_STOP_BITS, m_nStopBitsIndex);
    DDX_Text(pDX, IDC_GATEWAY_STATION_ID, m_nStationId);
    // Each DDV call must directly follow the DDX call of its own field, as a failed check puts the
    // focus on the control exchanged last. One field out of range makes the whole UpdateData(TRUE)
    // fail, so a bad station id also holds back a change of name.
    DDV_MinMaxInt(pDX, m_nStationId, 1, 255);
    DDX_Text(pDX, IDC_GATEWAY_READ_COUNT, m_nReadLinks);
    DDV_MinMaxInt(pDX, m_nReadLinks, 0, kLinks);
    DDX_Text(pDX, IDC_GATEWAY_WRITE_COUNT, m_nWriteLinks);
    DDV_MinMaxInt(pDX, m_nWriteLinks, 0, kLinks);
    DDX_Check(pDX, IDC_GATEWAY_ENABLE, m_bEnable);
    DDX_Text(pDX, IDC_GATEWAY_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxNameLength);
}

BOOL CModbusGatewayDlg::OnInitDialog()
{
    // The base call fills the edits for the first time, which raises their change notifications;
    // the guard's flag keeps the handlers from storing those values into a station. It also
    // attaches the list controls, so the columns can be added only after it.
    CShowingGuard::Run(m_bShowing, [this] { CCommitOnOkDlg::OnInitDialog(); });
    SetUpList(m_listStations);
    SetUpList(m_listLinks);
    m_listStations.InsertColumn(0, AfxLoadText(IDS_SLAVE), LVCFMT_LEFT, 100);
    m_listLinks.InsertColumn(0, "", LVCFMT_LEFT, 80);
    m_listLinks.InsertColumn(1, AfxLoadText(IDS_NODE_ADDRESS), LVCFMT_LEFT, 65);
    m_listLinks.InsertColumn(2, AfxLoadText(IDS_GATEWAY_LENGTH), LVCFMT_LEFT, 60);
    FillStationList();
    ShowStation(0);
    // Created without WS_VISIBLE and with no size: it stays hidden until a cell is double-clicked.
    // As a child of the list it can be placed with cell rectangles as they come, in the list's own
    // coordinates.
    m_editLink.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), &m_listLinks, IDC_GATEWAY_LINK_EDIT);
    m_editLink.SetFont(m_listLinks.GetFont());
    return TRUE;
}

void CModbusGatewayDlg::FillStationList()
{
    m_listStations.DeleteAllItems();
    for (int i = 0; i < kStations; ++i) {
        const CModbusGatewayStation& station = m_stations[i];
        CString text;
        if (station.bEnable)
            text.Format("%s: #%d", station.strName.GetString(), station.nStationId);
        else
            text.Format("%s: Disable", station.strName.GetString());
        m_listStations.InsertItem(i, text);
    }
    // Deleting the items dropped the selection, so the current station is marked again after each
    // refill.
    m_listStations.SetItemState(m_nCurrentStation, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CModbusGatewayDlg::FillLinkList(int nStation)
{
    const CModbusGatewayStation& station = m_stations[nStation];
    const CString read = AfxLoadText(IDS_GATEWAY_READ_LINK);
    const CString write = AfxLoadText(IDS_GATEWAY_WRITE_LINK);
    m_listLinks.DeleteAllItems();
    // Rows 0 to kLinks - 1 are the read links and the next kLinks rows the write links, each
    // numbered from 1. Row kLinks + 2 is thus write link 3. Links past the station's counts are
    // listed as well, but OnLinkDoubleClick does not open them.
    for (int row = 0; row < 2 * kLinks; ++row) {
        const bool isRead = row < kLinks;
        const GatewayLink& link = isRead ? station.readLinks[row] : station.writeLinks[row - kLinks];
        CString text;
        text.Format("%s %d", (isRead ? read : write).GetString(), row % kLinks + 1);
        m_listLinks.InsertItem(row, text);
        text.Format("%X", static_cast<unsigned>(link.nAddress));
        m_listLinks.SetItemText(row, kAddressColumn, text);
        text.Format("%d", link.nLength);
        m_listLinks.SetItemText(row, kLengthColumn, text);
    }
}

void CModbusGatewayDlg::ShowFields() { CShowingGuard::ShowData(*this, m_bShowing); }

void CModbusGatewayDlg::ShowStation(int nStation)
{
    // Set before the fields are shown, since Current() and the total both go by this index.
    m_nCurrentStation = nStation;
    const CModbusGatewayStation& station = m_stations[nStation];
    m_bEnable = station.bEnable != 0;
    m_strName = station.strName;
    m_nStationId = station.nStationId;
    m_nReadLinks = station.nReadLinks;
    m_nWriteLinks = station.nWriteLinks;
    ShowFields();
    FillLinkList(nStation);
}

// The current station is counted from the arguments, not from what it has stored, so a handler can
// try a change before keeping it. If the other enabled stations have 10 links, (TRUE, 5, 2) gives
// 17 whatever the current station holds. Disabled stations add nothing.
int CModbusGatewayDlg::TotalLinkCount(BOOL bEnable, int nReadLinks, int nWriteLinks) const
{
    int total = 0;
    for (int i = 0; i < kStations; ++i) {
        if (i == m_nCurrentStation) {
            if (bEnable)
                total += nReadLinks + nWriteLinks;
            continue;
        }
        if (m_stations[i].bEnable)
            total += m_stations[i].nReadLinks + m_stations[i].nWriteLinks;
    }
    return total;
}

void CModbusGatewayDlg::OnStationDoubleClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // iItem is -1 for a double-click outside the rows.
    const int item = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR)->iItem;
    if (item < 0 || item >= kStations)
        return;
    // An open editor's text belongs to the station it was opened on, not to the one becoming current.
    CommitLinkEdit();
    // Before FillStationList, which selects the row of m_nCurrentStation.
    ShowStation(item);
    FillStationList();
}

void CModbusGatewayDlg::OnStationIdChange()
{
    // The flag is tested first so that half-filled fields are not read. When the check fails, the
    // station keeps its last valid id.
    if (m_bShowing || !UpdateData(TRUE))
        return;
    Current().nStationId = m_nStationId;
    FillStationList();
}

void CModbusGatewayDlg::OnNameChange()
{
    if (m_bShowing || !UpdateData(TRUE))
        return;
    Current().strName = m_strName;
    FillStationList();
}

void CModbusGatewayDlg::OnEnableClick()
{
    if (m_bShowing)
        return;
    CModbusGatewayStation& station = Current();
    // Read from the button itself, since UpdateData may fail before it reaches the check box.
    const BOOL wanted = IsDlgButtonChecked(IDC_GATEWAY_ENABLE) == BST_CHECKED;
    if (!UpdateData(TRUE)) {
        // The click has already changed the box, so it is put back to what the station holds.
        // CheckDlgButton raises no click notification and does not lead back here.
        CheckDlgButton(IDC_GATEWAY_ENABLE, station.bEnable ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    // Enabling brings the station's links into the total, which has its limit like any count change.
    if (wanted && TotalLinkCount(TRUE, station.nReadLinks, station.nWriteLinks) > kMaxTotalLinks) {
        AfxMessageBox(IDS_GATEWAY_LINK_TOTAL, MB_OK);
        // UpdateData has just set the member to TRUE; left so, the next ShowFields would tick the
        // box again.
        m_bEnable = FALSE;
        CheckDlgButton(IDC_GATEWAY_ENABLE, BST_UNCHECKED);
        return;
    }
    // Disabling needs no test of the limit, as it can only lower the total.
    station.bEnable = wanted ? 1 : 0;
    FillStationList();
}

void CModbusGatewayDlg::OnCountChange(BOOL bRead)
{
    if (m_bShowing || !UpdateData(TRUE))
        return;
    CModbusGatewayStation& station = Current();
    // Only the count that changed comes from its field; the other is the stored one.
    const int read = bRead ? m_nReadLinks : station.nReadLinks;
    const int write = bRead ? station.nWriteLinks : m_nWriteLinks;
    if (TotalLinkCount(station.bEnable, read, write) > kMaxTotalLinks) {
        AfxMessageBox(IDS_GATEWAY_LINK_TOTAL, MB_OK);
        // The field shows what the station keeps, or OK would pass a count that was never stored.
        (bRead ? m_nReadLinks : m_nWriteLinks) = bRead ? station.nReadLinks : station.nWriteLinks;
        // Shown through the guard, so that resetting the text does not run this handler again.
        ShowFields();
        SendDlgItemMessage(bRead ? IDC_GATEWAY_READ_COUNT : IDC_GATEWAY_WRITE_COUNT, EM_SETSEL, 0, -1);
        return;
    }
    // Lowering a count leaves the links beyond it in m_stations, so raising it again brings them
    // back.
    station.nReadLinks = read;
    station.nWriteLinks = write;
}

void CModbusGatewayDlg::OnReadCountChange() { OnCountChange(TRUE); }
void CModbusGatewayDlg::OnWriteCountChange() { OnCountChange(FALSE); }

BOOL CModbusGatewayDlg::IsEditorOpen() const
{
    // The handle is tested first because the editor is created only at the end of OnInitDialog.
    return m_editLink.GetSafeHwnd() != nullptr && m_editLink.IsWindowVisible();
}

void CModbusGatewayDlg::OnLinkDoubleClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    m_nClickedRow = activate->iItem;
    m_nClickedColumn = activate->iSubItem;
    // Closes an editor still open on another cell. This refills the list, so the cell's text and
    // rectangle are taken only afterwards.
    CommitLinkEdit();
    const CModbusGatewayStation& station = Current();
    const int row = m_nClickedRow;
    const bool cell = m_nClickedColumn == kAddressColumn || m_nClickedColumn == kLengthColumn;
    // Only links within the counts can be edited: row kLinks + 1, the second write link, needs
    // nWriteLinks of at least 2.
    const bool used = (row >= 0 && row < kLinks && row < station.nReadLinks)
        || (row >= kLinks && row < 2 * kLinks && row < kLinks + station.nWriteLinks);
    CRect rect;
    if (!cell || !station.bEnable || !used || !m_listLinks.GetSubItemRect(row, m_nClickedColumn, LVIR_BOUNDS, rect))
        return;
    // The target is kept apart from the clicked cell, which the next double-click overwrites
    // before it commits this edit.
    m_nEditStation = m_nCurrentStation;
    m_nEditRow = row;
    m_nEditColumn = m_nClickedColumn;
    m_editLink.MoveWindow(rect);
    m_editLink.SetWindowText(m_listLinks.GetItemText(row, m_nClickedColumn));
    m_editLink.ShowWindow(SW_SHOW);
    m_editLink.SetFocus();
    m_editLink.SetSel(0, -1);
}

void CModbusGatewayDlg::OnLinkClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CommitLinkEdit();
}

BOOL CModbusGatewayDlg::CommitLinkEdit()
{
    if (!IsEditorOpen())
        return TRUE;
    CString text;
    m_editLink.GetWindowText(text);
    text.Trim();
    // Hidden before any message, so that the box hands the focus back to the list, not to a hidden editor.
    if (::GetFocus() == m_editLink.GetSafeHwnd())
        m_listLinks.SetFocus();
    m_editLink.ShowWindow(SW_HIDE);

    CModbusGatewayStation& station = m_stations[m_nEditStation];
    GatewayLink& link = m_nEditRow < kLinks ? station.readLinks[m_nEditRow] : station.writeLinks[m_nEditRow - kLinks];
    BOOL accepted = TRUE;
    CEdsReader reader;
    if (m_nEditColumn == kAddressColumn) {
        if (text.GetLength() > kMaxAddressDigits || !AllOf(text, _istxdigit)) {
            AfxMessageBox(IDS_GATEWAY_ADDRESS_INVALID, MB_OK);
            accepted = FALSE;
        } else {
            // At most four hex digits get here, so the value fits in 16 bits.
            link.nAddress = reader.ParseIniNumber("0x" + text) & 0xFFFF;
        }
    } else if (!AllOf(text, _istdigit)) {
        AfxMessageBox(IDS_GATEWAY_LENGTH_INVALID, MB_OK);
        accepted = FALSE;
    } else {
        const int length = DecimalValue(text);
        if (length < kMinLength || length > kMaxLength) {
            AfxMessageBox(IDS_GATEWAY_LENGTH_RANGE, MB_OK);
            accepted = FALSE;
        } else {
            link.nLength = static_cast<BYTE>(length);
        }
    }
    m_nEditStation = -1;
    m_nEditRow = -1;
    m_nEditColumn = -1;
    // Shows the stored values again: an accepted entry in its normal form, or the old value in
    // place of a refused one.
    FillLinkList(m_nCurrentStation);
    return accepted;
}

BOOL CModbusGatewayDlg::CommitFocusedField()
{
    // An open link editor takes precedence; FALSE tells the caller that its text was refused.
    if (IsEditorOpen())
        return CommitLinkEdit();
    return CCommitOnOkDlg::CommitFocusedField();
}

BOOL CModbusGatewayDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter ends the typing in the editor; it does not press OK.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && IsEditorOpen()
        && pMsg->hwnd == m_editLink.GetSafeHwnd()) {
        CommitLinkEdit();
        // The key is reported as handled, so the dialog's default button never sees it.
        return TRUE;
    }
    return CCommitOnOkDlg::PreTranslateMessage(pMsg);
}

void CModbusGatewayDlg::OnOK()
{
    // Counted afresh before the base class closes the dialog, so that CopyToConfig can then store
    // the right number.
    m_nEnabledStations = 0;
    for (int i = 0; i < kStations; ++i)
        if (m_stations[i].bEnable)
            ++m_nEnabledStations;
    CCommitOnOkDlg::OnOK();
}
