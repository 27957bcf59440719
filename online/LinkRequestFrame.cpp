/*
 * Lays out request frames in a buffer the caller owns and keeps nothing between calls. A builder
 * first works out the whole frame length, lets PutHeader check driver and room, and only then
 * fills the body from byte 11 on, so a return of 0 leaves the buffer untouched. Register bodies
 * begin with a one-byte function, command bodies with a two-byte code. The reply lengths and the
 * CRC, whose tables are computed at compile time, are worked out here as well.
 */
#include "afx/afx.h"

#include "online/LinkRequestFrame.h"

#include "online/CommLink.h"

#include <array>
#include <cstring>

namespace {

// Keeps the low 16 bits only: 0x12345 goes out as 23 45, and -1 as FF FF.
void PutWord(BYTE* p, int value)
{
    p[0] = static_cast<BYTE>((value >> 8) & 0xFF);
    p[1] = static_cast<BYTE>(value & 0xFF);
}

// The header into pOut when a frame of nLength fits; FALSE (nothing written) otherwise.
BOOL PutHeader(const LinkHeader& header, BYTE nStation, int nLength, BYTE* pOut, int nOutSize)
{
    // These checks stay ahead of the first write. The builders rely on them and fill their bodies
    // without testing the bounds again.
    if (!CLinkRequestFrame::IsUsableDriver(header.pDriver) || pOut == nullptr || nLength > nOutSize)
        return FALSE;
    pOut[0] = 0x01;
    pOut[1] = 0x00;
    PutWord(pOut + 2, header.pDriver->DriverID);
    if (header.bEthernet) {
        std::memcpy(pOut + 4, header.targetIp, 4);
        std::memcpy(pOut + 8, header.targetPort, 2);
    } else {
        // A reused buffer may still hold the target of an earlier request, so the six bytes are
        // cleared, not skipped.
        std::memset(pOut + 4, 0, 6);
    }
    pOut[10] = nStation;
    return TRUE;
}

void PutWords(BYTE* p, const int* pWords, int nWords)
{
    for (int i = 0; i < nWords; ++i)
        PutWord(p + 2 * i, pWords[i]);
}

} // namespace

BOOL CLinkRequestFrame::IsUsableDriver(const DriverRecord* pDriver)
{
    return pDriver != nullptr && pDriver->DriverName[0] != '\0';
}

int CLinkRequestFrame::BuildRegister(const LinkHeader& header, BYTE nStation, BYTE nFunction, int nAddress,
                                     int nValue, BYTE* pOut, int nOutSize)
{
    constexpr int length = kHeaderLength + 5;
    if (!PutHeader(header, nStation, length, pOut, nOutSize))
        return 0;
    pOut[11] = nFunction;
    PutWord(pOut + 12, nAddress);
    PutWord(pOut + 14, nValue);
    return length;
}

int CLinkRequestFrame::BuildWriteMultiple(const LinkHeader& header, BYTE nStation, BYTE nFunction, int nAddress,
                                          int nWords, const int* pWords, BYTE* pOut, int nOutSize)
{
    if (nWords < 0 || (nWords > 0 && pWords == nullptr))
        return 0;
    // 11 header bytes, function, address, count and byte count make 17, and the CRC adds 2: three
    // words give 25 bytes.
    const int length = 19 + 2 * nWords;
    if (!PutHeader(header, nStation, length, pOut, nOutSize))
        return 0;
    pOut[11] = nFunction;
    PutWord(pOut + 12, nAddress);
    // The CRC is announced as a register of its own: three words give a count of 4 here and a byte
    // count of 8 below.
    PutWord(pOut + 14, nWords + 1);
    pOut[16] = static_cast<BYTE>((2 * nWords + 2) & 0xFF);
    PutWords(pOut + 17, pWords, nWords);
    // The CRC is computed from the bytes already in the frame, so it must follow PutWords. It
    // covers the data words alone, not the header or address.
    PutWord(pOut + 17 + 2 * nWords, Crc16(pOut + 17, 2 * nWords));
    return length;
}

int CLinkRequestFrame::BuildPrebuiltWriteMultiple(const LinkHeader& header, BYTE nStation, BYTE nFunction,
                                                  int nAddress, int nWords, const BYTE* pBytes, BYTE* pOut,
                                                  int nOutSize)
{
    if (nWords < 0 || (nWords > 0 && pBytes == nullptr))
        return 0;
    // Here nWords already includes the caller's CRC, so nothing is added for it to the length, the
    // count or the byte count.
    const int length = 17 + 2 * nWords;
    if (!PutHeader(header, nStation, length, pOut, nOutSize))
        return 0;
    pOut[11] = nFunction;
    PutWord(pOut + 12, nAddress);
    PutWord(pOut + 14, nWords);
    pOut[16] = static_cast<BYTE>((2 * nWords) & 0xFF);
    // The source may overlap the output, but must not start in its first 17 bytes, which are
    // already overwritten. The test keeps a null pBytes out of memmove.
    if (nWords > 0)
        std::memmove(pOut + 17, pBytes, static_cast<size_t>(2 * nWords));
    return length;
}

int CLinkRequestFrame::BuildCommand(const LinkHeader& header, BYTE nStation, int nCommand, int nLength,
                                    const BYTE* pData, BYTE* pOut, int nOutSize)
{
    if (nLength < 0 || (nLength > 0 && pData == nullptr))
        return 0;
    const int length = 15 + nLength;
    if (!PutHeader(header, nStation, length, pOut, nOutSize))
        return 0;
    PutWord(pOut + 11, nCommand);
    PutWord(pOut + 13, nLength);
    if (nLength > 0)
        std::memmove(pOut + 15, pData, static_cast<size_t>(nLength));
    return length;
}

int CLinkRequestFrame::BuildWordWrite(const LinkHeader& header, BYTE nStation, int nCommand, int nLength,
                                      const int* pWords, BYTE* pOut, int nOutSize)
{
    // nLength counts bytes: 5 gives two words and a zero fifth byte, and 1 gives no word, so
    // pWords may then be null.
    const int nWords = nLength / 2;
    if (nLength < 0 || (nWords > 0 && pWords == nullptr))
        return 0;
    const BOOL withCrc = !header.bCommandFamily;
    const int length = 15 + nLength + (withCrc ? 2 : 0);
    if (!PutHeader(header, nStation, length, pOut, nOutSize))
        return 0;
    PutWord(pOut + 11, nCommand);
    // The length field leaves out the CRC. With nLength 6 it says 6, while the frame takes 23
    // bytes with a CRC and 21 without.
    PutWord(pOut + 13, nLength);
    // An odd count leaves its last byte: there is no word for it.
    std::memset(pOut + 15, 0, static_cast<size_t>(nLength));
    PutWords(pOut + 15, pWords, nWords);
    if (withCrc)
        PutWord(pOut + 15 + nLength, Crc16(pOut + 15, nLength));
    return length;
}

int CLinkRequestFrame::GetReplyLength(int nCode, int nCount)
{
    // Function and command codes share this switch. Codes 1 and 2 pack eight items to a byte,
    // rounded up: a count of 10 takes 2 bytes, so 13 in all. For code 3 the same count gives 31.
    switch (nCode) {
    case 1:
    case 2:
        return (nCount + 7) / 8 + 11;
    case 3:
    case 103:
    case 105:
        return 2 * nCount + 11;
    case 5:
    case 6:
    case 15:
    case 16:
        return 14;
    case 0x4228:
    case 0x4253:
        return 15;
    case 0x4254:
        return 2 * nCount + 17;
    case 0x4255:
        return 2006;
    default:
        return 106;
    }
}

int CLinkRequestFrame::GetWordWriteReplyLength(int nCommand, int a, int b)
{
    return nCommand == 0x4202 ? 2 * (a + b) + 7 : 0;
}

WORD CLinkRequestFrame::Crc16(const BYTE* pData, int nLength)
{
    // A fresh register starts at 0xFFFF, which is also the result when there are no bytes to
    // cover.
    return UpdateCrc16(0xFFFF, pData, static_cast<size_t>(nLength & 0xFF));
}

namespace {

using Crc16Tables = std::array<std::array<WORD, 256>, 8>;

// The register after one byte value, and after that byte followed by 1 ... 7 zero bytes, worked out once: eight
// bytes then cost eight independent lookups instead of a chain of eight dependent steps.
constexpr Crc16Tables kCrc16Tables = [] {
    Crc16Tables tables {};
    for (int value = 0; value < 256; ++value) {
        WORD crc = static_cast<WORD>(value);
        // One byte is shifted out low bit first, with 0xA001 applied whenever a 1 leaves the
        // register: value 1 ends as 0xC0C1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<WORD>((crc >> 1) ^ 0xA001) : static_cast<WORD>(crc >> 1);
        tables[0][static_cast<size_t>(value)] = crc;
    }
    // Each table pushes one more zero byte through the entry of the table before it, so they must
    // be filled in rising order.
    for (size_t k = 1; k < tables.size(); ++k)
        for (size_t value = 0; value < 256; ++value) {
            const WORD previous = tables[k - 1][value];
            tables[k][value] = static_cast<WORD>((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    return tables;
}();

} // namespace

WORD CLinkRequestFrame::UpdateCrc16(WORD nCrc, const BYTE* pData, size_t nLength)
{
    const auto& t = kCrc16Tables;
    unsigned crc = nCrc;
    // Eight bytes at a time: the register meets the first two, each byte's share comes from the table of the
    // zero bytes after it within the eight.
    for (; nLength >= 8; nLength -= 8, pData += 8) {
        crc ^= pData[0] | (static_cast<unsigned>(pData[1]) << 8);
        // The first two bytes have absorbed the whole 16-bit register, so the old value is
        // replaced, not shifted. Byte 0 has seven bytes after it and uses t[7], the last uses
        // t[0].
        crc = t[7][crc & 0xFF] ^ t[6][crc >> 8] ^ t[5][pData[2]] ^ t[4][pData[3]] ^ t[3][pData[4]]
            ^ t[2][pData[5]] ^ t[1][pData[6]] ^ t[0][pData[7]];
    }
    // The remaining 0 to 7 bytes go one at a time: of 20 bytes, 16 pass above and 4 here. Both
    // loops advance the register identically, so data may be split between calls at any point.
    for (; nLength > 0; --nLength, ++pData)
        crc = (crc >> 8) ^ t[0][(crc ^ *pData) & 0xFF];
    return static_cast<WORD>(crc);
}
