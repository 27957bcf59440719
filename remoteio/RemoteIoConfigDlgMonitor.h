// The station editor's monitor: the worker that checks the edited station against its work file before monitoring
// starts, and whether monitoring runs. Held by CRemoteIoConfigDlg as m_monitor; RemoteIoConfigDlgMonitor.cpp runs it.
#pragma once

#include "afx/afx.h"

#include <atomic>

struct CStationMonitorState {
    // What a worker owns (RemoteIoConfigDlgMonitor.cpp).
    struct Job;

    HANDLE hThread = nullptr;
    DWORD nThreadId = 0;
    Job* pJob = nullptr;
    // The number of the latest start: a verdict of an earlier one is dropped.
    UINT nStart = 0;
    // Read by the progress dialog's timer; written on the user-interface thread only.
    std::atomic<BYTE> bStarting { 0 };
    BYTE bMonitoring = 0;
};
