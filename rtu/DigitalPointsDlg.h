// The Digital Input/Output Points dialog: the adapter's numbers of digital input and output points, 0-255 each.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"

class CDigitalPointsDlg : public CDialog {
public:
    enum { IDD = IDD_DIGITAL_POINTS };

    explicit CDigitalPointsDlg(CWnd* pParent = nullptr);

    int m_nDiPoints = 0;
    int m_nDoPoints = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
