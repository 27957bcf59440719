// The Special Module Configuration dialog: the model, work mode and links of one special-module slot of the RTU
// adapter, chosen from the RCF descriptions. The opener sets the slot's values, runs it, and after IDOK takes back
// the code, work mode, both data lengths, both link counts and the eight links.
#pragma once

#include "afx/ComboBox.h"
#include "afx/Dialog.h"
#include "model/RtuConfig.h"
#include "resources/resource.h"
#include "rtu/RcfFiles.h"

#include <vector>

class CSpecialModuleConfigDlg : public CDialog {
public:
    enum { IDD = IDD_SPECIAL_MODULE_CONFIG };
    static constexpr int kLinks = RtuModuleEntry::kLinks;

    explicit CSpecialModuleConfigDlg(CWnd* pParent = nullptr);

    // The slot's code, work mode, data lengths, link counts and eight links in; after IDOK the same fields out.
    void SetFromEntry(const RtuModuleEntry& entry);
    void CopyToEntry(RtuModuleEntry& entry) const;

    int m_nInputLinks = 0;
    int m_nOutputLinks = 0;
    UINT m_nInputLength = 0;  // 16-bit registers, the sum of the input links' lengths
    CString m_strInputLinkNumber;
    UINT m_nOutputLength = 0;
    CString m_strOutputLinkNumber;
    int m_nWorkMode = -1; // RtuModuleEntry::Auto or Custom; -1 none
    int m_nCode = 0;
    RtuModuleLink m_links[kLinks];

    // The CR numbers of each side's choices, in the order of the side's combo entries.
    std::vector<int> m_crList[2];
    std::vector<RcfModelEntry> m_models;

    BOOL IsKnownModel(int nCode) const;
    // The last choice of the side with that CR number; 0 when none has it.
    int FindCrIndex(int nSide, int nCr) const;
    static CString SplitCrField(const CString& entry, int nField) { return rcf::SplitCrField(entry, nField); }

    void LoadInputLinks(int nCode);
    void LoadOutputLinks(int nCode);
    void ReloadInputLinks();
    void ReloadOutputLinks();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnChangeInputLinkNumber();
    afx_msg void OnChangeOutputLinkNumber();
    afx_msg void OnSelchangeModelName();
    afx_msg void OnSelchangeWorkMode();
    DECLARE_MESSAGE_MAP()

private:
    int& LinkCount(rcf::Side side) { return side == rcf::Input ? m_nInputLinks : m_nOutputLinks; }
    UINT& DataLength(rcf::Side side) { return side == rcf::Input ? m_nInputLength : m_nOutputLength; }
    CString& LinkNumberText(rcf::Side side) { return side == rcf::Input ? m_strInputLinkNumber : m_strOutputLinkNumber; }
    static int& LinkCr(RtuModuleLink& link, rcf::Side side);
    static int& LinkLength(RtuModuleLink& link, rcf::Side side);

    // The chosen model's file, read once for the current user action.
    void ReadTable();
    BOOL IsModelChosen() const;
    void LoadLinks(rcf::Side side);
    void ReloadLinks(rcf::Side side);
    void OnChangeLinkNumber(rcf::Side side);
    // Takes the side's links from the controls; FALSE (after its message) when a length is refused.
    BOOL SaveLinks(rcf::Side side);
    // Members to controls, without the link-number edits taking the texts set here for the user's typing.
    void ShowValues();

    CComboBox m_comboModel;
    CComboBox m_comboLinks[2][kLinks]; // the CR of each side's links
    CRcfTable m_table;
    BOOL m_bShowing = FALSE;
};
