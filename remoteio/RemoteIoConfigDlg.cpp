/*
 * Runs the station editor's window from opening to closing and drives its online work from timers.
 * RunOn copies a station in, shows the dialog and copies the result back on OK. OnInitDialog
 * prepares the regions, timers, tabs and status images; from then on one timer advances the
 * request machine, a second serves monitoring and a third brings the controls in line with the
 * document's online state. OK, Cancel and the close box all pass through CloseEditor, which stops
 * the worker and releases the drawing objects. The station itself outlives the window, so RunOn
 * can still read it afterwards.
 */
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "afx/DataExchange.h"
#include "afx/FrameWnd.h"
#include "model/StationOperations.h"
#include "model/TessarinDoc.h"

// Handlers shared by several commands, such as OnSelectModule, receive no command ID and so cannot
// tell which item was chosen. OnRunCommand does receive it, but a new run command reaches it only
// if its ID lies inside one of the two ranges.
BEGIN_MESSAGE_MAP(CRemoteIoConfigDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_NOTIFY(TCN_SELCHANGE, IDC_STATION_TABS, &CRemoteIoConfigDlg::OnLowerTabChanged)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_CONTEXTMENU()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(ID_STATION_ADD, &CRemoteIoConfigDlg::OnSelectModule)
    ON_COMMAND(ID_STATION_CHANGE, &CRemoteIoConfigDlg::OnSelectModule)
    ON_COMMAND(ID_STATION_ADD_RACK, &CRemoteIoConfigDlg::OnSelectModule)
    ON_COMMAND(ID_STATION_CHANGE_RACK, &CRemoteIoConfigDlg::OnSelectModule)
    ON_COMMAND(ID_STATION_ADD_MODULE, &CRemoteIoConfigDlg::OnSelectModule)
    ON_COMMAND(ID_STATION_CHANGE_MODULE, &CRemoteIoConfigDlg::OnSelectModule)
    ON_COMMAND(ID_STATION_DELETE, &CRemoteIoConfigDlg::OnDeleteSelection)
    ON_COMMAND(ID_STATION_REMOVE_RACK, &CRemoteIoConfigDlg::OnDeleteSelection)
    ON_COMMAND(ID_STATION_REMOVE_MODULE, &CRemoteIoConfigDlg::OnDeleteSelection)
    ON_COMMAND(ID_STATION_CUT, &CRemoteIoConfigDlg::OnCutModule)
    ON_COMMAND(ID_STATION_COPY, &CRemoteIoConfigDlg::OnCopyModule)
    ON_COMMAND(ID_STATION_PASTE, &CRemoteIoConfigDlg::OnPasteModule)
    ON_COMMAND(ID_STATION_UPDATE, &CRemoteIoConfigDlg::OnUpdateFromScan)
    ON_COMMAND(ID_STATION_SERIAL_CONFIG, &CRemoteIoConfigDlg::OnConfigureSerialModule)
    ON_COMMAND_RANGE(ID_STATION_ADAPTER_RUN1, ID_STATION_ADAPTER_RUN4, &CRemoteIoConfigDlg::OnRunCommand)
    ON_COMMAND_RANGE(ID_STATION_RUN, ID_STATION_MODULE_RUN0, &CRemoteIoConfigDlg::OnRunCommand)
    ON_BN_CLICKED(IDC_STATION_CLEAR_ADDR, &CRemoteIoConfigDlg::OnClearAddr)
    ON_BN_CLICKED(IDC_STATION_PANEL_TOGGLE, &CRemoteIoConfigDlg::OnToggleLowerPanel)
    ON_BN_CLICKED(IDC_STATION_SCAN, &CRemoteIoConfigDlg::OnScan)
    ON_COMMAND(ID_STATION_ONLINE_SCAN, &CRemoteIoConfigDlg::OnScan)
    ON_BN_CLICKED(IDC_STATION_UPLOAD, &CRemoteIoConfigDlg::OnUploadButton)
    ON_COMMAND(ID_STATION_ONLINE_UPLOAD, &CRemoteIoConfigDlg::OnUpload)
    ON_BN_CLICKED(IDC_STATION_DOWNLOAD, &CRemoteIoConfigDlg::OnDownload)
    ON_COMMAND(ID_STATION_ONLINE_DOWNLOAD, &CRemoteIoConfigDlg::OnDownload)
    ON_BN_CLICKED(IDC_STATION_DOWNLOAD_SCM, &CRemoteIoConfigDlg::OnDownloadScmButton)
    ON_BN_CLICKED(IDC_STATION_RESET, &CRemoteIoConfigDlg::OnResetButton)
    ON_COMMAND(ID_STATION_ONLINE_RESET, &CRemoteIoConfigDlg::OnReset)
    ON_BN_CLICKED(IDC_STATION_CLEAR_CONFIG, &CRemoteIoConfigDlg::OnClearConfigButton)
    ON_COMMAND(ID_STATION_ONLINE_SET_DEFAULT, &CRemoteIoConfigDlg::OnSetDefault)
    ON_BN_CLICKED(IDC_STATION_AUTO_ADDR, &CRemoteIoConfigDlg::OnAutoAddrButton)
    ON_BN_CLICKED(IDC_STATION_MONITOR, &CRemoteIoConfigDlg::OnStartMonitorButton)
    ON_MESSAGE(kMonitorResultMessage, &CRemoteIoConfigDlg::OnMonitorResult)
END_MESSAGE_MAP()

namespace {

constexpr int kStatusIcon = 16;

} // namespace

// The child dialogs only receive this object as their parent here; no window exists yet.
CRemoteIoConfigDlg::CRemoteIoConfigDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
    , m_rackInfoPage(this)
    , m_ioMappingPage(this)
    , m_moduleConfigDlg(this)
    , m_rtuSetupDlg(this)
    , m_moduleMonitorDlg(this)
    , m_serialDownloadInfoDlg(this)
    , m_selectModuleDlg(this)
{
    m_picture.scrollInfo.cbSize = sizeof m_picture.scrollInfo;
    m_picture.scrollInfo.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    m_picture.scrollInfo.nMin = 0;
    // With a page of 1 the scroll position runs from 0 to 4, which moves the picture by at most 4
    // x 67 = 268 pixels.
    m_picture.scrollInfo.nMax = kScrollRows;
    m_picture.scrollInfo.nPage = 1;
    m_picture.scrollInfo.nPos = 0;
    ResetRemoteIoStation(&m_station);
    ClearStationAttributeTable(&m_station);
}

// The worker has to be gone before the members are destroyed, also when the editor was never
// closed through CloseEditor.
CRemoteIoConfigDlg::~CRemoteIoConfigDlg() { StopMonitorWorker(); }

INT_PTR CRemoteIoConfigDlg::RunOn(CRemoteIoStation& station, int nMacId, int nInputBase, int nOutputBase)
{
    CopyRemoteIoStation(&m_station, &station);
    // The MAC ID and the two bases are set after the copy, so that the caller's values win over
    // those the copy brought along. On any result but IDOK the caller's station stays unchanged.
    m_station.nMacId = static_cast<BYTE>(nMacId);
    m_nMacId = nMacId;
    m_station.nInputBase = nInputBase;
    m_station.nOutputBase = nOutputBase;
    const INT_PTR result = DoModal();
    if (result == IDOK)
        CopyRemoteIoStation(&station, &m_station);
    return result;
}

CRemoteIoStation* CRemoteIoConfigDlg::ResetRemoteIoStation(CRemoteIoStation* pStation)
{
    return CStationOperations::ResetRemoteIoStation(pStation);
}

void CRemoteIoConfigDlg::ClearStationAttributeTable(CRemoteIoStation* pStation)
{
    CStationOperations::ClearStationAttributeTable(pStation);
}

void CRemoteIoConfigDlg::ClearIoModuleRecord(CIoModuleRecord* pModule)
{
    CStationOperations::ClearIoModuleRecord(pModule);
}

BOOL CRemoteIoConfigDlg::CopyIoModuleRecord(CIoModuleRecord* pDest, const CIoModuleRecord* pSource)
{
    return CStationOperations::CopyIoModuleRecord(pDest, pSource);
}

BOOL CRemoteIoConfigDlg::CopyRemoteIoStation(CRemoteIoStation* pDest, const CRemoteIoStation* pSource)
{
    return CStationOperations::CopyRemoteIoStation(pDest, pSource);
}

// Gives null when the main window is no frame or its active document is of another type, so
// callers must check the result.
CTessarinDoc* CRemoteIoConfigDlg::GetDocument() const
{
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return pFrame != nullptr ? dynamic_cast<CTessarinDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

BOOL CRemoteIoConfigDlg::IsDocumentOnline() const
{
    // Looked up on every check: the document may be replaced while the editor is open.
    const CTessarinDoc* pDoc = GetDocument();
    return pDoc != nullptr && pDoc->m_bOnline != 0;
}

// Attaches the control members to their windows during the base class's OnInitDialog. None of them
// can be used before that, and each ID must exist in the dialog template.
void CRemoteIoConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATION_SCAN, m_btnScan);
    DDX_Control(pDX, IDC_STATION_UPLOAD, m_btnUpload);
    DDX_Control(pDX, IDC_STATION_DOWNLOAD, m_btnDownload);
    DDX_Control(pDX, IDC_STATION_DOWNLOAD_SCM, m_btnDownloadScm);
    DDX_Control(pDX, IDC_STATION_RESET, m_btnReset);
    DDX_Control(pDX, IDC_STATION_CLEAR_CONFIG, m_btnClearConfig);
    DDX_Control(pDX, IDC_STATION_MONITOR, m_btnMonitor);
    DDX_Control(pDX, IDC_STATION_AUTO_ADDR, m_btnAutoAddr);
    DDX_Control(pDX, IDC_STATION_CLEAR_ADDR, m_btnClearAddr);
    DDX_Control(pDX, IDC_STATION_PANEL_TOGGLE, m_btnPanelToggle);
    DDX_Control(pDX, IDC_STATION_SCROLL, m_scrollPicture);
    DDX_Control(pDX, IDC_STATION_RULE, m_rule);
    DDX_Control(pDX, IDC_STATION_TABS, m_tabLower);
    DDX_Control(pDX, IDC_MODULE_LIST, m_listModuleStatus);
    DDX_Control(pDX, IDC_STATION_ACTIVITY, m_activityFrame);
}

BOOL CRemoteIoConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The same object can be run again. Clearing the flag lets CloseEditor do its work for this
    // run too, and for the same reason the regions and the image list below are deleted before
    // they are created.
    m_bClosed = FALSE;
    m_pDoc = GetDocument();

    m_picture.rgnPicture.DeleteObject();
    // The margin around the picture leaves room for a selection frame that reaches past the outer
    // cells. A region's right and bottom edges are exclusive.
    m_picture.rgnPicture.CreateRectRgn(m_picture.rcPicture.left - 2, m_picture.rcPicture.top - 2, m_picture.rcPicture.right + 2,
        m_picture.rcPicture.bottom + 1);
    m_activityFrame.GetWindowRect(&m_picture.rcActivity);
    ScreenToClient(&m_picture.rcActivity);
    m_picture.nActivityWidth = 0;
    m_picture.crActivity = 0x14FF14;
    m_picture.rgnSelection.DeleteObject();
    m_picture.rgnSelection.CreateRectRgnIndirect(&m_picture.rcPicture);

    m_scrollPicture.SetScrollInfo(&m_picture.scrollInfo);
    m_btnPanelToggle.ShowWindow(SW_SHOW);

    m_selection.hRackDragCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_STATION_RACK_DRAG));
    m_selection.hModuleDragCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_STATION_MODULE_DRAG));

    // Only the request and state timers start here; the monitor timer is not needed until
    // monitoring begins. Both depend on the window and end with it.
    SetTimer(kRequestTimer, kRequestMs, nullptr);
    SetTimer(kStateTimer, kStateMs, nullptr);

    SetupModuleStatusList();
    SetupLowerTabs();
    EnableEditorControls(m_bPanelCollapsed, m_monitor.bMonitoring);
    EnableOnlineButtons(IsDocumentOnline());

    m_selection.curCell = m_selection.prevCell = m_selection.anchorCell = CPoint(-1, -1);
    FillRackInfoList(-1, 0); // shows the main rack

    m_statusImages.DeleteImageList();
    m_statusImages.Create(kStatusIcon, kStatusIcon, ILC_MASK | ILC_COLOR8, 0, 4);
    // The loading order fixes the image indexes 0, 1 and 2 by which the status icons are chosen,
    // so it must not change. The image list keeps its own copy of the picture, which is why the
    // icon can be destroyed at once.
    for (UINT id : { IDI_STATION_OTHER_MODULE, IDI_STATION_MISSING_MODULE, IDI_STATION_FOUND_MODULE }) {
        const auto icon = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, kStatusIcon, kStatusIcon, 0));
        m_statusImages.Add(icon);
        if (icon != nullptr)
            ::DestroyIcon(icon);
    }

    ClearStatusMarks();
    m_bUpdateRequested = 0;
    m_bNoRackQuestion = 0;
    return TRUE;
}

// Clears the marks in both the edited station and the scan buffer, and drops the serial
// configurations held by the scan. For racks, nReserved1 serves as the mark.
void CRemoteIoConfigDlg::ClearStatusMarks()
{
    for (int m = 0; m < kModuleCount; ++m) {
        // An empty slot has no storage and reads as cleared already.
        if (m_station.modules.HasStorage(m))
            m_station.modules[m].bMark = 0;
        m_scan.modules[m].bMark = 0;
        m_scan.modules[m].pSerial.reset();
    }
    for (int r = 0; r < kRackCount; ++r) {
        m_station.racks[r].nReserved1 = 0;
        m_scan.racks[r].nReserved1 = 0;
    }
}

void CRemoteIoConfigDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kRequestTimer) {
        // State 0 means that no request is running, so a next state left over is dropped rather
        // than started later.
        if (m_request.nState == 0) {
            m_request.nNextState = 0;
        } else if (m_request.nReplyWait < 1000) {
            ++m_request.nReplyWait;
            PumpRequest();
        } else {
            OnRequestTimeout();
        }
    } else if (nIDEvent == kMonitorTimer) {
        OnMonitorTimer();
    } else if (nIDEvent == kStateTimer) {
        CheckOnlineState();
    }
    CDialog::OnTimer(nIDEvent);
}

// Runs every 100 ms, so everything here must bear being repeated, including EndOnlineOperation,
// which is called on each tick while the document is offline.
void CRemoteIoConfigDlg::CheckOnlineState()
{
    const BOOL online = IsDocumentOnline();
    // While monitoring runs or is starting, these controls are left alone. Otherwise each tick
    // restores them, so a change made elsewhere to the monitor button's text or to these buttons
    // lasts only until the next tick.
    if (!online || (!m_monitor.bMonitoring && !m_monitor.bStarting)) {
        m_btnMonitor.SetWindowText(CString(MAKEINTRESOURCE(IDS_START_MONITOR)));
        EnableOnlineButtons(online);
        EnableButton(m_btnAutoAddr, TRUE);
        EnableButton(m_btnClearAddr, TRUE);
        m_listModuleStatus.ShowWindow(SW_HIDE);
        // A collapsed panel stays collapsed: its tab control comes back when the panel is expanded.
        if (!m_bPanelCollapsed) {
            m_tabLower.ShowWindow(SW_SHOW);
            ShowLowerTab();
        }
    }
    if (!online) {
        // The modal progress dialog is closed before the operation is ended, so it does not stay
        // open over work that has stopped.
        if (m_request.pProgressDlg != nullptr)
            FinishProgress();
        EndOnlineOperation();
    }
    // A freshly reset station carries type 8 for its main rack; the first tick without a running
    // request turns it into type 1, the 8-slot rack, and selects cell (0, 0). Waiting for state 0
    // keeps this from interfering with a request sequence that is still filling in the racks.
    int& mainRack = m_station.racks[0].nRackId;
    if (m_request.nState == 0 && (mainRack == kUncheckedRackType || mainRack == kNoRack)) {
        mainRack = 1;
        m_selection.curCell = CPoint(0, 0);
        RedrawPicture();
    }
}

// Only marks the picture for painting. The handle check matters because InvalidateRgn with a null
// region would invalidate the whole client area.
void CRemoteIoConfigDlg::RedrawPicture()
{
    if (::IsWindow(m_hWnd) && m_picture.rgnPicture.GetSafeHandle() != nullptr)
        InvalidateRgn(&m_picture.rgnPicture, TRUE);
}

void CRemoteIoConfigDlg::CloseEditor()
{
    if (m_bClosed)
        return;
    // Set first, because closing can come through here twice: the default handling of WM_CLOSE
    // ends in OnCancel, which calls this method again.
    m_bClosed = TRUE;
    // The worker is stopped before any state is taken down. The redraw below must also come before
    // the regions are deleted, as it needs the picture region.
    StopMonitorWorker();
    if (m_monitor.bMonitoring) {
        m_monitor.bMonitoring = 0;
        RedrawPicture();
    }
    EndOnlineOperation();
    m_picture.rgnPicture.DeleteObject();
    m_picture.rgnSelection.DeleteObject();
    m_statusImages.DeleteImageList();
}

// The clean-up runs while the window still exists; the base class then ends the dialog with IDOK,
// on which RunOn copies the station back.
void CRemoteIoConfigDlg::OnOK()
{
    CloseEditor();
    CDialog::OnOK();
}

void CRemoteIoConfigDlg::OnCancel()
{
    CloseEditor();
    CDialog::OnCancel();
}

void CRemoteIoConfigDlg::OnClose()
{
    CloseEditor();
    CDialog::OnClose();
}
