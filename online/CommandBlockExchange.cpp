/*
 * Composes the data part of the handshake frames and classifies the replies to the block write and
 * the status poll. Each builder starts from a zeroed array, lets PutAddress fill in the module's
 * address, adds its own area and word count, and ends in BuildCommand, which writes the frame into
 * the caller's buffer. The object holds no progress: the caller keeps the step, passes it to Judge
 * and moves on with NextStep.
 */
#include "online/CommandBlockExchange.h"

#include "online/CommRequestBuilder.h"
#include "online/ScannerFrames.h"

#include <cstring>

using namespace scannerframes;

namespace {

// The data of a word read or write: rack, slot, data area, request area, word count; the block follows.
constexpr int kAddressBytes = 10;
// The longest block a command frame of 255 bytes carries after its 15 bytes of header and the address.
constexpr int kMaxBlockBytes = 230;

} // namespace

CCommandBlockExchange::CCommandBlockExchange(BYTE nStation, BYTE nMode, int nRack, int nSlot, BYTE* pOut,
                                             int nOutSize)
    : m_nStation(nStation), m_nMode(nMode), m_nRack(nRack), m_nSlot(nSlot), m_pOut(pOut), m_nOutSize(nOutSize)
{
}

void CCommandBlockExchange::PutAddress(BYTE* pData) const
{
    // Writes only three bytes, so the caller must pass a zeroed array. The slot goes out counted
    // from 1: slot 0 is sent as 1.
    pData[0] = static_cast<BYTE>(m_nRack);
    pData[1] = static_cast<BYTE>(m_nSlot + 1);
    pData[3] = kDataArea;
}

int CCommandBlockExchange::BuildCommand(int nCommand, const BYTE* pData, int nLength, int nWords,
                                        int& nReplyLength) const
{
    CCommRequestBuilder builder;
    // Set even when the build below returns 0, so the returned frame length decides whether there
    // is something to send.
    nReplyLength = builder.GetReplyLength(m_nMode, nCommand, nWords);
    return builder.BuildCommandRequest(m_nStation, m_nMode, nCommand, nLength, pData, m_pOut, m_nOutSize);
}

int CCommandBlockExchange::BuildStatusPoll(int& nReplyLength) const
{
    BYTE data[kAddressBytes] {};
    PutAddress(data);
    // Byte 7 stays 0, which addresses word 0, the status word; one word is asked for.
    data[9] = 1;
    return BuildCommand(kReadWords, data, kAddressBytes, 1, nReplyLength);
}

int CCommandBlockExchange::BuildReplyRead(int nWords, int& nReplyLength) const
{
    BYTE data[kAddressBytes] {};
    PutAddress(data);
    data[7] = kRequestArea;
    data[9] = static_cast<BYTE>(nWords);
    return BuildCommand(kReadWords, data, kAddressBytes, nWords, nReplyLength);
}

int CCommandBlockExchange::BuildBlock(const BYTE* pBlock, int nBytes, int nWords, int& nReplyLength) const
{
    // Keeps the copy below inside data; on this path nReplyLength is left as the caller had it.
    if (nBytes < 0 || nBytes > kMaxBlockBytes)
        return 0;
    BYTE data[kAddressBytes + kMaxBlockBytes] {};
    PutAddress(data);
    data[7] = kRequestArea;
    // High byte first: 115 words give 0x00 0x73.
    data[8] = static_cast<BYTE>(nWords >> 8);
    data[9] = static_cast<BYTE>(nWords);
    std::memcpy(data + kAddressBytes, pBlock, static_cast<size_t>(nBytes));
    return BuildCommand(kWriteWords, data, kAddressBytes + nBytes, nWords, nReplyLength);
}

CCommandBlockExchange::Verdict CCommandBlockExchange::Judge(int nStep, const CLinkReply& reply)
{
    const int expected = nStep == kBlockWrite ? kWriteWords : kReadWords;
    const int command = reply.Word(kCommandByte);
    // Tested before the mismatch below, which would otherwise swallow a refusal, since its command
    // word differs from the expected one too.
    if (command == (expected | kErrorReplyBit))
        return Verdict::kRefused;
    // A reply too short to hold a command word reads as -1 and lands here: it counts toward the
    // limit for a write and is passed over for a poll.
    if (command != expected)
        return nStep == kBlockWrite ? Verdict::kUnexpected : Verdict::kIgnored;
    if (nStep == kStatusPoll && reply.Word(kBlockStart) != 1)
        return Verdict::kUnexpected;
    return Verdict::kDone;
}
