// The choice of the project's scanner modules a download or upload works on: one ticked row per network that
// matches the host's hardware configuration. After OK, m_selected holds the ticked (network, row) pairs in list
// order.
#pragma once

#include "afx/Dialog.h"
#include "afx/ImageList.h"
#include "afx/ListCtrl.h"
#include "resources/resource.h"

#include <utility>
#include <vector>

class CNetworkConfig;
class CTessarinDoc;

class CSelectDownloadModuleDlg : public CDialog {
public:
    enum { IDD = IDD_SELECT_MODULES };
    static constexpr UINT_PTR kSelectAllTimer = 0;
    static constexpr UINT kSelectAllMs = 100;

    explicit CSelectDownloadModuleDlg(const CTessarinDoc* pDoc, CWnd* pParent = nullptr);

    CImageList m_images;
    std::vector<std::pair<int, int>> m_selected; // (index in the document's networks, row of the list)
    int m_bUpload = 0;                           // set by the caller: 0 download, 1 upload
    CListCtrl m_list;
    int m_bSelectAll = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSelectAll();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void LoadImages();
    void InsertColumns(int nModel);
    // Appends the network's row; FALSE when the direction does not offer it.
    BOOL InsertNetworkRow(const CNetworkConfig& network);

    const CTessarinDoc* m_pDoc;
};
