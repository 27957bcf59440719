#include "afx/afx.h"

#include "online/CommLink.h"

#include "win/registry.h"
#include "win/winsock.h"
#include "win/xmldoc.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kAppPathsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr const char* kManagerExe = "KELVOR.exe";
constexpr const char* kDriverListName = "DriverInfo.dri";
// The "Path" value is read into a buffer of this many bytes, terminator included.
constexpr DWORD kMaxPathValue = 256;

int ReadInt(const std::string& text) { return _ttoi(text.c_str()); }

template <size_t N>
void CopyCut(char (&field)[N], const std::string& text)
{
    win::CopyTextTruncated(text, field, N);
}

// An enumerated field takes only the values of its set.
void ReadRanged(int& field, const std::string& text, int low, int high)
{
    const int value = ReadInt(text);
    if (value >= low && value <= high)
        field = value;
}

// "00:1A:2B:..." : each piece between colons read as hexadecimal, at most the field's six.
void ReadMac(BYTE (&mac)[6], const std::string& text)
{
    const std::string pieces = text + ":";
    size_t start = 0;
    for (BYTE& byte : mac) {
        const size_t colon = pieces.find(':', start);
        if (colon == std::string::npos)
            return;
        const std::string piece = pieces.substr(start, colon - start);
        byte = static_cast<BYTE>(_tcstol(piece.c_str(), nullptr, 16));
        start = colon + 1;
    }
}

void ReadDriverAttributes(const win::XmlNode& node, DriverRecord& d)
{
    for (const auto& [name, value] : node.Attributes()) {
        if (name == "DriverID")
            d.DriverID = ReadInt(value);
        else if (name == "DriverName")
            CopyCut(d.DriverName, value);
        else if (name == "CommInterface")
            ReadRanged(d.CommInterface, value, 1, 8);
        else if (name == "CommType")
            ReadRanged(d.CommType, value, 0, 1);
        else if (name == "DriverStatus")
            ReadRanged(d.DriverStatus, value, 0, 1);
        else if (name == "TimeOutRetryTime")
            d.TimeOutRetryTime = ReadInt(value);
        else if (name == "TimeOutInterval")
            d.TimeOutInterval = ReadInt(value);
    }
}

void ReadComInfo(const win::XmlNode& node, DriverRecord& d)
{
    // "PLCStationNum" is the manager's: the record keeps the station the user entered.
    struct Field {
        const char* name;
        int DriverRecord::*member;
    };
    static constexpr Field kFields[] = {
        { "PortNumber", &DriverRecord::PortNumber },
        { "BaudRate", &DriverRecord::BaudRate },
        { "DataBits", &DriverRecord::DataBits },
        { "StopBit", &DriverRecord::StopBit },
        { "ParityBit", &DriverRecord::ParityBit },
        { "BroadcastMode", &DriverRecord::BroadcastMode },
        { "BroadcastIntervalTime", &DriverRecord::BroadcastIntervalTime },
    };
    for (const auto& [name, value] : node.Attributes()) {
        for (const Field& field : kFields) {
            if (name == field.name)
                d.*field.member = ReadInt(value);
        }
    }
}

void ReadRemotes(const win::XmlNode& netInfo, DriverRecord& d)
{
    const std::vector<win::XmlNode> targets = netInfo.ChildElements();
    const size_t count = std::min(targets.size(), static_cast<size_t>(DriverRecord::kMaxRemotes));
    for (size_t j = 0; j < count; ++j) {
        std::string value;
        if (targets[j].GetAttribute("RemoteIPAddr", value))
            d.remotes[j].RemoteIPAddr = inet_addr(value.c_str());
        if (targets[j].GetAttribute("RemotePort", value))
            d.remotes[j].RemotePort = ReadInt(value);
    }
}

void ReadNetInfo(const win::XmlNode& node, DriverRecord& d)
{
    const auto attributes = node.Attributes();
    for (const auto& [name, value] : attributes) {
        if (name == "MACAddr")
            ReadMac(d.MACAddr, value);
        else if (name == "EthCardName")
            CopyCut(d.EthCardName, value);
        else if (name == "LocalIPAddr")
            d.LocalIPAddr = inet_addr(value.c_str());
    }
    // The targets are read with the attributes, so a NetInfo without any attribute lists none.
    if (!attributes.empty())
        ReadRemotes(node, d);
}

void ReadDriver(const win::XmlNode& node, DriverRecord& d)
{
    ReadDriverAttributes(node, d);
    for (const win::XmlNode& child : node.ChildElements()) {
        const std::string name = child.Name();
        if (name == "ComInfo") {
            ReadComInfo(child, d);
        } else if (name == "NetInfo") {
            ReadNetInfo(child, d);
        } else if (name == "ZRSimInfo") {
            std::string value;
            if (child.GetAttribute("ZRSimPortNumber", value))
                d.ZRSimPortNumber = ReadInt(value);
        }
    }
}

} // namespace

void CCommLink::ResetDriverTable(DriverTable& table)
{
    table = DriverTable {};
}

BOOL CCommLink::FindManagerFolder(CString& path, LPCTSTR exe)
{
    path.Empty();
    HKEY key = nullptr;
    const CString keyName = CString(kAppPathsKey) + exe;
    if (::RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    char value[kMaxPathValue] = {};
    DWORD type = 0;
    DWORD size = sizeof(value);
    const LONG rc = ::RegQueryValueEx(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    ::RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return FALSE;
    // A text that fills the whole buffer has no room for its terminator: it would be cut, so it names no folder.
    const size_t length = std::find(value, value + std::min<DWORD>(size, kMaxPathValue), '\0') - value;
    if (length == 0 || length >= kMaxPathValue)
        return FALSE;
    path = CString(value, static_cast<int>(length));
    const TCHAR last = path[path.GetLength() - 1];
    if (last != '\\' && last != '/')
        path += '\\';
    path += kDriverListName;
    return TRUE;
}

BOOL CCommLink::ReadDriverInfo(DriverTable& table, LPCTSTR lpszFile)
{
    if (lpszFile == nullptr || *lpszFile == '\0')
        return FALSE;
    win::XmlDocument document;
    if (!document.Load(lpszFile))
        return FALSE;
    const win::XmlNode root = document.SelectSingleNode("/DriverInfo");
    if (root.IsNull() || root.Name() != "DriverInfo")
        return FALSE;
    for (const auto& [name, value] : root.Attributes()) {
        if (name == "FileVer")
            table.fFileVer = static_cast<float>(_ttof(value.c_str()));
        else
            table.nSpare = ReadInt(value);
    }
    const std::vector<win::XmlNode> drivers = root.ChildElements();
    if (drivers.empty()) {
        ResetDriverTable(table);
        return TRUE;
    }
    const size_t count = std::min(drivers.size(), static_cast<size_t>(DriverTable::kMaxDrivers));
    for (size_t i = 0; i < count; ++i)
        ReadDriver(drivers[i], table.drivers[i]);
    return TRUE;
}

BOOL CCommLink::LoadDriverTable(DriverTable& table)
{
    ResetDriverTable(table);
    CString path;
    if (!FindManagerFolder(path, kManagerExe))
        return FALSE;
    return ReadDriverInfo(table, path);
}

// ---- the exchange ----

namespace {

// Every command code of the PLC's command protocol is 0x42nn; no function code of a register request is 0x42.
bool IsCommandRequest(const BYTE* pRequest, int nLength) { return nLength > 11 && pRequest[11] == 0x42; }

// A reply that ends before the expected length because it is an error: the manager's (4 bytes), a register
// exception (function code with bit 7, 5 bytes) or a command error (bit 15 of the echoed code, 7 bytes).
bool IsCompleteErrorReply(const CLinkReply& reply, bool command)
{
    if (reply.IsManagerError())
        return reply.Length() >= 4;
    if (!reply.Has(3) || (reply.Byte(3) & 0x80) == 0)
        return false;
    return reply.Length() >= (command ? 7 : 5);
}

} // namespace

BOOL CCommLink::CreateSocket()
{
    return m_socket.Create(0, SOCK_STREAM);
}

BOOL CCommLink::Reconnect(UINT nPort)
{
    if (m_socket.m_hSocket != INVALID_SOCKET)
        m_socket.Close();
    if (!CreateSocket())
        return FALSE;
    m_socket.SetTimeOut(kExchangeTimeOut);
    const BOOL connected = m_socket.Connect(_T("127.0.0.1"), nPort);
    m_socket.KillTimeOut();
    return connected;
}

void CCommLink::DiscardPending()
{
    m_socket.DiscardPending();
}

int CCommLink::Exchange(const BYTE* pRequest, int nRequestLength, BYTE* pReply, int nReplySize, int nExpected)
{
    if (pRequest == nullptr || nRequestLength <= 0 || pReply == nullptr || nReplySize <= 0
        || m_socket.m_hSocket == INVALID_SOCKET)
        return kExchangeFailed;
    DiscardPending();
    std::fill(pReply, pReply + nReplySize, BYTE { 0 });
    const int wanted = std::max(1, std::min(nExpected, nReplySize));
    const bool command = IsCommandRequest(pRequest, nRequestLength);

    m_socket.SetTimeOut(kExchangeTimeOut);
    if (m_socket.Send(pRequest, nRequestLength) == SOCKET_ERROR) {
        m_socket.KillTimeOut();
        return kExchangeFailed;
    }
    int received = 0;
    while (received < wanted) {
        const int n = m_socket.Receive(pReply + received, wanted - received);
        if (n == SOCKET_ERROR) {
            // The deadline passed: a reply that came in part is the caller's to judge.
            m_socket.KillTimeOut();
            return received > 0 ? received : kExchangeFailed;
        }
        if (n == 0) {
            // The manager closed the connection before the whole reply came: what came is no reply, and the
            // connection is gone, which the caller learns as from a manager that closed before replying.
            m_socket.KillTimeOut();
            return 0;
        }
        received += n;
        if (IsCompleteErrorReply(CLinkReply(pReply, received), command))
            break;
    }
    m_socket.KillTimeOut();
    return received;
}
