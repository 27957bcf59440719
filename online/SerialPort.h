// The view's port to the communication manager. It opens no device of its own: its transfers act on the main
// frame's link socket, and the serial handle it keeps is never opened.
#pragma once

#include "afx/Object.h"
#include "win/wintypes.h"

class CCommLink;

class CSerialPort : public CObject {
    DECLARE_DYNAMIC(CSerialPort)
public:
    CSerialPort() = default;
    ~CSerialPort() override;

    // One blocking send or receive on the frame's socket: bytes moved, 0 when the manager closed the connection
    // (receive), SOCKET_ERROR on error, time-out or when there is no frame.
    int Send(const void* pBuffer, int nLength);
    int Receive(void* pBuffer, int nLength);
    BOOL SetTimeOut(DWORD dwMilliseconds);
    BOOL KillTimeOut();
    // The link's exchange (CCommLink::Exchange) on the frame's socket; CCommLink::kExchangeFailed without a frame.
    int Exchange(const BYTE* pRequest, int nRequestLength, BYTE* pReply, int nReplySize, int nExpected);

    BOOL Close();
    BOOL IsOpen() const { return m_hComm != INVALID_HANDLE_VALUE; }

    HANDLE m_hComm = INVALID_HANDLE_VALUE;
    BOOL m_bOverlapped = FALSE;

private:
    static CCommLink* Link();
};
