// The link to the communication manager that the main frame owns, and the manager's drivers as its driver list
// "DriverInfo.dri" names them. The link's socket joins with the manager link.
#pragma once

#include "afx/String.h"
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

class CCommLink {
public:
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

    DriverTable m_drivers;
};
