// What the project file's layouts hold and how small their pieces can be. A stamp is a date written as
// hexadecimal digits; files of later dates hold more, and every comparison is made on the stamp as a signed
// number (a stamp such as 0x99999999 counts as older than all of them).
#pragma once

#include "afx/afx.h"

class CProjectFileLayout {
public:
    static constexpr DWORD kCurrentStamp = 0x20121205; // network count, selection and full network heads
    static constexpr DWORD kExtBaudStamp = 0x20090722; // extension baud rate in the old network block
    static constexpr DWORD kGatewayStamp = 0x20100226; // gateway block in every node
    static constexpr DWORD kSlaveStartStamp = 0x20110419; // slave start addresses in the old network block
    static constexpr DWORD kStationStamp = 0x20120725; // station block in every node

    static constexpr LPCTSTR kProduct = "Veltrane";

    static BOOL AtLeast(DWORD stamp, DWORD gate)
    {
        return static_cast<int>(stamp) >= static_cast<int>(gate);
    }

    // Smallest encodings, so a count read from a file can be checked against the bytes left before anything is
    // made from it. A current network block with every text empty is the smallest network a file can hold.
    static constexpr ULONGLONG kMinCurrentNetworkBytes = 1168827;
    static constexpr ULONGLONG kMinListEntryBytes = 17;  // four ints and an empty text
    static constexpr ULONGLONG kMinParamRecordBytes = 86; // five ints and 34 empty texts
    static constexpr ULONGLONG kMinDescriptionBytes = 44; // eleven ints and no entries
    static constexpr ULONGLONG kMinModbusItemBytes = 17;
    static constexpr ULONGLONG kMinSequenceEntryBytes = 4;
    static constexpr ULONGLONG kMinGroupBytes = 17;
    static constexpr ULONGLONG kCommandBytes = 18; // member by member, not the 20-byte record
    static constexpr ULONGLONG kMinPacketBytes = 5;
    static constexpr ULONGLONG kMinSegmentBytes = 6;
};
