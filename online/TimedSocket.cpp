#include "afx/afx.h"

#include "online/TimedSocket.h"

BOOL CTimedSocket::SetTimeOut(DWORD dwMilliseconds)
{
    LARGE_INTEGER now {};
    QueryPerformanceCounter(&now);
    m_liStart = now.QuadPart; // the counter never reads 0
    m_dwTimeOut = dwMilliseconds;
    return TRUE;
}

BOOL CTimedSocket::KillTimeOut()
{
    m_liStart = 0;
    return TRUE;
}

BOOL CTimedSocket::OnMessagePending()
{
    if (m_liStart != 0) {
        LARGE_INTEGER now {};
        LARGE_INTEGER frequency {};
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        const double elapsed =
            static_cast<double>(now.QuadPart - m_liStart) * 1000.0 / static_cast<double>(frequency.QuadPart);
        if (elapsed > static_cast<double>(m_dwTimeOut)) {
            CancelBlockingCall();
            return FALSE;
        }
    }
    return CSocket::OnMessagePending();
}

void CTimedSocket::OnReceive(int)
{
    DiscardPending();
}

void CTimedSocket::DiscardPending()
{
    BYTE scrap[256];
    for (;;) {
        DWORD waiting = 0;
        if (m_hSocket == INVALID_SOCKET || !IOCtl(FIONREAD, &waiting) || waiting == 0)
            return;
        // The socket does not block (the framework's blocking class waits by itself), so this never waits.
        if (CAsyncSocket::Receive(scrap, sizeof scrap) <= 0)
            return;
    }
}

void CTimedSocket::OnClose(int)
{
    // Told while idle too, so that a lost manager is noticed before the next command fails on it.
    if (m_hNotifyWnd != nullptr)
        ::PostMessage(m_hNotifyWnd, kClosedMessage, static_cast<WPARAM>(m_hSocket), 0);
}
