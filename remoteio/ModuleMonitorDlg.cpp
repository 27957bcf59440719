/*
 * Polls one module's register blocks over the link and shows the words in a read/write list.
 * RefreshList first builds the rows, input channels, then output channels, then mapped parameters,
 * and the value methods find their cells by that same order. After that the timer drives PollOnce,
 * where m_nPollState decides whether a tick sends a queued write, reads the input block or reads
 * the output block. A complete read replaces m_inputWords or m_outputWords, from which the cells
 * are formatted. OnInitDialog has to load the module library before anything asks for Version,
 * since rows, groups and descriptions come from it.
 */
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "remoteio/ModuleMonitorDlg.h"

#include "afx/AfxResources.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/LinkOwner.h"
#include "online/ManagerErrorReporter.h"
#include "remoteio/ModuleDMapping.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kFrameSize = 512; // a read of kChunkWords in two ranges and its header fit

} // namespace

BEGIN_MESSAGE_MAP(CModuleMonitorDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CModuleMonitorDlg::CModuleMonitorDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

CModuleMonitorDlg::~CModuleMonitorDlg() = default;

void CModuleMonitorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MONITOR_TREE, m_tree);
    DDX_Control(pDX, IDC_MONITOR_LIST, m_list);
}

// ---- the module's rows ----

const CModuleIoDescription* CModuleMonitorDlg::Version() const
{
    // The count is clamped to the array size before the search. With no version blocks at all the
    // result is null, so callers test it before they read a field.
    const ModuleDescription& desc = m_library.GetDescription();
    const int count = std::clamp(desc.nVerNumber, 0, ModuleDescription::kVersions);
    for (int i = 0; i < count; ++i)
        if (desc.versions[i].nFields[0] == m_module.nVersion)
            return &desc.versions[i];
    return count > 0 ? &desc.versions[0] : nullptr;
}

int CModuleMonitorDlg::CountInputRows() const
{
    const CModuleIoDescription* pVersion = Version();
    if (pVersion == nullptr)
        return 0;
    // The lower of the record's list length and kEntries caps the count in the version block, so
    // FindIndex in AddIoRows and ShowChannelValues gets an index that exists in the list.
    return std::clamp(pVersion->nFields[CModuleIoDescription::kInputCountField], 0,
        std::min<int>(m_module.inputList.GetCount(), CModuleIoDescription::kEntries));
}

int CModuleMonitorDlg::CountOutputRows() const
{
    const CModuleIoDescription* pVersion = Version();
    if (pVersion == nullptr)
        return 0;
    return std::clamp(pVersion->nFields[CModuleIoDescription::kOutputCountField], 0,
        std::min<int>(m_module.outputList.GetCount(), CModuleIoDescription::kEntries));
}

const CModuleParamRecord* CModuleMonitorDlg::Param(int n) const
{
    // Parameter numbers start at 1 while list positions start at 0, so parameter 1 is at index 0.
    // Numbers outside the list, such as the -1 ShowParameterValues uses for a row without a
    // number, give null.
    if (n < 1 || n > m_module.params.GetCount())
        return nullptr;
    return &m_module.params.GetAt(m_module.params.FindIndex(n - 1));
}

void CModuleMonitorDlg::AddIoRows(CListCtrl& list)
{
    const CModuleIoDescription* pVersion = Version();
    if (pVersion == nullptr)
        return;
    const auto add = [&](const CString& description, const CString& comment) {
        const int row = list.InsertItem(list.GetItemCount(), "---");
        list.SetItemText(row, CReadWriteListCtrl::kColumnDescription, description);
        list.SetItemText(row, CReadWriteListCtrl::kColumnComment, comment);
    };
    // Inputs go in before outputs. ShowChannelValues puts output k in row CountInputRows() + k, so
    // a change of order here would send values to the wrong rows.
    const int inputs = CountInputRows();
    for (int i = 0; i < inputs; ++i)
        add(pVersion->inputs[i].strText, m_module.inputList.GetAt(m_module.inputList.FindIndex(i)).strText);
    const int outputs = CountOutputRows();
    for (int i = 0; i < outputs; ++i)
        add(pVersion->outputs[i].strText, m_module.outputList.GetAt(m_module.outputList.FindIndex(i)).strText);
}

void CModuleMonitorDlg::AddGroupParameters(CListCtrl& list, int nGroup, const CString& strName)
{
    if (nGroup < 1 || nGroup > ModuleDescription::kGroups || strName.IsEmpty())
        return;
    // The group number starts at 1, hence the - 1. The search ends at the first unnamed entry, and
    // the first entry with a matching name supplies the parameters.
    const ModuleParamGroup& group = m_library.GetDescription().groups[nGroup - 1];
    for (const ModuleGroupEntry& entry : group.entries) {
        if (entry.strName.IsEmpty())
            return;
        if (entry.strName != strName)
            continue;
        const int members = std::clamp(entry.nCount, 0, ModuleGroupEntry::kMembers);
        for (int m = 0; m < members; ++m)
            AddParameterRow(list, entry.members[m]);
        return;
    }
}

void CModuleMonitorDlg::AddParameterRow(CListCtrl& list, int n)
{
    // A parameter gets a row only when the record has it, it is mapped and the library has a
    // description slot for it.
    const CModuleParamRecord* pParam = Param(n);
    if (pParam == nullptr || pParam->bMapping == 0 || n > ModuleDescription::kParams)
        return;
    CString index;
    // The number is kept in the index cell as text, for example "*12". ShowParameterValues reads
    // it back from there to know which parameter the row shows, so both places must agree on the
    // format.
    index.Format("*%d", n);
    const int row = list.InsertItem(list.GetItemCount(), index);
    list.SetItemText(row, CReadWriteListCtrl::kColumnDescription, m_library.GetDescription().params[n - 1].strName);
    list.SetItemText(row, CReadWriteListCtrl::kColumnComment, pParam->strParamText);
}

void CModuleMonitorDlg::RefreshList()
{
    // The root item serves as the sign that the dialog has been filled. Without one the list is
    // left alone and polling rests.
    m_hRemembered = m_tree.GetRootItem();
    if (m_hRemembered == nullptr) {
        m_nPollState = kPollStopped;
        return;
    }
    m_list.DeleteAllItems();
    m_list.m_bParameterMode = 1;
    m_list.HideEditors();
    AddIoRows(m_list);
    const CModuleIoDescription* pVersion = Version();
    // Field 1 of the version block is a group number counted from 1. Zero or a number beyond
    // kGroups adds no parameter rows.
    const int g = pVersion != nullptr ? pVersion->nFields[1] : 0;
    if (g > 0 && g <= ModuleDescription::kGroups) {
        const ModuleParamGroup& group = m_library.GetDescription().groups[g - 1];
        for (const ModuleGroupEntry& entry : group.entries)
            AddGroupParameters(m_list, g, entry.strName);
    }
    // The input block is read first when it has words, otherwise the output block. With neither,
    // the state is stopped but the timer keeps running, so a queued write can still go out.
    m_nPollState = GetInputWords() > 0 ? kPollInput : GetOutputWords() > 0 ? kPollOutput : kPollStopped;
    m_list.SetFocus();
}

// ---- registers ----

BOOL CModuleMonitorDlg::GetInputStart(int& nRegister) const
{
    nRegister = 0;
    return CModuleDMapping(m_pDoc, m_nMacId, m_pStation, m_nModuleIndex).GetFirstRegister(m_module, TRUE, nRegister);
}

BOOL CModuleMonitorDlg::GetOutputStart(int& nRegister) const
{
    nRegister = 0;
    return CModuleDMapping(m_pDoc, m_nMacId, m_pStation, m_nModuleIndex).GetFirstRegister(m_module, FALSE, nRegister);
}

int CModuleMonitorDlg::GetInputWords() const
{
    int start = 0;
    // A block without a first register counts as zero words, which is how the poll comes to skip
    // it.
    return GetInputStart(start) ? std::max(0, CRemoteIoConfigDlg::GetModuleInputWords(m_module)) : 0;
}

int CModuleMonitorDlg::GetOutputWords() const
{
    int start = 0;
    return GetOutputStart(start) ? std::max(0, CRemoteIoConfigDlg::GetModuleOutputWords(m_module)) : 0;
}

// Translates a D register number into the address the request carries. In the command family 100
// stays 100 and 32768 becomes 0x20008000. In the other family 100 becomes 0x1064, while 4096 falls
// in the upper area and becomes 0x9000.
int CModuleMonitorDlg::ToLinkAddress(int nRegister, BOOL bCommandFamily)
{
    if (bCommandFamily)
        return nRegister < kFirstExtendedRegister ? nRegister : nRegister + 0x20000000;
    return nRegister >= 1 && nRegister <= 4095 ? nRegister + 0x1000 : nRegister + 0x8000;
}

// ---- opening and closing ----

BOOL CModuleMonitorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nVersionIndex = 1;
    m_nTimeouts = 0;
    m_bTimedOut = FALSE;
    m_inputWords.clear();
    m_outputWords.clear();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP
        | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB | LVS_EX_INFOTIP);
    // Everything below that calls Version or reads the description depends on this load, including
    // the word total and RefreshList.
    m_library.LoadModule(m_module.nModuleId);
    m_list.CreateReadButtons();
    CRect rc;
    m_list.GetWindowRect(&rc);
    // The index column takes 50 pixels and the other four share the rest less a margin of 25. A
    // list 875 pixels wide gives each of them 200.
    const int width = (rc.Width() - 75) / 4;
    m_list.InsertColumn(0, AfxLoadText(IDS_PARAMETER_INDEX), LVCFMT_LEFT, 50);
    m_list.InsertColumn(1, AfxLoadText(IDS_DESCRIPTION), LVCFMT_LEFT, width);
    m_list.InsertColumn(2, AfxLoadText(IDS_PARAMETER_INPUT), LVCFMT_LEFT, width);
    m_list.InsertColumn(3, AfxLoadText(IDS_PARAMETER_OUTPUT), LVCFMT_LEFT, width);
    m_list.InsertColumn(4, AfxLoadText(IDS_COMMENT), LVCFMT_LEFT, width);

    m_tree.DeleteAllItems();
    // The number shown after the module name is the sum of two fields of the version block plus
    // the member counts of all entries in its parameter group. It is only displayed and does not
    // set how much is read.
    int words = 0;
    if (const CModuleIoDescription* pVersion = Version()) {
        words = pVersion->nFields[2] + pVersion->nFields[5];
        const int g = pVersion->nFields[1];
        if (g > 0 && g <= ModuleDescription::kGroups)
            for (const ModuleGroupEntry& entry : m_library.GetDescription().groups[g - 1].entries)
                words += std::clamp(entry.nCount, 0, ModuleGroupEntry::kMembers);
    }
    CString root;
    root.Format("%s[ %d ]", m_module.szName, words);
    m_tree.InsertItem(root);
    SetDlgItemText(IDC_MONITOR_NAME, m_module.szName);
    SetWindowText(AfxLoadText(IDS_MODULE_CONFIGURATION_CAPTION) + m_module.szName);

    m_list.SetRowHeight(kRowHeight);
    m_list.CreateReadWriteButtons();
    m_list.HideEditors();
    SetTimer(kTimerId, kPollMs, nullptr);
    // This choice fixes the request format, the address translation and the reply layout that
    // ReadChunk uses for the whole run.
    m_nRequestFamily = CModuleDMapping::GetAdapterImage(m_pDoc, m_nMacId, FALSE).bModularScanner
        ? CAdapterImage::kModularScanner : 0;
    // The tree is hidden, but its root item must exist because RefreshList checks for it.
    m_tree.ShowWindow(SW_HIDE);
    RefreshList();
    m_list.SetFocus();
    // FALSE tells the dialog manager that the focus has already been set, so it does not move it
    // away from the list.
    return FALSE;
}

void CModuleMonitorDlg::OnOK()
{
    // A tick that arrives while the dialog closes then finds no block to read.
    m_nPollState = kPollStopped;
    CDialog::OnOK();
}

void CModuleMonitorDlg::OnDestroy()
{
    KillTimer(kTimerId);
    CDialog::OnDestroy();
}

BOOL CModuleMonitorDlg::IsDocumentOnline() const
{
    return m_pDoc != nullptr && (m_pDoc->m_bOnline != 0 || m_pDoc->m_bOnlineAlt != 0);
}

// ---- the link ----

LinkHeader CModuleMonitorDlg::GetLinkHeader()
{
    // A link given in m_pLink takes precedence, here and in Exchange, so header and frames go
    // through the same link. Without a link owner the header is a default one and Exchange reports
    // failure.
    if (m_pLink != nullptr)
        return m_pLink->GetLinkHeader();
    CLinkOwner* pOwner = CLinkOwner::FromMainWnd();
    return pOwner != nullptr ? pOwner->GetLinkHeader() : LinkHeader {};
}

int CModuleMonitorDlg::Exchange(const BYTE* pRequest, int nRequestLength, BYTE* pReply, int nReplySize, int nExpected)
{
    if (m_pLink != nullptr)
        return m_pLink->Exchange(pRequest, nRequestLength, pReply, nReplySize, nExpected);
    CLinkOwner* pOwner = CLinkOwner::FromMainWnd();
    if (pOwner == nullptr)
        return CCommLink::kExchangeFailed;
    return pOwner->GetCommLink().Exchange(pRequest, nRequestLength, pReply, nReplySize, nExpected);
}

void CModuleMonitorDlg::ReportLinkError(const BYTE* pReply, int nLength)
{
    CManagerErrorReporter* pReporter = CManagerErrorReporter::FromActiveView();
    // The editor is touched only if the reporter returns true for the reply. With no reporter or a
    // false result, monitoring in the editor goes on.
    if (pReporter == nullptr || !pReporter->ReportManagerError(pReply, nLength))
        return;
    if (m_pEditor != nullptr && m_pEditor->m_monitor.bMonitoring) {
        m_pEditor->EndOnlineOperation();
        if (::IsWindow(m_pEditor->GetSafeHwnd()))
            m_pEditor->RepaintModuleArea();
    }
}

BOOL CModuleMonitorDlg::QueueWrite(const BYTE* pFrame, int nLength, int nExpected)
{
    // There is room for one frame, so a second is refused until PollOnce has sent the first.
    // Frames that are empty or longer than the 256-byte buffer are refused too, as is any write
    // after polling has timed out.
    if (m_nPollState == kPollWrite || m_bTimedOut || pFrame == nullptr || nLength < 1
        || nLength > static_cast<int>(sizeof m_writeFrame))
        return FALSE;
    std::memcpy(m_writeFrame, pFrame, static_cast<size_t>(nLength));
    m_nWriteLength = nLength;
    m_nWriteExpected = nExpected;
    // The interrupted state is kept so that reading goes on with the same block after the write.
    m_nResumeState = m_nPollState;
    m_nPollState = kPollWrite;
    return TRUE;
}

// ---- the poll ----

void CModuleMonitorDlg::OnTimer(UINT_PTR) { PollOnce(); }

void CModuleMonitorDlg::StopPolling()
{
    // The state is cleared as well as the timer, because KillTimer does not remove a WM_TIMER
    // message already in the queue. The handle checks let this run without a window.
    m_nPollState = kPollStopped;
    if (m_list.GetSafeHwnd() != nullptr)
        m_list.EnableWindow(FALSE);
    if (GetSafeHwnd() != nullptr)
        KillTimer(kTimerId);
}

// Does at most one job per tick: a pending write, or a read of one whole block, which may take
// several requests.
void CModuleMonitorDlg::PollOnce()
{
    if (!IsDocumentOnline()) {
        StopPolling();
        return;
    }
    if (m_nPollState == kPollWrite) {
        BYTE reply[kFrameSize] {};
        const int received = Exchange(m_writeFrame, m_nWriteLength, reply, 100, std::max(1, m_nWriteExpected));
        // The state goes back before the reply is looked at and whatever the result was, so a
        // queued frame is sent once and not repeated on the next tick.
        m_nPollState = m_nResumeState == kPollWrite ? kPollStopped : m_nResumeState;
        if (CLinkReply(reply, received).IsManagerError())
            ReportLinkError(reply, received);
        return;
    }
    if (m_nPollState != kPollOutput && m_nPollState != kPollInput)
        return;
    const BOOL bInput = m_nPollState == kPollInput;
    const int count = bInput ? GetInputWords() : GetOutputWords();
    int start = 0;
    if (count < 1 || !(bInput ? GetInputStart(start) : GetOutputStart(start)))
        return;
    std::vector<int>& words = bInput ? m_inputWords : m_outputWords;
    // After a failed read the state is unchanged unless polling was stopped, so the next tick
    // tries the same block again while the list keeps its earlier values.
    if (!ReadBlock(start, count, words))
        return;
    if (m_list.GetItemCount() > 0) {
        if (bInput) {
            ShowInputValues(m_list);
            ShowInputParameterValues(m_list);
        } else {
            ShowOutputValues(m_list);
            ShowOutputParameterValues(m_list);
        }
    }
    // The direction changes only if the other block has words. A module with inputs alone stays in
    // the input state and is read on every tick.
    if (bInput && GetOutputWords() > 0)
        m_nPollState = kPollOutput;
    else if (!bInput && GetInputWords() > 0)
        m_nPollState = kPollInput;
}

BOOL CModuleMonitorDlg::ReadBlock(int nStart, int nCount, std::vector<int>& words)
{
    // The chunks collect in a local vector that replaces the block only when all of them
    // succeeded, so the list does not mix old and new words. A block of 300 words takes requests
    // of 120, 120 and 60.
    std::vector<int> read;
    for (int done = 0; done < nCount; done += kChunkWords)
        if (!ReadChunk(nStart + done, std::min(kChunkWords, nCount - done), read))
            return FALSE;
    words = std::move(read);
    return TRUE;
}

BOOL CModuleMonitorDlg::ReadChunk(int nStart, int nCount, std::vector<int>& words)
{
    const BOOL bCommand = IsCommandFamily();
    const LinkHeader header = GetLinkHeader();
    const BYTE station = m_pDoc != nullptr ? m_pDoc->m_comm.m_nStation : 0;
    const int address = ToLinkAddress(nStart, bCommand);
    BYTE request[kFrameSize] {};
    int length = 0;
    int expected = 0;
    int ranges = 1;
    if (bCommand) {
        std::vector<int> data { address >> 16, address & 0xFFFF, nCount };
        // A chunk that crosses register 32768 is split, because the addresses on the two sides are
        // not consecutive. For start 32700 and 120 words the ranges are 68 words from 32700 and 52
        // words from 32768.
        if (nStart < kFirstExtendedRegister && nStart + nCount - 1 >= kFirstExtendedRegister) {
            const int extended = ToLinkAddress(kFirstExtendedRegister, TRUE);
            data = { address >> 16, address & 0xFFFF, kFirstExtendedRegister - nStart, extended >> 16,
                extended & 0xFFFF, nStart + nCount - kFirstExtendedRegister };
            ranges = 2;
        }
        length = CLinkRequestFrame::BuildWordWrite(header, station, 0x4202, static_cast<int>(data.size()) * 2,
            data.data(), request, sizeof request);
        expected = CLinkRequestFrame::GetWordWriteReplyLength(0x4202, nCount, ranges);
    } else {
        length = CLinkRequestFrame::BuildRegister(header, station, 3, address, nCount, request, sizeof request);
        expected = CLinkRequestFrame::GetReplyLength(3, nCount);
    }
    if (length < 1)
        return FALSE;
    std::vector<BYTE> buffer(static_cast<size_t>(expected) + 1, 0);
    const int received = Exchange(request, length, buffer.data(), static_cast<int>(buffer.size()), expected);
    if (received == CCommLink::kExchangeFailed) {
        // Only failures in a row count, as any received reply sets the counter back to zero.
        // Polling is stopped before the message box opens because the box runs its own message
        // loop, in which further ticks would start new reads.
        if (++m_nTimeouts >= kTimeoutsToStop && !m_bTimedOut) {
            m_bTimedOut = TRUE;
            StopPolling();
            AfxMessageBox(IDS_MONITOR_TIMEOUT, MB_OK | MB_ICONINFORMATION);
        }
        return FALSE;
    }
    m_nTimeouts = 0;
    const CLinkReply reply(buffer.data(), received);
    if (reply.IsManagerError()) {
        ReportLinkError(buffer.data(), received);
        return FALSE;
    }
    // The header tests below look at bytes 0 to 4, so a shorter reply is rejected first.
    if (received < 5)
        return FALSE;
    std::vector<int> got;
    // Gathers words from the given byte offset and fails if the reply ends too early. They go into
    // got first, so a rejected reply adds nothing to the caller's words.
    const auto take = [&](int first, int count) {
        for (int w = 0; w < count; ++w) {
            const int word = reply.Word(first + 2 * w);
            if (word == CLinkReply::kMissing)
                return false;
            got.push_back(word);
        }
        return true;
    };
    if (reply.Byte(0) == 1 && reply.Byte(1) == 0 && reply.Byte(3) == 0x42 && reply.Byte(4) == 0x02 && bCommand) {
        // Each range in the reply starts with its own word count, which must match the request.
        // The first count is at byte 7 and its data at 9. With 68 words in the first range, the
        // second count is at 9 + 136 = 145 and its data at 147.
        const int first = reply.Word(7);
        const int firstCount = ranges == 2 ? kFirstExtendedRegister - nStart : nCount;
        if (first != firstCount || !take(9, first))
            return FALSE;
        if (ranges == 2) {
            const int second = reply.Word(9 + 2 * first);
            if (second != nCount - firstCount || !take(11 + 2 * first, second))
                return FALSE;
        }
    } else if (reply.Byte(0) == 1 && reply.Byte(1) == 0 && reply.Byte(3) == 3 && !bCommand) {
        // This family's reply has no word count per range, and its data starts at byte 5.
        if (!take(5, nCount))
            return FALSE;
    } else {
        return FALSE;
    }
    words.insert(words.end(), got.begin(), got.end());
    return TRUE;
}

// ---- values ----

int CModuleMonitorDlg::BlockWord(const std::vector<int>& words, int w)
{
    // An index outside the block reads as 0, so an entry or parameter that points past the words
    // read shows zero.
    return w >= 0 && w < static_cast<int>(words.size()) ? words[static_cast<size_t>(w)] : 0;
}

unsigned CModuleMonitorDlg::BlockLong(const std::vector<int>& words, int w)
{
    // The low word comes first: 0x1234 followed by 0x0001 gives 0x00011234.
    return static_cast<unsigned>(BlockWord(words, w)) | (static_cast<unsigned>(BlockWord(words, w + 1)) << 16);
}

void CModuleMonitorDlg::SetCellText(CListCtrl& list, int nRow, int nColumn, const CString& text)
{
    // Setting a cell makes the list redraw it, and this runs for each shown value after every good
    // read, so unchanged text is left alone.
    if (list.GetItemText(nRow, nColumn).CompareNoCase(text) != 0)
        list.SetItemText(nRow, nColumn, text);
}

void CModuleMonitorDlg::ShowChannelValues(CListCtrl& list, BOOL bInput)
{
    const std::vector<int>& words = bInput ? m_inputWords : m_outputWords;
    const CList<CModuleListEntry, const CModuleListEntry&>& entries = bInput ? m_module.inputList : m_module.outputList;
    const int count = bInput ? CountInputRows() : CountOutputRows();
    const int firstRow = bInput ? 0 : CountInputRows();
    const BOOL bDigital = IsDigitalModule();
    for (int k = 0; k < count && firstRow + k < list.GetItemCount(); ++k) {
        const CModuleListEntry& entry = entries.GetAt(entries.FindIndex(k));
        unsigned value = 0;
        // Digital modules take one word for an nSize below 17 and two words above. For others,
        // kind 0 takes nSize as a number of words, 1 or 2, and the remaining kinds pick a single
        // bit counted from 1. Bit 5 of 0x0010 is shifted right by 4 and shows H1.
        if (bDigital)
            value = entry.nSize < 17 ? static_cast<unsigned>(BlockWord(words, entry.nWordOffset))
                                     : BlockLong(words, entry.nWordOffset);
        else if (entry.nKind == 0)
            value = entry.nSize == 1 ? static_cast<unsigned>(BlockWord(words, entry.nWordOffset))
                  : entry.nSize == 2 ? BlockLong(words, entry.nWordOffset) : 0;
        else if (entry.nBitNumber >= 1 && entry.nBitNumber <= 16)
            value = (static_cast<unsigned>(BlockWord(words, entry.nWordOffset)) >> (entry.nBitNumber - 1)) & 1;
        CString text;
        text.Format("H%X", value);
        SetCellText(list, firstRow + k, bInput ? CReadWriteListCtrl::kColumnInput : CReadWriteListCtrl::kColumnOutput,
            text);
    }
}

void CModuleMonitorDlg::ShowInputValues(CListCtrl& list) { ShowChannelValues(list, TRUE); }
void CModuleMonitorDlg::ShowOutputValues(CListCtrl& list) { ShowChannelValues(list, FALSE); }
void CModuleMonitorDlg::ShowInputParameterValues(CListCtrl& list) { ShowParameterValues(list, TRUE); }
void CModuleMonitorDlg::ShowOutputParameterValues(CListCtrl& list) { ShowParameterValues(list, FALSE); }

void CModuleMonitorDlg::ShowParameterValues(CListCtrl& list, BOOL bInput)
{
    if (IsDigitalModule())
        return;
    // Parameter rows follow the channel rows, so the scan starts after both channel counts.
    for (int row = CountInputRows() + CountOutputRows(); row < list.GetItemCount(); ++row) {
        CString text = list.GetItemText(row, CReadWriteListCtrl::kColumnIndex);
        text.Trim();
        if (text.IsEmpty())
            continue;
        // The digits after the leading star are the parameter number, so "*12" gives 12. Text
        // without a star gives -1, for which Param returns null and the row is skipped.
        const int n = text.Find('*') >= 0 && text.GetLength() > 1 ? std::atoi(static_cast<LPCTSTR>(text) + 1) : -1;
        const CModuleParamRecord* pParam = Param(n);
        if (pParam == nullptr || pParam->bMapping == 0)
            continue;
        SetCellText(list, row, bInput ? CReadWriteListCtrl::kColumnInput : CReadWriteListCtrl::kColumnOutput,
            FormatParameterValue(n, bInput));
    }
}

int CModuleMonitorDlg::GetParameterWord(int n, BOOL bInput) const
{
    // Where the Module Configuration dialog shows it: after the module's present data.
    int word = bInput ? m_module.nConfigInputLength : m_module.nConfigOutputLength;
    // Only mapped parameters take up words, so unmapped ones before n are passed over. If the
    // present data has 4 words, parameter 1 is mapped with 2 words and parameter 2 is unmapped,
    // parameter 3 starts at word 6.
    for (int p = 1; p < n; ++p)
        if (const CModuleParamRecord* pParam = Param(p); pParam != nullptr && pParam->bMapping != 0)
            word += pParam->PlainWords();
    return word;
}

CString CModuleMonitorDlg::FormatParameterValue(int n, BOOL bInput) const
{
    CString text;
    const CModuleParamRecord* pParam = Param(n);
    if (pParam == nullptr)
        return text;
    const std::vector<int>& words = bInput ? m_inputWords : m_outputWords;
    const int w = GetParameterWord(n, bInput);
    const unsigned word = static_cast<unsigned>(BlockWord(words, w));
    const unsigned value = BlockLong(words, w);
    switch (pParam->nParameterType) {
    case kModuleTypeU16: text.Format("%u", word); break;
    // The cast to short restores the sign: 0xFFFE shows as -2.
    case kModuleTypeS16: text.Format("%d", static_cast<int>(static_cast<short>(word))); break;
    case kModuleTypeS32: text.Format("%d", static_cast<int>(value)); break;
    case kModuleTypeU32: text.Format("%u", value); break;
    case kModuleTypeFloat: {
        float f = 0;
        // The bits are copied, not converted. The words 0x0000 and 0x3F80 form 0x3F800000, which
        // shows as 1.000000.
        std::memcpy(&f, &value, sizeof f);
        text.Format("%f", static_cast<double>(f));
        break;
    }
    default: break; // no words in the module's data
    }
    return text;
}
