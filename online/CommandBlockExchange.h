// The block handshake with a scanner module of the command-code family, as going online, the browse and the
// transfers all use it: a block is written into the module's request area through the PLC (0x4253), the module's
// status word is polled (0x4254, word 0) until it reads 1, and the reply block is read back (0x4254, from word 1).
// The operations supply the blocks and judge the reply blocks; this class builds the frames and says what a reply
// to a handshake step means.
#pragma once

#include "online/CommLink.h"
#include "online/ScannerFrames.h"
#include "win/wintypes.h"

class CCommandBlockExchange {
public:
    enum Step { kIdle = 0, kStatusPoll = 3, kBlockWrite = 10, kReplyRead = 13 };

    // What a reply to the block write or the status poll says: the step's own reply (for the poll: the reply block
    // is ready); the PLC refused the step's command; a reply the step counts toward its limit (another command's
    // to the write, a status word not 1 yet); another command's reply to the poll, which is passed over.
    enum class Verdict { kDone, kRefused, kUnexpected, kIgnored };

    // In a reply frame: station, command, error code, and the words read from byte 11 (block byte k is frame byte
    // kBlockStart + k).
    static constexpr int kStationByte = scannerframes::kStationByte;
    static constexpr int kCommandByte = scannerframes::kCommandByte;
    static constexpr int kErrorCodeByte = scannerframes::kErrorCodeByte;
    static constexpr int kBlockStart = scannerframes::kWordsStart;

    // Frames go into pOut (nOutSize bytes) for the PLC at nStation, in the link mode nMode; the module sits in
    // nRack and nSlot (counted from 0).
    CCommandBlockExchange(BYTE nStation, BYTE nMode, int nRack, int nSlot, BYTE* pOut, int nOutSize);

    // The status word's poll.
    int BuildStatusPoll(int& nReplyLength) const;
    // The reply block's read, nWords words.
    int BuildReplyRead(int nWords, int& nReplyLength) const;
    // The block write: nBytes of pBlock, written as a count of nWords words (the scanner takes some blocks with a
    // count other than their length).
    int BuildBlock(const BYTE* pBlock, int nBytes, int nWords, int& nReplyLength) const;
    // A command of its own with its data (the module table, RUN/STOP).
    int BuildCommand(int nCommand, const BYTE* pData, int nLength, int nWords, int& nReplyLength) const;

    // A reply to the block write or the status poll.
    static Verdict Judge(int nStep, const CLinkReply& reply);
    // The step after one whose reply was judged done: the write is followed by the poll, the poll by the read.
    static int NextStep(int nStep) { return nStep == kBlockWrite ? kStatusPoll : kReplyRead; }

private:
    // The module's address and data area, the start of every handshake frame's data.
    void PutAddress(BYTE* pData) const;

    BYTE m_nStation;
    BYTE m_nMode;
    int m_nRack;
    int m_nSlot;
    BYTE* m_pOut;
    int m_nOutSize;
};
