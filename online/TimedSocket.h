// The link's blocking socket with a reply time-out: an armed time-out cancels the waiting call at the first
// consultation after it passed, measured on the performance counter so that it does not depend on how often the
// wait consults OnMessagePending.
#pragma once

#include "afx/Socket.h"
#include "win/windowmessages.h"

class CTimedSocket : public CSocket {
public:
    // Posted to the notify window when the manager closes the connection; wParam is the socket's handle, so that
    // a notice of a connection since replaced is told apart.
    static constexpr UINT kClosedMessage = WM_APP + 0x120;

    CTimedSocket() = default;

    BOOL SetTimeOut(DWORD dwMilliseconds);
    BOOL KillTimeOut();
    BOOL IsTimeOutArmed() const { return m_liStart != 0; }

    BOOL OnMessagePending() override;
    // Between exchanges nothing is asked: what arrives is a late or surplus reply, dropped at once (as the next
    // exchange would drop it), so that the manager's close behind it is told.
    void OnReceive(int nErrorCode) override;
    void OnClose(int nErrorCode) override;
    // Reads and drops every byte waiting; never waits.
    void DiscardPending();

    LONGLONG m_liStart = 0; // performance-counter value when armed; 0 = none armed
    DWORD m_dwTimeOut = 0;
    HWND m_hNotifyWnd = nullptr; // told of the manager's closing; none before the frame's window exists
};
