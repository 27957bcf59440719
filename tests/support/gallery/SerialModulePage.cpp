// The gallery's serial module page (Shift+F3): the serial module editor on a sample module whose COM2 runs two
// protocol groups, the Packet Edit dialog with its segment editors on the first group's Tx and Rx packets, and the
// Command Edit dialog on its command. The sample keeps what OK gave back, so opening again shows it; a packet or
// command button turns grey once the editor removed the first group or what the button opens.
#include "support/gallery/GalleryPages.h"

#include "serialmodule/CommandEditDlg.h"
#include "serialmodule/PacketEditDlg.h"
#include "serialmodule/PacketSegment.h"
#include "serialmodule/SerialModuleConfigDlg.h"

#include "win/win32.h"

#include <iterator>
#include <string>

namespace {

// Keeps one serial module configuration in memory and opens editors on the whole module, a packet
// or a command. PageProc runs the editor for the clicked button and then ShowSummary, which
// rewrites the text and enables the buttons that still have something to open. The packet and
// command editors work on a copy that replaces the original after OK, while the module editor's
// result replaces the whole sample. Lookups therefore start from Sample() anew at a click.
constexpr int kEditor = 721;
constexpr int kTxPacket = 722;
constexpr int kRxPacket = 723;
constexpr int kSummary = 724;
constexpr int kCommand = 725;

CPacketSegment Segment(BYTE nClass, BYTE format, std::vector<BYTE> data)
{
    return CPacketSegment { nClass, format, std::move(data) };
}

CProtocolGroup SampleGroup(WORD id, const char* name)
{
    CProtocolGroup group;
    group.wId = id;
    group.strName = name;
    CProtocolPacket tx;
    tx.strName = "Tx Packet1";
    tx.segments = { Segment(scm::AddressConstant, scm::ConstantHex, { 0x01 }),
        Segment(scm::MessageConstant, scm::ConstantHex, { 0x03 }),
        scm::NewSegment(scm::MessageVariable, 2),
        Segment(scm::MessageConstant, scm::ConstantControlCode, { 0x0D }),
        Segment(scm::ChecksumSegment, 0x41, { 1, 4, 0xFF, 0xFF }) };
    CProtocolPacket rx;
    rx.strName = "Rx Packet1";
    // Starts as a new variable segment, then gets its format and value source changed. The index
    // is not checked, so NewSegment must return data longer than kValueSource.
    CPacketSegment value = scm::NewSegment(scm::MessageVariable, 0);
    value.nFormat = 1;
    value.data[scm::kValueSource] = scm::WriteD;
    rx.segments = { Segment(scm::MessageConstant, scm::ConstantAscii, { 'O', 'K' }), value,
        Segment(scm::LengthSegment, 0x11, { 2, 0 }) };
    group.txPackets = { tx };
    group.rxPackets = { rx };
    CProtocolCommand poll;
    poll.nType = CProtocolCommand::SendReceive;
    // Packet numbers, not vector indices: the one packet in its list sits at index 0 but is called
    // 1 here.
    poll.wSendPacket = 1;
    poll.wReceivePacket = 1;
    poll.nRetry = 3;
    poll.wTimeout = 500;
    poll.nSuccessAction = CProtocolCommand::End;
    poll.nFailAction = CProtocolCommand::Abort;
    group.commands = { poll };
    return group;
}

// Absolute addressing: inputs D1000 + 10 + 0 (64 words), outputs D2000 + 10 + 0 (64 words); COM2 in protocol mode.
CSerialModuleConfig& Sample()
{
    static CSerialModuleConfig config = [] {
        CSerialModuleConfig made;
        made.bAbsoluteAddressing = 1;
        // Input and output values alternate at first, then come as pairs: inputs start at 1000 +
        // 10 + 0 = D1010, outputs at 2000 + 10 + 0 = D2010, with 64 words for both. nDRange needs
        // room for all eight, as std::copy does not check.
        const int ranges[8] = { 1000, 2000, 10, 10, 0, 64, 0, 64 };
        std::copy(std::begin(ranges), std::end(ranges), made.nDRange);
        made.strModuleName = "SCM";
        made.nCom2Mode = CSerialModuleConfig::ModeProtocol;
        made.groups.groups = { SampleGroup(1, "Poll"), SampleGroup(2, "Reset") };
        made.com2Sequence.entries = { CSequenceEntry { 1, 2 } };
        return made;
    }();
    return config;
}

// The first group's first Tx or Rx packet; none once the editor removed them.
CProtocolPacket* FirstPacket(bool tx)
{
    // The result points into the vectors of Sample(), so it goes stale when a list is resized or
    // the module editor replaces the groups; fetch it again for later use.
    std::vector<CProtocolGroup>& groups = Sample().groups.groups;
    if (groups.empty())
        return nullptr;
    std::vector<CProtocolPacket>& packets = tx ? groups.front().txPackets : groups.front().rxPackets;
    return packets.empty() ? nullptr : &packets.front();
}

std::string PacketText(bool tx)
{
    const CProtocolPacket* pPacket = FirstPacket(tx);
    return pPacket == nullptr ? "(none)" : scm::PacketViewText(*pPacket, Sample()).GetString();
}

void ShowSummary(HWND page)
{
    const CSerialModuleConfig& config = Sample();
    const std::string text = "Tx: " + PacketText(true) + "\r\nRx: " + PacketText(false) + "\r\n"
        + std::to_string(config.groups.groups.size()) + " group(s), COM2 sequence of "
        + std::to_string(config.com2Sequence.entries.size()) + " step(s)";
    SetDlgItemText(page, kSummary, text.c_str());
    // Same conditions as the early returns in EditPacket and EditCommand, so a button is grey
    // exactly when its click would do nothing.
    EnableWindow(GetDlgItem(page, kTxPacket), FirstPacket(true) != nullptr);
    EnableWindow(GetDlgItem(page, kRxPacket), FirstPacket(false) != nullptr);
    const std::vector<CProtocolGroup>& groups = Sample().groups.groups;
    // The test for no groups has to stand first: front() of an empty vector is undefined.
    EnableWindow(GetDlgItem(page, kCommand), !groups.empty() && !groups.front().commands.empty());
}

void EditPacket(HWND page, bool tx)
{
    CProtocolPacket* pPacket = FirstPacket(tx);
    if (pPacket == nullptr)
        return;
    CPacketEditDlg dlg(CWnd::FromHandle(page));
    // Must name the packet that FirstPacket returned: index 0 in the list chosen by tx.
    dlg.m_nPacketIndex = 0;
    dlg.m_bTx = tx ? 1 : 0;
    dlg.m_pConfig = &Sample();
    dlg.m_pGroup = &Sample().groups.groups.front();
    // The dialog edits this copy but holds pointers to the live configuration and group. Writing
    // back through pPacket relies on the group's packet list keeping its storage while the dialog
    // is open.
    dlg.m_packet = *pPacket;
    if (dlg.DoModal() == IDOK)
        *pPacket = dlg.m_packet;
}

void EditCommand(HWND page)
{
    std::vector<CProtocolGroup>& groups = Sample().groups.groups;
    if (groups.empty() || groups.front().commands.empty())
        return;
    CCommandEditDlg dlg(CWnd::FromHandle(page));
    dlg.m_nCommandIndex = 0;
    // Points at the live group, while m_command is a copy that is dropped on Cancel.
    dlg.m_pGroup = &groups.front();
    dlg.m_command = groups.front().commands.front();
    if (dlg.DoModal() == IDOK)
        groups.front().commands.front() = dlg.m_command;
}

void EditModule(HWND page)
{
    CSerialModuleConfigDlg dlg(Sample(), CWnd::FromHandle(page));
    if (dlg.DoModal() == IDOK)
        Sample() = dlg.m_config;
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (LOWORD(wParam)) {
    case kEditor: EditModule(hwnd); break;
    case kTxPacket: EditPacket(hwnd, true); break;
    case kRxPacket: EditPacket(hwnd, false); break;
    case kCommand: EditCommand(hwnd); break;
    default: return 0;
    }
    ShowSummary(hwnd);
    return 0;
}

void Open(HWND owner)
{
    const HWND page = gallery::CreatePageWindow("GallerySerialModulePage", PageProc, "Serial module editor",
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100, 80, 620, 200, owner);
    gallery::CreatePageChild(page, "Button", "Serial module editor...", WS_TABSTOP | BS_PUSHBUTTON, 12, 12, 180, 26,
        kEditor);
    gallery::CreatePageChild(page, "Button", "Tx packet...", WS_TABSTOP | BS_PUSHBUTTON, 204, 12, 180, 26, kTxPacket);
    gallery::CreatePageChild(page, "Button", "Rx packet...", WS_TABSTOP | BS_PUSHBUTTON, 396, 12, 180, 26, kRxPacket);
    gallery::CreatePageChild(page, "Button", "Command 1...", WS_TABSTOP | BS_PUSHBUTTON, 12, 46, 180, 26, kCommand);
    gallery::CreatePageChild(page, "Static", "", SS_LEFT, 12, 84, 590, 70, kSummary);
    // The children must exist by now, since ShowSummary writes to one and enables or greys three
    // others by id. The page is shown after that, already filled.
    ShowSummary(page);
    ShowWindow(page, SW_SHOW);
}

// Static initialisation registers the page; the final true selects the Shift form of F3.
const bool registered = gallery::RegisterPage(
    { VK_F3, "serial module: the editor, Packet Edit with its segment editors and Command Edit on a sample group", &Open, true });

} // namespace
