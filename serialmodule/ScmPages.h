// What the serial module editor's pages share.
#pragma once

#include "afx/afx.h"
#include "resources/resource.h"
#include "serialmodule/ScmAddress.h"

namespace scm {

// A page is a child dialog: Enter or Escape pressed in it would press the page's own OK or Cancel and end the page,
// so the pages swallow their key-downs and the editor stays as it is.
inline bool SwallowsDialogKeys(const MSG* pMsg)
{
    return pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE);
}

// The command a key pressed in one of the editor's item lists stands for: Delete, Ctrl+C, Ctrl+V and Ctrl+X; 0 none.
inline UINT ListKeyCommand(const NMLVKEYDOWN* pKey)
{
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    if (pKey->wVKey == VK_DELETE)
        return ID_SCM_DELETE_ITEM;
    if (ctrl && pKey->wVKey == 'C')
        return ID_SCM_COPY_ITEM;
    if (ctrl && pKey->wVKey == 'V')
        return ID_SCM_PASTE_ITEM;
    if (ctrl && pKey->wVKey == 'X')
        return ID_SCM_CUT_ITEM;
    return 0;
}

} // namespace scm

namespace scm {

// A refused field value: the message (OK only), the field's previous text back, the focus and all its text selected.
inline void RefuseField(CWnd* pDialog, int nID, const CString& message, const CString& previousText)
{
    AfxMessageBox(message, MB_OK);
    pDialog->SetDlgItemText(nID, previousText);
    CWnd* pEdit = pDialog->GetDlgItem(nID);
    pEdit->SetFocus();
    pEdit->SendMessage(EM_SETSEL, 0, -1);
}

inline void RefuseField(CWnd* pDialog, int nID, UINT nMessage, const CString& previousText)
{
    RefuseField(pDialog, nID, CString(MAKEINTRESOURCE(nMessage)), previousText);
}

// The same while bChecking is set, so that the focus the box takes and gives back checks nothing again.
inline void RefuseFieldOnce(CWnd* pDialog, int nID, const CString& message, const CString& previousText, BOOL& bChecking)
{
    bChecking = TRUE;
    RefuseField(pDialog, nID, message, previousText);
    bChecking = FALSE;
}

// The value typed into a one- or two-byte field as it loses the focus: its leading number when it fits, else the
// range message (IDS_SCM_VALUE_RANGE_BYTE or _WORD) and the field refused. bChecking keeps the box's own focus
// change from checking again.
inline BOOL ReadByteOrWordField(CWnd* pDialog, int nID, BOOL bTwoBytes, CString& text, BOOL& bChecking, WORD& wValue)
{
    const CString previous = text;
    CString typed;
    pDialog->GetDlgItemText(nID, typed);
    const long long value = LeadingNumber(typed);
    if (value < 0 || value > (bTwoBytes ? 65535 : 255)) {
        RefuseFieldOnce(pDialog, nID, CString(MAKEINTRESOURCE(bTwoBytes ? IDS_SCM_VALUE_RANGE_WORD : IDS_SCM_VALUE_RANGE_BYTE)),
            previous, bChecking);
        return FALSE;
    }
    text = typed;
    wValue = static_cast<WORD>(value);
    return TRUE;
}

} // namespace scm
