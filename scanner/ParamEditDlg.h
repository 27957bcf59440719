// The Parameters Edit dialog: the EDS parameters of one node. The caller names the node's EDS file and MAC ID and
// runs the dialog; the dialog keeps the edited values in the node itself, so nothing is read back.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"

class CParamEditDlg : public CDialog {
public:
    enum { IDD = IDD_PARAM_EDIT };

    explicit CParamEditDlg(CWnd* pParent = nullptr);

    CString m_strEdsFile; // a bare file name, looked up in the program's EDS folder
    BYTE m_nNodeMacId = 0;
    int m_nValueScope = 0; // 1: Read and Write act on the current parameter only; else on all of them
};
