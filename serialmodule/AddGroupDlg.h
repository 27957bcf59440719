// Add Group: chooses the execute group of a new sequence entry, among the groups the port does not execute yet,
// and optionally its error execute group, among all groups. Changes nothing itself; the caller reads the choice.
#pragma once

#include "afx/ComboBox.h"
#include "appcontrols/CommitOnOkDlg.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"

class CAddGroupDlg : public CCommitOnOkDlg {
public:
    enum { IDD = IDD_ADD_GROUP };

    explicit CAddGroupDlg(CWnd* pParent = nullptr);

    int m_nErrorGroup = -1;   // position in the module's group list, -1 none
    int m_nExecuteGroup = -1; // position in the module's group list, -1 none
    int m_nPort = 1;         // 1 or 2
    CSerialModuleConfig* m_pConfig = nullptr;
    CComboBox m_comboExecute;
    CComboBox m_comboError;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
