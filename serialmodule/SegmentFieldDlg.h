// What the Length and Checksum Edit dialogs share: a copy of the segment, a "Class:" list (the length's size, the
// checksum's kind), the "Format:" list and one number field of at most five characters, checked as it loses the focus.
#pragma once

#include "afx/ComboBox.h"
#include "appcontrols/CommitOnOkDlg.h"
#include "model/ProtocolPacket.h"
#include "resources/resource.h"

class CSegmentFieldDlg : public CCommitOnOkDlg {
public:
    static constexpr int kMaxValueChars = 5;

    CSegmentFieldDlg(UINT nIDTemplate, CWnd* pParent);

    CPacketSegment m_segment;
    CComboBox m_comboFormat;
    CComboBox m_comboClass;
    CString m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Fills the fields and limits the number field; m_strValue is set before.
    BOOL OnInitDialog() override;
    // Checks the typed number against one or two bytes and stores it at nByte; FALSE when refused or while the box
    // of an earlier refusal takes the focus away.
    BOOL CommitValue(size_t nByte, BOOL bTwoBytes);

private:
    BOOL m_bChecking = FALSE;
};
