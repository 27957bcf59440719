// The Select Module dialog: a tree of the rack or module names that fit the station editor's selection, read from
// the module catalogue, with the highlighted name's description. Only the mouse decides what OK applies: the item
// last clicked or double-clicked; the keyboard moves the highlight and the description alone. On OK the dialog
// applies the name to the editor's station itself: a new rack, a rack type through the editor's rack-type change,
// or a module into the selected slot. It keeps the station within 8 racks and 68 module slots.
#pragma once

#include "afx/Dialog.h"
#include "afx/RichEditCtrl.h"
#include "afx/TreeCtrl.h"
#include "resources/resource.h"

class CRemoteIoConfigDlg;
class CIoModuleRecord;

class CSelectModuleDlg : public CDialog {
public:
    enum { IDD = IDD_SELECT_MODULE };
    // What Module_ID.ini gives a name it does not list.
    static constexpr int kNoId = -1;
    static constexpr int kNameSize = 32;

    explicit CSelectModuleDlg(CRemoteIoConfigDlg* pEditor);

    // The catalogue's categories that fit the editor's selection, each with its names.
    void FillModuleTree();
    // Applies the clicked name to the editor's station and closes the dialog with IDOK; returns FALSE, with the
    // dialog open and nothing changed, for a category, no clicked item, or a name the station refuses.
    BOOL ApplyChoice();

    // Ids of a name in Module_ID.ini, read in base 16; kNoId when the name has no entry.
    static int LookupModuleId(const CString& strName);
    static int LookupRackId(const CString& strName, int nRack);

    CTreeCtrl m_tree;
    CRichEditCtrl m_description;
    HTREEITEM m_hClicked = nullptr;
    CRemoteIoConfigDlg* m_pEditor;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelChangedTree(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnClickTree(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkTree(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void AddCategory(const CString& strCategory, const CString& strFile);
    BOOL ApplyRack(const CString& strName);
    BOOL ApplyModule(const CString& strName);
    void Warn(const CString& strText);
};
