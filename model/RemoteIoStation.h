// The remote-I/O station that every node carries: adapter settings, 8 racks and 68 module slots.
#pragma once

#include "afx/afx.h"
#include "model/AsReadRecords.h"
#include "model/IoModuleRecord.h"
#include "model/LazyArray.h"

#include <array>

class CRackSlotEntry {
public:
    char szText[32]{};
    int nValue{};
};

class CRackRecord {
public:
    static constexpr int kSlots = 12;
    static constexpr int kEntriesPerSlot = 10;
    static constexpr int kNone = 255;

    int nReserved1{};
    int nRackId{}; // 255 = no rack
    char szRackText[32]{};
    int nPowerId{}; // 255 = none
    // Indexed as slots[slot][entry]; never in the project file and mostly never written, so kept only once written.
    CLazyArray<std::array<CRackSlotEntry, kEntriesPerSlot>, kSlots, kSlots> slots;
    int nReserved2{};
};

// A station's 68 module slots. Most slots of most stations stay empty: an empty slot takes no memory until it is
// reached for writing. A station read from a project file may keep the file's bytes of its slots instead of records
// (see AsReadRecords.h), where every record among them is in the form its writer gives it.
class CStationModules : public CAsReadRecords<CStationModules, CLazyArray<CIoModuleRecord, 68, 4>> {
public:
    // The records the reader makes from the same bytes.
    static void MakeRecords(Array& records, const BYTE* bytes, size_t size, CProjectTextTable& texts);
};

// Copies go through the station operations (they reset, recompute and deep-copy), never member-wise.
class CRemoteIoStation {
public:
    static constexpr int kAttributeCount = 255;
    static constexpr int kRackCount = 8;
    static constexpr int kModuleCount = 68;

    CRemoteIoStation() = default;
    CRemoteIoStation(const CRemoteIoStation&) = delete;
    CRemoteIoStation& operator=(const CRemoteIoStation&) = delete;

    int bOffsetMapping{};
    int nInputBase{};
    int nOutputBase{};
    int nAdapterC{};
    BYTE nMacId{};
    int nInputBytes{};
    int nOutputBytes{};
    int nFirmwareVersion{};
    int nAdapterD{};
    int nAdapterE{};
    BYTE nAdapterStatus{};
    int nRunCommand{};
    BYTE nAdapterH{};
    BYTE nAdapterI{};
    BYTE nAdapterJ{};
    BYTE bSoftwareBaudEnable{};
    BYTE nSoftwareBaud{};
    BYTE nOfflineAction{};
    BYTE nModuleErrorAction{};
    BYTE nRackCount{};
    int attributes[kAttributeCount]{};
    CRackRecord racks[kRackCount];
    CStationModules modules;
    static_assert(CStationModules::size() == kModuleCount);
    int nAdapterK{};
};
