// The progress of a long online operation, shown modally by the command that started it. Its timer polls
// OnlineOperationState (the engine's timer keeps running inside the dialog's modal loop) and closes it with IDOK at
// the end of the operation. The user's OK gives IDOK too, Esc IDCANCEL; the starter resets the engine either way.
#pragma once

#include "appcontrols/ProgressBarDlg.h"
#include "resources/resource.h"

#include <vector>

class CTessarinDoc;
struct OnlineOperationStateRecord;

class COnlineProgressDlg : public CProgressBarDlg {
public:
    enum { IDD = IDD_ONLINE_PROGRESS };
    static constexpr UINT_PTR kPollTimer = 1;
    static constexpr UINT kPollMs = 30;
    static constexpr int kNodeRange = 63;

    explicit COnlineProgressDlg(CWnd* pParent = nullptr);

    // A download or upload names its network in the caption: the document's network at
    // modules[index], read at each node 0, as the transfer moves from network to network.
    void WatchTransfer(const CTessarinDoc* pDoc, const std::vector<int>* pModules, const int* pIndex);

    CString m_strText;        // the line under the bar; the starter may set it before the run
    WORD m_nModuleRange = 8;  // the bar's upper limit during the module scan

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void ShowTransferCaption();
    // The bar at the node under way; a failed operation leaves it where it stood.
    void ShowNodeProgress(const OnlineOperationStateRecord& state);
    void SetBarRange(int nUpper);

    const CTessarinDoc* m_pDoc = nullptr;
    const std::vector<int>* m_pTransferModules = nullptr;
    const int* m_pTransferIndex = nullptr;
    int m_nBarUpper = kNodeRange;
};
