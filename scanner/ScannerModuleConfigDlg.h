// The Scanner Module Configuration dialog: a scanner's scan list and the start registers of its two tables. The
// caller fills the working copy's members from the network, runs the dialog and reads them back after OK; the
// dialog edits them in place and mirrors every change of the working copy into its four lists.
#pragma once

#include "afx/ComboBox.h"
#include "afx/Dialog.h"
#include "afx/Edit.h"
#include "afx/SpinButtonCtrl.h"
#include "appcontrols/StripedListCtrl.h"
#include "resources/resource.h"
#include "scanner/ScanListWorkingCopy.h"

#include <vector>

class CScannerModuleConfigDlg : public CDialog, public ScanListWorkingCopy, private ScanListObserver {
public:
    enum { IDD = IDD_SCANNER_MODULE_CONFIG };

    explicit CScannerModuleConfigDlg(CWnd* pParent = nullptr);

    // Set by the caller before the run: the network the tables are built from, and where the Manual allocation
    // choice is remembered between openings (none: it starts off and is not kept).
    const CNetworkConfig* m_pNetwork = nullptr;
    int* m_pRememberedManualAllocation = nullptr;

    CEdit m_editStartOutput;
    CComboBox m_comboStartOutput;
    CEdit m_editStartInput;
    CComboBox m_comboStartInput;
    CSpinButtonCtrl m_spinUnit;
    CEdit m_editUnitId;
    CStripedListCtrl m_listScan;
    CStripedListCtrl m_listAvailable;
    CStripedListCtrl m_listOutput;
    CStripedListCtrl m_listInput;
    BOOL m_bManualAllocation = FALSE;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void AddNodeToScanList();
    afx_msg void RemoveNodeFromScanList();
    afx_msg void OnAvailableDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnScanListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnScanListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnUnitIdChange();
    DECLARE_MESSAGE_MAP()

private:
    CStripedListCtrl& TableList(ScanTable table) { return table == kInputTable ? m_listInput : m_listOutput; }
    CStripedListCtrl& NodeList(ScanNodeList list) { return list == kAvailableNodes ? m_listAvailable : m_listScan; }
    void AppendNode(CStripedListCtrl& list, BYTE nNode);
    void RunManualAddress();
    static std::vector<BYTE> SelectedNodes(const CStripedListCtrl& list);

    void OnTableRow(ScanTable table, int row, const CString& strLabel) override;
    void OnRowText(ScanTable table, int row, const CString& strText) override;
    void OnNodeListed(ScanNodeList list, BYTE nNode) override;
    void OnNodeMoved(BYTE nNode, ScanNodeList list) override;
    void OnMessage(UINT nId, const CString& strText) override;
    void OnRowsDeselected() override;
    void OnRowsSelected(ScanTable table, int nFirst, int nCount) override;
    void OnEnsureVisible(ScanTable table, int row) override;
};
