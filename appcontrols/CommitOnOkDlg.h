// CCommitOnOkDlg: a dialog whose fields check what was typed when they lose the focus. Enter presses the default
// button without moving the focus, and a closing dialog takes its focus along without WM_KILLFOCUS, so a value typed
// last would be lost; here OK first commits the focused field and does nothing more when its check refused it.
// Cancel never commits.
#pragma once

#include "afx/Dialog.h"

class CCommitOnOkDlg : public CDialog {
    DECLARE_DYNAMIC(CCommitOnOkDlg)
public:
    using CDialog::CDialog;

protected:
    // Runs before OK does anything: when the keyboard focus lies in an edit inside the dialog (on a child page or in
    // a list's editor too) it moves the focus to the default button, as a click would, so that the field's own check
    // runs. FALSE when that check refused the value: it showed a message box or took the focus back.
    virtual BOOL CommitFocusedField();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
