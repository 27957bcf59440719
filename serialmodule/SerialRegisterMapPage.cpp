#include "afx/afx.h"

#include "serialmodule/SerialRegisterMapPage.h"

#include "serialmodule/ScmPages.h"

CSerialRegisterMapPage::CSerialRegisterMapPage()
    : CDialog(IDD)
    , m_pConfig(nullptr)
{
}

BOOL CSerialRegisterMapPage::PreTranslateMessage(MSG* pMsg)
{
    return scm::SwallowsDialogKeys(pMsg) || CDialog::PreTranslateMessage(pMsg);
}
