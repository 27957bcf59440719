// The Module Configuration dialog: one module of the station, on a copy of its record. The station editor sets the
// fields below before the run and copies the record back into the station after IDOK; every edit made here goes
// into that copy at once, so the dialog has no OK or Cancel handling of its own, except that OK first commits a
// value still being typed into one of the list's editors.
//
// The tree shows the module, its present values and the parameter group entries of its version; selecting the
// present values or an entry lists their rows, selecting the module shows the MDS Information panel.
#pragma once

#include "afx/ComboBox.h"
#include "appcontrols/CommitOnOkDlg.h"
#include "afx/Edit.h"
#include "afx/GdiObject.h"
#include "afx/ListCtrl.h"
#include "afx/TreeCtrl.h"
#include "model/IoModuleRecord.h"
#include "remoteio/EditableListCtrl.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/ParamListOwner.h"
#include "resources/resource.h"

#include <functional>

class CRemoteIoStation;
class CTessarinDoc;

class CModuleConfigDlg : public CCommitOnOkDlg, public CParamListOwner {
public:
    enum { IDD = IDD_MODULE_CONFIG };
    // Rows of the list above which a refresh keeps the top row in view.
    static constexpr int kKeepTopRows = 13;

    explicit CModuleConfigDlg(CWnd* pParent = nullptr);

    // Set by the station editor before each run.
    int m_nMacId = 0; // the adapter's node index in the selected network
    CRemoteIoStation* m_pStation = nullptr;
    int m_nModuleIndex = 0; // the slot of the module being edited
    CIoModuleRecord m_module;
    // Set by the editor for its own use; the addresses shown here are computed from the station.
    int m_nInputStart = 0;
    int m_nOutputStart = 0;

    // Kept from one run to the next.
    int m_nVersionIndex = 1; // 1-based version block in use
    CString m_strGroupText;  // the group entry last listed

    // Written by the list; reset whenever the tree selection is shown again.
    int m_nRowKind = 0;
    int m_nRowNumber = 0;

    CModuleLibrary m_library;
    CTreeCtrl m_tree;
    CEditableListCtrl m_list; // its header is a CCheckHeaderCtrl
    CComboBox m_comboVersion;
    CComboBox m_comboErrorProcess;

    // The text of a version number: 4321 -> 4.32.1, 105 -> 0.10.5, 5 -> 0.00.5.
    static CString FormatVersionText(int nVersion);
    // The value text of column 5 for a parameter entry of definition def.
    static CString FormatValueText(const CModuleParamRecord& entry, const ModuleParamDef& def);

    // Aligns the record with the description for version block m_nVersionIndex - 1.
    void SyncRecordWithDescription(CIoModuleRecord& record, const ModuleDescription& desc) const;
    int CountModuleItems(int nVersionIndex) const;

    // Mapping texts and word counts of the module being edited, in the editor's station.
    int GetParameterWords(int n) const;
    int GetParameterWordOffset(int n) const;
    CString FormatParameterMapping(int n, BOOL bInput) const;
    CString FormatInputChannelMapping(int s) const;
    CString FormatOutputChannelMapping(int s) const;

    // Called after a mapping flag changed: refill the list for the tree selection, or rewrite the Input and Output
    // cells of the listed parameters of one entry (all entries for an empty name).
    void RefreshParameterList();
    // The tree item selected when the tree selection last changed (the list's rows belong to it).
    HTREEITEM GetRememberedItem() const { return m_hSelected; }
    // The input or output channel rows the version in use lists (its channel counts, at most 64).
    int CountChannelRows(BOOL bInput) const override;
    void ShowGroupParameters(CListCtrl& list, const CString& strName, int nVersionIndex);

    // The list's and its header's view of the dialog.
    CIoModuleRecord& GetListedModule() override { return m_module; }
    const ModuleDescription& GetListedDescription() const override { return m_library.GetDescription(); }
    int GetRowKind() const override { return m_nRowKind; }
    int GetRowNumber() const override { return m_nRowNumber; }
    void SetSelectedRow(int nKind, int nNumber) override;
    RowsShown GetRowsShown() const override;
    void RefreshAfterMappingChange(CListCtrl& list) override;
    // The mapping cells of the listed entry rewritten.
    void ShowEntryMappings(CListCtrl& list) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnErrorProcessChange();
    afx_msg void OnVersionChange();
    DECLARE_MESSAGE_MAP()

private:
    // The version block in use, or null when the description has none.
    const CModuleIoDescription* Version(int nVersionIndex) const;
    // The group of the version (null for none) and its entries up to the first empty name.
    const ModuleParamGroup* Group(int nVersionIndex) const;
    int GroupEntryCount(const ModuleParamGroup& group) const;
    // The version index for the record: the block matching its version number, else the kept one when it is
    // still a block of this description, else the last block (0 without blocks).
    int ChooseVersionIndex() const;

    void LoadVersionTree(int nVersionIndex);
    void FillModuleTree(int nGroup);
    void InitListColumns();
    void FillVersionCombo();
    CString GetMdsFilePath() const;
    void ShowMdsVersionCaption(const CString& strPath);
    void ShowTreeSelection();
    // The group text from the selected entry's label (up to its "["), and the entry's rows.
    void ListSelectedEntry();
    void ShowParameterView(BOOL bShow);
    void AddPresentValueRows(CListCtrl& list, int nVersionIndex);
    // The members of the entry named strName of the version's group, in order; with bAllForEmpty and an empty name,
    // those of every entry. Entries end at the first empty name.
    void ForEachMember(const CString& strName, int nVersionIndex, BOOL bAllForEmpty,
        const std::function<void(int nMember, int nParam)>& visit) const;
    void AddEntryRows(CListCtrl& list, const CString& strName, int nVersionIndex);
    void AddParameterRows(CListCtrl& list, int n);
    void UpdateMappingCells(CListCtrl& list, int nRow, int n);
    int AppendRow(CListCtrl& list, const CString (&cells)[7]);
    CModuleParamRecord* ParamEntry(int n);

    CTessarinDoc* m_pDoc = nullptr;
    HTREEITEM m_hSelected = nullptr;
    CFont m_font;
    CEdit m_editAux;
    CComboBox m_comboAux;
    int m_nListRowHeight = 0;
};
