#include "afx/afx.h"

#include "serialmodule/ProtocolGroupPage.h"

#include "serialmodule/ScmPages.h"

CProtocolGroupPage::CProtocolGroupPage()
    : CDialog(IDD)
    , m_pConfig(nullptr)
    , m_nGroupIndex(-1)
{
}

void CProtocolGroupPage::ShowGroupHeader() {}

void CProtocolGroupPage::FillCommandList(int /*nRow*/) {}

void CProtocolGroupPage::FillPacketList(int /*nRow*/) {}

BOOL CProtocolGroupPage::PreTranslateMessage(MSG* pMsg)
{
    return scm::SwallowsDialogKeys(pMsg) || CDialog::PreTranslateMessage(pMsg);
}
