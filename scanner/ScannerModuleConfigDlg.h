// The Scanner Module Configuration dialog: a scanner's scan list and the start registers of its two tables. The
// caller fills the working copy's members from the network, runs the dialog and reads them back after OK; the
// dialog edits them in place.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"
#include "scanner/ScanListWorkingCopy.h"

class CScannerModuleConfigDlg : public CDialog, public ScanListWorkingCopy {
public:
    enum { IDD = IDD_SCANNER_MODULE_CONFIG };

    explicit CScannerModuleConfigDlg(CWnd* pParent = nullptr);

protected:
    DECLARE_MESSAGE_MAP()
};
