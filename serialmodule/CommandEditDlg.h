// Command Edit: one command of a protocol group: its type, the packets it sends and receives, its retries, repeats,
// wait and time-out, and what follows on success and on failure. Offers only the actions the command's place allows
// (the last command has no Next) and checks every number as its field loses the focus. Works on a copy the caller
// takes back after OK.
#pragma once

#include "afx/ComboBox.h"
#include "appcontrols/CommitOnOkDlg.h"
#include "model/ProtocolGroup.h"
#include "resources/resource.h"

#include <vector>

class CCommandEditDlg : public CCommitOnOkDlg {
public:
    enum { IDD = IDD_COMMAND_EDIT };
    static constexpr int kMaxNumberChars = 5;

    explicit CCommandEditDlg(CWnd* pParent = nullptr);

    int m_nCommandIndex = -1;
    CProtocolGroup* m_pGroup = nullptr;
    CProtocolCommand m_command;
    CComboBox m_comboSuccess;
    CComboBox m_comboSendPacket;
    CComboBox m_comboReceivePacket;
    CComboBox m_comboFail;
    CComboBox m_comboType;
    CString m_strNumber;
    CString m_strFailGoto;
    CString m_strRepeat;
    CString m_strRetry;
    CString m_strSendWait;
    CString m_strSuccessGoto;
    CString m_strTimeout;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnRetryKillFocus();
    afx_msg void OnRepeatKillFocus();
    afx_msg void OnSendWaitKillFocus();
    afx_msg void OnTimeoutKillFocus();
    afx_msg void OnSuccessGotoKillFocus();
    afx_msg void OnFailGotoKillFocus();
    afx_msg void OnTypeChange();
    afx_msg void OnSendPacketChange();
    afx_msg void OnReceivePacketChange();
    afx_msg void OnSuccessChange();
    afx_msg void OnFailChange();
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsLast() const;
    int CommandCount() const;
    // The actions the success or fail list offers at this place, in list order.
    std::vector<BYTE> Actions(BOOL bSuccess) const;
    // The stored action, or the list's stand-in where the place does not offer it; its list entry is selected.
    void SelectAction(BOOL bSuccess);
    void ShowGoto(BOOL bSuccess);
    void ShowPackets();
    void EnableNumbers();
    // Checks the number typed into a field (0 retry, 1 repeat, 2 transfer delay, 3 timeout, 4 and 5 the success and
    // fail Goto targets) and stores it, or refuses it with the field's message.
    void CommitNumber(int nField);

    BOOL m_bChecking = FALSE;
};
