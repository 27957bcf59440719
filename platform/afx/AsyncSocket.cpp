/*
 * Wraps Winsock sockets in objects that receive their events as window messages. A socket that is
 * created, attached or accepted is entered in a map from handle to object, and AsyncSelect directs
 * the chosen events to a hidden window. The window's procedure hands each message to DoCallBack,
 * which looks up the object and calls its matching On method. Map and window both belong to one
 * thread, so a socket has to be closed on the thread that attached it, and that thread must
 * dispatch messages. AfxSocketInit must succeed before any socket is opened. Failures come back as
 * FALSE, INVALID_SOCKET or SOCKET_ERROR, with the reason in GetLastError.
 */
#include "afx/AsyncSocket.h"

#include "win/errors.h"
#include "win/window.h"

#include <cstring>
#include <map>

IMPLEMENT_DYNAMIC(CAsyncSocket, CObject)

namespace {

constexpr char kSocketWindowClass[] = "VeltraneSocketWindow";

// The sockets attached on this thread: notifications find their object here, and a socket closed meanwhile is
// simply no longer in it.
std::map<SOCKET, CAsyncSocket*>& AttachedSockets()
{
    // One map per thread needs no lock, but a handle attached on one thread cannot be found from
    // another.
    thread_local std::map<SOCKET, CAsyncSocket*> sockets;
    return sockets;
}

LRESULT CALLBACK SocketWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SOCKET_NOTIFY) {
        CAsyncSocket::DoCallBack(wParam, lParam);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The thread's hidden socket window, created on first use.
HWND SocketWindow()
{
    thread_local HWND window = nullptr;
    // The cached handle is checked because the window may have been destroyed since; a new one is
    // then created.
    if (window != nullptr && IsWindow(window))
        return window;
    WNDCLASSEX wc {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = SocketWindowProc;
    wc.lpszClassName = kSocketWindowClass;
    RegisterClassEx(&wc); // already registered on a second thread: harmless
    // HWND_MESSAGE makes a message-only window: it is never shown and gets no broadcasts. If
    // creation fails, the null result makes AsyncSelect report WSAENOBUFS.
    window = CreateWindowEx(0, kSocketWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    return window;
}

// inet_ntoa returns a buffer that a later Winsock call on the thread may overwrite, so the text
// goes into a CString at once.
CString AddressText(const SOCKADDR_IN& address) { return CString(inet_ntoa(address.sin_addr)); }

} // namespace

BOOL AfxSocketInit(WSADATA* lpwsaData)
{
    WSADATA data {};
    // Asks for Winsock 1.1. WSAStartup needs a structure to fill, so a local one serves when the
    // caller passes none.
    if (WSAStartup(MAKEWORD(1, 1), lpwsaData != nullptr ? lpwsaData : &data) != 0)
        return FALSE;
    return TRUE;
}

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket()
{
    // The derived part is already gone in a base destructor, so the base Close is named outright.
    if (m_hSocket != INVALID_SOCKET)
        CAsyncSocket::Close();
}

void CAsyncSocket::AttachHandle(SOCKET hSocket)
{
    m_hSocket = hSocket;
    AttachedSockets()[hSocket] = this;
}

void CAsyncSocket::DetachHandle()
{
    auto& sockets = AttachedSockets();
    const auto it = sockets.find(m_hSocket);
    // The entry is erased only if it still names this object, as the same handle value may have
    // been attached to another object since.
    if (it != sockets.end() && it->second == this)
        sockets.erase(it);
    m_hSocket = INVALID_SOCKET;
}

CAsyncSocket* CAsyncSocket::FromHandle(SOCKET hSocket)
{
    const auto& sockets = AttachedSockets();
    const auto it = sockets.find(hSocket);
    return it == sockets.end() ? nullptr : it->second;
}

int CAsyncSocket::GetLastError() { return WSAGetLastError(); }

BOOL CAsyncSocket::Socket(int nSocketType, LONG lEvent, int nProtocolType, int nAddressFormat)
{
    // An object holds one socket at a time; opening a second here would lose the first handle
    // without closing it.
    if (m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    const SOCKET s = socket(nAddressFormat, nSocketType, nProtocolType);
    if (s == INVALID_SOCKET)
        return FALSE;
    AttachHandle(s);
    // With lEvent 0 the socket stays blocking and sends no notifications; any successful
    // AsyncSelect with events makes it non-blocking.
    if (lEvent != 0 && !AsyncSelect(lEvent)) {
        // Closing may change the thread's last error, so the cause is saved and put back for the
        // caller.
        const int error = WSAGetLastError();
        Close();
        WSASetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, LONG lEvent, LPCTSTR lpszSocketAddress)
{
    if (!Socket(nSocketType, lEvent))
        return FALSE;
    // Binding happens even for port 0, which lets the system choose a free port; GetSockName then
    // tells which.
    if (Bind(nSocketPort, lpszSocketAddress))
        return TRUE;
    const int error = WSAGetLastError();
    Close();
    WSASetLastError(error);
    return FALSE;
}

BOOL CAsyncSocket::Attach(SOCKET hSocket, LONG lEvent)
{
    if (hSocket == INVALID_SOCKET || m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    AttachHandle(hSocket);
    return lEvent == 0 ? TRUE : AsyncSelect(lEvent);
}

SOCKET CAsyncSocket::Detach()
{
    const SOCKET s = m_hSocket;
    // Notifications are cancelled while the handle is still known. The socket itself stays open
    // and now belongs to the caller, and if events had been selected it remains non-blocking.
    if (s != INVALID_SOCKET)
        WSAAsyncSelect(s, nullptr, 0, 0);
    DetachHandle();
    return s;
}

BOOL CAsyncSocket::MakeAddress(SOCKADDR_IN& address, LPCTSTR lpszAddress, UINT nPort)
{
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    // Only the low 16 bits of the port are kept, in network byte order: 80 is stored as the bytes
    // 0x00 0x50.
    address.sin_port = htons(static_cast<u_short>(nPort));
    // No address means every local interface, which is what Bind wants for a listening or
    // receiving socket.
    if (lpszAddress == nullptr || lpszAddress[0] == '\0') {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        return TRUE;
    }
    const u_long numeric = inet_addr(lpszAddress);
    if (numeric != INADDR_NONE || std::strcmp(lpszAddress, "255.255.255.255") == 0) {
        address.sin_addr.s_addr = static_cast<ULONG>(numeric);
        return TRUE;
    }
    // Anything not numeric is looked up as a host name, which blocks the thread until the lookup
    // ends.
    const hostent* host = gethostbyname(lpszAddress);
    if (host == nullptr) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    // Takes the first IPv4 address of the host and copies it, because the hostent belongs to
    // Winsock and is reused by later calls.
    std::memcpy(&address.sin_addr, host->h_addr, sizeof address.sin_addr);
    return TRUE;
}

BOOL CAsyncSocket::Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress)
{
    SOCKADDR_IN address;
    if (!MakeAddress(address, lpszSocketAddress, nSocketPort))
        return FALSE;
    return Bind(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
}

BOOL CAsyncSocket::Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    return bind(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog) { return listen(m_hSocket, nConnectionBacklog) != SOCKET_ERROR; }

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    // The receiving object must be empty, or attaching the accepted socket would drop the handle
    // it holds.
    if (rConnectedSocket.m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    const SOCKET s = accept(m_hSocket, lpSockAddr, lpSockAddrLen);
    if (s == INVALID_SOCKET)
        return FALSE;
    // An accepted socket inherits the listener's event selection, so its messages reach the same
    // window; entering it in the map is enough for them to find rConnectedSocket.
    rConnectedSocket.AttachHandle(s);
    return TRUE;
}

BOOL CAsyncSocket::Connect(LPCTSTR lpszHostAddress, UINT nHostPort)
{
    if (lpszHostAddress == nullptr) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    SOCKADDR_IN address;
    if (!MakeAddress(address, lpszHostAddress, nHostPort))
        return FALSE;
    return Connect(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
}

BOOL CAsyncSocket::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    return ConnectHelper(lpSockAddr, nSockAddrLen);
}

BOOL CAsyncSocket::ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    // On a non-blocking socket this normally gives FALSE with WSAEWOULDBLOCK while the connection
    // is still being made; the outcome then arrives through OnConnect.
    return connect(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

void CAsyncSocket::Close()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    const SOCKET s = m_hSocket;
    // The object leaves the map before the handle is closed: messages still queued find no target,
    // and the system may reuse the handle value once it is closed.
    DetachHandle();
    closesocket(s);
}

BOOL CAsyncSocket::ShutDown(int nHow) { return shutdown(m_hSocket, nHow) != SOCKET_ERROR; }

int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    // The result may be less than nBufLen on a non-blocking stream socket, so the caller has to
    // send the rest itself.
    return send(m_hSocket, static_cast<const char*>(lpBuf), nBufLen, nFlags);
}

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    // On a stream socket 0 means the peer has closed its side in order; SOCKET_ERROR with
    // WSAEWOULDBLOCK only means nothing is waiting.
    return recv(m_hSocket, static_cast<char*>(lpBuf), nBufLen, nFlags);
}

int CAsyncSocket::SendTo(const void* lpBuf, int nBufLen, UINT nHostPort, LPCTSTR lpszHostAddress, int nFlags)
{
    SOCKADDR_IN address;
    if (!MakeAddress(address, lpszHostAddress, nHostPort))
        return SOCKET_ERROR;
    // MakeAddress turns a null host into INADDR_ANY, which suits binding; as a destination null
    // means broadcast, which Winsock allows only after SO_BROADCAST is set.
    if (lpszHostAddress == nullptr)
        address.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    return SendTo(lpBuf, nBufLen, reinterpret_cast<const SOCKADDR*>(&address), sizeof address, nFlags);
}

int CAsyncSocket::SendTo(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen, int nFlags)
{
    return sendto(m_hSocket, static_cast<const char*>(lpBuf), nBufLen, nFlags, lpSockAddr, nSockAddrLen);
}

int CAsyncSocket::ReceiveFrom(void* lpBuf, int nBufLen, CString& rSocketAddress, UINT& rSocketPort, int nFlags)
{
    SOCKADDR_IN address {};
    int length = sizeof address;
    const int n = ReceiveFrom(lpBuf, nBufLen, reinterpret_cast<SOCKADDR*>(&address), &length, nFlags);
    // A datagram cut to the buffer still tells where it came from.
    if (n != SOCKET_ERROR || WSAGetLastError() == WSAEMSGSIZE) {
        // Building the address text may disturb the last error, so WSAEMSGSIZE is kept for the
        // caller to see.
        const int error = WSAGetLastError();
        rSocketAddress = AddressText(address);
        rSocketPort = ntohs(address.sin_port);
        WSASetLastError(error);
    }
    return n;
}

int CAsyncSocket::ReceiveFrom(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr, int* lpSockAddrLen, int nFlags)
{
    return recvfrom(m_hSocket, static_cast<char*>(lpBuf), nBufLen, nFlags, lpSockAddr, lpSockAddrLen);
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel)
{
    return setsockopt(m_hSocket, nLevel, nOptionName, static_cast<const char*>(lpOptionValue), nOptionLen) !=
           SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel)
{
    return getsockopt(m_hSocket, nLevel, nOptionName, static_cast<char*>(lpOptionValue), lpOptionLen) !=
           SOCKET_ERROR;
}

BOOL CAsyncSocket::IOCtl(LONG lCommand, DWORD* lpArgument)
{
    if (lpArgument == nullptr) {
        WSASetLastError(WSAEFAULT);
        return FALSE;
    }
    // ioctlsocket works on a u_long, so the argument goes through a local and is written back only
    // on success.
    u_long value = *lpArgument;
    if (ioctlsocket(m_hSocket, lCommand, &value) == SOCKET_ERROR)
        return FALSE;
    *lpArgument = static_cast<DWORD>(value);
    return TRUE;
}

BOOL CAsyncSocket::AsyncSelect(LONG lEvent)
{
    // An lEvent of 0 cancels notifications and needs no window, so none is created for it.
    const HWND window = lEvent != 0 ? SocketWindow() : nullptr;
    if (lEvent != 0 && window == nullptr) {
        WSASetLastError(WSAENOBUFS);
        return FALSE;
    }
    // Each call replaces the earlier selection, so lEvent must name all the events still wanted.
    return WSAAsyncSelect(m_hSocket, window, WM_SOCKET_NOTIFY, lEvent) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    return getsockname(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockName(CString& rSocketAddress, UINT& rSocketPort)
{
    SOCKADDR_IN address {};
    int length = sizeof address;
    // On failure both outputs keep their old values.
    if (!GetSockName(reinterpret_cast<SOCKADDR*>(&address), &length))
        return FALSE;
    rSocketAddress = AddressText(address);
    rSocketPort = ntohs(address.sin_port);
    return TRUE;
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    return getpeername(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetPeerName(CString& rPeerAddress, UINT& rPeerPort)
{
    SOCKADDR_IN address {};
    int length = sizeof address;
    if (!GetPeerName(reinterpret_cast<SOCKADDR*>(&address), &length))
        return FALSE;
    rPeerAddress = AddressText(address);
    rPeerPort = ntohs(address.sin_port);
    return TRUE;
}

// The default handlers do nothing, so a derived class overrides just the events it selects.
void CAsyncSocket::OnReceive(int) { }
void CAsyncSocket::OnSend(int) { }
void CAsyncSocket::OnOutOfBandData(int) { }
void CAsyncSocket::OnAccept(int) { }
void CAsyncSocket::OnConnect(int) { }
void CAsyncSocket::OnClose(int) { }

void CAsyncSocket::DoCallBack(WPARAM wParam, LPARAM lParam)
{
    // wParam carries the socket handle, and lParam the event in its low word and the error in its
    // high word. A socket closed after the message was queued has no entry, and its message is
    // dropped.
    CAsyncSocket* target = FromHandle(static_cast<SOCKET>(wParam));
    if (target == nullptr)
        return;
    const int error = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ: {
        // A notification overtaken by a receive that took everything tells nothing.
        DWORD waiting = 0;
        // If one OnReceive reads all 300 waiting bytes while a second FD_READ is queued, that one
        // finds 0 and is skipped. An error, or a failed query, still reaches OnReceive.
        if (error == 0 && target->IOCtl(FIONREAD, &waiting) && waiting == 0)
            break;
        target->OnReceive(error);
        break;
    }
    // Nothing touches target after its handler returns, in this case or the others, so DoCallBack
    // does not depend on the object outliving the call.
    case FD_WRITE: target->OnSend(error); break;
    case FD_OOB: target->OnOutOfBandData(error); break;
    case FD_ACCEPT: target->OnAccept(error); break;
    case FD_CONNECT: target->OnConnect(error); break;
    case FD_CLOSE: target->OnClose(error); break;
    default: break;
    }
}
