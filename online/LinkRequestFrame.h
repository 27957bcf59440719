// The request frames sent to the communication manager, byte by byte: an 11-byte header naming the driver, the
// Ethernet target and the station, then a register or command body. Multi-byte values go high byte first. Every
// builder writes into the caller's buffer only when the whole frame fits and returns its length; 0 (nothing sent)
// without a usable driver or room.
#pragma once

#include "win/wintypes.h"

struct DriverRecord;

// What a header carries, taken from the frame and the document at the moment a request is built.
struct LinkHeader {
    const DriverRecord* pDriver = nullptr;
    BOOL bEthernet = FALSE; // the document's interface type is 2: the target goes into bytes 4-9
    BYTE targetIp[4] = {};
    BYTE targetPort[2] = {};
    BOOL bCommandFamily = FALSE; // word writes then carry no CRC
};

class CLinkRequestFrame {
public:
    static constexpr int kHeaderLength = 11;

    // A record with an empty name is no driver: after a reload with fewer drivers it would send DriverID 0.
    static BOOL IsUsableDriver(const DriverRecord* pDriver);

    // 16 bytes: function code, address and count (or value), each cut to 16 bits.
    static int BuildRegister(const LinkHeader& header, BYTE nStation, BYTE nFunction, int nAddress, int nValue,
                             BYTE* pOut, int nOutSize);
    // 19 + 2n bytes: the n words and their CRC, which counts as one more register.
    static int BuildWriteMultiple(const LinkHeader& header, BYTE nStation, BYTE nFunction, int nAddress, int nWords,
                                  const int* pWords, BYTE* pOut, int nOutSize);
    // 17 + 2n bytes: the caller's 2n bytes (CRC already included) copied as they are.
    static int BuildPrebuiltWriteMultiple(const LinkHeader& header, BYTE nStation, BYTE nFunction, int nAddress,
                                          int nWords, const BYTE* pBytes, BYTE* pOut, int nOutSize);
    // 15 + n bytes: command code, data length and the data.
    static int BuildCommand(const LinkHeader& header, BYTE nStation, int nCommand, int nLength, const BYTE* pData,
                            BYTE* pOut, int nOutSize);
    // 15 + n bytes of n/2 words, and their CRC (17 + n) unless the header's family takes none.
    static int BuildWordWrite(const LinkHeader& header, BYTE nStation, int nCommand, int nLength, const int* pWords,
                              BYTE* pOut, int nOutSize);

    // The reply length a request of code (function or command) and count n expects.
    static int GetReplyLength(int nCode, int nCount);
    static int GetWordWriteReplyLength(int nCommand, int a, int b);

    // CRC-16 of the serial-line standard over the low 8 bits of nLength bytes.
    static WORD Crc16(const BYTE* pData, int nLength);
    // The same register carried on over nLength more bytes (all of them): start with 0xFFFF for a fresh CRC, or
    // with the value a previous block left to continue it.
    static WORD UpdateCrc16(WORD nCrc, const BYTE* pData, size_t nLength);
};
