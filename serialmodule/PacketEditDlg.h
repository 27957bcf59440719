// Packet Edit: the name and the segments of one Tx or Rx packet of a protocol group, on a copy the caller takes
// back after OK. Keeps the packet's limits, shows every segment and the whole packet as text, and steps the range of
// segments the checksum covers.
#pragma once

#include "afx/ListCtrl.h"
#include "afx/SpinButtonCtrl.h"
#include "appcontrols/CommitOnOkDlg.h"
#include "model/ProtocolGroup.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"

class CPacketEditDlg : public CCommitOnOkDlg {
public:
    enum { IDD = IDD_PACKET_EDIT };
    static constexpr int kMaxName = 30;
    static constexpr int kMaxView = 256;

    explicit CPacketEditDlg(CWnd* pParent = nullptr);

    // Rebuilds the rows and the buttons and spins that follow the segments; a row other than -1 is selected and
    // takes the focus. Returns the packet view text.
    CString RefreshSegmentList(int nRow);

    int m_nPacketIndex = -1; // set and used by the caller
    BYTE m_bTx = 1;
    CSerialModuleConfig* m_pConfig = nullptr;
    CProtocolGroup* m_pGroup = nullptr; // set and used by the caller
    CProtocolPacket m_packet;
    CSpinButtonCtrl m_spinFirst;
    CSpinButtonCtrl m_spinLast;
    CListCtrl m_listSegments;
    CString m_strName;
    CString m_strType;
    CString m_strView;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnSegmentUp();
    afx_msg void OnSegmentDown();
    afx_msg void OnSegmentDelete();
    afx_msg void OnAddMessageConstant();
    afx_msg void OnAddMessageVariable();
    afx_msg void OnAddAddressConstant();
    afx_msg void OnAddAddressVariable();
    afx_msg void OnAddLength();
    afx_msg void OnAddChecksum();
    afx_msg void OnSegmentDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnChecksumFirstSpin(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnChecksumLastSpin(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNameKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    int Selected() const;
    void Refresh(int nRow);
    void AddSegment(BYTE nClass);
    // Runs the editor of the segment's class on it; TRUE with the edited segment after OK.
    BOOL EditSegment(CPacketSegment& segment);
    void StepChecksum(int nByte, const NMUPDOWN* pUpDown);
    void ShowChecksumRange();
    BOOL ViewTooLong();
};
