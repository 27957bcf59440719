// The layout model of the station editor: rack types, slot counts and the mapping between record indexes, rack
// rows and cell columns.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "remoteio/ModuleLibrary.h"

#include <algorithm>

int CRemoteIoConfigDlg::CountSlots(int nFirst, int nLast) const
{
    int count = 0;
    // The range is cut to the existing racks, and an empty one gives 0. Callers rely on this for
    // the slots before rack 0, which they ask for as CountSlots(0, -1).
    for (int r = std::max(nFirst, 0); r <= std::min(nLast, kRackCount - 1); ++r)
        count += GetRackSlotCount(m_station.racks[r].nRackId);
    return count;
}

int CRemoteIoConfigDlg::CountAllSlots() const { return CountSlots(0, kRackCount - 1); }

int CRemoteIoConfigDlg::SlotWalkEnd() const { return std::min(CountAllSlots(), kModuleCount); }

int CRemoteIoConfigDlg::CountPresentRacks() const
{
    return static_cast<int>(std::count_if(std::begin(m_station.racks), std::end(m_station.racks),
        [](const CRackRecord& rack) { return rack.nRackId != kNoRack; }));
}

// Walks the present racks and takes off their slots: with racks of 8 and 6 slots, index 9 leaves
// 1, so slot 1 in row 1. On FALSE, nSlot and nRow are left untouched.
BOOL CRemoteIoConfigDlg::ModuleIndexToSlot(int nIndex, int& nSlot, int& nRow) const
{
    if (nIndex < 0 || nIndex >= kModuleCount)
        return FALSE;
    int rest = nIndex;
    int row = 0;
    for (const CRackRecord& rack : m_station.racks) {
        if (rack.nRackId == kNoRack)
            continue;
        const int slots = GetRackSlotCount(rack.nRackId);
        if (rest < slots) {
            nSlot = rest;
            nRow = row;
            return TRUE;
        }
        rest -= slots;
        ++row;
    }
    return FALSE;
}

int CRemoteIoConfigDlg::SlotColumnToModuleIndex(int nRack, int nColumn) const
{
    if (nRack < 0 || nRack >= kRackCount)
        return kNoRecord;
    // Takes off the columns before the first slot: rack 0, column 3 gives 3 + 0 - 2 - 1 = 0, and
    // column 2 of rack 1 after 8 slots gives 2 + 8 - 2 = 8.
    const int index = nColumn + CountSlots(0, nRack - 1) - 2 - (nRack == 0 ? 1 : 0);
    return index >= 0 && index < kModuleCount ? index : kNoRecord;
}

