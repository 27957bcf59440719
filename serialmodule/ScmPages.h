// What the serial module editor's pages share.
#pragma once

#include "afx/afx.h"

namespace scm {

// A page is a child dialog: Enter or Escape pressed in it would press the page's own OK or Cancel and end the page,
// so the pages swallow their key-downs and the editor stays as it is.
inline bool SwallowsDialogKeys(const MSG* pMsg)
{
    return pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE);
}

} // namespace scm

namespace scm {

// A refused field value: the message (OK only), the field's previous text back, the focus and all its text selected.
inline void RefuseField(CWnd* pDialog, int nID, UINT nMessage, const CString& previousText)
{
    AfxMessageBox(CString(MAKEINTRESOURCE(nMessage)), MB_OK);
    pDialog->SetDlgItemText(nID, previousText);
    CWnd* pEdit = pDialog->GetDlgItem(nID);
    pEdit->SetFocus();
    pEdit->SendMessage(EM_SETSEL, 0, -1);
}

} // namespace scm
