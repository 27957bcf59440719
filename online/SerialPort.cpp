/*
 * Passes transfers on to the communication link of the main window's owner object. Link looks that
 * object up again on each call, so no pointer to it is kept here. Without it, Send, Receive and
 * Exchange return their failure values, while the time-out calls do nothing.
 */
#include "afx/afx.h"

#include "online/SerialPort.h"

#include "online/LinkOwner.h"

IMPLEMENT_DYNAMIC(CSerialPort, CObject)

CSerialPort::~CSerialPort()
{
    Close();
}

CCommLink* CSerialPort::Link()
{
    CLinkOwner* owner = CLinkOwner::FromMainWnd();
    return owner != nullptr ? &owner->GetCommLink() : nullptr;
}

int CSerialPort::Send(const void* pBuffer, int nLength)
{
    CCommLink* link = Link();
    return link != nullptr ? link->m_socket.Send(pBuffer, nLength) : SOCKET_ERROR;
}

int CSerialPort::Receive(void* pBuffer, int nLength)
{
    CCommLink* link = Link();
    return link != nullptr ? link->m_socket.Receive(pBuffer, nLength) : SOCKET_ERROR;
}

BOOL CSerialPort::SetTimeOut(DWORD dwMilliseconds)
{
    // The result is TRUE with or without a link, so it does not tell whether a time-out was armed.
    if (CCommLink* link = Link())
        link->m_socket.SetTimeOut(dwMilliseconds);
    return TRUE;
}

BOOL CSerialPort::KillTimeOut()
{
    if (CCommLink* link = Link())
        link->m_socket.KillTimeOut();
    return TRUE;
}

int CSerialPort::Exchange(const BYTE* pRequest, int nRequestLength, BYTE* pReply, int nReplySize, int nExpected)
{
    CCommLink* link = Link();
    return link != nullptr ? link->Exchange(pRequest, nRequestLength, pReply, nReplySize, nExpected)
                           : CCommLink::kExchangeFailed;
}

BOOL CSerialPort::Close()
{
    if (m_hComm == INVALID_HANDLE_VALUE)
        return FALSE;
    ::CloseHandle(m_hComm);
    // Resetting the handle lets the destructor call Close again after an explicit Close without
    // closing it twice.
    m_hComm = INVALID_HANDLE_VALUE;
    return TRUE;
}
