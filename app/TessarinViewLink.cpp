// The link to the communication manager: the connect timer that every online command goes through, Network >
// Online, Setup > Communication Setting and Ethernet Setting, and the states of the online commands.
#include "afx/afx.h"

#include "app/CommSettingDlg.h"
#include "app/EthernetSettingDlg.h"
#include "app/MainFrame.h"
#include "app/TessarinView.h"
#include "model/HostLaunchInfo.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"

namespace {

constexpr UINT kGreeting = WM_USER + 200;
constexpr UINT kConnectMs = 100;
// The eleventh failed tick in a row gives up.
constexpr int kMaxConnectFailures = 10;

// The pending action lives in m_link.nPendingLinkAction, so a menu command only records what is
// wanted and starts the timer. OnConnectTimer carries it out on the tick where ConnectManager
// returns 1.
enum LinkAction { kNoAction = 0, kOpenSetting = 1, kToggleOnline = 2 };

// Clears both flags because OnManagerLinkLost counts either one as being online. The engine's
// counters are left alone, so both callers follow with ResetEngineCounts.
void GoOffline(CTessarinDoc& doc)
{
    doc.m_bOnline = 0;
    doc.m_bOnlineAlt = 0;
}

} // namespace

// Makes one attempt and never waits. The result is 1 when the link is up, 0 when a later tick may
// still succeed, and 10 when the manager's window does not exist, which OnConnectTimer treats as
// final.
int CTessarinView::ConnectManager()
{
    // Cleared first, so that each failing return below leaves the flag FALSE.
    m_link.bManagerConnected = FALSE;
    m_pMainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    const HWND manager = ::FindWindow(nullptr, _T("KELVOR"));
    if (manager == nullptr)
        return 10;
    if (m_pMainFrame == nullptr)
        return 0;
    CCommLink& link = m_pMainFrame->m_commLink;
    // Port -1 is not tried. Without a port, or when Reconnect fails, the manager is sent the main
    // window's handle and the caller tries again on its next tick.
    const int port = link.m_drivers.nManagerPort;
    if (port != -1 && link.Reconnect(static_cast<UINT>(port))) {
        m_link.bManagerConnected = TRUE;
        return 1;
    }
    ::PostMessage(manager, kGreeting, reinterpret_cast<WPARAM>(m_pMainFrame->m_hWnd), 1);
    return 0;
}

// Does nothing while offline. Online, the loss is reported in one of three places: where the
// closing question was asked, in the exchange of a running operation, or here if the program is
// idle.
void CTessarinView::OnManagerLinkLost()
{
    const CTessarinDoc* doc = GetDocument();
    if (!(doc->m_bOnline || doc->m_bOnlineAlt))
        return;
    // A download's closing question is not left over an offline program: it closes at once, and the lost link is
    // told where it was asked, once it has gone.
    if (m_transfer.pRunQuestion != nullptr) {
        // Set before the dialog is ended, so the code that resumes after the question can tell a
        // lost link from a user's Cancel.
        m_transfer.bLinkLostAtQuestion = 1;
        m_transfer.pRunQuestion->ShowWindow(SW_HIDE);
        m_transfer.pRunQuestion->EndDialog(IDCANCEL);
        return;
    }
    // A running or starting operation meets the closed link in its own exchange and reports it there. The step
    // alone does not tell: a completed upload or download leaves its closing step set for the next one.
    const bool operationUnderWay = m_transfer.bRunning || m_scan.nBrowseRunning
        || OnlineOperationState.moduleScanActive || m_engine.bAwaitingReply || m_engine.nOnlineStartTicks > 0
        || m_engine.nDownloadStartTicks > 0 || m_engine.nUploadStartTicks > 0 || m_scan.nScanRequested > 0
        || ExplicitMailbox::UnderWay();
    if (operationUnderWay)
        return;
    GiveUpNoMpuResponse();
}

// Runs once per tick until the link is up or given up. Each exit that ends the wait also kills the
// timer and clears the failure count, so the next command starts from zero.
void CTessarinView::OnConnectTimer()
{
    const int result = ConnectManager();
    if (result == 10) {
        m_link.nConnectFailures = 0;
        m_link.nPendingLinkAction = kNoAction;
        // The timer is killed before the message box, whose own message loop would otherwise
        // deliver further ticks and stack up more boxes.
        KillTimer(kConnectTimer);
        AfxMessageBox(IDS_CANNOT_CONNECT_MANAGER);
        return;
    }
    if (result != 1) {
        // Ticks 1 to 10 only count. Tick 11 makes the count 11, which exceeds 10, so at 100 ms a
        // tick the wait lasts at least about 1.1 seconds.
        if (++m_link.nConnectFailures > kMaxConnectFailures) {
            m_link.nConnectFailures = 0;
            m_link.nPendingLinkAction = kNoAction;
            KillTimer(kConnectTimer);
            AfxMessageBox(IDS_CANNOT_CONNECT_MANAGER);
        }
        return;
    }
    // Stopped before the action runs, because both actions can open a modal dialog during which
    // ticks would still arrive.
    KillTimer(kConnectTimer);
    m_link.nConnectFailures = 0;
    if (m_link.nPendingLinkAction == kToggleOnline) {
        GoOnlineOrOffline();
        return;
    }
    if (m_link.nPendingLinkAction == kOpenSetting) {
        m_link.nPendingLinkAction = kNoAction;
        RunCommSettingDialog();
    }
}

// Acts as a toggle: an online document goes offline and an offline one starts the module scan.
// Each path out clears the pending action, otherwise Communication Setting would keep taking its
// shortcut for a pending online command.
void CTessarinView::GoOnlineOrOffline()
{
    CTessarinDoc* doc = GetDocument();
    if (m_pMainFrame == nullptr || doc == nullptr) {
        m_link.nPendingLinkAction = kNoAction;
        return;
    }
    // The dialog gets one chance to supply a driver. The check is repeated because the user may
    // cancel or again choose an unusable one.
    if (!CLinkRequestFrame::IsUsableDriver(m_pMainFrame->m_pSelectedDriver)) {
        RunCommSettingDialog();
        m_link.nPendingLinkAction = kNoAction;
        if (!CLinkRequestFrame::IsUsableDriver(m_pMainFrame->m_pSelectedDriver))
            return;
    }
    m_link.nPendingLinkAction = kNoAction;
    m_scan.nTreeRebuildMode = 0;
    if (doc->m_bOnline) {
        GoOffline(*doc);
        ResetEngineCounts();
        return;
    }
    if (HostLaunchInfo.launchedByHost) {
        const BYTE* ip = m_pMainFrame->m_targetIp;
        doc->m_nInterfaceType = (ip[0] || ip[1] || ip[2] || ip[3]) ? 2 : 1;
    }
    m_scan.nIdentityAttribute = 1;
    // A PC interface unit (3) or no channel (100) goes no further.
    if (doc->m_nInterfaceType != 1 && doc->m_nInterfaceType != 2)
        return;
    RunGoingOnline(IDS_SCANNING_MODULES, 0);
}

void CTessarinView::RunCommSettingDialog()
{
    m_pMainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CTessarinDoc* doc = GetDocument();
    if (m_pMainFrame == nullptr || doc == nullptr)
        return;
    CCommSettingDlg dlg(this);
    // The dialog works on its own copy of the driver selection, which is copied back only after
    // OK, so Cancel leaves the frame and the document as they were.
    CCommSettingDlg::CopyDriverSelection(&m_pMainFrame->m_pSelectedDriver, &dlg.m_pDriver);
    dlg.m_nStation = doc->m_comm.m_nStation;
    if (dlg.DoModal() != IDOK)
        return;
    CCommSettingDlg::CopyDriverSelection(&dlg.m_pDriver, &m_pMainFrame->m_pSelectedDriver);
    doc->m_nInterfaceType = static_cast<BYTE>(CCommSettingDlg::InterfaceTypeFor(dlg.m_pDriver));
    doc->m_comm.m_nStation = static_cast<BYTE>(dlg.m_nStation);
}

// ---- commands ----

void CTessarinView::OnNetworkOnline()
{
    OnlineOperationState.operationKind = OnlineOperationStateRecord::kBrowse;
    // Going offline needs no link, so it happens at once. Going online must first pass through the
    // connect timer.
    if (CTessarinDoc* doc = GetDocument(); doc != nullptr && doc->m_bOnline) {
        GoOffline(*doc);
        ResetEngineCounts();
        return;
    }
    m_link.nPendingLinkAction = kToggleOnline;
    SetTimer(kConnectTimer, kConnectMs, nullptr);
}

void CTessarinView::OnUpdateNetworkOnline(CCmdUI* pCmdUI)
{
    const CTessarinDoc* doc = GetDocument();
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(doc != nullptr && doc->m_bOnline ? 1 : 0);
}

void CTessarinView::OnCommunicationSetting()
{
    // With an online command pending, the dialog opens directly. Recording kOpenSetting here would
    // overwrite that command and it would be lost.
    if (m_link.nPendingLinkAction == kToggleOnline) {
        RunCommSettingDialog();
        return;
    }
    // SetTimer with an id already in use restarts that timer, so repeating the command does not
    // create a second one.
    m_link.nPendingLinkAction = kOpenSetting;
    SetTimer(kConnectTimer, kConnectMs, nullptr);
}

void CTessarinView::OnUpdateCommunicationSetting(CCmdUI* pCmdUI)
{
    const CTessarinDoc* doc = GetDocument();
    if (HostLaunchInfo.launchedByHost || doc == nullptr || doc->m_bOnline) {
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(0);
        return;
    }
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(doc->m_nInterfaceType == 1 ? 1 : 0);
}

void CTessarinView::OnEthernetSetting()
{
    CTessarinDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    CEthernetSettingDlg dlg(doc, this);
    // A stored path is shown as the first found entry, so the user can confirm it without a new
    // search.
    if (doc->m_comm.m_bHasPath) {
        dlg.m_found[0].strIp = doc->m_comm.m_strIpAddress;
        dlg.m_found[0].strName = doc->m_comm.m_strDeviceName;
        dlg.m_found[0].nCode = doc->m_comm.m_nCode;
        dlg.m_nModbusAddress = doc->m_comm.m_nModuleAddress;
    }
    if (dlg.DoModal() != IDOK)
        return;
    // A nonzero result means the settings were written. Otherwise the message names the
    // configuration file that could not be saved.
    if (doc->WriteEthernetSettings(dlg.m_nModbusAddress))
        return;
    CString text;
    text.Format(CString(MAKEINTRESOURCE(IDS_COMM_SETTINGS_NOT_WRITTEN)),
                static_cast<const char*>(CTessarinDoc::GetCommConfigPath()));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CTessarinView::OnUpdateEthernetSetting(CCmdUI* pCmdUI)
{
    const CTessarinDoc* doc = GetDocument();
    if (doc == nullptr || doc->m_bOnline) {
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(0);
        return;
    }
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(doc->m_nInterfaceType == CTessarinDoc::kEthernetInterface ? 1 : 0);
}

void CTessarinView::OnUpdateInterfaceUnitSetting(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

// Upload needs an online document and at least one network that matches the host and whose scanner
// mode is 0. Download below asks for the match only, so it can be enabled while upload is grey.
void CTessarinView::OnUpdateNetworkUpload(CCmdUI* pCmdUI)
{
    const CTessarinDoc* doc = GetDocument();
    BOOL enable = FALSE;
    if (doc != nullptr && doc->m_bOnline)
        for (const CNetworkConfig* network : doc->m_networks)
            enable = enable || (network->m_nHostMatch == CNetworkConfig::kHostMatches && network->m_nScannerMode == 0);
    pCmdUI->Enable(enable);
}

void CTessarinView::OnUpdateNetworkDownload(CCmdUI* pCmdUI)
{
    const CTessarinDoc* doc = GetDocument();
    BOOL enable = FALSE;
    if (doc != nullptr && doc->m_bOnline)
        for (const CNetworkConfig* network : doc->m_networks)
            enable = enable || network->m_nHostMatch == CNetworkConfig::kHostMatches;
    pCmdUI->Enable(enable);
}

// ---- request frames ----

int CTessarinView::BuildWriteMultipleRequest(const DriverRecord* pDriver, BYTE nStation, BYTE nFunction,
                                             int nAddress, int nWords, const BYTE* pBytes, BYTE* pOut, int nOutSize)
{
    const CMainFrame* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // Without a main frame the request is still built, from a default header. The driver and, if
    // there is a document, the Ethernet flag are then set here in either case.
    LinkHeader header = frame != nullptr ? frame->GetLinkHeader() : LinkHeader {};
    header.pDriver = pDriver;
    // The view's own document decides the channel.
    if (const CTessarinDoc* doc = GetDocument())
        header.bEthernet = doc->m_nInterfaceType == 2;
    return CLinkRequestFrame::BuildPrebuiltWriteMultiple(header, nStation, nFunction, nAddress, nWords, pBytes, pOut,
                                                         nOutSize);
}
