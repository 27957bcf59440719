// Checksum Edit: the checksum segment of a packet: its kind, representation, Reverse and initial value. Works on a
// copy of the segment; its covered range (data bytes 0 and 1) is the Packet Edit dialog's and is never touched here.
#pragma once

#include "afx/Button.h"
#include "afx/ComboBox.h"
#include "controls/CommitOnOkDlg.h"
#include "model/ProtocolPacket.h"
#include "resources/resource.h"

class CChecksumEditDlg : public CCommitOnOkDlg {
public:
    enum { IDD = IDD_CHECKSUM_EDIT };
    static constexpr int kMaxValueChars = 5;

    explicit CChecksumEditDlg(CWnd* pParent = nullptr);

    CPacketSegment m_segment;
    CButton m_checkReverse;
    CComboBox m_comboFormat;
    CComboBox m_comboKind;
    CString m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnKindChange();
    afx_msg void OnFormatChange();
    afx_msg void OnReverseClick();
    afx_msg void OnInitialValueKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bChecking;
};
