// The Module Monitor's list: one row per input channel, output channel and mapped parameter of the monitored
// module, drawn in the owner-drawn pattern. Selecting a row remembers what it is; over the Output cell of a row that
// can be written (an output channel, a mapped parameter) a small "Set..." button opens the Set Value dialog on it.
// The list keeps no module data: it reads its parent, the Module Monitor dialog.
#pragma once

#include "afx/Button.h"
#include "remoteio/OwnerDrawnListCtrl.h"
#include "remoteio/SetValueDlg.h"

class CModuleMonitorDlg;

class CReadWriteListCtrl : public COwnerDrawnListCtrl {
public:
    enum { kRowNone = 0, kRowInput = 1, kRowOutput = 2, kRowParameter = 3 };
    enum { kColumnIndex = 0, kColumnDescription = 1, kColumnInput = 2, kColumnOutput = 3, kColumnComment = 4 };
    static constexpr int kSetButtonWidth = 40;

    CReadWriteListCtrl();
    ~CReadWriteListCtrl() override;

    int m_nRowKind = kRowNone;
    int m_nEntryIndex = 0; // among the input (kind 1) or output (kind 2) channel rows
    CSetValueDlg m_setValueDlg;
    int m_nParameterNumber = 0; // 1-based; -1 after a row past the last
    BYTE m_bParameterMode = 0;  // only "Set..." is ever shown
    CButton m_buttonRead;
    CButton m_buttonSet;
    CButton m_buttonWrite;

    // "Read" and "Set..." (CreateReadButtons) or all three, each once, visible over an empty rectangle.
    void CreateReadButtons();
    void CreateReadWriteButtons();
    // Shows "Set..." over the Output cell of a writable row, hides it (and the others) otherwise.
    void ShowRowButtons(int nRow, BYTE bParameterMode);
    void HideEditors() override;
    // What row nRow is: sets the row kind, entry index and parameter number.
    void ClassifyRow(int nRow);

protected:
    afx_msg void OnSetButton();
    DECLARE_MESSAGE_MAP()

private:
    CModuleMonitorDlg* Monitor() const;
    void SelectRow(int nRow) override;
    void PutBack() override;
    void CreateButton(CButton& button, LPCTSTR caption, UINT nId);
};
