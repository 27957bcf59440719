// The module Monitor dialog: the live data of one module while the station is monitored. The station editor sets
// the fields below before the run.
#pragma once

#include "afx/Dialog.h"
#include "model/IoModuleRecord.h"
#include "resources/resource.h"

class CRemoteIoStation;

class CModuleMonitorDlg : public CDialog {
public:
    enum { IDD = IDD_MODULE_MONITOR };

    explicit CModuleMonitorDlg(CWnd* pParent = nullptr);

    int m_nMacId = 0;
    CRemoteIoStation* m_pStation = nullptr;
    CIoModuleRecord m_module;
    int m_nInputStart = 0; // D addresses
    int m_nOutputStart = 0;
};
