// The RTU Configuration dialog: one RTU adapter node of the small family, its adapter settings and its eight
// special-module slots. The opener sets the node address and copies the node's RTU block in (SetFromConfig), runs
// the dialog and after IDOK copies the block back (CopyToConfig). The Modbus gateway is not part of the copy: the
// dialogs that edit it work on the node's own record.
//
// So far the dialog holds its caption, OK and Cancel: OK hands the copies back as they were set.
#pragma once

#include "afx/Dialog.h"
#include "model/RtuConfig.h"
#include "resources/resource.h"

class CRtuConfigDlg : public CDialog {
public:
    enum { IDD = IDD_RTU_CONFIG };

    explicit CRtuConfigDlg(CWnd* pParent = nullptr);

    // The header fields and the eight special-module entries, in and out; the gateway is left alone.
    void SetFromConfig(const CRtuConfig& config);
    void CopyToConfig(CRtuConfig& config) const;

    BYTE m_nMacId = 0;
    // The working copy, in the order of the node's RTU block.
    BYTE m_nInputLength = 0;  // bytes the adapter produces: the node's Poll input size
    BYTE m_nOutputLength = 0; // bytes it consumes: the node's Poll output size
    BYTE m_nDiPoints = 0;
    BYTE m_nDoPoints = 0;
    BYTE m_nSpecialModules = 0;
    int m_nAdapterValue1 = 0;
    int m_nAdapterValue2 = 0;
    BYTE m_nDiagInterval = 0; // seconds
    BYTE m_nOfflineTreatment = 0;
    BYTE m_nErrorTreatment = 0;
    BYTE m_bControlStatusWords = 0;
    RtuModuleEntry m_modules[CRtuConfig::kSpecialModules];
};
