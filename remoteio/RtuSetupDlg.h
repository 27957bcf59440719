// The adapter setup dialog: the adapter's own settings, on a copy of the station. The station editor sets the copy
// and the MAC ID before the run and takes the copy back after IDOK.
#pragma once

#include "afx/Dialog.h"
#include "model/RemoteIoStation.h"
#include "resources/resource.h"

class CRtuSetupDlg : public CDialog {
public:
    enum { IDD = IDD_STATION_ADAPTER_SETUP };

    explicit CRtuSetupDlg(CWnd* pParent = nullptr);

    CRemoteIoStation m_station;
    int m_nMacId = 0;
};
