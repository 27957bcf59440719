/*
 * Edits one protocol command directly in m_command: the lists write to it as they change, the
 * number fields as they lose the focus. The strings only carry text to and from the edits; after a
 * change made in code they reach the screen through UpdateData(FALSE). m_pGroup, m_nCommandIndex
 * and m_command must be set before the dialog opens, because OnInitDialog fills the lists from
 * them. The index and the group's size decide which actions are offered, and the same offer
 * translates a list position back into an action.
 */
#include "afx/afx.h"

#include "serialmodule/CommandEditDlg.h"

#include "afx/AfxFormat.h"
#include "afx/DataExchange.h"
#include "serialmodule/ScmAddress.h"
#include "serialmodule/ScmPages.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CCommandEditDlg, CCommitOnOkDlg)
    ON_EN_KILLFOCUS(IDC_COMMAND_RETRY, &CCommandEditDlg::OnRetryKillFocus)
    ON_EN_KILLFOCUS(IDC_COMMAND_REPEAT, &CCommandEditDlg::OnRepeatKillFocus)
    ON_EN_KILLFOCUS(IDC_COMMAND_SEND_WAIT, &CCommandEditDlg::OnSendWaitKillFocus)
    ON_EN_KILLFOCUS(IDC_COMMAND_TIMEOUT, &CCommandEditDlg::OnTimeoutKillFocus)
    ON_EN_KILLFOCUS(IDC_COMMAND_SUCCESS_GOTO, &CCommandEditDlg::OnSuccessGotoKillFocus)
    ON_EN_KILLFOCUS(IDC_COMMAND_FAIL_GOTO, &CCommandEditDlg::OnFailGotoKillFocus)
    ON_CBN_SELCHANGE(IDC_COMMAND_TYPE, &CCommandEditDlg::OnTypeChange)
    ON_CBN_SELCHANGE(IDC_COMMAND_SEND_PACKET, &CCommandEditDlg::OnSendPacketChange)
    ON_CBN_SELCHANGE(IDC_COMMAND_RECEIVE_PACKET, &CCommandEditDlg::OnReceivePacketChange)
    ON_CBN_SELCHANGE(IDC_COMMAND_SUCCESS, &CCommandEditDlg::OnSuccessChange)
    ON_CBN_SELCHANGE(IDC_COMMAND_FAIL, &CCommandEditDlg::OnFailChange)
END_MESSAGE_MAP()

namespace {

using Command = CProtocolCommand;

// The edits that OnInitDialog limits to kMaxNumberChars typed characters; the command's own number
// is not among them.
constexpr int kNumberIds[] = { IDC_COMMAND_RETRY, IDC_COMMAND_REPEAT, IDC_COMMAND_SEND_WAIT, IDC_COMMAND_TIMEOUT,
    IDC_COMMAND_SUCCESS_GOTO, IDC_COMMAND_FAIL_GOTO };

// Any value other than Next, Goto and End gets the abort text, so an unknown stored action still
// has a label.
UINT ActionText(BYTE action)
{
    switch (action) {
    case Command::Next: return IDS_SCM_NEXT;
    case Command::Goto: return IDS_SCM_GOTO;
    case Command::End: return IDS_SCM_END;
    default: return IDS_SCM_ABORT;
    }
}

} // namespace

CCommandEditDlg::CCommandEditDlg(CWnd* pParent)
    : CCommitOnOkDlg(IDD, pParent)
{
}

// Moves text only and never touches m_command; a number gets there through CommitNumber, after its
// range check.
void CCommandEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMMAND_SUCCESS, m_comboSuccess);
    DDX_Control(pDX, IDC_COMMAND_SEND_PACKET, m_comboSendPacket);
    DDX_Control(pDX, IDC_COMMAND_RECEIVE_PACKET, m_comboReceivePacket);
    DDX_Control(pDX, IDC_COMMAND_FAIL, m_comboFail);
    DDX_Control(pDX, IDC_COMMAND_TYPE, m_comboType);
    DDX_Text(pDX, IDC_COMMAND_NUMBER, m_strNumber);
    DDV_MaxChars(pDX, m_strNumber, 30);
    // Pairs each edit with its string so that one loop can follow each DDX_Text directly with its
    // DDV_MaxChars; the length check relates to the control exchanged last.
    const std::pair<int, CString*> numbers[] = { { IDC_COMMAND_FAIL_GOTO, &m_strFailGoto },
        { IDC_COMMAND_REPEAT, &m_strRepeat }, { IDC_COMMAND_RETRY, &m_strRetry },
        { IDC_COMMAND_SEND_WAIT, &m_strSendWait }, { IDC_COMMAND_SUCCESS_GOTO, &m_strSuccessGoto },
        { IDC_COMMAND_TIMEOUT, &m_strTimeout } };
    for (const auto& [id, pText] : numbers) {
        DDX_Text(pDX, id, *pText);
        DDV_MaxChars(pDX, *pText, kMaxNumberChars);
    }
}

// Without a group the count is 0, which also leaves CommitNumber no Goto target to accept.
int CCommandEditDlg::CommandCount() const
{
    return m_pGroup != nullptr ? static_cast<int>(m_pGroup->commands.size()) : 0;
}

// With 4 commands, index 3 is the last. Without a group the count is 0, so the default index -1
// counts as last too.
BOOL CCommandEditDlg::IsLast() const { return m_nCommandIndex == CommandCount() - 1; }

// The order matters: a position in this vector is also the position in the list box. SelectAction
// and the change handlers rely on both being built from the same call, so index 0 is Goto for the
// last command and Next for any other.
std::vector<BYTE> CCommandEditDlg::Actions(BOOL bSuccess) const
{
    const BYTE ending = bSuccess ? Command::End : Command::Abort;
    if (IsLast())
        return { Command::Goto, ending };
    return { Command::Next, Command::Goto, ending };
}

// Works on m_command by reference, so an action that is not offered is replaced in the command
// itself as soon as the dialog opens. A last command that goes on to Next on failure becomes
// Abort; an earlier command with Abort on success becomes Next.
void CCommandEditDlg::SelectAction(BOOL bSuccess)
{
    CComboBox& combo = bSuccess ? m_comboSuccess : m_comboFail;
    BYTE& action = bSuccess ? m_command.nSuccessAction : m_command.nFailAction;
    const std::vector<BYTE> offered = Actions(bSuccess);
    auto found = std::find(offered.begin(), offered.end(), action);
    if (found == offered.end()) {
        // Not offered here: the last command ends (or aborts), any other goes on; failing never just ends.
        action = bSuccess && !IsLast() ? static_cast<BYTE>(Command::Next) : offered.back();
        // The replacement is always one of the offered actions, so this second search finds it and
        // the index below is valid.
        found = std::find(offered.begin(), offered.end(), action);
    }
    combo.SetCurSel(static_cast<int>(found - offered.begin()));
}

// Sets only the string and the enabled state; the caller must run UpdateData(FALSE) to show the
// text. The stored target survives while another action is chosen, so going back to Goto shows the
// old number again.
void CCommandEditDlg::ShowGoto(BOOL bSuccess)
{
    const BOOL bGoto = (bSuccess ? m_command.nSuccessAction : m_command.nFailAction) == Command::Goto;
    CString& text = bSuccess ? m_strSuccessGoto : m_strFailGoto;
    text = bGoto ? AfxDecimalText(bSuccess ? m_command.wSuccessGoto : m_command.wFailGoto) : CString();
    GetDlgItem(bSuccess ? IDC_COMMAND_SUCCESS_GOTO : IDC_COMMAND_FAIL_GOTO)->EnableWindow(bGoto);
}

// A packet reference is 1-based and entry 0 of each list is the blank one, so the reference serves
// directly as list index: 2 selects the second packet. The direction the type does not use is
// disabled and shows no selection.
void CCommandEditDlg::ShowPackets()
{
    const BOOL bSend = m_command.nType != Command::Receive;
    const BOOL bReceive = m_command.nType != Command::Send;
    m_comboSendPacket.SetCurSel(bSend ? m_command.wSendPacket : -1);
    m_comboSendPacket.EnableWindow(bSend);
    m_comboReceivePacket.SetCurSel(bReceive ? m_command.wReceivePacket : -1);
    m_comboReceivePacket.EnableWindow(bReceive);
}

// Retries need both directions, repeat and send wait need a sending type, and the time-out a
// receiving one. Only the fields are disabled; the numbers stored in m_command stay.
void CCommandEditDlg::EnableNumbers()
{
    const BYTE type = m_command.nType;
    GetDlgItem(IDC_COMMAND_RETRY)->EnableWindow(type == Command::SendReceive);
    GetDlgItem(IDC_COMMAND_REPEAT)->EnableWindow(type != Command::Receive);
    GetDlgItem(IDC_COMMAND_SEND_WAIT)->EnableWindow(type != Command::Receive);
    GetDlgItem(IDC_COMMAND_TIMEOUT)->EnableWindow(type != Command::Send);
}

BOOL CCommandEditDlg::OnInitDialog()
{
    // Must come first: the combo members are attached to their controls in the data exchange this
    // runs, and the code below fills them.
    CCommitOnOkDlg::OnInitDialog();
    for (int id : kNumberIds)
        SendDlgItemMessage(id, EM_LIMITTEXT, kMaxNumberChars);
    m_strNumber = AfxDecimalText(m_nCommandIndex + 1);
    // The list index is stored as nType and read back from it, so these entries must stay in the
    // numeric order of the type values.
    for (UINT id : { IDS_SCM_SEND, IDS_SCM_RECEIVE, IDS_SCM_SEND_RECEIVE })
        m_comboType.AddString(CString(MAKEINTRESOURCE(id)));
    m_comboType.SetCurSel(m_command.nType);
    // The blank entry takes index 0, the reference for no packet, and moves the first packet to
    // index 1.
    m_comboSendPacket.AddString(" ");
    m_comboReceivePacket.AddString(" ");
    if (m_pGroup != nullptr) {
        for (const CProtocolPacket& packet : m_pGroup->txPackets)
            m_comboSendPacket.AddString(packet.strName);
        for (const CProtocolPacket& packet : m_pGroup->rxPackets)
            m_comboReceivePacket.AddString(packet.strName);
    }
    ShowPackets();
    // Each list must be filled before SelectAction can select in it, and the action must be
    // settled before ShowGoto reads it.
    for (BOOL bSuccess : { TRUE, FALSE }) {
        CComboBox& combo = bSuccess ? m_comboSuccess : m_comboFail;
        for (BYTE action : Actions(bSuccess))
            combo.AddString(CString(MAKEINTRESOURCE(ActionText(action))));
        SelectAction(bSuccess);
        ShowGoto(bSuccess);
    }
    m_strRetry = AfxDecimalText(m_command.nRetry);
    m_strRepeat = AfxDecimalText(m_command.nRepeat);
    m_strSendWait = AfxDecimalText(m_command.wSendWait);
    m_strTimeout = AfxDecimalText(m_command.wTimeout);
    EnableNumbers();
    // Comes last because the strings set above, Goto targets included, reach the edits only here.
    UpdateData(FALSE);
    return TRUE;
}

// Clears the packet reference of the direction the new type does not use. Going from send and
// receive to receive sets wSendPacket to 0, so going back shows the blank entry and not the former
// packet.
void CCommandEditDlg::OnTypeChange()
{
    const int type = m_comboType.GetCurSel();
    if (type < Command::Send || type > Command::SendReceive)
        return;
    m_command.nType = static_cast<BYTE>(type);
    if (type == Command::Receive)
        m_command.wSendPacket = 0;
    if (type == Command::Send)
        m_command.wReceivePacket = 0;
    ShowPackets();
    // ShowPackets has just removed the selection of the unused list; this puts it on the blank
    // entry, matching the reference 0 stored above.
    if (type == Command::Receive)
        m_comboSendPacket.SetCurSel(0);
    if (type == Command::Send)
        m_comboReceivePacket.SetCurSel(0);
    EnableNumbers();
}

void CCommandEditDlg::OnSendPacketChange()
{
    const int selected = m_comboSendPacket.GetCurSel();
    // No selection gives -1, which the cast would turn into reference 65535.
    if (selected >= 0)
        m_command.wSendPacket = static_cast<WORD>(selected);
}

void CCommandEditDlg::OnReceivePacketChange()
{
    const int selected = m_comboReceivePacket.GetCurSel();
    if (selected >= 0)
        m_command.wReceivePacket = static_cast<WORD>(selected);
}

// Translates the position through the offer for this place: position 1 is Goto for an earlier
// command but End for the last one. UpdateData(FALSE) then rewrites all edits from their strings,
// which CommitNumber keeps at the last accepted text.
void CCommandEditDlg::OnSuccessChange()
{
    const int selected = m_comboSuccess.GetCurSel();
    const std::vector<BYTE> offered = Actions(TRUE);
    if (selected < 0 || static_cast<size_t>(selected) >= offered.size())
        return;
    m_command.nSuccessAction = offered[static_cast<size_t>(selected)];
    ShowGoto(TRUE);
    UpdateData(FALSE);
}

// Works as OnSuccessChange does, but with the failure offer, whose final entry is Abort.
void CCommandEditDlg::OnFailChange()
{
    const int selected = m_comboFail.GetCurSel();
    const std::vector<BYTE> offered = Actions(FALSE);
    if (selected < 0 || static_cast<size_t>(selected) >= offered.size())
        return;
    m_command.nFailAction = offered[static_cast<size_t>(selected)];
    ShowGoto(FALSE);
    UpdateData(FALSE);
}

void CCommandEditDlg::CommitNumber(int nField)
{
    // By field: its edit, its text, its range (a high of 0 is the group's command count), its message, its store.
    struct Field {
        int id;
        CString CCommandEditDlg::*text;
        long long low;
        long long high;
        UINT message;
        void (*store)(Command&, WORD);
    };
    // The row order is the nField numbering that the kill-focus handlers pass, so a new row must
    // not shift the others. The limit of 255 for retry and repeat makes their casts to BYTE
    // lossless.
    static const Field fields[] = {
        { IDC_COMMAND_RETRY, &CCommandEditDlg::m_strRetry, 0, 255, IDS_SCM_RETRY_RANGE,
            [](Command& c, WORD v) { c.nRetry = static_cast<BYTE>(v); } },
        { IDC_COMMAND_REPEAT, &CCommandEditDlg::m_strRepeat, 0, 255, IDS_SCM_REPEAT_RANGE,
            [](Command& c, WORD v) { c.nRepeat = static_cast<BYTE>(v); } },
        { IDC_COMMAND_SEND_WAIT, &CCommandEditDlg::m_strSendWait, 0, 65535, IDS_SCM_SEND_WAIT_RANGE,
            [](Command& c, WORD v) { c.wSendWait = v; } },
        { IDC_COMMAND_TIMEOUT, &CCommandEditDlg::m_strTimeout, 50, 65535, IDS_SCM_TIMEOUT_RANGE,
            [](Command& c, WORD v) { c.wTimeout = v; } },
        { IDC_COMMAND_SUCCESS_GOTO, &CCommandEditDlg::m_strSuccessGoto, 1, 0, IDS_SCM_NO_COMMAND,
            [](Command& c, WORD v) { c.wSuccessGoto = v; } },
        { IDC_COMMAND_FAIL_GOTO, &CCommandEditDlg::m_strFailGoto, 1, 0, IDS_SCM_NO_COMMAND,
            [](Command& c, WORD v) { c.wFailGoto = v; } },
    };
    const Field& field = fields[nField];
    CString& text = this->*field.text;
    // A kill focus that arrives while a refusal is in progress is ignored, so that one wrong entry
    // does not set off a second check.
    if (m_bChecking)
        return;
    const CString previous = text;
    CString typed;
    GetDlgItemText(field.id, typed);
    const long long value = scm::LeadingNumber(typed);
    // With 6 commands a Goto target may be 1 to 6. Without a group the upper limit stays 0, below
    // the lower limit 1, so every target is refused.
    const long long high = field.high != 0 ? field.high : CommandCount();
    // The check runs on the wide value, before the cast to WORD: five characters allow 70000,
    // which the cast would turn into 4464. A refused number leaves both the string and m_command
    // as they were.
    if (value < field.low || value > high) {
        scm::RefuseFieldOnce(this, field.id, CString(MAKEINTRESOURCE(field.message)), previous, m_bChecking);
        return;
    }
    // Keeps the text as typed; it is also what the next refusal gets as the previous text.
    text = typed;
    field.store(m_command, static_cast<WORD>(value));
}

// The argument of this and the following handlers is a row of the table in CommitNumber.
void CCommandEditDlg::OnRetryKillFocus() { CommitNumber(0); }

void CCommandEditDlg::OnRepeatKillFocus() { CommitNumber(1); }

void CCommandEditDlg::OnSendWaitKillFocus() { CommitNumber(2); }

void CCommandEditDlg::OnTimeoutKillFocus() { CommitNumber(3); }

void CCommandEditDlg::OnSuccessGotoKillFocus() { CommitNumber(4); }

void CCommandEditDlg::OnFailGotoKillFocus() { CommitNumber(5); }
