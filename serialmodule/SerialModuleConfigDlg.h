// The serial module editor: one serial communication module's configuration, edited on a copy. The opener sets the
// copy (with its addressing mode, rack, slot, D bases and the node's Poll starts) before the modal run, takes it
// back after IDOK and frees the group clipboard after every run.
//
// A tree on the left names what can be edited: the register mapping, each COM port's MODBUS read and write lists or
// its protocol sequence, and the protocol groups; the page of the selected item is shown in the tab on the right.
// The tree's popup switches a port between MODBUS and protocol mode and adds, copies, cuts, pastes and deletes
// groups.
#pragma once

#include "afx/Static.h"
#include "afx/TabCtrl.h"
#include "afx/TreeCtrl.h"
#include "appcontrols/CommitOnOkDlg.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"
#include "serialmodule/ModbusListPage.h"
#include "serialmodule/ProtocolGroupPage.h"
#include "serialmodule/ProtocolSequencePage.h"
#include "serialmodule/SerialRegisterMapPage.h"

#include <memory>

class CSerialModuleConfigDlg : public CCommitOnOkDlg {
public:
    enum { IDD = IDD_SERIAL_MODULE_CONFIG };

    // The item data of the tree: what an item stands for.
    static constexpr DWORD kRegisterMapping = 0x1000000;
    static constexpr DWORD kCom1 = 0x2000000;
    static constexpr DWORD kCom2 = 0x3000000;
    static constexpr DWORD kGroupList = 0x4000000; // + the group's id for a group
    static constexpr DWORD kRead = 1;
    static constexpr DWORD kWrite = 2;
    static constexpr DWORD kSequence = 3;
    static constexpr size_t kMaxNewGroups = 255;
    static constexpr size_t kMaxGroups = 1000;

    explicit CSerialModuleConfigDlg(const CSerialModuleConfig& config, CWnd* pParent = nullptr);
    ~CSerialModuleConfigDlg() override;

    // Shows the page of a tree item and makes it the current item; port and group roots change nothing.
    void ShowPageForItem(HTREEITEM hItem);
    // The group page changed the shown group's name or id: the current item's label and data and the tab's title
    // follow.
    void UpdateCurrentGroupItem();
    // FALSE, after its message, when a port in protocol mode runs the group.
    BOOL CheckGroupReferences(WORD wId, const CString& label);
    void FreeGroupClipboard();
    // "Input absolute device range is..." of the address-range label.
    CString RangeLabelText() const;

    CRect m_rcRangeLabel;
    CSerialModuleConfig m_config;
    std::unique_ptr<CProtocolGroup> m_pGroupClipboard;
    HTREEITEM m_hCurrent = nullptr;
    HTREEITEM m_hRegisterMapping = nullptr;
    HTREEITEM m_hCom1 = nullptr;
    HTREEITEM m_hCom2 = nullptr;
    HTREEITEM m_hGroupList = nullptr;
    CSerialRegisterMapPage m_registerMapPage;
    CModbusListPage m_readPage;
    CModbusListPage m_writePage;
    CProtocolSequencePage m_sequencePage;
    CProtocolGroupPage m_groupPage;
    CStatic m_rangeLabel;
    CTreeCtrl m_tree;
    CTabCtrl m_tab;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnModbusMode();
    afx_msg void OnZelqornMode();
    afx_msg void OnNewGroup();
    afx_msg void OnCopyGroup();
    afx_msg void OnCutGroup();
    afx_msg void OnPasteGroup();
    afx_msg void OnDeleteGroup();
    DECLARE_MESSAGE_MAP()

private:
    int& PortMode(int nPort);
    // The selected port root to nMode, after the question; nothing for another item or the same mode.
    void SwitchPortMode(int nMode);
    HTREEITEM PortRoot(int nPort) const { return nPort == 1 ? m_hCom1 : m_hCom2; }
    HTREEITEM InsertItem(const CString& label, DWORD code, HTREEITEM hParent);
    void InsertPortItems(int nPort);
    // Port 1 or 2 when the tree's selection is that port's root, else 0.
    int SelectedPortRoot() const;
    // The index of the first group with the id of a group item's code, -1 for none or another item.
    int GroupIndexOfItem(HTREEITEM hItem) const;
    void ShowOnly(CWnd* pPage, UINT nTabLabel);
    void SetTabLabel(const CString& label);
    void AppendGroup(const CProtocolGroup& group);
    void RemoveSelectedGroup(int nIndex, HTREEITEM hItem);
};
