// The link's blocking socket with a reply time-out: an armed time-out cancels the waiting call at the first
// consultation after it passed, measured on the performance counter so that it does not depend on how often the
// wait consults OnMessagePending.
#pragma once

#include "afx/Socket.h"

class CTimedSocket : public CSocket {
public:
    CTimedSocket() = default;

    BOOL SetTimeOut(DWORD dwMilliseconds);
    BOOL KillTimeOut();
    BOOL IsTimeOutArmed() const { return m_liStart != 0; }

    BOOL OnMessagePending() override;

    LONGLONG m_liStart = 0; // performance-counter value when armed; 0 = none armed
    DWORD m_dwTimeOut = 0;
};
