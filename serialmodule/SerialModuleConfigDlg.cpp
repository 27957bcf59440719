#include "afx/afx.h"

#include "serialmodule/SerialModuleConfigDlg.h"

CSerialModuleConfigDlg::CSerialModuleConfigDlg(const CSerialModuleConfig& config, CWnd* pParent)
    : CDialog(IDD, pParent)
    , m_config(config)
{
}
