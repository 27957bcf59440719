// The RTU IO Mapping dialog: read-only, word by word, what occupies the RTU adapter's input and output data. The
// opener fills in the adapter's configuration, the node's revision and its gateway block, and runs it; nothing
// comes back.
#pragma once

#include "afx/Dialog.h"
#include "afx/ListCtrl.h"
#include "model/ModbusGatewayConfig.h"
#include "model/RtuConfig.h"
#include "resources/resource.h"

class CRtuIoMappingDlg : public CDialog {
public:
    enum { IDD = IDD_RTU_IO_MAPPING };

    explicit CRtuIoMappingDlg(CWnd* pParent = nullptr);

    BYTE m_nNodeAddress = 0;
    BYTE m_nDiPoints = 0;
    BYTE m_nDoPoints = 0;
    BYTE m_nSpecialModules = 0;
    BYTE m_bControlStatusWords = 0;
    // Per module its code, link counts and the links below them.
    RtuModuleEntry m_modules[CRtuConfig::kSpecialModules];
    // Of the node: its revision and gateway block.
    BYTE m_nMajorRevision = 0;
    BYTE m_nMinorRevision = 0;
    CModbusGatewayConfig m_gateway;

    CListCtrl m_listOutput;
    CListCtrl m_listInput;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
