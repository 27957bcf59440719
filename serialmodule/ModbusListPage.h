// The MODBUS list page of the serial module editor: the bit and word operations of one COM port in one direction
// (read or write), each list with its communication status address. Items are added, cut, copied, pasted and
// deleted from popup "SCM1" or with Delete / Ctrl+C / Ctrl+V / Ctrl+X on the focused list, and edited in the
// Parameter Edit dialog on a double click.
#pragma once

#include "afx/ListCtrl.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"
#include "serialmodule/ScmPage.h"

#include <memory>

class CModbusListPage : public CScmPage {
public:
    enum { IDD = IDD_MODBUS_LIST_PAGE };
    static constexpr int kMaxItems = 16;
    static constexpr int kMaxStatusChars = 10;

    CModbusListPage();
    ~CModbusListPage() override;

    // The lists the page shows for its port and direction.
    CModbusItemList& BitList();
    CModbusItemList& WordList();

    void RefreshStatusAddresses();
    // Rebuild a list from the records (every item's status address and bit are rewritten); a row other than -1 is
    // selected and scrolled into view.
    void FillBitList(int nRow);
    void FillWordList(int nRow);

    // The next item after s in a list: s with its master address moved past s's data.
    CModbusItem NextItem(const CModbusItem& s, BOOL bBit) const;

    int m_nPort = 1;       // 1 or 2, set on every showing
    BYTE m_bRead = 1;      // 1 read page, 0 write page; fixed before the window is made
    std::unique_ptr<CModbusItem> m_pBitClipboard;
    std::unique_ptr<CModbusItem> m_pWordClipboard;
    CListCtrl m_listWord;
    CListCtrl m_listBit;
    CString m_strBitStatus;
    CString m_strWordStatus;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnAddItem();
    afx_msg void OnCutItem();
    afx_msg void OnCopyItem();
    afx_msg void OnPasteItem();
    afx_msg void OnDeleteItem();
    afx_msg void OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBitListRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnWordListRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBitListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnWordListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBitStatusKillFocus();
    afx_msg void OnWordStatusKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    // The focused list as (bit flag, list control); FALSE when neither list has the focus.
    BOOL FocusedList(BOOL& bBit) const;
    CListCtrl& Control(BOOL bBit) { return bBit ? m_listBit : m_listWord; }
    CModbusItemList& List(BOOL bBit) { return bBit ? BitList() : WordList(); }
    std::unique_ptr<CModbusItem>& Clipboard(BOOL bBit) { return bBit ? m_pBitClipboard : m_pWordClipboard; }
    void Fill(BOOL bBit, int nRow);
    int Selected(BOOL bBit) const;
    // Puts item after the selection (or at the end) and selects it; refuses with IDS_SCM_MAX_ITEMS on a full list.
    void InsertAfterSelection(BOOL bBit, const CModbusItem& item);
    void RemoveSelected(BOOL bBit, BOOL bToClipboard);
    void ShowPopup(BOOL bBit);
    void WarnFull();
    void EditItem(BOOL bBit);
    void CheckStatusAddress(BOOL bBit);

    BOOL m_bChecking = FALSE;
};
