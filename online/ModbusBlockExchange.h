// The block handshake with a scanner unit of the Modbus-code family, as going online, the browse and the transfers
// all use it: the unit's request coil opens a run of blocks; each block is written into the unit's request window,
// the command register raised, the reply window's status word polled until it echoes the block's sequence, and the
// reply block read; the command register lowered and the coil released close the run. The operations supply the
// blocks and judge the reply blocks; this class builds the frames and says what a reply to a handshake step means.
#pragma once

#include "online/CommLink.h"
#include "win/wintypes.h"

class CModbusBlockExchange {
public:
    enum Step {
        kIdle = 0,
        kCommandOff = 1,
        kCommandOn = 2,
        kStatusPoll = 3,
        kCoilOn = 6,
        kCoilOff = 7,
        kBlockWrite = 10,
        kReplyRead = 13,
    };

    // A handshake step's reply: the function it carries and the step it moves on to (kIdle after the coil is
    // released: the operation decides what follows). function is -1 for a step that is no such handshake step (the
    // status poll and the reply read are judged by Echoes and the operation).
    struct Handshake {
        int function;
        int next;
    };

    // Frames go into pOut (nOutSize bytes) for the PLC at nStation.
    CModbusBlockExchange(BYTE nStation, BYTE* pOut, int nOutSize);

    // The request of a handshake step for the unit in nSlot (every step of Step but the block write), or 0 for
    // another step; nReplyLength: the length of its reply.
    int BuildStep(int nStep, int nSlot, int& nReplyLength) const;
    // The block write: nCount words into the request window of the unit in nSlot.
    int BuildBlock(int nSlot, const int* pWords, int nCount, int& nReplyLength) const;
    // A request of one register or coil function outside the handshake (identification, unit table, RUN coil).
    int BuildRegister(BYTE nFunction, int nAddress, int nValue, int nCount, int& nReplyLength) const;

    static Handshake HandshakeOf(int nStep);
    // The status word echoes the sequence of the block written: the reply block is ready.
    static bool Echoes(const CLinkReply& reply, BYTE nSequence);
    // The step a run of unexpected replies restarts from: the status poll goes back to the block write.
    static int RestartStep(int nStep) { return nStep == kStatusPoll ? kBlockWrite : nStep; }

private:
    BYTE m_nStation;
    BYTE* m_pOut;
    int m_nOutSize;
};
