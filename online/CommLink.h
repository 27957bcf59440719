// The link to the communication manager that the main frame owns: the socket every exchange goes through, and the
// manager's drivers as its driver list "DriverInfo.dri" names them.
#pragma once

#include "afx/String.h"
#include "online/TimedSocket.h"
#include "win/wintypes.h"

// One Ethernet target of a driver.
struct DriverRemote {
    DWORD RemoteIPAddr = 0; // network byte order
    int RemotePort = 0;

    bool operator==(const DriverRemote&) const = default;
};

// One driver of the manager; every request names the selected one by its DriverID. Fields in the file's order.
struct DriverRecord {
    static constexpr int kMaxRemotes = 64;

    int DriverID = 0;
    char DriverName[32] = {};
    int CommInterface = 1; // 1..8
    int CommType = 0;      // 0 or 1
    int DriverStatus = 0;  // 0 or 1
    int TimeOutRetryTime = 0;
    int TimeOutInterval = 0;
    int PortNumber = 0;
    int PLCStationNum = 0; // not read from the file: the station the Communication Setting dialog stored
    int BaudRate = 0;
    int DataBits = 0;
    int StopBit = 0;
    int ParityBit = 0;
    int BroadcastMode = 0;
    int BroadcastIntervalTime = 0;
    BYTE MACAddr[6] = {};
    char EthCardName[64] = {};
    DWORD LocalIPAddr = 0; // network byte order
    DriverRemote remotes[kMaxRemotes];
    int ZRSimPortNumber = 0;

    bool operator==(const DriverRecord&) const = default;
};

struct DriverTable {
    static constexpr int kMaxDrivers = 15;

    int nManagerPort = -1; // -1 until the manager announces its port
    float fFileVer = 0.0f;
    int nSpare = 0; // any other attribute of the list's root
    DriverRecord drivers[kMaxDrivers];
};

// One reply as it arrived. Reading past the bytes received gives kMissing, never a byte left in the buffer by an
// earlier reply, so the worst a hostile or short reply can do is fail the exchange.
class CLinkReply {
public:
    static constexpr int kMissing = -1;

    CLinkReply(const BYTE* pData, int nLength)
        : m_pData(pData), m_nLength(pData != nullptr && nLength > 0 ? nLength : 0)
    {
    }

    int Length() const { return m_nLength; }
    bool Has(int index) const { return index >= 0 && index < m_nLength; }
    // The byte at index, or kMissing.
    int Byte(int index) const { return Has(index) ? m_pData[index] : kMissing; }
    // The 16-bit value at index, high byte first, or kMissing when either byte did not arrive.
    int Word(int index) const
    {
        return Has(index) && Has(index + 1) ? (m_pData[index] << 8) | m_pData[index + 1] : kMissing;
    }
    // The count bytes from index, or nullptr unless every one of them arrived.
    const BYTE* Span(int index, int count) const
    {
        return count > 0 && Has(index) && Has(index + count - 1) ? m_pData + index : nullptr;
    }
    // Byte 0 0x80 or 0x81: the manager's own error, its code in byte 3.
    bool IsManagerError() const { return Byte(0) == 0x80 || Byte(0) == 0x81; }

private:
    const BYTE* m_pData;
    int m_nLength;
};

class CCommLink {
public:
    static constexpr DWORD kExchangeTimeOut = 5000; // ms, armed around every connect, send and receive
    static constexpr int kExchangeFailed = -1;

    CCommLink() = default;
    virtual ~CCommLink() = default;
    CCommLink(const CCommLink&) = delete;
    CCommLink& operator=(const CCommLink&) = delete;

    // Every record empty and the manager's port unknown (so the next connect attempt greets again). The records
    // stay where they are: a selected driver still points into the table.
    static void ResetDriverTable(DriverTable& table);
    // The driver list's path in the folder that the App Paths registration of exe names; FALSE (and an empty path)
    // when the registration, its "Path" value or a usable folder text is missing.
    static BOOL FindManagerFolder(CString& path, LPCTSTR exe);
    // Reads a driver list into the table: at most kMaxDrivers drivers and kMaxRemotes targets each, texts cut to
    // their fields, enumerated values outside their set ignored. FALSE, the table untouched, when the file cannot
    // be read or its root is not "DriverInfo".
    static BOOL ReadDriverInfo(DriverTable& table, LPCTSTR lpszFile);
    // Reset, then the manager's own driver list; TRUE only when the file was read.
    static BOOL LoadDriverTable(DriverTable& table);

    // The socket as the frame makes it: any local port, a stream, all events.
    BOOL CreateSocket();
    // Closes the socket (connected or not), makes a new one and connects it to the manager on 127.0.0.1 with the
    // time-out armed; FALSE when any step fails or the connect was cancelled.
    BOOL Reconnect(UINT nPort);

    // The one exchange every online operation uses: discards what is waiting (a late or surplus reply of an earlier
    // request), sends the request, then receives into the zeroed pReply until nExpected bytes (at most nReplySize)
    // or a recognisable error reply came, all within kExchangeTimeOut. Returns the bytes received (0 when the
    // manager closed the connection; fewer than expected when the deadline passed with part of a reply), or
    // kExchangeFailed when sending failed, nothing arrived in time, or there was no request to send.
    int Exchange(const BYTE* pRequest, int nRequestLength, BYTE* pReply, int nReplySize, int nExpected);
    // Reads and drops every byte waiting on the socket.
    void DiscardPending();

    CTimedSocket m_socket;
    DriverTable m_drivers;
};
