// Segment Variable: a message or address variable of a packet: its representation, where its value comes from or
// goes to (a block register, a D register of the module's output or input range, or the wildcard) and where its
// length comes from (a constant, a register or the wildcard). Works on a copy of the segment; the read-only value
// field shows the segment's view text after every accepted change.
#pragma once

#include "afx/Button.h"
#include "afx/ComboBox.h"
#include "appcontrols/CommitOnOkDlg.h"
#include "model/ProtocolPacket.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"

class CSegmentVariableDlg : public CCommitOnOkDlg {
public:
    enum { IDD = IDD_SEGMENT_VARIABLE };
    static constexpr int kMaxConstantChars = 4;
    static constexpr int kMaxRegisterChars = 5;

    explicit CSegmentVariableDlg(CWnd* pParent = nullptr);

    CSerialModuleConfig* m_pConfig = nullptr;
    BYTE m_bTx = 1;
    CPacketSegment m_segment;
    CButton m_checkReverse;
    CComboBox m_comboValueKind;
    CComboBox m_comboValueFunction;
    CComboBox m_comboLengthKind;
    CComboBox m_comboLengthFunction;
    CComboBox m_comboFormat;
    CString m_strConstant;
    CString m_strValue;
    CString m_strLengthRegister;
    CString m_strValueRegister;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnFormatChange();
    afx_msg void OnReverseClick();
    afx_msg void OnVariableFunctionChange();
    afx_msg void OnVariableRegisterKindChange();
    afx_msg void OnVariableRegisterKillFocus();
    afx_msg void OnLengthFunctionChange();
    afx_msg void OnLengthRegisterKindChange();
    afx_msg void OnLengthRegisterKillFocus();
    afx_msg void OnConstantKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    const CSerialModuleConfig& Config() const;
    CString RegisterText(int nSource, int nRegister) const;
    void FillValueKinds(BOOL bRead);
    void EnableValueRegister(BOOL bEnable);
    void EnableLength(BOOL bRegister, BOOL bConstant);
    // The view text refreshed and every field filled from the members.
    void Show();
    // Checks the register typed into nID for the source at data byte nSourceByte and stores it at nRegisterByte.
    void CommitRegister(int nID, size_t nSourceByte, size_t nRegisterByte, CString& text);
    // The message for a source's stored D register outside its range, empty when it fits or is no D register.
    CString DRegisterFault(int nSource, int nRegister) const;

    CSerialModuleConfig m_noConfig;
    BOOL m_bChecking = FALSE;
};
