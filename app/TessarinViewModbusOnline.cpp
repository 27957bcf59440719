// Going online and browsing a network in the Modbus-code family: the PLC's identification and unit table, the scan
// of each scanner unit (CRC probe, identity block), and the browse of MAC IDs 0..63 through explicit messages the
// scanner sends, each found device matched with the installed EDS files. A data block goes into the unit's request
// window, the command register raises it, the reply window's status word is polled for the sequence echo, then the
// reply block is read.
#include "afx/afx.h"

#include "app/TessarinView.h"
#include "app/TessarinViewModbusSteps.h"

#include "online/ScannerFrames.h"
#include "afx/FileFind.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "devices/EdsTextCache.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/ExplicitRequestBlock.h"
#include "online/LinkRequestFrame.h"
#include "online/ModbusBlockExchange.h"
#include "online/OnlineOperationState.h"
#include "resources/resource.h"

namespace {

using namespace scannerframes;
using namespace explicitservice;
using namespace modbusstep;

// The PLC's identification and unit table.
constexpr int kIdentificationAddress = 18;
constexpr int kUnitTableAddress = 5482;
constexpr int kUnitCount = 8;
constexpr int kSlotCount = 12;

constexpr BYTE kIdentify = 103;

constexpr int kNoDevice = 0x20;
constexpr int kCannotGoOnline = 0x21;
// Five consecutive error responses are tolerated; the sixth ends the browse.
constexpr int kMaxStatusRetries = 5;
constexpr int kMaxExceptionReplies = 5;

constexpr int kMasterUnit = 0x4131;
constexpr int kSlaveUnit = 0x4130;
// Identifiers from 0x4130 to 0x4136 count as recognised units when positions are worked out,
// although only 0x4130 and 0x4131 are scanners.
constexpr int kFirstUnit = 0x4130;
constexpr int kLastUnit = 0x4136;
constexpr int kModularMaster = 0x58C1;
constexpr int kModularSlave = 0x58C2;
constexpr int kModularCpu = 0xE0;

constexpr int kOnlineRefusedCode = 108;


// Each module is normally probed first and then asked for its identity, so the phases run 2, then
// 1.
enum ModulePhase { kIdentityPhase = 1, kProbePhase = 2 };

// The identity attribute that m_scan.nIdentityAttribute 1..5 reads; 0 for any other value.
int IdentityAttributeId(int nIdentityAttribute)
{
    return nIdentityAttribute >= 1 && nIdentityAttribute <= 4 ? nIdentityAttribute : nIdentityAttribute == 5 ? 6 : 0;
}

} // namespace

// One engine tick: build the request for the current step, exchange it, and let the reply choose
// the next step. A length of 0 means there is nothing to send, either because the operation ended
// or because only the step was changed.
void CTessarinView::StepModbusFamily()
{
    m_engine.nExpectedReplyLength = 255;
    const int length = BuildModbusFamilyRequest();
    if (length > 0 && ExchangeEngineRequest(length))
        HandleModbusFamilyReply(static_cast<BYTE>(m_engine.nRxLength), m_engine.rxBuffer);
}

// Gives the slot the request is addressed to, or -1 if there is none. While found modules are
// scanned it is the slot of the current module, otherwise that of the selected network. With
// bSelectedNetwork set, the module scan is ignored.
int CTessarinView::EngineSlot(BOOL bSelectedNetwork) const
{
    const OnlineOperationStateRecord& op = OnlineOperationState;
    if (!bSelectedNetwork && op.scanTarget == OnlineOperationStateRecord::kScanFoundModules) {
        if (op.moduleScanCount < 0 || op.moduleScanCount >= static_cast<int>(m_scan.foundModules.size()))
            return -1;
        return m_scan.foundModules[static_cast<size_t>(op.moduleScanCount)].slot;
    }
    const CNetworkConfig* network = GetSelectedNetwork();
    return network != nullptr ? network->m_nSlot : -1;
}

// Turns the current step into a request. Identification and the unit table are addressed to the
// PLC itself and need no slot; the steps after them need one, which is why the slot is looked up
// only below.
int CTessarinView::BuildModbusFamilyRequest()
{
    const CModbusBlockExchange exchange(GetDocument()->m_comm.m_nStation, m_engine.txBuffer, sizeof m_engine.txBuffer);
    const int step = m_engine.nStep;
    if (step == kIdentification)
        return exchange.BuildRegister(kIdentify, kIdentificationAddress, 3, 3, m_engine.nExpectedReplyLength);
    if (step == kUnitTable)
        return exchange.BuildRegister(kReadRegisters, kUnitTableAddress, kUnitCount, kUnitCount,
                                      m_engine.nExpectedReplyLength);
    // The closing step and any step this family does not know send nothing and leave the engine
    // idle. Only the closing step also ends the scan.
    if (step == kEndScan || !(step == kCommandOff || step == kCommandOn || step == kStatusPoll || step == kCoilOn
                                || step == kCoilOff || step == kBlockWrite || step == kReplyRead)) {
        if (step == kEndScan)
            OnlineOperationState.moduleScanActive = 0;
        m_engine.nStep = kIdle;
        return 0;
    }
    const int slot = EngineSlot(step == kCommandOff || step == kCoilOff);
    if (slot < 0) {
        // No unit to address (no network selected): the operation cannot go on.
        EndOnlineFailed();
        return 0;
    }
    if (step == kBlockWrite)
        return BuildModbusBlockRequest(slot);
    // Marks a reply as outstanding. OnManagerLinkLost reads this flag and then leaves the report
    // to the exchange.
    if (step == kStatusPoll)
        m_engine.bAwaitingReply = 1;
    return exchange.BuildStep(step, slot, m_engine.nExpectedReplyLength);
}

// Builds the data block for the current target: a single word for a module scan, five words for an
// identity read. The sequence number goes up with each block built, resends included, so a late
// reply to an earlier block no longer matches.
int CTessarinView::BuildModbusBlockRequest(int nSlot)
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    int words[5] = {};
    int count = 0;
    if (op.scanTarget == OnlineOperationStateRecord::kScanFoundModules) {
        // A phase that is neither probe nor identity leaves nothing to ask, so the operation is
        // closed as finished.
        if (m_scan.nModulePhase != kProbePhase && m_scan.nModulePhase != kIdentityPhase) {
            m_engine.nStep = kIdle;
            op.moduleScanActive = 0;
            op.finished = 1;
            return 0;
        }
        const int type = m_scan.nModulePhase == kProbePhase ? kCrcProbeBlock : kIdentityBlock;
        // The high byte carries the sequence and the low byte the block type. With sequence 0x12
        // the word is 0x1200 | type, and the scanner returns 0x12 in its status word.
        words[count++] = (++doc->m_nRequestSeq << 8) | type;
    } else if (op.scanTarget == OnlineOperationStateRecord::kScanSelectedNetwork) {
        // On 0 the helper has already moved the step to kCommandOff, so returning without a
        // request lets the closing sequence begin.
        const int attribute = NextBrowseAttribute(kCommandOff, kCommandOff);
        if (attribute == 0)
            return 0;
        words[count++] = (++doc->m_nRequestSeq << 8) | kExplicitBlock;
        // The service goes in the high byte and the MAC ID in the low byte, so node 5 puts 0x05
        // there.
        words[count++] = (kGetAttributeSingle << 8) | op.currentNode;
        words[count++] = 1; // Identity class
        words[count++] = 1; // instance
        // The attribute sits in the low byte. When nIdentityAttribute is 5 the attribute is 6 and
        // the word becomes 0x0106.
        words[count++] = 0x0100 | attribute;
    } else {
        m_engine.nStep = kIdle;
        return 0;
    }
    const CModbusBlockExchange exchange(doc->m_comm.m_nStation, m_engine.txBuffer, sizeof m_engine.txBuffer);
    return exchange.BuildBlock(nSlot, words, count, m_engine.nExpectedReplyLength);
}

// Judges a reply in a fixed order: station, exception, plain handshake, then the steps that carry
// data. Each test relies on the ones before it; an exception from another station, for instance,
// must not count against this request. A mismatch goes to CountUnexpectedReply with the step to
// restart from.
void CTessarinView::HandleModbusFamilyReply(BYTE nLength, const BYTE* pReply)
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    const CLinkReply reply(pReply, nLength);
    const int restart = CModbusBlockExchange::RestartStep(m_engine.nStep);
    // A reply of another station (or over a channel that names none) is not this request's answer.
    if (!IsFromRequestedStation(reply)) {
        CountUnexpectedReply(restart);
        return;
    }
    const int function = reply.Byte(kFunctionByte);
    if (function & kExceptionBit) {
        // The first five exception replies return with the step unchanged. From the sixth on, a
        // module scan skips the module, while any other operation ends with a message.
        if (++m_engine.nErrorReplyRetries <= kMaxExceptionReplies)
            return;
        if (op.moduleScanActive && op.scanTarget == OnlineOperationStateRecord::kScanFoundModules) {
            // The count stays, so each further refusal skips one more at once.
            SkipRefusingModule(kIdentityPhase);
            return;
        }
        m_engine.nErrorReplyRetries = 0;
        UINT text = IDS_MPU_UNSUPPORTED;
        if (function == (kIdentify | kExceptionBit))
            text = reply.Byte(kExceptionCodeByte) == 1 ? IDS_COMMAND_UNDEFINED : IDS_COMMUNICATION_ERROR;
        EndOnlineFailed();
        AddOutputMessage(viewengine::kRefusedCode, CString(MAKEINTRESOURCE(text)));
        ShowEngineFailure(text);
        return;
    }

    // For handshake steps the function code alone confirms the request, and the table also
    // supplies the next step. A negative function marks a step whose reply has content to examine.
    const CModbusBlockExchange::Handshake handshake = CModbusBlockExchange::HandshakeOf(m_engine.nStep);
    if (handshake.function >= 0) {
        if (function != handshake.function) {
            CountUnexpectedReply(restart);
        } else {
            m_engine.nStepPolls = 0;
            m_engine.nStep = handshake.next;
            // The request coil released after the last block: the operation is over.
            if (m_engine.nStep == kIdle) {
                op.moduleScanActive = 0;
                op.finished = 1;
            }
        }
        m_engine.bStepReady = 1;
        return;
    }
    // Checks the function code for the steps below. A match clears the poll count, and a mismatch
    // is counted here, so the callers only have to return.
    const auto expect = [&](int wanted) {
        if (function == wanted) {
            m_engine.nStepPolls = 0;
            return true;
        }
        CountUnexpectedReply(restart);
        return false;
    };
    switch (m_engine.nStep) {
    case kStatusPoll:
        // The scanner echoes the block's sequence in the status word's high byte once its reply is ready.
        if (!CModbusBlockExchange::Echoes(reply, doc->m_nRequestSeq)) {
            CountUnexpectedReply(restart);
            return;
        }
        BeginReplyRead(kReplyRead);
        break;
    case kIdentification:
        if (!expect(kIdentify))
            return;
        HandlePlcIdentification(reply);
        return;
    case kUnitTable:
        if (!expect(kReadRegisters))
            return;
        HandleUnitIdentifiers(reply);
        return;
    case kReplyRead:
        if (!expect(kReadRegisters))
            return;
        if (op.scanTarget == OnlineOperationStateRecord::kScanFoundModules)
            HandleModuleScanBlock(reply);
        else if (op.scanTarget == OnlineOperationStateRecord::kScanSelectedNetwork)
            HandleBrowseBlock(reply);
        return;
    default:
        break;
    }
    m_engine.bStepReady = 1;
}

// Accepts the PLC only if the first word is 1, the third is 0 and the second is not negative. The
// second word's high byte then decides the family: 0xE012 gives 0xE0, the modular CPU, while
// 0x4012 does not.
void CTessarinView::HandlePlcIdentification(const CLinkReply& reply)
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_engine.nStepPolls = 0;
    const int w0 = reply.Word(kBlockStart);
    const int w1 = reply.Word(kBlockStart + 2);
    const int w2 = reply.Word(kBlockStart + 4);
    if (w0 != 1 || w2 != 0 || w1 < 0) {
        EndOnlineFailed();
        AfxMessageBox(IDS_COMMUNICATION_FAILED);
        return;
    }
    // The modular family's CPU takes the command-code family, which cannot serve small-family scanners; any other
    // CPU cannot serve modular scanners. A project of the other kind is deleted only if the user agrees.
    const bool modular = (w1 >> 8) == kModularCpu;
    const CNetworkConfig* first = doc->GetNetwork(0);
    bool cancelled = false;
    const int otherModel = modular ? CNetworkConfig::kSmallFamilyModel : CNetworkConfig::kModularModel;
    if (first != nullptr && first->m_nModel == otherModel) {
        // The scan is suspended while the question is open, because the message loop of the box
        // keeps the engine ticking. OK turns it on again; Cancel leaves it off and ends the
        // operation as failed.
        op.moduleScanActive = 0;
        if (AfxMessageBox(modular ? IDS_PLC_IS_MODULAR : IDS_PLC_IS_NOT_MODULAR, MB_OKCANCEL | MB_ICONQUESTION)
            == IDOK) {
            // Deletion comes before the family flag changes and the scan resumes, so networks of
            // the old kind do not meet the new family's requests.
            doc->DeleteAllNetworks();
            doc->FillProjectTree(0);
            Invalidate();
            op.moduleScanActive = 1;
        } else {
            cancelled = true;
        }
    }
    doc->m_bCommandFamily = modular ? 1 : 0;
    if (cancelled) {
        m_engine.nStep = kIdle;
        op.EndFailed();
        return;
    }
    m_engine.nStep = kUnitTable;
    m_engine.bStepReady = 1;
}

// Stores the eight unit identifiers and starts the module scan if a scanner is among them. The
// scan begins at module 0 in the probe phase.
void CTessarinView::HandleUnitIdentifiers(const CLinkReply& reply)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_engine.nStepPolls = 0;
    int ids[kUnitCount] = {};
    for (int i = 0; i < kUnitCount; ++i) {
        // A negative word becomes 0, which lies below the first unit identifier and so counts as
        // an empty position.
        ids[i] = std::max(0, reply.Word(kBlockStart + 2 * i));
        m_scan.moduleIds[1 + i] = ids[i];
    }
    if (CountScannerModules(0, ids) > 0) {
        op.moduleScanCount = 0;
        op.scanTarget = OnlineOperationStateRecord::kScanFoundModules;
        m_engine.nStep = kCoilOn;
        m_scan.nModulePhase = kProbePhase;
        m_engine.bStepReady = 1;
        return;
    }
    // A PLC without a scanner unit has nothing to go online with.
    EndNoScannerFound();
}

// Rebuilds the list of scanner modules from the identifiers and returns its size. pIds must hold 8
// entries for kind 0 and 12 for the other kind. The old list is cleared even when pIds is null.
int CTessarinView::CountScannerModules(int nKind, const int* pIds)
{
    m_scan.foundModules.clear();
    if (pIds == nullptr)
        return 0;
    if (nKind == 0) {
        // The position counts the recognised units only; an empty position is none.
        int position = -1;
        for (int i = 0; i < kUnitCount; ++i) {
            const int id = pIds[i];
            if (id < kFirstUnit || id > kLastUnit)
                continue;
            // Identifiers 0x4132, 0, 0x4131 give positions 0, none, 1, so the master is recorded
            // at position 1 although its index is 2.
            ++position;
            if (id == kMasterUnit || id == kSlaveUnit)
                m_scan.foundModules.push_back({ position, 1, -1, id == kMasterUnit ? 0 : 1, 0 });
        }
    } else {
        // Modular slots keep their raw index, so here an empty slot does use up a number.
        for (int i = 0; i < kSlotCount; ++i)
            if (pIds[i] == kModularMaster || pIds[i] == kModularSlave)
                m_scan.foundModules.push_back({ i, 1, -1, -1, 0 });
    }
    return static_cast<int>(m_scan.foundModules.size());
}

// Returns 1 only if the CRC stored after the covered bytes matches the computed one. An unknown
// type, a missing length byte or a short block gives 0, the same as a wrong CRC.
int CTessarinView::CheckBlockCrc(int nType, const CLinkReply& reply)
{
    int covered = 0;
    switch (nType) {
    case kEntryBlock: covered = 4; break;
    case kEntryReadBlock: covered = 36; break;
    case kSettingsBlock:
    case kSettingsReadBlock: covered = 14; break;
    case kIdentityBlock: covered = 12; break;
    case kExplicitBlock:
        if (BlockByte(reply, 4) == CLinkReply::kMissing)
            return 0;
        // The explicit block's length varies: its byte 4 counts the data, and the five bytes up to
        // and including that one are added. A count of 4 covers bytes 0 to 8, with the CRC in
        // bytes 9 and 10.
        covered = BlockByte(reply, 4) + 5;
        break;
    default: return 0;
    }
    // A length byte that points past the block cannot be checked: the block is taken as damaged.
    // So does a block cut short before its CRC.
    const BYTE* block = covered + 2 <= kReplyBlockBytes ? reply.Span(kBlockStart, covered + 2) : nullptr;
    if (block == nullptr)
        return 0;
    const WORD crc = CLinkRequestFrame::Crc16(block, covered);
    // The CRC is stored high byte first, so bytes 0x12 and 0x34 are compared as 0x1234.
    return crc == ((block[covered] << 8) | block[covered + 1]) ? 1 : 0;
}

// Takes a module's reply block. The probe reply settles whether the module's blocks carry a CRC,
// and the identity reply gives its node address. After the last module the document goes online.
void CTessarinView::HandleModuleScanBlock(const CLinkReply& reply)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    const BYTE seq = GetDocument()->m_nRequestSeq;
    // Set before any check, so a repeat and the next request both start from the coil.
    // FinishGoingOnline replaces it with the idle step.
    m_engine.nStep = kCoilOn;
    if (op.moduleScanCount < 0 || op.moduleScanCount >= static_cast<int>(m_scan.foundModules.size())) {
        FinishGoingOnline();
        return;
    }
    FoundModuleRecord& module = m_scan.foundModules[static_cast<size_t>(op.moduleScanCount)];
    // A block cut short is a wrong one.
    const bool echoed = WholeBlock(reply) && BlockByte(reply, 0) == seq;
    if (m_scan.nModulePhase == kProbePhase && echoed) {
        // An echoed reply of another block type is also an answer: the module is then read without
        // a CRC check, and the scan goes on to the identity phase.
        module.blockCrc = BlockByte(reply, 1) == kCrcProbeBlock ? 1 : 0;
        m_scan.nModulePhase = kIdentityPhase;
        m_engine.nWrongBlocks = 0;
    } else if (m_scan.nModulePhase == kIdentityPhase && echoed && BlockByte(reply, 1) == kIdentityBlock) {
        if (module.blockCrc) {
            if (!CheckBlockCrc(kIdentityBlock, reply)) {
                CountCrcError();
                return;
            }
            m_engine.nCrcErrors = 0;
        }
        // A node address no DeviceNet node can have is not taken.
        const int address = BlockByte(reply, 3);
        // Addresses 0 to 63 are kept; 64, for example, is stored as -1.
        module.nodeAddress = address <= kLastNode ? address : -1;
        m_engine.nWrongBlocks = 0;
        // The next module must be probed again, since blockCrc is held per module.
        if (++op.moduleScanCount < static_cast<int>(m_scan.foundModules.size())) {
            m_scan.nModulePhase = kProbePhase;
        } else {
            FinishGoingOnline();
            return;
        }
    } else if (CountWrongBlock()) {
        return;
    }
    // Anything else: the same module and phase again, from the coil.
    m_engine.bStepReady = 1;
}

// The single exit to the online state. The tree is rebuilt from foundModules, so the list must be
// complete by now. Clearing scanTarget makes EngineSlot use the selected network from here on.
void CTessarinView::FinishGoingOnline()
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_engine.nStep = kIdle;
    op.moduleScanActive = 0;
    op.finished = 1;
    doc->m_bOnline = 1;
    op.scanTarget = OnlineOperationStateRecord::kScanNothing;
    RebuildProjectTree(doc->m_bCommandFamily, m_scan.foundModules, m_scan.nTreeRebuildMode);
    m_engine.bStepReady = 1;
}

// Moves past a module that keeps answering with exceptions. The next one starts in nFirstPhase. If
// the refusing module was the last, going online still completes with the list as it stands.
void CTessarinView::SkipRefusingModule(int nFirstPhase)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    if (++op.moduleScanCount < static_cast<int>(m_scan.foundModules.size())) {
        m_engine.nStep = kBlockWrite;
        m_scan.nModulePhase = nFirstPhase;
        return;
    }
    op.currentNode = kLastNode;
    op.moduleScanCount = 0;
    FinishGoingOnline();
}

// Takes the reply to one identity read. The block is checked for completeness and type, then for
// its CRC, and only then are its fields used.
void CTessarinView::HandleBrowseBlock(const CLinkReply& reply)
{
    CTessarinDoc* doc = GetDocument();
    if (m_engine.nOperationCode != 7) {
        m_engine.nStep = kCommandOff;
        return;
    }
    // Set before the reply is evaluated, because TakeIdentityReply may move on to kCommandOff
    // after the last node, and a later assignment would undo that.
    m_engine.nStep = kBlockWrite;
    // Any other block, or one cut short, sends the same request again, within the bound.
    if (!WholeBlock(reply) || BlockByte(reply, 1) != kExplicitBlock) {
        CountWrongBlock();
        return;
    }
    CNetworkConfig* network = GetSelectedNetwork();
    // The CRC is checked only for a network marked as using one. A correct block clears the error
    // count, so only errors in a row add up.
    if (network != nullptr && network->m_nBlockCrc) {
        if (!CheckBlockCrc(kExplicitBlock, reply)) {
            CountCrcError();
            return;
        }
        m_engine.nCrcErrors = 0;
    }
    // Byte 0 is the sequence, 2 the service, 3 the MAC ID, and 5 and 6 the two data bytes. FALSE
    // means the browse has stopped, so the document must not be marked online afterwards.
    if (!TakeIdentityReply(BlockByte(reply, 0) == doc->m_nRequestSeq, BlockByte(reply, 2), BlockByte(reply, 3),
                           BlockByte(reply, 5), BlockByte(reply, 6)))
        return;
    TakeBrowseOnline();
    m_engine.bStepReady = 1;
}

// Returns the attribute to ask for next, or 0 after setting the step itself: nFinishedStep once
// the MAC ID is past 63, nNodeDoneStep when the counter is outside 1 to 5.
int CTessarinView::NextBrowseAttribute(int nFinishedStep, int nNodeDoneStep)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    if (op.currentNode > kLastNode) {
        op.finished = 1;
        m_engine.nStep = nFinishedStep;
        return 0;
    }
    const int attribute = IdentityAttributeId(m_scan.nIdentityAttribute);
    if (attribute == 0)
        m_engine.nStep = nNodeDoneStep;
    return attribute;
}

// The view is redrawn only on the change from offline to online, not after each of the many
// replies.
void CTessarinView::TakeBrowseOnline()
{
    CTessarinDoc* doc = GetDocument();
    if (!doc->m_bOnline)
        Invalidate();
    doc->m_bOnline = 1;
}

// Applies one identity answer and returns TRUE while the browse may go on. For an error response
// nFirst and nSecond are the error codes, otherwise the low and high byte of the value. Where the
// attribute counter is left unchanged, the next request asks for the same attribute again.
BOOL CTessarinView::TakeIdentityReply(bool bCurrent, int nService, int nMac, int nFirst, int nSecond)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    if (nService == kErrorResponse) {
        // A stale error must not be charged to the current MAC ID, or a present node could be
        // passed over as absent.
        if (!bCurrent)
            return CountWrongBlock() ? FALSE : TRUE;
        // An empty MAC ID is a normal result. Its status is cleared, the attribute counter returns
        // to 1 and the browse moves on.
        if (nFirst == kNoDevice) {
            m_engine.nStatusRetries = 0;
            m_scan.nIdentityAttribute = 1;
            if (CNetworkConfig* network = GetSelectedNetwork())
                network->m_nodes[op.currentNode].m_nStatus = 0;
            InvalidateCanvasNode(op.currentNode);
            NextBrowseNode();
            // For the command-code family, NextBrowseNode clears nBrowseRunning after MAC ID 63,
            // and FALSE then tells the caller to stop.
            return m_scan.nBrowseRunning ? TRUE : FALSE;
        }
        // This code concerns the scanner and not one node, so the whole browse ends at once
        // without retries.
        if (nFirst == kCannotGoOnline) {
            m_engine.nStatusRetries = 0;
            AddOutputMessage(kOnlineRefusedCode, CString(MAKEINTRESOURCE(IDS_ONLINE_MODE_FAILED)));
            EndOnlineFailed();
            CString text(MAKEINTRESOURCE(IDS_SCANNER_ONLINE_REFUSED));
            text.AppendFormat("%02X", nSecond);
            if (m_engine.bLogExchanges)
                WriteErrorCodeLog(m_engine.txBuffer, m_engine.rxBuffer);
            AfxMessageBox(text);
            return FALSE;
        }
        if (++m_engine.nStatusRetries > kMaxStatusRetries) {
            m_engine.nStatusRetries = 0;
            EndOnlineFailed();
            ShowEngineFailure(IDS_COMMUNICATION_FAILED);
            return FALSE;
        }
        return TRUE;
    }
    m_engine.nStatusRetries = 0;
    // An answer for another MAC ID or an earlier request asks the same attribute again, within the bound.
    if (nService != kGetAttributeReply || !bCurrent || nMac != op.currentNode)
        return CountWrongBlock() ? FALSE : TRUE;
    m_engine.nWrongBlocks = 0;
    ScannedNodeInfo& entry = m_scan.nodes[op.currentNode];
    // The low byte comes first: 0x34 and 0x12 give 0x1234.
    const int value = nFirst | (nSecond << 8);
    switch (m_scan.nIdentityAttribute) {
    case 1: entry.nVendorId = value; break;
    case 2: entry.nDeviceType = value; break;
    case 3: entry.nProductCode = value; break;
    // The revision is two separate bytes, major then minor, and is not combined into one number.
    case 4:
        entry.nMajorRev = nFirst;
        entry.nMinorRev = nSecond;
        break;
    default: break;
    }
    // The fifth answer is not stored, but its arrival completes the node. The counter is reset
    // before the node is completed, so the next MAC ID starts at attribute 1.
    if (m_scan.nIdentityAttribute >= 5) {
        m_scan.nIdentityAttribute = 1;
        CompleteBrowsedNode();
    } else {
        ++m_scan.nIdentityAttribute;
    }
    return TRUE;
}

// Advances the MAC ID up to 63 and does not step beyond it. At the end the command-code family
// stops here, while the other family still has to release the command and the coil.
void CTessarinView::NextBrowseNode()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    if (op.currentNode < kLastNode) {
        ++op.currentNode;
        return;
    }
    op.finished = 1;
    if (GetDocument()->m_bCommandFamily) {
        // The command-code family has no closing requests.
        op.scanTarget = OnlineOperationStateRecord::kScanNothing;
        m_engine.nStep = kIdle;
        m_scan.nBrowseRunning = 0;
        return;
    }
    // After MAC ID 63 only the two closing requests remain; the dialog may close before them.
    m_engine.nStep = kCommandOff;
}

// Finds the EDS file for an identity and fills in the name and icon. An empty result means no file
// matched and entry's name and icon were not touched; both are then left to the caller.
CString CTessarinView::LookupScannedDevice(ScannedNodeInfo& entry)
{
    CString fileName;
    // Five groups of four hex digits: vendor 1, type 12, product 5, revision 2.1 give
    // 0001000C000500020001.eds. The masks keep each of the first three groups to four digits even
    // for a negative value.
    fileName.Format("%04X%04X%04X%04X%04X.eds", entry.nVendorId & 0xFFFF, entry.nDeviceType & 0xFFFF,
        entry.nProductCode & 0xFFFF, entry.nMajorRev, entry.nMinorRev);
    CEdsReader reader;
    const CString edsFolder = reader.GetAppDir() + "\\EDS\\";
    const CString fullName = edsFolder + fileName;

    CEdsErrorScope scope;
    // The file is taken only under its exact name, as the listing gives it.
    bool found = false;
    CFileFind finder;
    for (BOOL more = finder.FindFile(edsFolder + "*.eds"); more && !found;) {
        // FindNextFile has to run before the name can be read. It returns FALSE on the last file,
        // which is still compared before the loop ends.
        more = finder.FindNextFile();
        found = !finder.IsDots() && !finder.IsDirectory() && edsFolder + finder.GetFileName() == fullName;
    }
    finder.Close();
    if (!found)
        return CString();
    entry.strName = reader.GetDeviceValue(fullName, "ProdName");
    // An icon table that cannot be read is reported once in an operation; its devices take the default icon.
    const CString iconTable = reader.GetAppDir() + "\\SYS\\deviceicon.cfg";
    bool tableRead = false;
    {
        CEdsErrorScope tableScope(m_scan.bIconTableReported);
        tableRead = CEdsTextCache::Load(iconTable) != nullptr;
    }
    if (!tableRead)
        m_scan.bIconTableReported = TRUE;
    // The icon table is keyed by the leading characters of the same file name. An unreadable table
    // and a missing entry both lead to the default icon.
    const CString icon = tableRead
        ? reader.GetIconConfigEntry(iconTable, fileName.Left(CEdsReader::kIdentityKeyLength))
        : CString();
    entry.strIcon = icon.IsEmpty() ? CString("99999") : icon;
    return fullName;
}

// Finishes a node once its five attributes have been answered: name and icon, default connection,
// status, then the comparison with the placed node.
void CTessarinView::CompleteBrowsedNode()
{
    // Copied because NextBrowseNode changes currentNode, and it runs last so that each call before
    // it still refers to this node.
    const BYTE mac = OnlineOperationState.currentNode;
    ScannedNodeInfo& entry = m_scan.nodes[mac];
    CNetworkConfig* network = GetSelectedNetwork();
    const CString fullName = LookupScannedDevice(entry);
    if (fullName.IsEmpty()) {
        entry.strName = "Unknown Device";
        entry.strIcon = "99999";
    }
    GiveNewNodeDefaultConnection(mac, fullName);
    // A new node starts from its EDS defaults; the placement decides whether a placed one keeps its parameters.
    entry.nNodeFlag = 0;
    if (network != nullptr)
        network->m_nodes[mac].m_nStatus = CNodeConfig::kStatusMatch;
    MatchNodeWithEds(mac, FALSE);
    InvalidateCanvasNode(mac);
    NextBrowseNode();
}
