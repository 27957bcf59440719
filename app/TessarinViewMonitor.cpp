// Carrying the mailbox's explicit message to a node: the engine writes the message block into the selected scanner's
// exchange area, raises it, polls until the scanner shows its answer is ready, and reads the answer back. One
// exchange per tick; the request ends reply ready or failed, or falls back to idle when the link is given up.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "online/ScannerFrames.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/CommRequestBuilder.h"
#include "online/CommandBlockExchange.h"
#include "online/ExplicitMessageDlg.h"
#include "online/ExplicitRequestBlock.h"
#include "online/LinkOwner.h"
#include "online/LinkRequestFrame.h"
#include "online/ModbusBlockExchange.h"
#include "resources/resource.h"

#include <algorithm>

namespace {

using namespace scannerframes;

// The response block: sequence, type, service, MAC, length m, then m data bytes.
constexpr int kModbusLengthAt = 4;

constexpr int kWrongReplyLimit = 10;
constexpr int kPollLimit = 500;
constexpr int kMaxBlockSends = 5;
// Header, function, address, count and byte count of a write-multiple frame, before the block's bytes.
constexpr int kWriteMultipleOverhead = 17;
constexpr int kMaxFrame = 255;

// Command-code family: the data of a word command starts with 10 bytes (rack, slot, area, address, count); the
// block's own header is 9 bytes; the frame adds 11 bytes of header, the command and the data length. The reply is
// read 5 words at a time: sequence, type, service, MAC, -, length m, then at most 4 data bytes.
constexpr int kCommandDataHeader = 10;
constexpr int kCommandBlockHeader = 9;
constexpr int kCommandFrameOverhead = 15;
constexpr int kCommandReplyWords = 5;
constexpr int kCommandLengthAt = 5;
constexpr int kCommandReplyCarried = 2 * kCommandReplyWords - (kCommandLengthAt + 1);
// The Message Output line of an answer longer than the family's read; a code of its own, shared with no other
// kind of line.
constexpr int kReplyCutCode = 121;
// A reply read answered by another command is tolerated longer than a wrong block.
constexpr int kMaxOtherCommandSends = 7;

// The message block as both families write it: sequence, type, service, MAC ID, class and instance (high byte
// first), the data length and the data.
void PutMessageBlock(BYTE* pBlock, BYTE nSequence, const ExplicitRequestRecord& box)
{
    pBlock[0] = nSequence;
    pBlock[1] = kExplicitBlock;
    pBlock[2] = box.service;
    pBlock[3] = box.macId;
    pBlock[4] = static_cast<BYTE>(box.classId >> 8);
    pBlock[5] = static_cast<BYTE>(box.classId);
    pBlock[6] = static_cast<BYTE>(box.instanceId >> 8);
    pBlock[7] = static_cast<BYTE>(box.instanceId);
    pBlock[8] = box.dataLength;
    std::copy(box.data, box.data + box.dataLength, pBlock + 9);
}

// The handshake's steps are the exchanges' own: both families poll at 3 and write and read the block at 10 and 13.
enum Step {
    kIdle = 0,
    kFailedStep = 1,
    kTrigger = CModbusBlockExchange::kCommandOn,
    kPoll = CModbusBlockExchange::kStatusPoll,
    kCoilOn = CModbusBlockExchange::kCoilOn,
    kBlockWrite = CModbusBlockExchange::kBlockWrite,
    kReplyRead = CModbusBlockExchange::kReplyRead,
};
static_assert(int(kPoll) == int(CCommandBlockExchange::kStatusPoll)
              && int(kBlockWrite) == int(CCommandBlockExchange::kBlockWrite)
              && int(kReplyRead) == int(CCommandBlockExchange::kReplyRead));

} // namespace

void CTessarinView::OnSendExplicitMessage()
{
    CExplicitMessageDlg dlg(this);
    const CTessarinDoc* doc = GetDocument();
    dlg.m_bDocOnline = doc != nullptr ? doc->m_bOnline : 0;
    dlg.DoModal();
}

const CNetworkConfig* CTessarinView::MonitorNetwork(int nFailStep)
{
    m_engine.nExpectedReplyLength = 255;
    const CNetworkConfig* network = GetSelectedNetwork();
    if (network == nullptr) {
        // No scanner to carry the message.
        m_engine.nStep = nFailStep;
        FailMonitor(IDS_NO_SCANNER_RESPONSE_BOX);
    }
    return network;
}

void CTessarinView::StepMonitorModbusFamily()
{
    const CTessarinDoc* doc = GetDocument();
    const CNetworkConfig* network = MonitorNetwork(kFailedStep);
    if (network == nullptr)
        return;
    const int slot = network->m_nSlot;
    const CModbusBlockExchange exchange(doc->m_comm.m_nStation, m_engine.txBuffer, sizeof m_engine.txBuffer);
    int length = 0;
    switch (m_engine.nStep) {
    case kCoilOn:
    case kTrigger:
    case kReplyRead:
        length = exchange.BuildStep(m_engine.nStep, slot, m_engine.nExpectedReplyLength);
        break;
    case kBlockWrite: length = BuildMonitorModbusBlock(slot); break;
    case kPoll:
        m_engine.bAwaitingReply = 1;
        length = exchange.BuildStep(m_engine.nStep, slot, m_engine.nExpectedReplyLength);
        break;
    default:
        // Another operation (going online) took the engine over while the request was taken: it starts again, or
        // it would stay taken for good.
        m_engine.nStep = kCoilOn;
        m_engine.nStatusRetries = 0;
        return;
    }
    if (length > 0 && ExchangeEngineRequest(length))
        HandleMonitorModbusReply(static_cast<BYTE>(m_engine.nRxLength), m_engine.rxBuffer);
}

int CTessarinView::BuildMonitorModbusBlock(int nSlot)
{
    CTessarinDoc* doc = GetDocument();
    const ExplicitRequestRecord& box = ExplicitRequestBlock;
    const int n = box.dataLength;
    const int blockLength = (11 + n + 1) / 2 * 2;
    if (kWriteMultipleOverhead + blockLength > kMaxFrame) {
        // Any requester may fill up to 255 bytes; the frame holds fewer.
        m_engine.nStep = kFailedStep;
        FailMonitor(IDS_SERVICE_DATA_INVALID);
        return 0;
    }
    ++m_engine.nStatusRetries;
    BYTE block[kMaxFrame] {};
    PutMessageBlock(block, ++doc->m_nRequestSeq, box);
    const WORD crc = CLinkRequestFrame::Crc16(block, 9 + n);
    block[9 + n] = static_cast<BYTE>(crc >> 8);
    block[10 + n] = static_cast<BYTE>(crc);
    const CLinkOwner* owner = CLinkOwner::FromMainWnd();
    const DriverRecord* driver = owner != nullptr ? owner->GetLinkHeader().pDriver : nullptr;
    m_engine.nExpectedReplyLength = CCommRequestBuilder().GetReplyLength(0, kWriteRegisters, blockLength / 2);
    return BuildWriteMultipleRequest(driver, doc->m_comm.m_nStation, kWriteRegisters,
                                     kRequestWindow + kUnitStride * nSlot, blockLength / 2, block, m_engine.txBuffer,
                                     sizeof m_engine.txBuffer);
}

void CTessarinView::HandleMonitorModbusReply(BYTE nLength, const BYTE* pReply)
{
    CTessarinDoc* doc = GetDocument();
    const CLinkReply reply(pReply, nLength);
    if (CountMonitorForeignReply(reply))
        return;
    const int function = reply.Byte(kFunctionByte);
    if (function != CLinkReply::kMissing && (function & kExceptionBit)) {
        m_engine.nStep = kIdle;
        FailMonitor(IDS_MPU_UNSUPPORTED);
        m_engine.bStepReady = 1;
        return;
    }
    const BYTE seq = doc->m_nRequestSeq;
    switch (m_engine.nStep) {
    case kCoilOn:
    case kBlockWrite:
    case kTrigger: {
        const CModbusBlockExchange::Handshake handshake = CModbusBlockExchange::HandshakeOf(m_engine.nStep);
        if (function != handshake.function) {
            CountMonitorWrongReply(m_engine.nStep, kWrongReplyLimit);
            break;
        }
        // The restarts are counted on until the scanner's answer is ready: cleared at the block write, a scanner
        // that never answers would be polled without end.
        if (m_engine.nStep != kBlockWrite)
            m_engine.nStepPolls = 0;
        m_engine.nStep = handshake.next;
        break;
    }
    case kPoll:
        // The scanner echoes the block's sequence in the status word's high byte once the node has answered.
        if (CModbusBlockExchange::Echoes(reply, seq))
            BeginReplyRead(kReplyRead);
        else
            CountMonitorWrongReply(CModbusBlockExchange::RestartStep(kPoll), kPollLimit);
        break;
    case kReplyRead:
        if (function == kReadRegisters && reply.Byte(kBlockStart) == seq
            && reply.Byte(kBlockStart + 1) == kExplicitBlock) {
            const CNetworkConfig* network = GetSelectedNetwork();
            if (network != nullptr && network->m_nBlockCrc) {
                if (!CheckBlockCrc(kExplicitBlock, reply)) {
                    m_engine.nStep = kBlockWrite;
                    if (++m_engine.nCrcErrors > viewengine::kMaxCrcErrors) {
                        m_engine.nCrcErrors = 0;
                        m_engine.nStep = kFailedStep;
                        FailMonitor(IDS_COMMUNICATION_ERROR);
                    }
                    break;
                }
                m_engine.nCrcErrors = 0;
            }
            m_engine.nStatusRetries = 0;
            const int held = std::clamp(std::min<int>(nLength, kBlockStart + kReplyBlockBytes) - kBlockStart, 0,
                                        kReplyBlockBytes);
            TakeMonitorReply(pReply + kBlockStart, kModbusLengthAt, held);
        } else if (m_engine.nStatusRetries < kMaxBlockSends) {
            m_engine.nStep = kBlockWrite;
        } else {
            m_engine.nStep = kFailedStep;
            FailMonitor(IDS_COMMUNICATION_ERROR);
        }
        break;
    default:
        break;
    }
    m_engine.bStepReady = 1;
}

void CTessarinView::CountMonitorWrongReply(int nRestartStep, int nLimit)
{
    if (!CountStepRestart(nRestartStep, nLimit, 1))
        return;
    m_engine.nStep = kFailedStep;
    FailMonitor(IDS_NO_SCANNER_RESPONSE_BOX);
}

bool CTessarinView::CountMonitorForeignReply(const CLinkReply& reply)
{
    if (IsFromRequestedStation(reply))
        return false;
    // A reply of another station (or over a channel that names none) is not this request's answer: sent again,
    // counted as any unexpected reply: a channel that never answers for this station ends the request instead of
    // asking for ever.
    const bool waiting = m_engine.nStep == kPoll || m_engine.nStep == kReplyRead;
    CountMonitorWrongReply(waiting ? kBlockWrite : m_engine.nStep, waiting ? kPollLimit : kWrongReplyLimit);
    m_engine.bStepReady = 1;
    return true;
}

void CTessarinView::FailMonitor(UINT nText)
{
    if (m_engine.bLogExchanges)
        WriteErrorCodeLog(m_engine.txBuffer, m_engine.rxBuffer);
    m_engine.bAwaitingReply = 0;
    ExplicitMailbox::Fail(CString(MAKEINTRESOURCE(nText)));
}

void CTessarinView::TakeMonitorReply(const BYTE* pBlock, int nLengthAt, int nHeld, int nCarried)
{
    // A withdrawn request's reply is dropped: the next requester reads only its own.
    if (ExplicitRequestBlock.abandoned) {
        ExplicitMailbox::Complete(ExplicitRequestRecord::kReplyReady);
        return;
    }
    ExplicitReplyRecord& out = ExplicitReplyBlock;
    const int first = nLengthAt + 1;
    const int stated = nHeld > nLengthAt ? pBlock[nLengthAt] : 0;
    // The device answered more than the family's read carries: its first bytes are shown, and the Output window
    // tells how many it answered.
    const bool cut = stated > nCarried && nHeld == first + nCarried;
    // Otherwise a stated length beyond the bytes that arrived would show the block's padding as the device's data:
    // the reply is short.
    if (nHeld < first || (!cut && stated > nHeld - first)) {
        FailMonitor(IDS_PLC_PACKET_TOO_SHORT);
        return;
    }
    if (cut) {
        CString text;
        text.Format(IDS_EXPLICIT_REPLY_CUT, stated, nCarried);
        AddOutputMessage(kReplyCutCode, text);
    }
    out.service = pBlock[2];
    const int length = std::min({ stated, cut ? nCarried : stated, static_cast<int>(sizeof out.data) });
    out.dataLength = static_cast<BYTE>(length);
    std::fill(std::begin(out.data), std::end(out.data), BYTE(0));
    std::copy(pBlock + first, pBlock + first + length, out.data);
    ExplicitMailbox::Complete(ExplicitRequestRecord::kReplyReady);
}

void CTessarinView::StepMonitorCommandFamily()
{
    const CTessarinDoc* doc = GetDocument();
    const CNetworkConfig* network = MonitorNetwork(kIdle);
    if (network == nullptr)
        return;
    const CCommandBlockExchange exchange(doc->m_comm.m_nStation, doc->m_comm.m_nMode, network->m_nRack,
                                         network->m_nSlot, m_engine.txBuffer, sizeof m_engine.txBuffer);
    int length = 0;
    switch (m_engine.nStep) {
    case kBlockWrite: {
        const ExplicitRequestRecord& box = ExplicitRequestBlock;
        const int blockLength = (kCommandBlockHeader + box.dataLength + 1) / 2 * 2;
        if (kCommandFrameOverhead + kCommandDataHeader + blockLength > kMaxFrame) {
            m_engine.nStep = kIdle;
            FailMonitor(IDS_SERVICE_DATA_INVALID);
            return;
        }
        ++m_engine.nStatusRetries;
        BYTE block[kMaxFrame] {};
        PutMessageBlock(block, ++m_engine.nSequence, box);
        length = exchange.BuildBlock(block, blockLength, blockLength / 2, m_engine.nExpectedReplyLength);
        break;
    }
    case kPoll:
        m_engine.bAwaitingReply = 1;
        length = exchange.BuildStatusPoll(m_engine.nExpectedReplyLength);
        break;
    case kReplyRead:
        length = exchange.BuildReplyRead(kCommandReplyWords, m_engine.nExpectedReplyLength);
        break;
    default:
        // Another operation took the engine over while the request was taken: it starts again.
        m_engine.nStep = kBlockWrite;
        m_engine.nStatusRetries = 0;
        return;
    }
    if (length > 0 && ExchangeEngineRequest(length))
        HandleMonitorCommandReply(static_cast<BYTE>(m_engine.nRxLength), m_engine.rxBuffer);
}

void CTessarinView::HandleMonitorCommandReply(BYTE nLength, const BYTE* pReply)
{
    const CLinkReply reply(pReply, nLength);
    if (CountMonitorForeignReply(reply))
        return;
    const int command = reply.Word(kCommandByte);
    if (command != CLinkReply::kMissing && (command & kErrorReplyBit)) {
        // The PLC's refusal is asked again; the eleventh ends the request with its text.
        if (++m_engine.nStepPolls > kWrongReplyLimit) {
            m_engine.nStepPolls = 0;
            m_engine.nStep = kIdle;
            m_engine.bAwaitingReply = 0;
            ExplicitMailbox::Fail(ReportPlcError(command, reply.Word(kErrorCodeByte)));
        } else {
            m_engine.nStep = kBlockWrite;
        }
        m_engine.bStepReady = 1;
        return;
    }
    switch (m_engine.nStep) {
    case kBlockWrite:
    case kPoll:
        // Word 0 reads 1 once the node's answer is in the block.
        if (AdvanceCommandHandshake(reply) == CCommandBlockExchange::Verdict::kUnexpected)
            CountMonitorCommandWrongReply(m_engine.nStep == kPoll ? kPollLimit : kWrongReplyLimit);
        break;
    case kReplyRead:
        if (command == kReadWords && reply.Byte(kWordsStart) == m_engine.nSequence
            && reply.Byte(kWordsStart + 1) == kExplicitBlock) {
            m_engine.nStatusRetries = 0;
            const int held = std::clamp(int(nLength) - kWordsStart, 0, 2 * kCommandReplyWords);
            TakeMonitorReply(pReply + kWordsStart, kCommandLengthAt, held, kCommandReplyCarried);
        } else if (m_engine.nStatusRetries < (command == kReadWords ? kMaxBlockSends : kMaxOtherCommandSends)) {
            m_engine.nStep = kBlockWrite;
        } else {
            m_engine.nStep = kIdle;
            FailMonitor(IDS_COMMUNICATION_ERROR);
        }
        break;
    default:
        break;
    }
    m_engine.bStepReady = 1;
}

void CTessarinView::CountMonitorCommandWrongReply(int nLimit)
{
    if (!CountStepRestart(kBlockWrite, nLimit, 1))
        return;
    m_engine.nStep = kIdle;
    CString text;
    text.LoadString(IDS_NO_NETWORK_RESPONSE);
    AddOutputMessage(viewengine::kNoNetworkResponseCode, text);
    FailMonitor(IDS_NO_SCANNER_RESPONSE_BOX);
}
