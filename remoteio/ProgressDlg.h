// The Progress dialog of the station editor's online work: a line of text over a bar, and Cancel. The editor runs
// it modally while its own timer drives the exchange, steps it and sets its text from the reply handlers, and closes
// it with OK at the end. In monitor-start mode it cycles its bar on a timer of its own until the editor's monitor
// start is over. While open it is the editor's progress dialog; it clears that reference whenever it closes.
#pragma once

#include "appcontrols/ProgressBarDlg.h"
#include "resources/resource.h"

class CRemoteIoConfigDlg;

class CProgressDlg : public CProgressBarDlg {
public:
    enum { IDD = IDD_STATION_PROGRESS };
    static constexpr UINT_PTR kCycleTimer = 0;
    static constexpr UINT kCycleMs = 100;

    explicit CProgressDlg(CRemoteIoConfigDlg* pEditor, LPCTSTR pszTitle = nullptr, BOOL bMonitorStart = FALSE);

    // The (maximum, position) pair the editor's sequences keep for the operation.
    void SetCount(int nCount, int nPos);
    // Bar at its upper bound, one step on, and OK: how the editor closes the dialog.
    void Complete();

    int m_nCount = 68;
    int m_nPos = 0;
    int m_nTimerMode = 0;
    CString m_strCaption;
    int m_bClosedByTimer = 0;
    int m_bSucceeded = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Unregister();

    CRemoteIoConfigDlg* m_pEditor;
};
