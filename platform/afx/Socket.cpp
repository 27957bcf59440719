/*
 * Gives non-blocking sockets calls that wait until they are done. Each such call claims the thread
 * through BeginBlocking, tries the CAsyncSocket operation, and on WSAEWOULDBLOCK waits in
 * PumpMessages, then tries again or, for a connect, asks for the outcome; EndBlocking gives up the
 * claim. During the wait OnMessagePending dispatches painting, whose handlers may cancel the call
 * or close the socket. The last error is read before EndBlocking and set again after it, as 0 on
 * success.
 */
#include "afx/Socket.h"

#include "win/errors.h"
#include "win/window.h"

#include <chrono>

IMPLEMENT_DYNAMIC(CSocket, CAsyncSocket)

namespace {

// The socket whose blocking call this thread is waiting in.
CSocket*& BlockingSocket()
{
    thread_local CSocket* socket = nullptr;
    return socket;
}

bool WouldBlock() { return WSAGetLastError() == WSAEWOULDBLOCK; }

} // namespace

CSocket::CSocket() = default;

CSocket::~CSocket()
{
    // A mark left behind would make BeginBlocking refuse every later call on this thread.
    if (BlockingSocket() == this)
        BlockingSocket() = nullptr;
    if (m_hSocket != INVALID_SOCKET)
        CSocket::Close();
}

BOOL CSocket::Create(UINT nSocketPort, int nSocketType, LPCTSTR lpszSocketAddress)
{
    if (!CAsyncSocket::Create(nSocketPort, nSocketType, AFX_SOCKET_ALL_EVENTS, lpszSocketAddress))
        return FALSE;
    DWORD nonBlocking = 1;
    if (IOCtl(FIONBIO, &nonBlocking))
        return TRUE;
    // Saved because closing the socket may replace the error the caller is to see.
    const int error = WSAGetLastError();
    CAsyncSocket::Close();
    WSASetLastError(error);
    return FALSE;
}

BOOL CSocket::Attach(SOCKET hSocket)
{
    if (!CAsyncSocket::Attach(hSocket, AFX_SOCKET_ALL_EVENTS))
        return FALSE;
    DWORD nonBlocking = 1;
    return IOCtl(FIONBIO, &nonBlocking);
}

CSocket* CSocket::FromHandle(SOCKET hSocket) { return dynamic_cast<CSocket*>(CAsyncSocket::FromHandle(hSocket)); }

void CSocket::CancelBlockingCall()
{
    // Only leaves a flag, which PumpMessages notices after its current slice; with no call waiting
    // there is nothing to cancel.
    if (m_bBlocking)
        m_bCancelled = TRUE;
}

BOOL CSocket::OnMessagePending()
{
    // Only painting goes through while a call waits: timers, input and posted messages stay queued (messages
    // sent from other threads are handled by the peek itself). The peek looks at the windows to paint alone: the
    // posted messages that pile up during a run of exchanges (the sockets' own notifications among them) are no
    // paint, and looking through them at every slice would make each wait cost more the longer the run.
    MSG msg {};
    while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT))
        DispatchMessage(&msg);
    return FALSE;
}

BOOL CSocket::BeginBlocking()
{
    // One waiting call per thread, whichever socket it is on: a paint handler that starts another
    // during the wait gets WSAEINPROGRESS. A refused caller must return without EndBlocking, which
    // could take away the claim of the call still waiting.
    if (BlockingSocket() != nullptr) {
        WSASetLastError(WSAEINPROGRESS);
        return FALSE;
    }
    BlockingSocket() = this;
    m_bBlocking = TRUE;
    m_bCancelled = FALSE;
    return TRUE;
}

void CSocket::EndBlocking()
{
    if (BlockingSocket() == this)
        BlockingSocket() = nullptr;
    m_bBlocking = FALSE;
    m_bCancelled = FALSE;
}

BOOL CSocket::PumpMessages(bool forWrite)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        const win::SocketSliceResult result =
            win::WaitSocketSlice(m_hSocket, forWrite, static_cast<ULONGLONG>(waited));
        if (result == win::SocketSliceResult::Invalid) {
            WSASetLastError(WSAENOTSOCK);
            return FALSE;
        }
        OnMessagePending();
        // Checked before Ready, so a cancelled call ends with WSAEINTR even if the socket became
        // ready in the same slice.
        if (m_bCancelled || m_hSocket == INVALID_SOCKET) {
            WSASetLastError(WSAEINTR);
            return FALSE;
        }
        if (result == win::SocketSliceResult::Ready)
            return TRUE;
    }
}

BOOL CSocket::ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    if (!BeginBlocking())
        return FALSE;
    BOOL ok = CAsyncSocket::ConnectHelper(lpSockAddr, nSockAddrLen);
    if (!ok && WouldBlock()) {
        ok = PumpMessages(true);
        if (ok) {
            // Being ready only says that the connect has ended; SO_ERROR tells whether it
            // succeeded, and a value other than 0 becomes the call's error.
            int error = 0;
            int length = sizeof error;
            ok = GetSockOpt(SO_ERROR, &error, &length) && error == 0;
            if (error != 0)
                WSASetLastError(error);
        }
    }
    const int error = WSAGetLastError();
    EndBlocking();
    WSASetLastError(ok ? 0 : error);
    return ok;
}

BOOL CSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    if (!BeginBlocking())
        return FALSE;
    BOOL ok = FALSE;
    for (;;) {
        ok = CAsyncSocket::Accept(rConnectedSocket, lpSockAddr, lpSockAddrLen);
        // After a wait the accept is tried again, as being ready does not itself hand over a
        // connection.
        if (ok || !WouldBlock() || !PumpMessages(false))
            break;
    }
    const int error = WSAGetLastError();
    EndBlocking();
    WSASetLastError(ok ? 0 : error);
    if (ok) {
        // The accepted socket blocks as this one does.
        DWORD nonBlocking = 1;
        rConnectedSocket.IOCtl(FIONBIO, &nonBlocking);
        WSASetLastError(0);
    }
    return ok;
}

void CSocket::Close()
{
    // Closing from OnMessagePending ends the waiting call, which then fails with WSAEINTR.
    if (m_bBlocking)
        m_bCancelled = TRUE;
    CAsyncSocket::Close();
}

int CSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    if (!BeginBlocking())
        return SOCKET_ERROR;
    const char* bytes = static_cast<const char*>(lpBuf);
    int sent = 0;
    int result = 0;
    // Runs until all bytes are taken: of 1000 bytes, 600 may go at once and 400 after a wait, and
    // 1000 is returned. A failure on the way returns SOCKET_ERROR without telling how many went.
    // The second condition lets a length of 0 make its call.
    while (sent < nBufLen || (nBufLen == 0 && sent == 0 && result == 0)) {
        const int n = CAsyncSocket::Send(bytes + sent, nBufLen - sent, nFlags);
        if (n >= 0) {
            sent += n;
            if (nBufLen == 0)
                break;
            continue;
        }
        if (!WouldBlock() || !PumpMessages(true)) {
            result = SOCKET_ERROR;
            break;
        }
    }
    const int error = WSAGetLastError();
    EndBlocking();
    WSASetLastError(result == SOCKET_ERROR ? error : 0);
    return result == SOCKET_ERROR ? SOCKET_ERROR : sent;
}

template <class Call>
int CSocket::CallBlocking(bool forWrite, Call call)
{
    if (!BeginBlocking())
        return SOCKET_ERROR;
    int n = SOCKET_ERROR;
    for (;;) {
        n = call();
        // Ends on a result, on an error other than WSAEWOULDBLOCK, or when the wait itself fails,
        // whose error is then the one reported.
        if (n != SOCKET_ERROR || !WouldBlock() || !PumpMessages(forWrite))
            break;
    }
    const int error = WSAGetLastError();
    EndBlocking();
    WSASetLastError(n == SOCKET_ERROR ? error : 0);
    return n;
}

int CSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    // Returns with the first data to arrive, which may be fewer than nBufLen bytes.
    return CallBlocking(false, [&] { return CAsyncSocket::Receive(lpBuf, nBufLen, nFlags); });
}

int CSocket::ReceiveFrom(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr, int* lpSockAddrLen, int nFlags)
{
    return CallBlocking(
        false, [&] { return CAsyncSocket::ReceiveFrom(lpBuf, nBufLen, lpSockAddr, lpSockAddrLen, nFlags); });
}

int CSocket::SendTo(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen, int nFlags)
{
    // Waits for room to write but, unlike Send, ends with the first call that succeeds.
    return CallBlocking(true, [&] { return CAsyncSocket::SendTo(lpBuf, nBufLen, lpSockAddr, nSockAddrLen, nFlags); });
}
