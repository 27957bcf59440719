// The Generate Report dialog: reports the selected network's selected nodes. Nothing is passed in or read back; the
// dialog reads the document and the selection itself.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"

class CGenerateReportDlg : public CDialog {
public:
    enum { IDD = IDD_GENERATE_REPORT };

    explicit CGenerateReportDlg(CWnd* pParent = nullptr);
};
