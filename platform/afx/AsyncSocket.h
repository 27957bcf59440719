// CAsyncSocket: a socket whose events arrive as notifications on the thread's hidden socket window and are
// dispatched to OnReceive, OnSend, OnConnect, OnAccept, OnClose and OnOutOfBandData. Notifications of a socket
// closed meanwhile are dropped.
#pragma once

#include "afx/Object.h"
#include "afx/String.h"
#include "win/winsock.h"

// The socket window's messages, in the framework's range.
#define WM_SOCKET_NOTIFY 0x0373
#define WM_SOCKET_DEAD 0x0374

#define AFX_SOCKET_ALL_EVENTS (FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE)

// Starts the sockets; FALSE when they cannot start (the program then shows its start-up failure).
BOOL AfxSocketInit(WSADATA* lpwsaData = nullptr);

class CAsyncSocket : public CObject {
    DECLARE_DYNAMIC(CAsyncSocket)
public:
    CAsyncSocket();
    ~CAsyncSocket() override;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    enum { receives = 0, sends = 1, both = 2 };

    SOCKET m_hSocket = INVALID_SOCKET;
    operator SOCKET() const { return m_hSocket; }

    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, LONG lEvent = AFX_SOCKET_ALL_EVENTS,
                LPCTSTR lpszSocketAddress = nullptr);
    BOOL Socket(int nSocketType = SOCK_STREAM, LONG lEvent = AFX_SOCKET_ALL_EVENTS, int nProtocolType = 0,
                int nAddressFormat = PF_INET);
    BOOL Attach(SOCKET hSocket, LONG lEvent = AFX_SOCKET_ALL_EVENTS);
    SOCKET Detach();
    // The object attached to hSocket on this thread; null when none is.
    static CAsyncSocket* FromHandle(SOCKET hSocket);
    static int GetLastError();

    BOOL Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress = nullptr);
    BOOL Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    BOOL Listen(int nConnectionBacklog = 5);
    virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = nullptr, int* lpSockAddrLen = nullptr);
    BOOL Connect(LPCTSTR lpszHostAddress, UINT nHostPort);
    BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    virtual void Close();
    BOOL ShutDown(int nHow = sends);

    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    int SendTo(const void* lpBuf, int nBufLen, UINT nHostPort, LPCTSTR lpszHostAddress = nullptr, int nFlags = 0);
    int SendTo(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen, int nFlags = 0);
    int ReceiveFrom(void* lpBuf, int nBufLen, CString& rSocketAddress, UINT& rSocketPort, int nFlags = 0);
    int ReceiveFrom(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr, int* lpSockAddrLen, int nFlags = 0);

    BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel = SOL_SOCKET);
    BOOL GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel = SOL_SOCKET);
    BOOL IOCtl(LONG lCommand, DWORD* lpArgument);
    BOOL AsyncSelect(LONG lEvent = AFX_SOCKET_ALL_EVENTS);
    BOOL GetSockName(CString& rSocketAddress, UINT& rSocketPort);
    BOOL GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);
    BOOL GetPeerName(CString& rPeerAddress, UINT& rPeerPort);
    BOOL GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);

    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);
    virtual void OnOutOfBandData(int nErrorCode);
    virtual void OnAccept(int nErrorCode);
    virtual void OnConnect(int nErrorCode);
    virtual void OnClose(int nErrorCode);

    // The socket window's dispatch of one notification (wParam the socket, lParam the select reply).
    static void DoCallBack(WPARAM wParam, LPARAM lParam);

protected:
    virtual BOOL ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    // Fills an address from text ("127.0.0.1", a local name, or null for any) and a port.
    static BOOL MakeAddress(SOCKADDR_IN& address, LPCTSTR lpszAddress, UINT nPort);
    void AttachHandle(SOCKET hSocket);
    void DetachHandle();
};
