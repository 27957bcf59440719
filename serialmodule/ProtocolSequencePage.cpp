#include "afx/afx.h"

#include "serialmodule/ProtocolSequencePage.h"

#include "serialmodule/ScmPages.h"

CProtocolSequencePage::CProtocolSequencePage()
    : CDialog(IDD)
    , m_pConfig(nullptr)
    , m_nPort(1)
{
}

void CProtocolSequencePage::FillSequenceList(int /*nRow*/) {}

BOOL CProtocolSequencePage::PreTranslateMessage(MSG* pMsg)
{
    return scm::SwallowsDialogKeys(pMsg) || CDialog::PreTranslateMessage(pMsg);
}
