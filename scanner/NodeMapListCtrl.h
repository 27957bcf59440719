// The Manual Address dialog's node list: one row per available node, whose Input Address and Output Address cells
// are typed into through an edit opened over the cell by a double click. The edit's focus loss commits what was
// typed by asking the dialog to place (or free) that node's Poll data.
#pragma once

#include "afx/Array.h"
#include "afx/Edit.h"
#include "afx/ListCtrl.h"

#include <memory>

class CManualAddressDlg;

// What a row's cells stand for: empty, or "D" and the first register of the placed range.
struct NodeAddressPair {
    CString strInput;
    CString strOutput;
};

class CNodeMapListCtrl : public CListCtrl {
public:
    enum { kInputColumn = 2, kOutputColumn = 3 };

    CNodeMapListCtrl();
    ~CNodeMapListCtrl() override;

    // The row's node and its register texts; appended with each row the dialog inserts.
    void AppendRow(BYTE nNode, const CString& strName);
    BYTE RowNode(int nRow) const { return static_cast<BYTE>(GetItemData(nRow)); }
    const NodeAddressPair& RowAddresses(int nRow) const { return m_rowAddresses[nRow]; }
    int RowCount() const { return static_cast<int>(m_rowAddresses.GetSize()); }

    bool IsEditOpen() const { return m_pEdit != nullptr; }
    int EditRow() const { return m_nEditRow; }
    // Hides and deletes an open edit; taking the focus from it commits what it holds.
    void CloseEdit();
    // Hides and deletes an open edit without committing it.
    void DiscardEdit();

    // A register as typed, once upper-cased and rid of every "D": decimal digits only, and a number an int holds.
    static BOOL IsAllDigits(const CString& strText);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEditKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    CManualAddressDlg* Dialog() const;
    void OpenEdit(int nRow, int nColumn);
    void Commit();

    std::unique_ptr<CEdit> m_pEdit;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    CArray<NodeAddressPair, const NodeAddressPair&> m_rowAddresses;
    bool m_bCommitting = false; // a box of the commit takes the focus; that is no second commit
};
