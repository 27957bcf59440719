// The group page of the serial module editor: one protocol group's name and id, its command list and its Tx/Rx
// packet list; a double click opens a command in the Command Edit dialog and a packet in the Packet Edit dialog. The
// context menus and the keys Delete, Ctrl+C, Ctrl+X and Ctrl+V add, copy, cut, paste and delete commands and packets
// of the focused list; a removal is refused while another command refers to the item. The page's clipboards (one
// command, one packet with its kind) outlive switches between groups.
// The editor sets the group index before each showing (-1 when no group is shown).
#pragma once

#include "afx/ListCtrl.h"
#include "resources/resource.h"
#include "serialmodule/ScmPage.h"

#include <array>
#include <memory>

namespace scm {

// The texts of a command row after its number: type, send and receive packet names (empty for 0 and for a packet
// the group does not have), success and fail actions, retry, repeat, send wait and timeout.
std::array<CString, 9> CommandRowCells(const CProtocolGroup& group, const CProtocolCommand& command);

} // namespace scm

class CProtocolGroupPage : public CScmPage {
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

    int m_nGroupIndex = -1;
    std::unique_ptr<CProtocolCommand> m_pCommandClipboard;
    std::unique_ptr<CProtocolPacket> m_pPacketClipboard;
    BYTE m_nClipboardPacketKind = 0; // 1 Tx, 0 Rx
    CListCtrl m_listPacket;
    CListCtrl m_listCommand;
    CString m_strGroupId;
    CString m_strGroupName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnCommandListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPacketListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGroupNameChange();
    afx_msg void OnGroupIdKillFocus();
    afx_msg void OnAddItem();
    afx_msg void OnAddTxPacket();
    afx_msg void OnAddRxPacket();
    afx_msg void OnCopy();
    afx_msg void OnCut();
    afx_msg void OnPaste();
    afx_msg void OnDelete();
    afx_msg void OnCommandListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPacketListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCommandListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPacketListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CProtocolGroup* Group();
    void Refuse(const CString& message, const CString& previousText);
    // Removal after the reference checks; the removed item goes to its clipboard when bToClipboard. FALSE if refused.
    BOOL DeleteCommand(CProtocolGroup& group, int nRow, BOOL bToClipboard);
    BOOL DeletePacket(CProtocolGroup& group, int nRow, BOOL bToClipboard);
    // A packet of the kind placed as Add places it: source is a copy of the packet before its place (none: a packet
    // without segments) renamed, or the given packet as it is.
    void PlacePacket(CProtocolGroup& group, BOOL bTx, const CProtocolPacket* pGiven);
    // The list's context menu, its items greyed as the selection and the clipboard allow.
    void ShowPopup(const CListCtrl& list, int nPopup);
    BOOL CommandListFocused() const;
    BOOL PacketListFocused() const;

    BOOL m_bChecking = FALSE;
    BOOL m_bShowing = FALSE;
};
