#include "afx/CmdUI.h"

#include "afx/CmdTarget.h"
#include "afx/Wnd.h"

namespace {

constexpr UINT kDlgcButton = 0x2000; // WM_GETDLGCODE: the control acts as a button
constexpr UINT kBmSetCheck = 0x00F1;

} // namespace

void CCmdUI::Enable(BOOL bOn)
{
    // Menu items are the frame's (its CCmdUI for menus overrides this).
    if (m_pOther && m_pOther->m_hWnd) {
        // Disabling the control that has the focus would leave the keyboard nowhere: its parent takes it.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
            ::SetFocus(::GetParent(m_pOther->m_hWnd));
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (!m_pOther || !m_pOther->m_hWnd)
        return;
    if (m_pOther->SendMessage(WM_GETDLGCODE) & kDlgcButton)
        m_pOther->SendMessage(kBmSetCheck, static_cast<WPARAM>(nCheck));
}

void CCmdUI::SetRadio(BOOL bOn)
{
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pOther && m_pOther->m_hWnd)
        AfxSetWindowText(m_pOther->m_hWnd, lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget || m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE; // separators and invalid ids are not updated

    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (!handled && bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info {};
        const BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}
