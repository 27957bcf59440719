// The Modbus Gateway Setup dialog: the serial line of the RTU adapter's Modbus gateway and its slave stations 1 to 8,
// each with an enable flag, a station id, a name and up to eight read and eight write links edited in place in the
// link list. The opener sets the values (SetFromConfig), runs it, and after IDOK copies them back (CopyToConfig).
#pragma once

#include "afx/Edit.h"
#include "afx/ListCtrl.h"
#include "appcontrols/CommitOnOkDlg.h"
#include "model/ModbusGatewayConfig.h"
#include "resources/resource.h"

class CModbusGatewayDlg : public CCommitOnOkDlg {
public:
    enum { IDD = IDD_MODBUS_GATEWAY };
    // The dialog shows and edits the first eight of the record's stations.
    static constexpr int kStations = 8;
    static constexpr int kLinks = CModbusGatewayStation::kLinks;
    static constexpr int kMaxTotalLinks = 100;

    explicit CModbusGatewayDlg(CWnd* pParent = nullptr);

    // The opener's copies: every field of stations 1 to 8 in; after OK the five indexes, the enabled count and, for
    // stations 1 to 8, the scalars and only the used links out.
    void SetFromConfig(const CModbusGatewayConfig& config);
    void CopyToConfig(CModbusGatewayConfig& config) const;

    int m_nEnabledStations = 0; // result of OK
    CModbusGatewayStation m_stations[CModbusGatewayConfig::kStations];
    int m_nClickedRow = -1;
    int m_nClickedColumn = -1;
    int m_nCurrentStation = 0;
    CListCtrl m_listStations;
    CListCtrl m_listLinks;
    int m_nBaudIndex = -1; // -1 until the opener sets them
    int m_nDataBitsIndex = -1;
    int m_nModeIndex = -1;
    int m_nParityIndex = -1;
    int m_nStopBitsIndex = -1;
    // The current station's fields.
    int m_nStationId = 0;
    int m_nReadLinks = 0;
    int m_nWriteLinks = 0;
    BOOL m_bEnable = FALSE;
    CString m_strName;
    CEdit m_editLink;

    void FillStationList();
    void FillLinkList(int nStation);
    // Read plus write links over the enabled stations among 1 to 8, the current one counted with these values.
    int TotalLinkCount(BOOL bEnable, int nReadLinks, int nWriteLinks) const;
    // Takes the in-place editor's text into the link it was opened on and hides it; FALSE when the text was refused.
    BOOL CommitLinkEdit();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL CommitFocusedField() override;
    afx_msg void OnStationDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLinkDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLinkClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnStationIdChange();
    afx_msg void OnReadCountChange();
    afx_msg void OnWriteCountChange();
    afx_msg void OnNameChange();
    afx_msg void OnEnableClick();
    DECLARE_MESSAGE_MAP()

private:
    CModbusGatewayStation& Current() { return m_stations[m_nCurrentStation]; }
    // Members to controls without the change handlers taking the texts set here for the user's typing.
    void ShowFields();
    void ShowStation(int nStation);
    void OnCountChange(BOOL bRead);
    BOOL IsEditorOpen() const;

    BOOL m_bShowing = FALSE;
    // Where the open editor writes: the station, row and column it was opened on.
    int m_nEditStation = -1;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
};
