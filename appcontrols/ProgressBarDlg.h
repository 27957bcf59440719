// The window part of a progress dialog: a bar and a line of text under it, at the ids its template gives them. The
// dialog that derives from it drives both: by polling what it shows, or as its owner's handlers step it.
#pragma once

#include "afx/Dialog.h"
#include "afx/ProgressCtrl.h"

class CProgressBarDlg : public CDialog {
public:
    // One step of the bar; nothing before the dialog has its window.
    void StepIt();
    // The line under the bar; nothing before the dialog has its window.
    void SetText(const CString& strText);

    CProgressCtrl m_progress;

protected:
    CProgressBarDlg(UINT nIDTemplate, CWnd* pParent, int nBarId, int nTextId);

    void DoDataExchange(CDataExchange* pDX) override;
    // The bar's range, stepped one at a time.
    void SetUpBar(short nLower, short nUpper);

private:
    int m_nBarId;
    int m_nTextId;
};
