// The station editor's monitor: the start check on a worker (the edited station against the station's work file),
// the monitor acknowledge and the polling cycle of adapter state, slot presence, status and error code, and what
// the picture and the module status list show of them.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "online/ExplicitRequestBlock.h"

#include <atomic>
#include <memory>

// Null unless set; when set, it runs on the worker thread after the station file is read and
// before the first cancel check, and it is handed the job's cancel flag.
void (*CRemoteIoConfigDlg::s_pfnAfterStationRead)(const std::atomic<bool>&) = nullptr;

// What a worker owns: its snapshot of the edited station, where to post its verdict, and its cancel flag. The
// editor frees it only after the worker has been joined.
struct CStationMonitorState::Job {
    // A copy taken on the user-interface thread before the worker exists, so the comparison never
    // reads m_station while it is being edited.
    std::unique_ptr<CRemoteIoStation> pSnapshot = std::make_unique<CRemoteIoStation>();
    HWND hEditor = nullptr;
    // Sent back as the message's wParam, so OnMonitorResult can tell this start from a later one.
    UINT nStart = 0;
    int nMacId = 0;
    std::atomic<bool> bCancel { false };
};

namespace {

// These indexes follow the insertion order in SetupModuleStatusList: rack 0, slot 1, name 2, error
// 3, status 4. Change both places together.
constexpr int kStatusColumn = 4;
constexpr int kErrorColumn = 3;

} // namespace

// ---- start and stop ----

DWORD CRemoteIoConfigDlg::MonitorStartThreadProc(LPVOID pParam)
{
    // The job is only borrowed here; StopMonitorWorker deletes it once this thread has ended.
    auto* pJob = static_cast<CStationMonitorState::Job*>(pParam);
    auto recorded = std::make_unique<CRemoteIoStation>();
    LoadStationFile(recorded.get(), pJob->nMacId);
    if (s_pfnAfterStationRead != nullptr)
        s_pfnAfterStationRead(pJob->bCancel);
    if (pJob->bCancel.load())
        return 1;
    const BOOL same = IsSameStation(*pJob->pSnapshot, *recorded);
    // Checked again because a cancel may arrive during the comparison. The verdict is posted
    // rather than sent: StopMonitorWorker blocks the user-interface thread on this worker, so
    // waiting for the window to answer would deadlock.
    if (pJob->bCancel.load())
        return 1;
    ::PostMessage(pJob->hEditor, kMonitorResultMessage, pJob->nStart, same ? 1 : 0);
    return 0;
}

// Raises the cancel flag, waits for the thread and only then deletes the job, because the worker
// reads the job until it returns. With no thread and no job it does nothing, so callers need not
// check first. The wait has no limit and holds the calling thread until the worker reaches a
// cancel check or its end.
void CRemoteIoConfigDlg::StopMonitorWorker()
{
    if (m_monitor.pJob != nullptr)
        m_monitor.pJob->bCancel.store(true);
    if (m_monitor.hThread != nullptr) {
        ::WaitForSingleObject(m_monitor.hThread, INFINITE);
        ::CloseHandle(m_monitor.hThread);
        m_monitor.hThread = nullptr;
        m_monitor.nThreadId = 0;
    }
    delete m_monitor.pJob;
    m_monitor.pJob = nullptr;
}

void CRemoteIoConfigDlg::ClearPresence()
{
    for (int m = 0; m < kModuleCount; ++m)
        if (m_station.modules.HasStorage(m))
            m_station.modules[m].bScanMark = 0;
}

// The button both starts and stops, so the placement check applies to a start only; a running or
// starting monitor can still be stopped when the station is no longer placed.
void CRemoteIoConfigDlg::OnStartMonitorButton()
{
    if (!m_monitor.bMonitoring && !m_monitor.bStarting && !GetStationPlacement().bPlaced) {
        AfxMessageBox(IDS_MONITOR_NO_MASTER, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Clears what an earlier configuration handshake left to resume.
    m_request.nSavedState = 0;
    m_request.nSavedSlot = 0;
    m_request.nSavedAttribute = 0;
    OnStartStopMonitor();
}

// A toggle. While monitoring or starting it tears everything down; otherwise it launches the
// worker and stays in the progress dialog. During that modal loop the verdict arrives in
// OnMonitorResult, which asks for the acknowledge that finally turns monitoring on.
void CRemoteIoConfigDlg::OnStartStopMonitor()
{
    if (m_monitor.bMonitoring || m_monitor.bStarting) {
        StopMonitorWorker();
        m_monitor.bMonitoring = 0;
        m_monitor.bStarting = 0;
        ClearPresence();
        RepaintModuleArea();
        // Withdraws the pending request and sets the request state to 0, so no further poll goes
        // out.
        EndOnlineOperation();
        if (::IsWindow(GetSafeHwnd()))
            EnableEditorControls(m_bPanelCollapsed, FALSE);
        return;
    }
    ClearPresence();
    if (m_listModuleStatus.GetSafeHwnd() != nullptr)
        m_listModuleStatus.DeleteAllItems();
    m_btnMonitor.SetWindowText(CString(MAKEINTRESOURCE(IDS_STOP_MONITOR)));
    // Set before the worker and the dialog exist: OnMonitorResult drops a verdict that finds this
    // flag clear, and the progress dialog's timer reads it.
    m_monitor.bStarting = 1;
    if (::IsWindow(GetSafeHwnd()))
        EnableEditorControls(m_bPanelCollapsed, TRUE);
    // A worker of an earlier start is told to stop and joined before another begins.
    StopMonitorWorker();
    auto* pJob = new CStationMonitorState::Job;
    CopyRemoteIoStation(pJob->pSnapshot.get(), &m_station);
    pJob->hEditor = GetSafeHwnd();
    // The new number makes a verdict still queued from an earlier start fail the comparison in
    // OnMonitorResult.
    pJob->nStart = ++m_monitor.nStart;
    pJob->nMacId = m_station.nMacId;
    m_monitor.pJob = pJob;
    // Thread creation is retried up to kThreadAttempts times; the first valid handle ends the
    // loop.
    for (int attempt = 0; attempt < kThreadAttempts && m_monitor.hThread == nullptr; ++attempt)
        m_monitor.hThread = ::CreateThread(nullptr, 0, &MonitorStartThreadProc, pJob, 0, &m_monitor.nThreadId);
    // No thread ever received the job, so it can be deleted directly without a join.
    if (m_monitor.hThread == nullptr) {
        delete m_monitor.pJob;
        m_monitor.pJob = nullptr;
        m_monitor.bStarting = 0;
        m_monitor.bMonitoring = 0;
        if (::IsWindow(GetSafeHwnd()))
            EnableEditorControls(m_bPanelCollapsed, FALSE);
        AfxMessageBox(IDS_MONITOR_NO_WORKER, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const CString title(MAKEINTRESOURCE(IDS_START_MONITORING));
    CProgressDlg progress(this, title, TRUE);
    const INT_PTR result = progress.DoModal();
    // The dialog lives on this stack frame, so a pointer to it must not outlast the function.
    if (m_request.pProgressDlg == &progress)
        m_request.pProgressDlg = nullptr;
    // Reached on cancel as well as on failure. The worker may still be running, so it is joined
    // before the flags and controls go back to idle.
    if (result != IDOK || progress.m_bSucceeded == 0) {
        StopMonitorWorker();
        m_monitor.bMonitoring = 0;
        m_monitor.bStarting = 0;
        EndOnlineOperation();
        if (::IsWindow(GetSafeHwnd()))
            EnableEditorControls(m_bPanelCollapsed, FALSE);
    }
}

// wParam carries the start number and lParam is 1 when the edited station equals the recorded one,
// 0 when it differs.
LRESULT CRemoteIoConfigDlg::OnMonitorResult(WPARAM wParam, LPARAM lParam)
{
    // The verdict of an earlier (cancelled or replaced) start is dropped.
    if (static_cast<UINT>(wParam) != m_monitor.nStart || !m_monitor.bStarting || m_monitor.bMonitoring)
        return 0;
    // The verdict is the worker's last act, so this join is short; it also frees the job.
    StopMonitorWorker();
    // A match only leads to state 25, the monitor request. bStarting stays set until
    // OnMonitorAcknowledgeReply has the answer.
    if (lParam != 0) {
        BeginRequest(25);
        return 0;
    }
    m_monitor.bStarting = 0;
    if (::IsWindow(GetSafeHwnd()))
        EnableEditorControls(m_bPanelCollapsed, FALSE);
    AfxMessageBox(IDS_MONITOR_DOWNLOAD_FIRST, MB_OK | MB_ICONINFORMATION);
    return 0;
}

// ---- replies ----

CString CRemoteIoConfigDlg::GetModuleStatusText(int nStatus)
{
    // Indexed by the status value, so the order matters: 1 gives the running text and 4 the
    // not-fit text, while 5 or -1 falls through to the unknown text.
    static const UINT texts[] = { IDS_MODULE_DISABLED, IDS_MODULE_RUNNING, IDS_MODULE_STOPPED, IDS_MODULE_OFFLINE,
        IDS_MODULE_NOT_FIT };
    const UINT id = nStatus >= 0 && nStatus < static_cast<int>(std::size(texts)) ? texts[nStatus]
                                                                                  : IDS_MODULE_STATUS_UNKNOWN;
    return CString(MAKEINTRESOURCE(id));
}

// nSlot counts from 1 across all present racks, with kModuleCount as the upper limit. If the racks
// hold 20 slots, slot 20 passes (19 < 20) and slot 21 does not.
BOOL CRemoteIoConfigDlg::SlotInStation(int nSlot) const
{
    const int racks = CountPresentRacks();
    if (nSlot < 1 || racks <= 0)
        return FALSE;
    return nSlot - 1 < std::min(CountSlots(0, racks - 1), static_cast<int>(kModuleCount)) ? TRUE : FALSE;
}

void CRemoteIoConfigDlg::OnMonitorAcknowledgeReply(const ExplicitReplyRecord& reply)
{
    // An empty reply counts as a refusal.
    const BOOL accepted = reply.dataLength > 0 && reply.data[0] == kMonitorAccepted;
    const BOOL window = ::IsWindow(GetSafeHwnd());
    if (!accepted) {
        if (window)
            SetTimer(kMonitorTimer, kMonitorMs, nullptr);
        m_monitor.bStarting = 0;
        m_monitor.bMonitoring = 0;
        if (window)
            EnableEditorControls(m_bPanelCollapsed, FALSE);
        EndOnlineOperation();
        return;
    }
    // Accepted: state 3 with attribute 5 makes the next PumpRequest ask for the adapter state, the
    // first step of the polling cycle.
    m_monitor.bStarting = 0;
    m_request.nState = 3;
    m_request.nCurrentAttribute = 5;
    // Monitoring already runs, so only the timer is set again; the activity bar and the controls
    // keep their state.
    if (m_monitor.bMonitoring) {
        if (window)
            SetTimer(kMonitorTimer, kMonitorMs, nullptr);
        return;
    }
    m_monitor.bMonitoring = 1;
    m_picture.nActivityWidth = 0;
    if (window) {
        SetTimer(kMonitorTimer, kMonitorMs, nullptr);
        RepaintModuleArea();
        EnableEditorControls(m_bPanelCollapsed, TRUE);
    }
}

// Begins each cycle. The adapter state (state 3) leads to slot 1 in state 7: attribute 1 for an
// unconfigured slot, attributes 1 and 9 and then state 9 for a configured one. NextMonitorSlot
// moves on and returns to state 3 after the last slot.
void CRemoteIoConfigDlg::OnAdapterStateReply(const ExplicitReplyRecord& reply)
{
    StepActivityBar();
    const BYTE status = reply.dataLength > 0 ? reply.data[0] : 0;
    // The picture is redrawn only on a change, since this reply comes round in every cycle.
    if (status != m_station.nAdapterStatus) {
        m_station.nAdapterStatus = status;
        RedrawPicture();
    }
    if (SlotInStation(1)) {
        m_request.nState = 7;
        m_request.nCurrentAttribute = 1;
        m_request.nCurrentSlot = 1;
    } else {
        m_request.nState = 3;
        m_request.nCurrentAttribute = 5;
    }
}

// With three slots, slot 2 leads to slot 3, and slot 3 leads back to the adapter state because
// slot 4 fails SlotInStation.
void CRemoteIoConfigDlg::NextMonitorSlot()
{
    if (SlotInStation(m_request.nCurrentSlot + 1)) {
        ++m_request.nCurrentSlot;
        m_request.nState = 7;
        m_request.nCurrentAttribute = 1;
    } else {
        m_request.nState = 3;
        m_request.nCurrentAttribute = 5;
    }
}

// Serves two requests of state 7, told apart by nCurrentAttribute: attribute 1 asks for presence,
// and the other, 9, for the status of a configured module.
void CRemoteIoConfigDlg::OnSlotStateReply(const ExplicitReplyRecord& reply)
{
    StepActivityBar();
    const int index = m_request.nCurrentSlot - 1;
    if (index < 0 || index >= kModuleCount) {
        NextMonitorSlot();
        return;
    }
    const BOOL configured = std::as_const(m_station.modules)[index].nConfigModuleId != 0;
    if (m_request.nCurrentAttribute == 1) {
        // Marks a module found in a slot that has none configured. Either byte may be non-zero: 00
        // 12 is present, 00 00 is not. Reading data[1] of a one-byte reply is fine because
        // PumpRequest zeroes the bytes beyond the length.
        const BOOL present = !configured && reply.dataLength > 0 && (reply.data[0] != 0 || reply.data[1] != 0);
        // An empty slot without storage is left alone, as it has no mark to clear.
        if (present || m_station.modules.HasStorage(index)) {
            BYTE& mark = m_station.modules[index].bScanMark;
            if (mark != (present ? 1 : 0)) {
                mark = present ? 1 : 0;
                RedrawPicture();
            }
        }
        // The state stays 7, so the reply to attribute 9 comes back to this method and takes the
        // lower half.
        if (configured)
            m_request.nCurrentAttribute = 9;
        else
            NextMonitorSlot();
        return;
    }
    const BYTE status = reply.dataLength > 0 ? reply.data[0] : 0;
    if (configured) {
        CIoModuleRecord& module = m_station.modules[index];
        if (module.nModuleState != status) {
            module.nModuleState = status;
            RedrawPicture();
        }
        UpdateModuleStatusRow(index);
    }
    // The same slot is asked for its error code next; OnSlotErrorReply then advances the slot.
    m_request.nState = 9;
    m_request.nCurrentAttribute = 11;
}

void CRemoteIoConfigDlg::OnSlotErrorReply(const ExplicitReplyRecord& reply)
{
    StepActivityBar();
    const int index = m_request.nCurrentSlot - 1;
    // The slot is checked again because the configuration may have changed since the request went
    // out.
    if (index >= 0 && index < kModuleCount && std::as_const(m_station.modules)[index].nConfigModuleId != 0) {
        CIoModuleRecord& module = m_station.modules[index];
        const int error = ReplyWord(reply);
        if (module.nModuleError != error) {
            module.nModuleError = error;
            RedrawPicture();
        }
        // Called even when the error is unchanged, because the list is emptied at each start and
        // the row may not exist yet.
        UpdateModuleErrorRow(index);
    }
    NextMonitorSlot();
}

namespace {

// The row of (rack, slot) by its Rack cell read as an integer and its Slot cell; -1 when there is none.
int FindModuleRow(CListCtrl& list, int nRack, int nSlot)
{
    CString slot;
    slot.Format(_T("%d"), nSlot);
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (_ttoi(list.GetItemText(row, 0)) == nRack && list.GetItemText(row, 1) == slot)
            return row;
    return -1;
}

// An existing row gets only the cell named by nColumn, and only if its text differs. A missing row
// is appended with all five cells filled, whichever column was asked for.
void UpdateModuleRow(CListCtrl& list, int nRack, int nSlot, const CString& strName, int nColumn,
    const CString& strError, const CString& strStatus)
{
    if (list.GetSafeHwnd() == nullptr)
        return;
    const int row = FindModuleRow(list, nRack, nSlot);
    if (row >= 0) {
        const CString& text = nColumn == kErrorColumn ? strError : strStatus;
        if (list.GetItemText(row, nColumn) != text)
            list.SetItemText(row, nColumn, text);
        return;
    }
    CString number;
    number.Format(_T("%d"), nRack);
    const int added = list.InsertItem(list.GetItemCount(), number);
    number.Format(_T("%d"), nSlot);
    list.SetItemText(added, 1, number);
    list.SetItemText(added, 2, strName);
    list.SetItemText(added, kErrorColumn, strError);
    list.SetItemText(added, kStatusColumn, strStatus);
}

} // namespace

namespace {

// nIndex and the results of SlotToRack count from 0, while the list shows them from 1: rack 0,
// slot 2 appears as 1 and 3. An error of 16 is shown as 0x10.
void UpdateRowOf(CRemoteIoConfigDlg& dlg, int nIndex, int nColumn)
{
    int slot = 0, rack = 0;
    dlg.SlotToRack(nIndex, slot, rack);
    const CIoModuleRecord& module = std::as_const(dlg.m_station.modules)[nIndex];
    CString error;
    error.Format(_T("0x%X"), module.nModuleError);
    UpdateModuleRow(dlg.m_listModuleStatus, rack + 1, slot + 1, CRemoteIoConfigDlg::GetModuleName(module.nConfigModuleId),
        nColumn, error, CRemoteIoConfigDlg::GetModuleStatusText(module.nModuleState));
}

} // namespace

// Status precedes the error code in the cycle, so this call usually creates the row; its error
// cell shows the last stored value until the error reply arrives.
void CRemoteIoConfigDlg::UpdateModuleStatusRow(int nIndex) { UpdateRowOf(*this, nIndex, kStatusColumn); }

void CRemoteIoConfigDlg::UpdateModuleErrorRow(int nIndex) { UpdateRowOf(*this, nIndex, kErrorColumn); }
