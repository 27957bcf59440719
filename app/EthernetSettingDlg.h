// Setup > Ethernet Setting: finds the modules that answer a UDP search, broadcast or sent to one typed address, and
// lets the user choose one as the document's Ethernet path. The search polls a non-blocking socket on the dialog's
// 50 ms timer: the request goes out once at tick 101, replies are taken until tick 399, and tick 400 ends it.
#pragma once

#include "afx/AsyncSocket.h"
#include "afx/Dialog.h"
#include "afx/IPAddressCtrl.h"
#include "afx/ListCtrl.h"
#include "afx/ProgressCtrl.h"
#include "app/ModuleSearchPacket.h"
#include "resources/resource.h"

class CTessarinDoc;

struct FoundEthernetModule {
    CString strIp;
    CString strName;
    int nCode = 0;
};

class CEthernetSettingDlg : public CDialog {
    DECLARE_DYNAMIC(CEthernetSettingDlg)
public:
    enum { IDD = IDD_ETHERNET_SETTING };
    static constexpr UINT_PTR kSearchTimer = 1;
    static constexpr UINT kSearchMs = 50;
    static constexpr UINT kLocalPort = 20005;
    static constexpr UINT kModulePort = 20006;
    static constexpr int kSendTick = 101;
    static constexpr int kEndTick = 400;
    static constexpr int kMaxModules = 300;
    static constexpr int kReceiveSize = 300;

    explicit CEthernetSettingDlg(CTessarinDoc* pDoc, CWnd* pParent = nullptr);

    // The sequence number of the search after the one numbered dwLast: 1 to 65536, then 1 again.
    static DWORD NextSearchSequence(DWORD dwLast);
    // Where the broadcast search sends: the profile value Online/BroadcastAddress, 255.255.255.255 by default.
    static CString BroadcastAddress();
    // The search's own port, Online/SearchLocalPort (0: any free one), and the modules' port it sends to,
    // Online/SearchPort; the protocol's 20005 and 20006 unless the profile says otherwise.
    static UINT LocalPort();
    static UINT ModulePort();

    CTessarinDoc* m_pDoc = nullptr;
    CAsyncSocket m_udpSocket;
    SOCKADDR_IN m_target {};
    SOCKADDR_IN m_from {};
    DWORD m_dwSearchSeq = 0;
    ModuleSearchDatagram m_request;
    ModuleSearchDatagram m_reply;
    BYTE m_recvBuffer[400] {};
    BYTE m_bSearching = 0;
    int m_nTicks = 0;
    FoundEthernetModule m_found[kMaxModules];
    int m_nFoundCount = 0;
    BYTE m_nModbusAddress = 1;
    CIPAddressCtrl m_ipAddress;
    CListCtrl m_list;
    CProgressCtrl m_progress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnBroadcastSearch();
    afx_msg void OnSearch();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemChangedList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Binds the search socket to the local port; FALSE, after the port's box, when it cannot.
    BOOL OpenSearchSocket();
    // The list emptied, the bar shown, the ticks counting.
    void BeginSearch();
    // Back to idle: the bar hidden, the socket closed.
    void EndSearch();
    void SendRequest();
    void ReceiveReply();
    void AddModuleRow(int nIndex, const FoundEthernetModule& module);
    // OK is enabled exactly while a row is selected.
    void UpdateOkButton();
};
