// Going online and browsing a network in the command-code family: the PLC's module table, the mode and own MAC ID
// of each scanner module, and the browse of MAC IDs 0..63 through explicit messages. A block is written into the
// scanner's request area (0x4253), its status word is polled (0x4254, word 0) until it reads 1, then the reply
// block is read (0x4254, word 1). The PLC's refusals carry its own error codes; ReportPlcError gives their texts.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "online/ScannerFrames.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/CommandBlockExchange.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace scannerframes;

// The module table's reply is longer than m_engine.rxBuffer; it is received whole and cut.
constexpr int kTableBufferSize = 2048;
constexpr int kTableStatusByte = 11;
constexpr int kTableCpuByte = 13;
constexpr int kTableFirstRecord = 19;
constexpr int kTableRecordBytes = 10;
constexpr int kMaxModuleIds = 12;

constexpr int kBlockWords = 5;

// The PLC's refusals before one is acted on.
constexpr int kIgnoredErrorReplies = 6;


enum Step { kIdle = 0, kBrowseEnd = 1, kStatusPoll = 3, kTable = 5, kBlockWrite = 10, kReplyRead = 13 };
enum ModulePhase { kModePhase = 0, kMacPhase = 1 };

// Records the module table holds for a CPU type code.
int TableRecords(int nCpuCode)
{
    switch (nCpuCode) {
    case 0: return 12;
    case 2: return 6;
    case 3:
    case 11: return 4;
    default: return 8;
    }
}

struct PlcErrorText {
    int command; // 0: any command other than the four with their own rows
    int code;
    UINT text;
};

constexpr PlcErrorText kPlcErrors[] = {
    { 0xC253, 0x7401, IDS_COMMAND_UNDEFINED }, { 0xC254, 0x7401, IDS_COMMAND_UNDEFINED },
    { 0xC255, 0x7401, IDS_COMMAND_UNDEFINED }, { 0xC253, 0x7402, IDS_PLC_PACKET_TOO_LONG },
    { 0xC254, 0x7402, IDS_PLC_PACKET_TOO_LONG }, { 0xC255, 0x7402, IDS_PLC_PACKET_TOO_LONG },
    { 0xC253, 0x7403, IDS_PLC_PACKET_TOO_SHORT }, { 0xC254, 0x7403, IDS_PLC_PACKET_TOO_SHORT },
    { 0xC255, 0x7403, IDS_PLC_PACKET_TOO_SHORT }, { 0xC253, 0x7404, IDS_PLC_PACKET_FORM },
    { 0xC254, 0x7404, IDS_PLC_PACKET_FORM }, { 0xC255, 0x7404, IDS_PLC_PACKET_FORM },
    { 0xC253, 0x7405, IDS_PLC_BYTE_LENGTH }, { 0xC254, 0x7405, IDS_PLC_BYTE_LENGTH },
    { 0xC255, 0x7405, IDS_PLC_BYTE_LENGTH }, { 0xC253, 0x7406, IDS_PLC_CHECKSUM },
    { 0xC254, 0x7406, IDS_PLC_CHECKSUM }, { 0xC255, 0x7406, IDS_PLC_CHECKSUM },
    { 0xC253, 0x740F, IDS_PLC_TIMEOUT }, { 0xC254, 0x740F, IDS_PLC_TIMEOUT },
    { 0xC255, 0x740F, IDS_PLC_TIMEOUT }, { 0xC253, 0x8501, IDS_PLC_MODULE_RUNNING },
    { 0xC254, 0x8501, IDS_PLC_MODULE_RUNNING }, { 0xC253, 0x8531, IDS_PLC_BID_RANGE },
    { 0xC254, 0x8541, IDS_PLC_BID_RANGE }, { 0xC255, 0x8551, IDS_PLC_BID_RANGE },
    { 0xC253, 0x8532, IDS_PLC_SID_RANGE }, { 0xC254, 0x8542, IDS_PLC_SID_RANGE },
    { 0xC255, 0x8552, IDS_PLC_SID_RANGE }, { 0xC255, 0x8553, IDS_PLC_ACTION_TYPE },
    { 0xC253, 0x8533, IDS_PLC_DATA_AREA }, { 0xC254, 0x8543, IDS_PLC_DATA_AREA },
    { 0xC253, 0x8534, IDS_PLC_BEGIN_ADDRESS }, { 0xC254, 0x8544, IDS_PLC_BEGIN_ADDRESS },
    { 0xC253, 0x8535, IDS_PLC_WORD_COUNT }, { 0xC254, 0x8545, IDS_PLC_WORD_COUNT },
    { 0xC253, 0x8536, IDS_PLC_DATA }, { 0xC254, 0x854A, IDS_PLC_CLEAR_LOG_FAILED },
    { 0xC253, 0x853B, IDS_PLC_IO_NOT_CONFIGURED }, { 0xC254, 0x854B, IDS_PLC_IO_NOT_CONFIGURED },
    { 0xC253, 0x853C, IDS_PLC_IO_MISSING }, { 0xC254, 0x854C, IDS_PLC_IO_MISSING },
    { 0x00E7, 0x0001, IDS_COMMAND_UNDEFINED }, { 0, 0x1400, IDS_PLC_COPROCESSOR_ACCESS },
    { 0, 0x1401, IDS_PLC_IO_ACCESS }, { 0, 0x1402, IDS_PLC_IO_MISMATCH },
    { 0, 0x1403, IDS_PLC_IO_READ_WRONG }, { 0, 0x1404, IDS_PLC_IO_FAULTY },
    { 0, 0x1405, IDS_PLC_IO_SETTING_MISSING }, { 0, 0x1406, IDS_PLC_MAIN_PROCESSOR },
    { 0, 0x1407, IDS_PLC_COPROCESSOR }, { 0, 0x1408, IDS_PLC_IO_COMM },
    { 0, 0x1409, IDS_PLC_RACK_COUNT }, { 0, 0x140A, IDS_PLC_RACK_COMM },
    { 0, 0x140B, IDS_PLC_NIO_COUNT },
};

} // namespace

CString CTessarinView::ReportPlcError(int nCommand, int nCode)
{
    const bool ownRows = nCommand == 0xC253 || nCommand == 0xC254 || nCommand == 0xC255 || nCommand == 0x00E7;
    UINT text = IDS_COMMUNICATION_ERROR;
    for (const PlcErrorText& row : kPlcErrors)
        if (row.code == nCode && row.command == (ownRows ? nCommand : 0)) {
            text = row.text;
            break;
        }
    CString s;
    s.LoadString(text);
    return s;
}

void CTessarinView::StepCommandFamily()
{
    m_engine.nExpectedReplyLength = 255;
    const int length = BuildCommandFamilyRequest();
    if (length <= 0)
        return;
    if (m_engine.nStep == kTable) {
        // Up to 2006 bytes come back; the handler reads no further than m_engine.rxBuffer holds.
        BYTE table[kTableBufferSize] {};
        if (!ExchangeEngineRequest(length, table, sizeof table))
            return;
    } else if (!ExchangeEngineRequest(length)) {
        return;
    }
    HandleCommandFamilyReply(std::min(m_engine.nRxLength, static_cast<int>(sizeof m_engine.rxBuffer)),
                             m_engine.rxBuffer);
}

int CTessarinView::BuildCommandFamilyRequest()
{
    CTessarinDoc* doc = GetDocument();
    OnlineOperationStateRecord& op = OnlineOperationState;
    const int step = m_engine.nStep;
    if (step == kTable) {
        const CCommandBlockExchange plc(doc->m_comm.m_nStation, doc->m_comm.m_nMode, 0, 0, m_engine.txBuffer,
                                        sizeof m_engine.txBuffer);
        const BYTE data[4] = { static_cast<BYTE>(m_scan.nBrowseArg1), static_cast<BYTE>(m_scan.moduleIds[0]), 0, 0 };
        return plc.BuildCommand(kModuleTable, data, sizeof data, 0, m_engine.nExpectedReplyLength);
    }
    if (step != kStatusPoll && step != kBlockWrite && step != kReplyRead) {
        m_engine.nStep = kIdle;
        // A browse that reached a step with nothing to send is over, not stuck.
        if (m_scan.nBrowseRunning) {
            m_scan.nBrowseRunning = 0;
            op.finished = 1;
        }
        return 0;
    }

    int rack = 0;
    int slot = 0;
    if (op.scanTarget == OnlineOperationStateRecord::kScanFoundModules) {
        if (op.moduleScanCount < 0 || op.moduleScanCount >= static_cast<int>(m_scan.foundModules.size())) {
            EndOnlineFailed();
            return 0;
        }
        const FoundModuleRecord& module = m_scan.foundModules[static_cast<size_t>(op.moduleScanCount)];
        rack = module.rack;
        slot = module.slot;
    } else if (op.scanTarget == OnlineOperationStateRecord::kScanSelectedNetwork) {
        const CNetworkConfig* network = GetSelectedNetwork();
        if (network == nullptr) {
            EndOnlineFailed();
            return 0;
        }
        rack = network->m_nRack;
        slot = network->m_nSlot;
    } else if (step == kBlockWrite) {
        op.finished = 1;
        m_engine.nStep = kIdle;
        return 0;
    } else {
        EndOnlineFailed();
        return 0;
    }
    const CCommandBlockExchange exchange(doc->m_comm.m_nStation, doc->m_comm.m_nMode, rack, slot, m_engine.txBuffer,
                                         sizeof m_engine.txBuffer);
    if (step == kStatusPoll) {
        m_engine.bAwaitingReply = 1;
        return exchange.BuildStatusPoll(m_engine.nExpectedReplyLength);
    }
    if (step == kReplyRead)
        return exchange.BuildReplyRead(kBlockWords, m_engine.nExpectedReplyLength);
    return BuildCommandFamilyBlock(exchange);
}

int CTessarinView::BuildCommandFamilyBlock(const CCommandBlockExchange& exchange)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    if (op.scanTarget == OnlineOperationStateRecord::kScanFoundModules) {
        if (m_scan.nModulePhase != kModePhase && m_scan.nModulePhase != kMacPhase) {
            m_engine.nStep = kIdle;
            op.moduleScanActive = 0;
            op.finished = 1;
            return 0;
        }
        // The scanner takes the word count of 5 with the single word that follows.
        const BYTE query[2] = { ++m_engine.nSequence,
                                static_cast<BYTE>(m_scan.nModulePhase == kModePhase ? kSettingsReadBlock
                                                                                   : kIdentityBlock) };
        return exchange.BuildBlock(query, sizeof query, kBlockWords, m_engine.nExpectedReplyLength);
    }
    const int attribute = NextBrowseAttribute(kIdle, kBrowseEnd);
    if (attribute == 0)
        return 0;
    const BYTE block[10] = { ++m_engine.nSequence, kExplicitBlock, explicitservice::kGetAttributeSingle, op.currentNode,
                             0, 1, 0, 1, 1, static_cast<BYTE>(attribute) };
    return exchange.BuildBlock(block, sizeof block, kBlockWords, m_engine.nExpectedReplyLength);
}

void CTessarinView::HandleCommandFamilyReply(int nLength, const BYTE* pReply)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    const CLinkReply reply(pReply, nLength);
    // A reply of another station, or over a channel that names none, is not this request's answer: it goes again.
    if (!IsFromRequestedStation(reply))
        return;
    const int command = reply.Word(kCommandByte);
    const int code = reply.Word(kErrorCodeByte);

    if (command != CLinkReply::kMissing && (command & kErrorReplyBit)) {
        // Good replies between refusals do not clear the count: the seventh since the last clearing is acted on.
        if (m_engine.nErrorReplyRetries < kIgnoredErrorReplies) {
            ++m_engine.nErrorReplyRetries;
            return;
        }
        m_engine.nErrorReplyRetries = 0;
        if (op.scanTarget == OnlineOperationStateRecord::kScanFoundModules) {
            SkipRefusingModule(kModePhase);
            return;
        }
        const CString text = ReportPlcError(command, code);
        EndOnlineFailed();
        AddOutputMessage(viewengine::kRefusedCode, text);
        if (m_engine.bLogExchanges)
            WriteErrorCodeLog(m_engine.txBuffer, m_engine.rxBuffer);
        AfxMessageBox(text);
        return;
    }

    switch (m_engine.nStep) {
    case kTable:
        if (command == kModuleTable)
            HandleModuleTable(reply);
        else
            CountUnexpectedReply(kTable);
        return;
    case kBlockWrite:
    case kStatusPoll:
        if (AdvanceCommandHandshake(reply) == CCommandBlockExchange::Verdict::kUnexpected)
            CountUnexpectedReply(kBlockWrite);
        return;
    case kReplyRead:
        if (command != kReadWords)
            return;
        if (op.scanTarget == OnlineOperationStateRecord::kScanFoundModules)
            HandleCommandModuleBlock(reply);
        else if (op.scanTarget == OnlineOperationStateRecord::kScanSelectedNetwork)
            HandleCommandBrowseBlock(reply);
        return;
    case kIdle:
        return;
    default:
        m_engine.nStep = kIdle;
        m_scan.nBrowseRunning = 0;
        op.finished = 1;
        return;
    }
}

void CTessarinView::HandleModuleTable(const CLinkReply& reply)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_engine.nStepPolls = 0;
    if (reply.Word(kTableStatusByte) == 1) {
        const int records = TableRecords(reply.Word(kTableCpuByte));
        for (int i = 0; i < records; ++i) {
            const int first = kTableFirstRecord + kTableRecordBytes * i;
            // Only records received whole are taken, and no more ids than the array holds.
            if (!reply.Has(first + kTableRecordBytes - 1) || m_scan.moduleIds[0] < 1
                || m_scan.moduleIds[0] > kMaxModuleIds)
                break;
            m_scan.moduleIds[m_scan.moduleIds[0]++] = reply.Word(first);
        }
    }
    if (CountScannerModules(1, m_scan.moduleIds + 1) > 0) {
        op.moduleScanCount = 0;
        op.scanTarget = OnlineOperationStateRecord::kScanFoundModules;
        m_engine.nStep = kBlockWrite;
        m_scan.nModulePhase = kModePhase;
        return;
    }
    // A PLC without a scanner module has nothing to go online with.
    EndNoScannerFound();
}

void CTessarinView::HandleCommandModuleBlock(const CLinkReply& reply)
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    m_engine.nStep = kBlockWrite;
    if (op.moduleScanCount < 0 || op.moduleScanCount >= static_cast<int>(m_scan.foundModules.size())) {
        FinishGoingOnline();
        return;
    }
    FoundModuleRecord& module = m_scan.foundModules[static_cast<size_t>(op.moduleScanCount)];
    const int type = reply.Byte(kWordsStart + 1);
    if (m_scan.nModulePhase == kModePhase && type == kSettingsReadBlock) {
        module.scannerMode = reply.Byte(kWordsStart + 2);
        m_scan.nModulePhase = kMacPhase;
        m_engine.nWrongBlocks = 0;
    } else if (m_scan.nModulePhase == kMacPhase && type == kIdentityBlock) {
        // A node address no DeviceNet node can have is not taken.
        const int address = reply.Byte(kWordsStart + 3);
        module.nodeAddress = address >= 0 && address <= kLastNode ? address : -1;
        m_engine.nWrongBlocks = 0;
        if (++op.moduleScanCount < static_cast<int>(m_scan.foundModules.size()))
            m_scan.nModulePhase = kModePhase;
        else
            FinishGoingOnline();
    } else {
        // Anything else: the same block is written again, within the bound.
        CountWrongBlock();
    }
}

void CTessarinView::HandleCommandBrowseBlock(const CLinkReply& reply)
{
    m_engine.nStep = kBlockWrite;
    // Any other block sends the same request again, within the bound.
    if (reply.Byte(kWordsStart + 1) != kExplicitBlock) {
        CountWrongBlock();
        return;
    }
    const auto block = [&](int k) { return std::max(0, reply.Byte(kWordsStart + k)); };
    if (!TakeIdentityReply(reply.Byte(kWordsStart) == m_engine.nSequence, block(2), block(3), block(6), block(7)))
        return;
    TakeBrowseOnline();
}
