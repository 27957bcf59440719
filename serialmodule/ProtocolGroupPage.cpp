/*
 * Turns clicks, keys and menu commands into edits of one protocol group that lives inside the
 * shared configuration. The editing handlers fetch the group afresh through Group(), check the
 * selected row, change the data directly, through the scm helpers or through a modal dialog, and
 * then refill the lists from it. Commands name packets by number and other commands by Goto
 * target, so removals look for references first, and adding or removing a packet also redraws the
 * command list. m_bShowing and m_bChecking keep the edit field handlers from reacting to the
 * page's own actions.
 */
#include "afx/afx.h"

#include "serialmodule/ProtocolGroupPage.h"

#include "afx/AfxFormat.h"
#include "afx/DataExchange.h"
#include "afx/Menu.h"
#include "appcontrols/ShowingGuard.h"
#include "serialmodule/CommandEditDlg.h"
#include "serialmodule/GroupEdits.h"
#include "serialmodule/PacketEditDlg.h"
#include "serialmodule/PacketSegment.h"
#include "serialmodule/ScmAddress.h"
#include "serialmodule/ScmPages.h"
#include "serialmodule/SerialModuleConfigDlg.h"

// The ID_SCM_ entries serve the popup menus and the keyboard alike: the key handlers send the same
// WM_COMMAND that a menu choice does, so both take one path. The handlers shared by both lists
// pick their list by keyboard focus.
BEGIN_MESSAGE_MAP(CProtocolGroupPage, CScmPage)
    ON_NOTIFY(NM_DBLCLK, IDC_COMMAND_LIST, &CProtocolGroupPage::OnCommandListDblClk)
    ON_NOTIFY(NM_DBLCLK, IDC_PACKET_LIST, &CProtocolGroupPage::OnPacketListDblClk)
    ON_EN_CHANGE(IDC_GROUP_NAME, &CProtocolGroupPage::OnGroupNameChange)
    ON_EN_KILLFOCUS(IDC_GROUP_ID, &CProtocolGroupPage::OnGroupIdKillFocus)
    ON_COMMAND(ID_SCM_ADD_ITEM, &CProtocolGroupPage::OnAddItem)
    ON_COMMAND(ID_SCM_ADD_TX_PACKET, &CProtocolGroupPage::OnAddTxPacket)
    ON_COMMAND(ID_SCM_ADD_RX_PACKET, &CProtocolGroupPage::OnAddRxPacket)
    ON_COMMAND(ID_SCM_COPY_ITEM, &CProtocolGroupPage::OnCopy)
    ON_COMMAND(ID_SCM_CUT_ITEM, &CProtocolGroupPage::OnCut)
    ON_COMMAND(ID_SCM_PASTE_ITEM, &CProtocolGroupPage::OnPaste)
    ON_COMMAND(ID_SCM_DELETE_ITEM, &CProtocolGroupPage::OnDelete)
    ON_NOTIFY(LVN_KEYDOWN, IDC_COMMAND_LIST, &CProtocolGroupPage::OnCommandListKeyDown)
    ON_NOTIFY(LVN_KEYDOWN, IDC_PACKET_LIST, &CProtocolGroupPage::OnPacketListKeyDown)
    ON_NOTIFY(NM_RCLICK, IDC_COMMAND_LIST, &CProtocolGroupPage::OnCommandListRClick)
    ON_NOTIFY(NM_RCLICK, IDC_PACKET_LIST, &CProtocolGroupPage::OnPacketListRClick)
END_MESSAGE_MAP()

namespace {

using Command = CProtocolCommand;

// Popups of IDR_SCM_POPUP.
constexpr int kCommandPopup = 1;
constexpr int kPacketPopup = 2;

void Warn(CWnd* pWnd, const CString& text) { pWnd->MessageBox(text, "Warning", MB_OK | MB_ICONEXCLAMATION); }

// The first selected row, or -1 when nothing is selected; callers must check for -1 before they
// index.
int Selected(const CListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

// After a removal the same row stays selected, or the one before it when the last went; none when empty.
int RowAfterRemoval(int row, int count) { return row < count ? row : count - 1; }

struct Column {
    UINT heading;
    int format;
    int width;
};

// The order is tied to scm::CommandRowCells: column 0 holds the row number and cell k goes to
// column k + 1, so ten columns match nine cells. A column added here needs its cell at the same
// place there.
constexpr Column kCommandColumns[] = { { IDS_SCM_INDEX, LVCFMT_LEFT, 35 }, { IDS_SCM_TYPE, LVCFMT_CENTER, 70 },
    { IDS_SCM_SEND_PACKET, LVCFMT_CENTER, 100 }, { IDS_SCM_RECEIVE_PACKET, LVCFMT_CENTER, 100 },
    { IDS_SCM_SUCCESS, LVCFMT_CENTER, 60 }, { IDS_SCM_FAIL, LVCFMT_CENTER, 60 }, { IDS_SCM_RETRY, LVCFMT_CENTER, 60 },
    { IDS_SCM_REPEAT, LVCFMT_LEFT, 60 }, { IDS_SCM_SEND_WAIT, LVCFMT_LEFT, 60 }, { IDS_SCM_TIME_OUT, LVCFMT_LEFT, 60 } };
// FillPacketList writes columns 1 to 3 by literal number, so a change of order here has to be made
// there as well.
constexpr Column kPacketColumns[] = { { IDS_SCM_INDEX, LVCFMT_LEFT, 35 }, { IDS_SCM_TYPE, LVCFMT_CENTER, 50 },
    { IDS_SCM_PACKET_NAME, LVCFMT_CENTER, 120 }, { IDS_SCM_PACKET_VIEW, LVCFMT_LEFT, 500 } };

// N is deduced from the array, so a table can grow without a separate count to maintain.
template <size_t N>
void AddColumns(CListCtrl& list, const Column (&columns)[N])
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (size_t i = 0; i < N; ++i)
        list.InsertColumn(static_cast<int>(i), CString(MAKEINTRESOURCE(columns[i].heading)), columns[i].format,
            columns[i].width);
}

// The name of the 1-based packet, empty for 0 and for a number no packet has.
CString PacketName(const std::vector<CProtocolPacket>& packets, WORD wNumber)
{
    // Packet numbers in commands start at 1 and 0 stands for no packet, hence the subtraction:
    // number 2 reads packets[1]. The lower bound must be tested first, or 0 would wrap to a huge
    // index.
    return wNumber >= 1 && wNumber <= packets.size() ? packets[wNumber - 1].strName : CString();
}

// The target counts for Goto only; the other actions ignore it, and an unknown action value gives
// an empty cell.
CString ActionText(BYTE action, WORD wTarget)
{
    switch (action) {
    case Command::Next: return CString(MAKEINTRESOURCE(IDS_SCM_NEXT));
    case Command::Goto: {
        CString text;
        text.Format("Goto: %d", wTarget);
        return text;
    }
    case Command::End: return CString(MAKEINTRESOURCE(IDS_SCM_END));
    case Command::Abort: return CString(MAKEINTRESOURCE(IDS_SCM_ABORT));
    default: return CString();
    }
}

CString TypeText(BYTE type)
{
    // Indexed by the stored type value, so the order of the entries is fixed by the data: 0 send,
    // 1 receive, 2 both. Larger values give an empty text instead of reading past the table.
    constexpr UINT kTypes[] = { IDS_SCM_SEND, IDS_SCM_RECEIVE, IDS_SCM_SEND_RECEIVE };
    return type < std::size(kTypes) ? CString(MAKEINTRESOURCE(kTypes[type])) : CString();
}

} // namespace

std::array<CString, 9> scm::CommandRowCells(const CProtocolGroup& group, const CProtocolCommand& c)
{
    return { TypeText(c.nType), PacketName(group.txPackets, c.wSendPacket),
        PacketName(group.rxPackets, c.wReceivePacket), ActionText(c.nSuccessAction, c.wSuccessGoto), ActionText(c.nFailAction, c.wFailGoto), AfxDecimalText(c.nRetry),
        AfxDecimalText(c.nRepeat), AfxDecimalText(c.wSendWait), AfxDecimalText(c.wTimeout) };
}

namespace {

void SelectRow(CListCtrl& list, int nRow)
{
    // Callers may pass -1 for no selection, or a row computed for a list that turned out shorter;
    // both leave the list unselected.
    if (nRow < 0 || nRow >= list.GetItemCount())
        return;
    list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(nRow, FALSE);
}

} // namespace

CProtocolGroupPage::CProtocolGroupPage()
    : CScmPage(IDD)
{
}

void CProtocolGroupPage::DoDataExchange(CDataExchange* pDX)
{
    CScmPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PACKET_LIST, m_listPacket);
    DDX_Control(pDX, IDC_COMMAND_LIST, m_listCommand);
    DDX_Text(pDX, IDC_GROUP_ID, m_strGroupId);
    DDV_MaxChars(pDX, m_strGroupId, kMaxIdChars);
    DDX_Text(pDX, IDC_GROUP_NAME, m_strGroupName);
    DDV_MaxChars(pDX, m_strGroupName, kMaxNameChars);
}

BOOL CProtocolGroupPage::OnInitDialog()
{
    // The base call comes first because the lists have to be attached to their members by
    // DDX_Control before columns can be added to them.
    CScmPage::OnInitDialog();
    // This stops the user from typing beyond the limit, while the DDV checks above act only when a
    // data exchange runs.
    SendDlgItemMessage(IDC_GROUP_ID, EM_LIMITTEXT, kMaxIdChars);
    SendDlgItemMessage(IDC_GROUP_NAME, EM_LIMITTEXT, kMaxNameChars);
    AddColumns(m_listCommand, kCommandColumns);
    AddColumns(m_listPacket, kPacketColumns);
    return TRUE;
}

// Returns null without a configuration or with an index outside the groups, which covers the -1 of
// an empty page. The pointer goes into the configuration's vector, so fetch it anew in each
// handler rather than keep it: adding or removing groups can invalidate it.
CProtocolGroup* CProtocolGroupPage::Group()
{
    if (m_pConfig == nullptr || m_nGroupIndex < 0 || m_nGroupIndex >= static_cast<int>(m_pConfig->groups.groups.size()))
        return nullptr;
    return &m_pConfig->groups.groups[static_cast<size_t>(m_nGroupIndex)];
}

void CProtocolGroupPage::ShowGroupHeader()
{
    const CProtocolGroup* pGroup = Group();
    if (pGroup == nullptr)
        return;
    m_strGroupId = AfxDecimalText(pGroup->wId);
    m_strGroupName = pGroup->strName;
    // m_bShowing goes along because writing the name field raises EN_CHANGE, and OnGroupNameChange
    // returns early while the flag is set.
    CShowingGuard::ShowData(*this, m_bShowing);
}

void CProtocolGroupPage::FillCommandList(int nRow)
{
    // Drawing is off while the rows are rebuilt, which avoids flicker; it has to be turned on
    // again on the way out, so do not return early from here on.
    m_listCommand.SetRedraw(FALSE);
    m_listCommand.DeleteAllItems();
    if (const CProtocolGroup* pGroup = Group()) {
        for (size_t i = 0; i < pGroup->commands.size(); ++i) {
            const int row = static_cast<int>(i);
            const std::array<CString, 9> cells = scm::CommandRowCells(*pGroup, pGroup->commands[i]);
            m_listCommand.InsertItem(row, AfxDecimalText(row + 1));
            for (size_t k = 0; k < std::size(cells); ++k)
                m_listCommand.SetItemText(row, static_cast<int>(k + 1), cells[k]);
        }
    }
    // Selection comes after the rows are in, since SelectRow rejects rows beyond the current item
    // count.
    SelectRow(m_listCommand, nRow);
    m_listCommand.SetRedraw(TRUE);
    m_listCommand.Invalidate();
}

void CProtocolGroupPage::FillPacketList(int nRow)
{
    m_listPacket.SetRedraw(FALSE);
    m_listPacket.DeleteAllItems();
    if (const CProtocolGroup* pGroup = Group()) {
        int row = 0;
        // One running row number spans both kinds: with 2 Tx and 3 Rx packets, rows 0 and 1 are Tx
        // and rows 2 to 4 are Rx. The double click, copy and delete code maps rows back on this
        // order. The pairs hold pointers, so the packet vectors are not copied.
        for (const auto& [packets, type] : { std::make_pair(&pGroup->txPackets, "Tx"), std::make_pair(&pGroup->rxPackets, "Rx") }) {
            for (const CProtocolPacket& packet : *packets) {
                m_listPacket.InsertItem(row, AfxDecimalText(row + 1));
                m_listPacket.SetItemText(row, 1, type);
                m_listPacket.SetItemText(row, 2, packet.strName);
                m_listPacket.SetItemText(row, 3, scm::PacketViewText(packet, *m_pConfig));
                ++row;
            }
        }
    }
    SelectRow(m_listPacket, nRow);
    m_listPacket.SetRedraw(TRUE);
    m_listPacket.Invalidate();
}

void CProtocolGroupPage::OnCommandListDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CProtocolGroup* pGroup = Group();
    const int row = m_listCommand.GetNextItem(-1, LVNI_SELECTED);
    if (pGroup == nullptr || row < 0 || row >= static_cast<int>(pGroup->commands.size()))
        return;
    CCommandEditDlg dlg(this);
    dlg.m_nCommandIndex = row;
    dlg.m_pGroup = pGroup;
    // The dialog works on a copy, so leaving it with anything but OK keeps the group's command as
    // it was.
    dlg.m_command = pGroup->commands[static_cast<size_t>(row)];
    if (dlg.DoModal() != IDOK)
        return;
    pGroup->commands[static_cast<size_t>(row)] = dlg.m_command;
    FillCommandList(row);
}

void CProtocolGroupPage::OnPacketListDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CProtocolGroup* pGroup = Group();
    const int row = m_listPacket.GetNextItem(-1, LVNI_SELECTED);
    if (pGroup == nullptr || row < 0)
        return;
    // Tx packets come first, then Rx.
    const int tx = static_cast<int>(pGroup->txPackets.size());
    const BOOL bTx = row < tx;
    std::vector<CProtocolPacket>& packets = bTx ? pGroup->txPackets : pGroup->rxPackets;
    // Turns the combined row into an index within its own list: with 2 Tx packets, row 3 is Rx
    // index 1.
    const int index = bTx ? row : row - tx;
    if (index >= static_cast<int>(packets.size()))
        return;
    CPacketEditDlg dlg(this);
    dlg.m_nPacketIndex = index;
    dlg.m_bTx = bTx ? 1 : 0;
    dlg.m_pConfig = m_pConfig;
    dlg.m_pGroup = pGroup;
    // As with commands, a copy is edited and written back to the same place only after OK.
    dlg.m_packet = packets[static_cast<size_t>(index)];
    if (dlg.DoModal() != IDOK)
        return;
    packets[static_cast<size_t>(index)] = dlg.m_packet;
    FillPacketList(row);
}

void CProtocolGroupPage::OnGroupNameChange()
{
    CProtocolGroup* pGroup = Group();
    if (pGroup == nullptr || m_bShowing)
        return;
    // The member still holds the last accepted name here, and that is what goes back into the
    // field when the new text is blank.
    const CString previous = m_strGroupName;
    CString name;
    GetDlgItemText(IDC_GROUP_NAME, name);
    name.Trim();
    if (name.IsEmpty()) {
        // The name can never be emptied.
        CShowingGuard::SetItemText(*this, m_bShowing, IDC_GROUP_NAME, previous);
        return;
    }
    // The trimmed name is stored while the field keeps the text as typed, so the caret is not
    // disturbed in the middle of typing.
    m_strGroupName = name;
    pGroup->strName = name;
    if (auto* pEditor = dynamic_cast<CSerialModuleConfigDlg*>(GetTopLevelParent()))
        pEditor->UpdateCurrentGroupItem();
}

// Puts the last accepted id back in both the member and the field. m_bChecking is handed on
// because OnGroupIdKillFocus returns while it is set, so focus changes during the refusal need not
// start another check.
void CProtocolGroupPage::Refuse(const CString& message, const CString& previousText)
{
    m_strGroupId = previousText;
    scm::RefuseFieldOnce(this, IDC_GROUP_ID, message, previousText, m_bChecking);
}

void CProtocolGroupPage::OnGroupIdKillFocus()
{
    CProtocolGroup* pGroup = Group();
    if (pGroup == nullptr || m_bChecking)
        return;
    const CString previous = m_strGroupId;
    CString typed;
    GetDlgItemText(IDC_GROUP_ID, typed);
    typed.Trim();
    // Only the leading digits count, so "12abc" is read as 12. Text without leading digits gives 0
    // and fails the range check below.
    const long long id = scm::LeadingNumber(typed);
    if (id < 1 || id > kMaxGroupId) {
        Refuse("Group ID range is 1~1000", previous);
        return;
    }
    const auto& groups = m_pConfig->groups.groups;
    for (size_t i = 0; i < groups.size(); ++i) {
        // The group's own entry is skipped, so leaving the field with its id unchanged is not
        // taken for a duplicate.
        if (static_cast<int>(i) != m_nGroupIndex && groups[i].wId == id) {
            Refuse(CString(MAKEINTRESOURCE(IDS_SCM_ID_EXISTS)), previous);
            return;
        }
    }
    auto* pEditor = dynamic_cast<CSerialModuleConfigDlg*>(GetTopLevelParent());
    // An unchanged id cannot break a reference, so the sequences are consulted only for a real
    // change.
    if (id != pGroup->wId && pEditor != nullptr) {
        // A sequence running the group names it by its id: the id stays while a port in protocol mode runs it.
        CString label;
        label.Format("%d-%s", pGroup->wId, pGroup->strName.GetString());
        // The check may show a message and move the focus, which would raise EN_KILLFOCUS again;
        // the flag makes that nested call return at once.
        m_bChecking = TRUE;
        const BOOL bFree = pEditor->CheckGroupReferences(pGroup->wId, label);
        m_bChecking = FALSE;
        if (!bFree) {
            m_strGroupId = previous;
            SetDlgItemText(IDC_GROUP_ID, previous);
            GetDlgItem(IDC_GROUP_ID)->SetFocus();
            SendDlgItemMessage(IDC_GROUP_ID, EM_SETSEL, 0, -1);
            return;
        }
    }
    m_strGroupId = typed;
    // The cast cannot lose anything, as the range check has limited the id to 1 through 1000. The
    // editor is told afterwards, once the group carries the new id.
    pGroup->wId = static_cast<WORD>(id);
    if (pEditor != nullptr)
        pEditor->UpdateCurrentGroupItem();
}

BOOL CProtocolGroupPage::CommandListFocused() const { return ::GetFocus() == m_listCommand.m_hWnd; }

BOOL CProtocolGroupPage::PacketListFocused() const { return ::GetFocus() == m_listPacket.m_hWnd; }

BOOL CProtocolGroupPage::DeleteCommand(CProtocolGroup& group, int nRow, BOOL bToClipboard)
{
    if (nRow < 0 || nRow >= static_cast<int>(group.commands.size()))
        return FALSE;
    // Returns the index of a command that refers to this row, negative for none. Both numbers are
    // shown 1-based: row 2 held by row 0 reads "[Command No.:3] reference by [Command No.:1]".
    const int holder = scm::FindGotoReference(group, nRow);
    if (holder >= 0) {
        CString text;
        text.Format("[Command No.:%d] reference by [Command No.:%d]", nRow + 1, holder + 1);
        Warn(this, text);
        return FALSE;
    }
    // The copy is taken after the reference check and before the removal: a refused cut leaves the
    // clipboard as it was, and the command still exists when it is copied.
    if (bToClipboard)
        m_pCommandClipboard = std::make_unique<Command>(group.commands[static_cast<size_t>(nRow)]);
    scm::RemoveCommand(group, nRow);
    // The count is read after the removal. Removing row 4 of 5 leaves 4 commands and selects row
    // 3; removing the only one gives -1.
    FillCommandList(RowAfterRemoval(nRow, static_cast<int>(group.commands.size())));
    return TRUE;
}

BOOL CProtocolGroupPage::DeletePacket(CProtocolGroup& group, int nRow, BOOL bToClipboard)
{
    const int tx = static_cast<int>(group.txPackets.size());
    const BOOL bTx = nRow < tx;
    const int index = bTx ? nRow : nRow - tx;
    const std::vector<CProtocolPacket>& packets = bTx ? group.txPackets : group.rxPackets;
    // With no selection nRow is -1, which the lines above class as Tx with index -1. Nothing has
    // been indexed yet, and this test ends it.
    if (nRow < 0 || index >= static_cast<int>(packets.size()))
        return FALSE;
    const int holder = scm::FindPacketReference(group, bTx, index);
    if (holder >= 0) {
        CString text;
        text.Format("[%s] reference by [Command No.:%d]", packets[static_cast<size_t>(index)].strName.GetString(),
            holder + 1);
        Warn(this, text);
        return FALSE;
    }
    if (bToClipboard) {
        m_pPacketClipboard = std::make_unique<CProtocolPacket>(packets[static_cast<size_t>(index)]);
        // The kind is stored with the packet because the packet alone does not tell OnPaste which
        // list it belongs to.
        m_nClipboardPacketKind = bTx ? 1 : 0;
    }
    scm::RemovePacket(group, bTx, index);
    // The packet helpers count within one kind, but the list selects by combined row, so the count
    // here is Tx plus Rx. Removing row 2 of 2 Tx and 1 Rx leaves 2 and selects row 1.
    FillPacketList(RowAfterRemoval(nRow, static_cast<int>(group.txPackets.size() + group.rxPackets.size())));
    // Command rows show packet names, so they are rebuilt too. The selection is read before the
    // call empties the list, which keeps it in place.
    FillCommandList(Selected(m_listCommand));
    return TRUE;
}

void CProtocolGroupPage::OnDelete()
{
    CProtocolGroup* pGroup = Group();
    if (pGroup == nullptr)
        return;
    // The list with the keyboard focus; with the focus elsewhere (an edit) nothing happens.
    if (CommandListFocused())
        DeleteCommand(*pGroup, Selected(m_listCommand), FALSE);
    else if (PacketListFocused())
        DeletePacket(*pGroup, Selected(m_listPacket), FALSE);
}

// Takes the same path as OnDelete, with the same refusals, but the removed item is kept in the
// page's clipboard.
void CProtocolGroupPage::OnCut()
{
    CProtocolGroup* pGroup = Group();
    if (pGroup == nullptr)
        return;
    if (CommandListFocused())
        DeleteCommand(*pGroup, Selected(m_listCommand), TRUE);
    else if (PacketListFocused())
        DeletePacket(*pGroup, Selected(m_listPacket), TRUE);
}

void CProtocolGroupPage::OnCopy()
{
    CProtocolGroup* pGroup = Group();
    if (pGroup == nullptr)
        return;
    // Copying changes nothing in the group, so no reference check is needed. Only the clipboard of
    // the focused list is replaced; the other keeps its content.
    if (CommandListFocused()) {
        const int row = Selected(m_listCommand);
        if (row >= 0 && row < static_cast<int>(pGroup->commands.size()))
            m_pCommandClipboard = std::make_unique<Command>(pGroup->commands[static_cast<size_t>(row)]);
    } else if (PacketListFocused()) {
        const int row = Selected(m_listPacket);
        const int tx = static_cast<int>(pGroup->txPackets.size());
        const BOOL bTx = row < tx;
        const std::vector<CProtocolPacket>& packets = bTx ? pGroup->txPackets : pGroup->rxPackets;
        const int index = bTx ? row : row - tx;
        if (row < 0 || index >= static_cast<int>(packets.size()))
            return;
        m_pPacketClipboard = std::make_unique<CProtocolPacket>(packets[static_cast<size_t>(index)]);
        m_nClipboardPacketKind = bTx ? 1 : 0;
    }
}

void CProtocolGroupPage::OnAddItem()
{
    CProtocolGroup* pGroup = Group();
    if (pGroup == nullptr || !CommandListFocused())
        return;
    std::vector<Command>& commands = pGroup->commands;
    // The limit is tested before either way of adding, so neither the insertion after a row nor
    // the append can exceed it.
    if (commands.size() >= scm::kMaxGroupItems) {
        Warn(this, CString(MAKEINTRESOURCE(IDS_SCM_MAX_COMMANDS)));
        return;
    }
    const int row = Selected(m_listCommand);
    if (row >= 0 && row < static_cast<int>(commands.size())) {
        // A copy right after the selected command; the copy's Goto targets move with the others.
        scm::InsertCommand(*pGroup, row + 1, commands[static_cast<size_t>(row)], TRUE);
        FillCommandList(row + 1);
        return;
    }
    // With nothing selected, the new command goes to the end as a copy of the last one, or as the
    // default when the group has none. Nothing follows it there, so its success action becomes
    // End.
    Command added = commands.empty() ? scm::DefaultCommand() : commands.back();
    added.nSuccessAction = Command::End;
    scm::InsertCommand(*pGroup, static_cast<int>(commands.size()), added, TRUE);
    // commands refers to the group's own vector, so its size already includes the insertion and
    // size - 1 is the new row.
    FillCommandList(static_cast<int>(commands.size()) - 1);
}

void CProtocolGroupPage::PlacePacket(CProtocolGroup& group, BOOL bTx, const CProtocolPacket* pGiven)
{
    std::vector<CProtocolPacket>& packets = bTx ? group.txPackets : group.rxPackets;
    if (packets.size() >= scm::kMaxGroupItems) {
        Warn(this, CString(MAKEINTRESOURCE(bTx ? IDS_SCM_MAX_TX_PACKETS : IDS_SCM_MAX_RX_PACKETS)));
        return;
    }
    // The helper receives the combined row of the selection and yields an index within the Tx or
    // the Rx list, not a list row.
    const int index = scm::PacketInsertIndex(group, bTx, Selected(m_listPacket));
    CProtocolPacket packet;
    if (pGiven != nullptr) {
        packet = *pGiven;
    } else {
        // A copy of the packet before the new one's place, or one without segments at the top of its list.
        if (index > 0)
            packet = packets[static_cast<size_t>(index - 1)];
        // A copied packet would otherwise carry the name of its source; a packet given by the
        // caller keeps its own name.
        packet.strName = scm::NewPacketName(packets, bTx);
    }
    scm::InsertPacket(group, bTx, index, std::move(packet));
    // Back from the index to the combined row: Rx index 1 behind 2 Tx packets is row 3.
    FillPacketList(bTx ? index : static_cast<int>(group.txPackets.size()) + index);
    FillCommandList(Selected(m_listCommand));
}

void CProtocolGroupPage::OnAddTxPacket()
{
    // Adding needs the focus on the packet list, because the place of the new packet depends on
    // that list's selection.
    if (CProtocolGroup* pGroup = Group(); pGroup != nullptr && PacketListFocused())
        PlacePacket(*pGroup, TRUE, nullptr);
}

void CProtocolGroupPage::OnAddRxPacket()
{
    if (CProtocolGroup* pGroup = Group(); pGroup != nullptr && PacketListFocused())
        PlacePacket(*pGroup, FALSE, nullptr);
}

void CProtocolGroupPage::OnPaste()
{
    CProtocolGroup* pGroup = Group();
    if (pGroup == nullptr)
        return;
    if (CommandListFocused()) {
        const int n = static_cast<int>(pGroup->commands.size());
        // The limit comes before the clipboard test, so a full list warns even when there is
        // nothing to paste.
        if (static_cast<size_t>(n) >= scm::kMaxGroupItems) {
            Warn(this, CString(MAKEINTRESOURCE(IDS_SCM_MAX_COMMANDS)));
            return;
        }
        if (m_pCommandClipboard == nullptr)
            return;
        int row = Selected(m_listCommand);
        if (row >= n)
            row = -1;
        // Paste goes right after the selection or, without one, to the end: with 5 commands, row 1
        // gives index 2 and no selection gives 5. PastedCommand is also told whether the command
        // will be the last.
        const int index = row < 0 ? n : row + 1;
        scm::InsertCommand(*pGroup, index, scm::PastedCommand(*m_pCommandClipboard, n, index == n), FALSE);
        FillCommandList(index);
    } else if (PacketListFocused() && m_pPacketClipboard != nullptr) {
        // The stored kind decides the target list, so a copied Rx packet goes among the Rx packets
        // even when a Tx row is selected.
        PlacePacket(*pGroup, m_nClipboardPacketKind != 0, m_pPacketClipboard.get());
    }
}

void CProtocolGroupPage::OnCommandListKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    // A result of 0 means the key has no command here. SendMessage runs the handler before this
    // one returns, while the list still has the focus that the handler tests.
    if (const UINT command = scm::ListKeyCommand(reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR)); command != 0)
        SendMessage(WM_COMMAND, command);
    *pResult = 0;
}

void CProtocolGroupPage::OnPacketListKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    // One mapping serves both lists, since the command handlers find the list by focus.
    OnCommandListKeyDown(pNMHDR, pResult);
}

void CProtocolGroupPage::ShowPopup(const CListCtrl& list, int nPopup)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_SCM_POPUP))
        return;
    CMenu* pPopup = menu.GetSubMenu(nPopup);
    if (pPopup == nullptr)
        return;
    const UINT gray = MF_BYCOMMAND | MF_GRAYED;
    // Each popup looks at the clipboard of its own kind; a copied packet does not enable Paste for
    // commands.
    const BOOL bClipboard = nPopup == kCommandPopup ? m_pCommandClipboard != nullptr : m_pPacketClipboard != nullptr;
    if (!bClipboard)
        pPopup->EnableMenuItem(ID_SCM_PASTE_ITEM, gray);
    if (Selected(list) < 0)
        for (UINT id : { ID_SCM_CUT_ITEM, ID_SCM_COPY_ITEM, ID_SCM_DELETE_ITEM })
            pPopup->EnableMenuItem(id, gray);
    // The position of the last message is already in screen coordinates, as TrackPopupMenu
    // expects. The GET_X and GET_Y macros keep the sign, which matters on monitors left of or
    // above the primary one.
    const DWORD pos = ::GetMessagePos();
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, GET_X_LPARAM(pos), GET_Y_LPARAM(pos), this);
}

void CProtocolGroupPage::OnCommandListRClick(NMHDR*, LRESULT* pResult)
{
    ShowPopup(m_listCommand, kCommandPopup);
    *pResult = 0;
}

void CProtocolGroupPage::OnPacketListRClick(NMHDR*, LRESULT* pResult)
{
    ShowPopup(m_listPacket, kPacketPopup);
    *pResult = 0;
}
