#include "online/ScanListEntryBlock.h"

#include "model/NetworkConfig.h"
#include "model/NodeConfig.h"

namespace scanlistentry {

namespace {

constexpr int kFlagsByte = 12;
constexpr int kStrobeSizeByte = 13;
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

// The fields from the strobed input size to the inhibit time, in their order, each with whether it takes a word (else
// one byte); one list for writing and reading an entry.
template <class Node, class Visit>
void ForEachSizedField(Node& node, const EntryBlockLayout& layout, Visit visit)
{
    visit(node.m_nStrobeInSize, false);
    visit(node.m_nStrobeInStart, true);
    visit(node.m_nPollInStart, true);
    visit(node.m_nPollOutStart, true);
    visit(node.m_nPollInSize, layout.wideIoSizes);
    visit(node.m_nPollOutSize, layout.wideIoSizes);
    visit(node.m_nCosInStart, true);
    visit(node.m_nCosOutStart, true);
    visit(node.m_nCosInSize, layout.wideCosSizes);
    visit(node.m_nCosOutSize, layout.wideCosSizes);
    visit(node.m_nHeartbeat, true);
    visit(node.m_nAckTimeout, true);
    visit(node.m_nInhibitTime, true);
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
    int at = kStrobeSizeByte;
    ForEachSizedField(node, layout, [&](int value, bool wide) {
        if (wide) {
            PutWord(pBlock + at, value);
            at += 2;
        } else {
            pBlock[at++] = static_cast<BYTE>(value);
        }
    });
    pBlock[at] = node.m_nKeyMask;
}

void Read(const CLinkReply& reply, int nBlockStart, const EntryBlockLayout& layout, CNodeConfig& node)
{
    const auto byte = [&](int k) { return reply.Byte(nBlockStart + k); };
    const auto word = [&](int k) { return reply.Word(nBlockStart + k); };
    // The node's connections become the entry's: a connection the entry leaves out is cleared, so that a download
    // of what was uploaded writes the entry back as the scanner holds it. Cyclic wins where both bits are set.
    const int flags = byte(kFlagsByte);
    node.m_bPolled = (flags & kPolled) ? 1 : 0;
    node.m_bStrobed = (flags & kStrobed) ? 1 : 0;
    node.m_bCosCyclic = (flags & (kCyclic | kChangeOfState)) ? 1 : 0;
    node.m_bCyclic = (flags & kCyclic) ? 1 : 0;
    int at = kStrobeSizeByte;
    ForEachSizedField(node, layout, [&](int& field, bool wide) {
        field = wide ? word(at) : byte(at);
        at += wide ? 2 : 1;
    });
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
