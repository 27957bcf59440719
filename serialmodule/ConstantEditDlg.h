// Constant Edit: a message or address constant of a packet, typed as hexadecimal digits or as text, or (message
// constants only) picked as one control code. Works on a copy of the segment; the typed value is stored when its
// field loses the focus.
#pragma once

#include "afx/ComboBox.h"
#include "appcontrols/CommitOnOkDlg.h"
#include "model/ProtocolPacket.h"
#include "resources/resource.h"

class CConstantEditDlg : public CCommitOnOkDlg {
public:
    enum { IDD = IDD_CONSTANT_EDIT };
    static constexpr int kMaxValueChars = 64;

    explicit CConstantEditDlg(CWnd* pParent = nullptr);

    CPacketSegment m_segment;
    CComboBox m_comboPicker;
    CComboBox m_comboFormat;
    CString m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnFormatChange();
    afx_msg void OnPickerChange();
    afx_msg void OnValueChange();
    afx_msg void OnValueKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    // Shows the picker and makes the value read-only for a control code; hides it and makes the value writable else.
    void ShowPicker(BOOL bCode);
    // The picked code's name without its number ("ETX") into the value, the code as the only data byte.
    void TakePickedCode();

    BOOL m_bChecking = FALSE;
    BOOL m_bCleaning = FALSE;
};
