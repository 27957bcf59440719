// The serial module editor: one serial communication module's configuration, edited on a copy. The opener sets the
// copy (with its addressing mode, rack, slot, D bases and the node's Poll starts) before the modal run and takes it
// back after IDOK.
#pragma once

#include "afx/Dialog.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"

class CSerialModuleConfigDlg : public CDialog {
public:
    enum { IDD = IDD_SERIAL_MODULE_CONFIG };

    explicit CSerialModuleConfigDlg(const CSerialModuleConfig& config, CWnd* pParent = nullptr);

    CSerialModuleConfig m_config;
};
