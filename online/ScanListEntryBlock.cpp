#include "online/ScanListEntryBlock.h"

#include "model/NetworkConfig.h"
#include "model/NodeConfig.h"

namespace scanlistentry {

namespace {

constexpr int kFlagsByte = 12;
constexpr int kSizesByte = 20;
constexpr BYTE kPolled = 0x02;
constexpr BYTE kStrobed = 0x04;
constexpr BYTE kChangeOfState = 0x10;
constexpr BYTE kCyclic = 0x20;

// The connection flags of a node entry: Cyclic and Change of State share one enable.
BYTE ConnectionFlags(const CNodeConfig& node)
{
    return static_cast<BYTE>((node.m_bPolled ? kPolled : 0) | (node.m_bStrobed ? kStrobed : 0)
                             | (node.m_bCosCyclic ? (node.m_bCyclic ? kCyclic : kChangeOfState) : 0));
}

} // namespace

void PutWord(BYTE* p, int value)
{
    p[0] = static_cast<BYTE>(value >> 8);
    p[1] = static_cast<BYTE>(value);
}

void Write(const CNodeConfig& node, int nMac, const EntryBlockLayout& layout, BYTE* pBlock)
{
    pBlock[3] = static_cast<BYTE>(nMac);
    PutWord(pBlock + 4, node.m_nVendorId);
    PutWord(pBlock + 6, node.m_nDeviceType);
    PutWord(pBlock + 8, node.m_nProductCode);
    pBlock[10] = node.m_nMajorRev;
    pBlock[11] = node.m_nMinorRev;
    pBlock[kFlagsByte] = ConnectionFlags(node);
    pBlock[13] = static_cast<BYTE>(node.m_nStrobeInSize);
    PutWord(pBlock + 14, node.m_nStrobeInStart);
    PutWord(pBlock + 16, node.m_nPollInStart);
    PutWord(pBlock + 18, node.m_nPollOutStart);
    int at = kSizesByte;
    const auto put = [&](int value, bool wide) {
        if (wide) {
            PutWord(pBlock + at, value);
            at += 2;
        } else {
            pBlock[at++] = static_cast<BYTE>(value);
        }
    };
    put(node.m_nPollInSize, layout.wideIoSizes);
    put(node.m_nPollOutSize, layout.wideIoSizes);
    put(node.m_nCosInStart, true);
    put(node.m_nCosOutStart, true);
    put(node.m_nCosInSize, layout.wideCosSizes);
    put(node.m_nCosOutSize, layout.wideCosSizes);
    put(node.m_nHeartbeat, true);
    put(node.m_nAckTimeout, true);
    put(node.m_nInhibitTime, true);
    pBlock[at] = node.m_nKeyMask;
}

void Read(const CLinkReply& reply, int nBlockStart, const EntryBlockLayout& layout, CNodeConfig& node)
{
    const auto byte = [&](int k) { return reply.Byte(nBlockStart + k); };
    const auto word = [&](int k) { return reply.Word(nBlockStart + k); };
    // A connection the entry leaves out stays as the node has it.
    const int flags = byte(kFlagsByte);
    if (flags & kPolled)
        node.m_bPolled = 1;
    if (flags & kStrobed)
        node.m_bStrobed = 1;
    if (flags & kCyclic) {
        node.m_bCyclic = 1;
        node.m_bCosCyclic = 1;
    } else if (flags & kChangeOfState) {
        node.m_bCyclic = 0;
        node.m_bCosCyclic = 1;
    }
    node.m_nStrobeInSize = byte(13);
    node.m_nStrobeInStart = word(14);
    node.m_nPollInStart = word(16);
    node.m_nPollOutStart = word(18);
    int at = kSizesByte;
    const auto take = [&](bool wide) {
        const int value = wide ? word(at) : byte(at);
        at += wide ? 2 : 1;
        return value;
    };
    node.m_nPollInSize = take(layout.wideIoSizes);
    node.m_nPollOutSize = take(layout.wideIoSizes);
    node.m_nCosInStart = take(true);
    node.m_nCosOutStart = take(true);
    node.m_nCosInSize = take(layout.wideCosSizes);
    node.m_nCosOutSize = take(layout.wideCosSizes);
    node.m_nHeartbeat = take(true);
    node.m_nAckTimeout = take(true);
    node.m_nInhibitTime = take(true);
    node.m_nKeyMask = static_cast<BYTE>(byte(at));
}

void WriteSettings(const CNetworkConfig& network, BYTE* pBlock)
{
    pBlock[2] = network.m_nScannerMode;
    PutWord(pBlock + 3, network.m_nScanInterval);
    PutWord(pBlock + 5, network.m_nExpectedPacketRate);
    PutWord(pBlock + 7, network.m_nPolledOutputSize);
    PutWord(pBlock + 9, network.m_nPolledInputSize);
    pBlock[11] = static_cast<BYTE>(network.m_bExtBaudEnable);
    pBlock[12] = static_cast<BYTE>(network.m_nExtBaudIndex);
}

BYTE ReadSettings(const CLinkReply& reply, int nBlockStart, CNetworkConfig& network)
{
    const auto byte = [&](int k) { return reply.Byte(nBlockStart + k); };
    const auto word = [&](int k) { return reply.Word(nBlockStart + k); };
    network.m_nScannerMode = static_cast<BYTE>(byte(2));
    network.m_nScanInterval = word(3);
    network.m_nExpectedPacketRate = word(5);
    network.m_nPolledOutputSize = word(7);
    network.m_nPolledInputSize = word(9);
    network.m_bExtBaudEnable = byte(12);
    network.m_nExtBaudIndex = byte(13);
    return static_cast<BYTE>(byte(11));
}

} // namespace scanlistentry
