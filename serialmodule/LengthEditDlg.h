// Length Edit: the length segment of a packet: the size of its field (one or two bytes), its representation and
// its value. Works on a copy of the segment; the value is checked when its field loses the focus.
#pragma once

#include "afx/ComboBox.h"
#include "controls/CommitOnOkDlg.h"
#include "model/ProtocolPacket.h"
#include "resources/resource.h"

class CLengthEditDlg : public CCommitOnOkDlg {
public:
    enum { IDD = IDD_LENGTH_EDIT };
    static constexpr int kMaxValueChars = 5;

    explicit CLengthEditDlg(CWnd* pParent = nullptr);

    CPacketSegment m_segment;
    CComboBox m_comboFormat;
    CComboBox m_comboSize;
    CString m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSizeChange();
    afx_msg void OnFormatChange();
    afx_msg void OnValueKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bChecking;
};
