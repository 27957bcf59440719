// The document's communication settings: the system channel's serial parameters, the PLC's station address, the
// PC interface unit's two settings and the Ethernet path to the module. A new document takes its defaults from
// the program's "SYS\comcfg.ini"; the Ethernet Setting command writes the Ethernet part back there.
#pragma once

#include "afx/afx.h"

class CCommSettings {
public:
    // Reads the defaults from the ini file (missing file or keys give the built-in defaults). The interface-unit
    // bytes are left as they are.
    void ReadDefaults(LPCTSTR lpszIniPath);
    // Writes comType 2 and the Ethernet path, nModuleAddress as the module address. FALSE when a write failed.
    BOOL WriteEthernetPath(LPCTSTR lpszIniPath, int nModuleAddress) const;

    BYTE m_nComPort{};
    BYTE m_nStation{};
    int m_nBaudRate{};
    BYTE m_nDataBits{};
    BYTE m_nParity{};
    BYTE m_nStopBits{};
    BYTE m_nUnitMacId{};
    BYTE m_nUnitBaud{};
    BYTE m_nMode{};
    BYTE m_nLegacySlot{};
    CString m_strIpAddress;
    CString m_strDeviceName;
    BYTE m_nModuleAddress{};
    BYTE m_bHasPath{};
    int m_nCode{};
};
