// The Module Configuration dialog: one module of the station, on a copy of its record. The station editor sets the
// fields below before the run and copies the record back into the station after IDOK.
#pragma once

#include "afx/Dialog.h"
#include "model/IoModuleRecord.h"
#include "resources/resource.h"

class CRemoteIoStation;

class CModuleConfigDlg : public CDialog {
public:
    enum { IDD = IDD_MODULE_CONFIG };

    explicit CModuleConfigDlg(CWnd* pParent = nullptr);

    int m_nMacId = 0;
    CRemoteIoStation* m_pStation = nullptr;
    CIoModuleRecord m_module;
    int m_nInputStart = 0;
    int m_nOutputStart = 0;
};
