// The link to the communication manager that the main frame owns, and the manager's drivers as its driver list
// names them. What is here is what the frame reads; the link's socket and the list's reader complete it.
#pragma once

#include "win/wintypes.h"

struct DriverRecord {
    int DriverID = 0;
    char DriverName[32] = {};
    int CommInterface = 1;
};

struct DriverTable {
    int nManagerPort = -1; // -1 until the manager announces its port
    float fFileVer = 0.0f;
    int nSpare = 0;
    DriverRecord drivers[15];
};

class CCommLink {
public:
    CCommLink() = default;
    virtual ~CCommLink() = default;
    CCommLink(const CCommLink&) = delete;
    CCommLink& operator=(const CCommLink&) = delete;

    DriverTable m_drivers;
};
