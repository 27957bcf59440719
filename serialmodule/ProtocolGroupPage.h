// The group page of the serial module editor: one protocol group's name and id, its command list and its Tx/Rx
// packet list; a double click opens a command in the Command Edit dialog and a packet in the Packet Edit dialog, and
// Delete (key or context menu) removes the selected one unless another command refers to it.
// A child of the editor's tab; the editor sets the record before the window is made and the group index before each
// showing (-1 when no group is shown).
#pragma once

#include "afx/Dialog.h"
#include "afx/ListCtrl.h"
#include "model/SerialModuleConfig.h"
#include "resources/resource.h"

class CProtocolGroupPage : public CDialog {
public:
    enum { IDD = IDD_PROTOCOL_GROUP_PAGE };
    static constexpr int kMaxIdChars = 5;
    static constexpr int kMaxNameChars = 30;
    static constexpr int kMaxGroupId = 1000;

    CProtocolGroupPage();

    // The group's id and name into the header fields.
    void ShowGroupHeader();
    // Rebuild the command and packet lists of the group; a row other than -1 is selected.
    void FillCommandList(int nRow);
    void FillPacketList(int nRow);

    CSerialModuleConfig* m_pConfig;
    int m_nGroupIndex;
    CListCtrl m_listPacket;
    CListCtrl m_listCommand;
    CString m_strGroupId;
    CString m_strGroupName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnCommandListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPacketListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGroupNameChange();
    afx_msg void OnGroupIdKillFocus();
    afx_msg void OnDelete();
    afx_msg void OnCommandListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPacketListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCommandListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPacketListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CProtocolGroup* Group();
    void Refuse(const CString& message, const CString& previousText);
    void DeleteCommand(CProtocolGroup& group, int nRow);
    void DeletePacket(CProtocolGroup& group, int nRow);
    // The list's context menu; only Delete is offered yet, for a selected row.
    void ShowPopup(const CListCtrl& list, int nPopup);

    BOOL m_bChecking;
    BOOL m_bShowing;
};
