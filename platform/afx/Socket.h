// CSocket: blocking calls over CAsyncSocket. Every blocking call (connect included) waits in slices of at most
// 10 ms, calling OnMessagePending at each slice; the base OnMessagePending dispatches pending WM_PAINT only, so
// timers, input and posted messages wait until the call returns. CancelBlockingCall from OnMessagePending makes the
// call fail with WSAEINTR and leaves the socket usable; a second blocking call on the thread fails with
// WSAEINPROGRESS.
#pragma once

#include "afx/AsyncSocket.h"

class CSocket : public CAsyncSocket {
    DECLARE_DYNAMIC(CSocket)
public:
    CSocket();
    ~CSocket() override;

    // All events are selected, as for CAsyncSocket: the blocking calls wait on the socket themselves, and what the
    // notifications tell between calls (the peer's close above all) reaches OnClose and the other handlers.
    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, LPCTSTR lpszSocketAddress = nullptr);
    BOOL Attach(SOCKET hSocket);
    static CSocket* FromHandle(SOCKET hSocket);

    BOOL IsBlocking() const { return m_bBlocking; }
    void CancelBlockingCall();

    BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = nullptr, int* lpSockAddrLen = nullptr) override;
    void Close() override;
    // Sends everything, waiting as needed; nBufLen, or SOCKET_ERROR.
    int Send(const void* lpBuf, int nBufLen, int nFlags = 0) override;
    // One receive: at most nBufLen bytes, 0 when the peer closed, SOCKET_ERROR on error or cancel.
    int Receive(void* lpBuf, int nBufLen, int nFlags = 0) override;
    using CAsyncSocket::ReceiveFrom;
    using CAsyncSocket::SendTo;
    int ReceiveFrom(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr, int* lpSockAddrLen, int nFlags = 0);
    int SendTo(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen, int nFlags = 0);

    virtual BOOL OnMessagePending();

protected:
    BOOL ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen) override;
    // Waits until the socket is readable (or writable); FALSE with the last error set on cancel or failure.
    BOOL PumpMessages(bool forWrite);
    // Claims the thread's one blocking call; FALSE with WSAEINPROGRESS when another is waiting.
    BOOL BeginBlocking();
    void EndBlocking();
    // One blocking call: call() again while it fails only because it would block and the wait lets messages through;
    // the last error is then the failed call's, or 0.
    template <class Call>
    int CallBlocking(bool forWrite, Call call);

    BOOL m_bBlocking = FALSE;
    BOOL m_bCancelled = FALSE;
};
