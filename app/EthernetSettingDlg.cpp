/*
 * Runs a module search as a small state machine on one timer that lives as long as the dialog.
 * Either search button opens the socket, sets m_target and calls BeginSearch; after that OnTimer
 * sends the request, takes the replies and ends the search, acting only while m_bSearching is set.
 * Accepted replies fill m_found in the order their rows are added, so OnOK can use the selected
 * row number as the index of the module it copies into the document.
 */
#include "afx/afx.h"

#include "app/EthernetSettingDlg.h"

#include "model/TessarinDoc.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CEthernetSettingDlg, CDialog)
    ON_BN_CLICKED(IDC_ETHERNET_SEARCH, &CEthernetSettingDlg::OnSearch)
    ON_BN_CLICKED(IDC_ETHERNET_BROADCAST, &CEthernetSettingDlg::OnBroadcastSearch)
    ON_WM_TIMER()
    ON_NOTIFY(NM_CLICK, IDC_ETHERNET_LIST, &CEthernetSettingDlg::OnClickList)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_ETHERNET_LIST, &CEthernetSettingDlg::OnItemChangedList)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CEthernetSettingDlg, CDialog)

namespace {

constexpr WORD kFoundStatus = 1;
constexpr WORD kErrorBit = 0x8000;
constexpr DWORD kSequenceWrap = 65536;

CString DottedAddress(const SOCKADDR_IN& address)
{
    // The address is held in network order, so its bytes in memory are the dotted parts from left
    // to right.
    const auto* b = reinterpret_cast<const BYTE*>(&address.sin_addr);
    CString text;
    text.Format(_T("%d.%d.%d.%d"), b[0], b[1], b[2], b[3]);
    return text;
}

// The address must already be in network order; only the port is converted here.
SOCKADDR_IN ModuleAddress(ULONG addressNetworkOrder)
{
    SOCKADDR_IN target {};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<u_short>(CEthernetSettingDlg::ModulePort()));
    target.sin_addr.s_addr = addressNetworkOrder;
    return target;
}

} // namespace

CEthernetSettingDlg::CEthernetSettingDlg(CTessarinDoc* pDoc, CWnd* pParent) : CDialog(IDD, pParent), m_pDoc(pDoc) { }

// A last number of 0 gives 1 and 65535 gives 65536; 65536 leaves remainder 0 and so gives 1 again.
// The result is never 0.
DWORD CEthernetSettingDlg::NextSearchSequence(DWORD dwLast) { return dwLast % kSequenceWrap + 1; }

CString CEthernetSettingDlg::BroadcastAddress()
{
    CWinApp* app = AfxGetApp();
    const CString fallback = _T("255.255.255.255");
    return app != nullptr ? app->GetProfileString(_T("Online"), _T("BroadcastAddress"), fallback) : fallback;
}

namespace {

// A port of the profile's Online section; the protocol's own when the value is missing or no port.
UINT ProfilePort(LPCTSTR pszEntry, UINT nProtocolPort, bool bAnyAllowed)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return nProtocolPort;
    const int port = static_cast<int>(app->GetProfileInt(_T("Online"), pszEntry, static_cast<int>(nProtocolPort)));
    // Read as a signed number, so a negative entry falls back like one above 65535: 70000 yields
    // the protocol's port. Zero passes only where the caller allows it, since nothing can be sent
    // to port 0.
    return (port > 0 || (port == 0 && bAnyAllowed)) && port <= 65535 ? static_cast<UINT>(port) : nProtocolPort;
}

} // namespace

UINT CEthernetSettingDlg::LocalPort() { return ProfilePort(_T("SearchLocalPort"), kLocalPort, true); }

UINT CEthernetSettingDlg::ModulePort() { return ProfilePort(_T("SearchPort"), kModulePort, false); }

void CEthernetSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ETHERNET_IP, m_ipAddress);
    DDX_Control(pDX, IDC_ETHERNET_LIST, m_list);
    DDX_Control(pDX, IDC_ETHERNET_PROGRESS, m_progress);
    DDX_Text(pDX, IDC_ETHERNET_MODBUS_ADDRESS, m_nModbusAddress);
    // A value outside 1 to 255 makes UpdateData fail, which keeps OnOK from storing anything.
    DDV_MinMaxByte(pDX, m_nModbusAddress, 1, 255);
}

BOOL CEthernetSettingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Limits the first part to 1 to 223, which shuts out multicast addresses, as these start at
    // 224.
    m_ipAddress.SetFieldRange(0, 1, 223);
    SendDlgItemMessage(IDC_ETHERNET_MODBUS_ADDRESS, EM_LIMITTEXT, 3);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const struct {
        UINT text;
        int width;
    } columns[] = { { IDS_ETHERNET_ID_COLUMN, 50 }, { IDS_ETHERNET_NAME_COLUMN, 150 },
                    { IDS_ETHERNET_CODE_COLUMN, 50 }, { IDS_ETHERNET_IP_COLUMN, 150 } };
    for (int i = 0; i < 4; ++i)
        m_list.InsertColumn(i, CString(MAKEINTRESOURCE(columns[i].text)), LVCFMT_LEFT, columns[i].width);
    // The command put the document's current path in m_found[0].
    if (m_pDoc != nullptr && m_pDoc->m_comm.m_bHasPath)
        AddModuleRow(0, m_found[0]);
    m_bSearching = 0;
    m_nTicks = 0;
    // The row of the current path is not counted. The first reply therefore overwrites m_found[0],
    // but BeginSearch has removed that row by then.
    m_nFoundCount = 0;
    m_dwSearchSeq = 0;
    m_progress.SetRange(1, kEndTick);
    m_progress.SetStep(1);
    m_progress.SetPos(1);
    m_progress.ShowWindow(SW_HIDE);
    SetTimer(kSearchTimer, kSearchMs, nullptr);
    UpdateOkButton();
    return TRUE;
}

void CEthernetSettingDlg::OnDestroy()
{
    KillTimer(kSearchTimer);
    m_udpSocket.Close();
    CDialog::OnDestroy();
}

BOOL CEthernetSettingDlg::OpenSearchSocket()
{
    m_udpSocket.Close();
    // Polled from the timer: no notifications, but non-blocking all the same.
    const UINT port = LocalPort();
    if (m_udpSocket.Create(port, SOCK_DGRAM, 0)) {
        // Without this, ReceiveFrom would block the dialog's thread on each tick with no datagram
        // waiting.
        DWORD nonBlocking = 1;
        if (m_udpSocket.IOCtl(FIONBIO, &nonBlocking))
            return TRUE;
        m_udpSocket.Close();
    }
    CString text;
    text.Format(IDS_SEARCH_PORT_IN_USE, port);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CEthernetSettingDlg::OnBroadcastSearch()
{
    // The flag is tested first because OpenSearchSocket closes the socket a running search is
    // using.
    if (m_bSearching || !OpenSearchSocket())
        return;
    const CString setting = BroadcastAddress();
    ULONG address = inet_addr(setting);
    if (address == INADDR_NONE)
        address = INADDR_BROADCAST;
    m_target = ModuleAddress(address);
    const BOOL allow = TRUE;
    // Winsock refuses to send to a broadcast address with WSAEACCES unless this option is set.
    if (!m_udpSocket.SetSockOpt(SO_BROADCAST, &allow, sizeof allow)) {
        m_udpSocket.Close();
        AfxMessageBox(IDS_BROADCAST_REFUSED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    BeginSearch();
}

void CEthernetSettingDlg::OnSearch()
{
    if (m_bSearching)
        return;
    m_udpSocket.Close();
    DWORD typed = 0;
    // The control returns how many parts are filled in, so an address with a blank part is turned
    // down.
    if (m_ipAddress.GetAddress(typed) != 4) {
        AfxMessageBox(IDS_IP_ADDRESS_INVALID);
        m_ipAddress.ClearAddress();
        return;
    }
    if (!OpenSearchSocket())
        return;
    m_target = ModuleAddress(htonl(typed));
    BeginSearch();
}

// The sequence number is deliberately left alone, so a late answer to an earlier search carries an
// old number and is dropped by ReceiveReply.
void CEthernetSettingDlg::BeginSearch()
{
    m_nFoundCount = 0;
    m_nTicks = 0;
    m_progress.SetPos(1);
    m_progress.ShowWindow(SW_SHOW);
    m_list.DeleteAllItems();
    // Nothing is chosen any more: OK would store a module that is no longer listed.
    UpdateOkButton();
    m_bSearching = 1;
}

// The rows and m_found stay, so the modules found can still be chosen.
void CEthernetSettingDlg::EndSearch()
{
    m_progress.SetPos(0);
    m_progress.ShowWindow(SW_HIDE);
    m_bSearching = 0;
    m_nTicks = 0;
    m_udpSocket.Close();
}

void CEthernetSettingDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kSearchTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (!m_bSearching)
        return;
    ++m_nTicks;
    if (m_nTicks >= kEndTick) {
        // Worked out before EndSearch sets m_nTicks back to 0.
        const bool nothingFound = m_nTicks == kEndTick && m_nFoundCount == 0;
        // Idle before the box, whose loop keeps this timer ticking.
        EndSearch();
        if (nothingFound)
            AfxMessageBox(IDS_NO_MODULE_FOUND);
        return;
    }
    m_progress.StepIt();
    // At 50 ms a tick, the request goes out about 5 seconds after the start; until then only the
    // bar moves.
    if (m_nTicks < kSendTick)
        return;
    if (m_nTicks == kSendTick)
        SendRequest();
    // SendRequest may just have ended the search and closed the socket.
    if (m_bSearching)
        ReceiveReply();
}

void CEthernetSettingDlg::SendRequest()
{
    m_dwSearchSeq = NextSearchSequence(m_dwSearchSeq);
    m_request = CModuleSearchPacket::SearchRequest(m_dwSearchSeq);
    BYTE bytes[CModuleSearchPacket::kDatagramSize];
    const int n = CModuleSearchPacket::BuildSearchRequest(m_request, bytes);
    const int sent = m_udpSocket.SendTo(bytes, n, reinterpret_cast<const SOCKADDR*>(&m_target), sizeof m_target);
    // A broadcast the system refuses would leave the search waiting for nothing.
    if (sent == SOCKET_ERROR && CAsyncSocket::GetLastError() == WSAEACCES) {
        EndSearch();
        AfxMessageBox(IDS_BROADCAST_REFUSED, MB_OK | MB_ICONEXCLAMATION);
    }
}

// Takes at most one datagram per tick. Ticks 101 to 399 allow 299 replies, which fits the 300
// entries of m_found.
void CEthernetSettingDlg::ReceiveReply()
{
    // A short datagram must not be read with the bytes of an earlier one.
    std::memset(m_recvBuffer, 0, sizeof m_recvBuffer);
    std::memset(&m_from, 0, sizeof m_from);
    int fromLength = sizeof m_from;
    const int n = m_udpSocket.ReceiveFrom(m_recvBuffer, kReceiveSize, reinterpret_cast<SOCKADDR*>(&m_from), &fromLength);
    // Also covers SOCKET_ERROR, which is negative: nothing was waiting, or the datagram was longer
    // than kReceiveSize.
    if (n < CModuleSearchPacket::kDatagramSize)
        return;
    CModuleSearchPacket::ParseSearchReply(m_recvBuffer, m_reply);
    // Only an answer to the latest request counts, and its status must be exactly 1.
    if (m_reply.dwSequence != m_dwSearchSeq || (m_reply.nStatus & kErrorBit) || m_reply.nStatus != kFoundStatus)
        return;
    if (m_nFoundCount >= kMaxModules)
        return;
    FoundEthernetModule& module = m_found[m_nFoundCount];
    module.strIp = DottedAddress(m_from);
    // The name only from bytes that arrived, up to its first zero; 32 characters need none.
    const int nameEnd = std::min(n, CModuleSearchPacket::kNameOffset + CModuleSearchPacket::kNameSize);
    const BYTE* name = m_recvBuffer + CModuleSearchPacket::kNameOffset;
    // A datagram ending 10 bytes into the name field gives 10; one ending before the field gives
    // 0, not a negative length.
    const int available = std::max(0, nameEnd - CModuleSearchPacket::kNameOffset);
    module.strName = CString(reinterpret_cast<const char*>(name),
                             static_cast<int>(strnlen(reinterpret_cast<const char*>(name), size_t(available))));
    module.nCode = m_reply.nCode;
    AddModuleRow(m_nFoundCount, module);
    ++m_nFoundCount;
}

void CEthernetSettingDlg::AddModuleRow(int nIndex, const FoundEthernetModule& module)
{
    CString number, code;
    // Rows are numbered from 1, and the code is padded to four hex digits: 26 shows as 001A.
    number.Format(_T("%d"), nIndex + 1);
    code.Format(_T("%04X"), module.nCode);
    const int row = m_list.InsertItem(m_list.GetItemCount(), number);
    m_list.SetItemText(row, 1, module.strName);
    m_list.SetItemText(row, 2, code);
    m_list.SetItemText(row, 3, module.strIp);
}

void CEthernetSettingDlg::OnClickList(NMHDR*, LRESULT* pResult)
{
    UpdateOkButton();
    *pResult = 0;
}

// Catches selection changes made without the mouse, such as with the arrow keys.
void CEthernetSettingDlg::OnItemChangedList(NMHDR*, LRESULT* pResult)
{
    UpdateOkButton();
    *pResult = 0;
}

void CEthernetSettingDlg::UpdateOkButton()
{
    // The list has no window until DoDataExchange attaches it, and GetNextItem needs one. It
    // returns -1 when no row is selected.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_list.GetSafeHwnd() != nullptr && m_list.GetNextItem(-1, LVNI_SELECTED) >= 0);
}

void CEthernetSettingDlg::OnOK()
{
    // On a bad Modbus address the dialog stays open and the document is untouched.
    if (!UpdateData(TRUE))
        return;
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (m_pDoc != nullptr && row >= 0 && row < kMaxModules) {
        const FoundEthernetModule& chosen = m_found[row];
        CCommSettings& comm = m_pDoc->m_comm;
        comm.m_strDeviceName = chosen.strName;
        comm.m_strIpAddress = chosen.strIp;
        comm.m_nCode = chosen.nCode;
        comm.m_nModuleAddress = m_nModbusAddress;
        comm.m_bHasPath = 1;
    }
    EndDialog(IDOK);
}
