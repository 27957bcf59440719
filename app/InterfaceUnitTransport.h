// The link to the PC interface unit on the DeviceNet network: one prepared frame out, up to four received frames
// in. The program has no driver for the unit and runs with the null transport, which reports every receive as
// failed, so a project set to the unit ends its walk at once instead of waiting on every MAC ID.
#pragma once

#include "win/wintypes.h"

class CInterfaceUnitTransport {
public:
    static constexpr int kFrameSize = 16;
    static constexpr int kMaxFrames = 4;
    static constexpr int kReceiveFailed = -1;
    using Frame = BYTE[kFrameSize];

    virtual ~CInterfaceUnitTransport() = default;
    // Transmits one prepared frame of kFrameSize bytes.
    virtual void Send(const BYTE* pFrame) = 0;
    // The frames received since the last call, at most kMaxFrames, into pFrames: how many, or kReceiveFailed.
    virtual int Receive(Frame* pFrames) = 0;
};

class CNullInterfaceUnitTransport : public CInterfaceUnitTransport {
public:
    void Send(const BYTE*) override { }
    int Receive(Frame*) override { return kReceiveFailed; }
};
