/*
 * Resets and copies remote-I/O stations and their module records in place. The module clears are
 * nested: ClearIoModuleRecord calls ClearModuleContent, which calls ClearDescribedFields, which
 * calls ClearChannels, each wiping more than the one it calls, so a caller can choose how much
 * goes. A station copy first resets the destination, then brings over racks, modules and adapter
 * settings. Module copies are deep: the lists and the serial configuration become the
 * destination's own.
 */
#include "model/StationOperations.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

// The id that rack 0 gets in a reset. It is not kRackCount, which happens to have the same value.
constexpr int kResetFirstRackId = 8;

// Rack and slot texts are fixed 32-byte fields, not strings: a reset slot text is 32 blanks with no terminator,
// so they are only ever moved as whole fields.
template <size_t N>
void CopyField(char (&dest)[N], const char (&source)[N])
{
    // N is deduced from both arrays, so fields of different sizes do not compile.
    std::memcpy(dest, source, N);
}

// Rack 0 gets id 8 and power id 1, the others 255 for both, meaning none. The two reserved ints
// are left alone.
void ResetRack(CRackRecord& rack, bool first)
{
    std::memset(rack.szRackText, 0, sizeof rack.szRackText);
    rack.nRackId = first ? kResetFirstRackId : CRackRecord::kNone;
    rack.nPowerId = first ? 1 : CRackRecord::kNone;
    // One slot's ten entries, with nValue 0 and texts of blanks, serve as the pattern for all
    // slots of the rack.
    std::array<CRackSlotEntry, CRackRecord::kEntriesPerSlot> blank;
    for (CRackSlotEntry& entry : blank)
        std::memset(entry.szText, ' ', sizeof entry.szText);
    rack.slots.Fill(blank);
}

void CopyRack(CRackRecord& dest, const CRackRecord& source)
{
    CopyField(dest.szRackText, source.szRackText);
    dest.nRackId = source.nRackId;
    dest.nPowerId = source.nPowerId;
    dest.slots = source.slots;
}

// Everything but the marks, bIdKindOne, the lists and the serial configuration.
void CopyModuleScalars(CIoModuleRecord& dest, const CIoModuleRecord& source)
{
    CopyField(dest.szName, source.szName);
    dest.nModuleId = source.nModuleId;
    dest.nModuleA = source.nModuleA;
    dest.nModuleB = source.nModuleB;
    dest.nInputDescCount = source.nInputDescCount;
    dest.nOutputDescCount = source.nOutputDescCount;
    dest.nConfigModuleId = source.nConfigModuleId;
    dest.nModuleC = source.nModuleC;
    dest.nErrorProcess = source.nErrorProcess;
    dest.nModuleState = source.nModuleState;
    dest.nModuleE = source.nModuleE;
    dest.nModuleError = source.nModuleError;
    dest.nConfigInputLength = source.nConfigInputLength;
    dest.nConfigOutputLength = source.nConfigOutputLength;
    dest.nVersion = source.nVersion;
    dest.nDownFirmware = source.nDownFirmware;
    dest.strText = source.strText;
    dest.nInputDOffset = source.nInputDOffset;
    dest.nOutputDOffset = source.nOutputDOffset;
    dest.nModuleG = source.nModuleG;
    dest.nModuleH = source.nModuleH;
    dest.nModuleI = source.nModuleI;
}

// AddTail with a list appends its elements, so dest is emptied first. The two must be different
// lists, or RemoveAll would empty the source as well.
template <class List>
void ReplaceList(List& dest, const List& source)
{
    dest.RemoveAll();
    dest.AddTail(&source);
}

// nAdapterK is not copied; after CopyRemoteIoStation it holds the 0 from the reset.
void CopyAdapterSettings(CRemoteIoStation& dest, const CRemoteIoStation& source)
{
    std::copy(std::begin(source.attributes), std::end(source.attributes), dest.attributes);
    dest.nMacId = source.nMacId;
    dest.nAdapterC = source.nAdapterC;
    dest.nInputBytes = source.nInputBytes;
    dest.nOutputBytes = source.nOutputBytes;
    dest.nFirmwareVersion = source.nFirmwareVersion;
    dest.nAdapterD = source.nAdapterD;
    dest.nAdapterE = source.nAdapterE;
    dest.nAdapterStatus = source.nAdapterStatus;
    dest.nRunCommand = source.nRunCommand;
    dest.nAdapterH = source.nAdapterH;
    dest.nAdapterI = source.nAdapterI;
    dest.nAdapterJ = source.nAdapterJ;
    dest.bSoftwareBaudEnable = source.bSoftwareBaudEnable;
    dest.nSoftwareBaud = source.nSoftwareBaud;
    dest.nOfflineAction = source.nOfflineAction;
    dest.nModuleErrorAction = source.nModuleErrorAction;
    dest.nRackCount = source.nRackCount;
}

} // namespace

// Returns the pointer it was given. The MAC id, nAdapterC and the input and output bases keep
// their values, so a caller that needs them cleared must do it itself.
CRemoteIoStation* CStationOperations::ResetRemoteIoStation(CRemoteIoStation* pStation)
{
    if (pStation == nullptr)
        return nullptr;
    CRemoteIoStation& station = *pStation;
    station.nAdapterK = 0;
    ClearStationAttributeTable(pStation);
    // A slot without storage reads as a new record, which is what the clear makes.
    station.modules.ForEachStored([](CIoModuleRecord& module) { ClearIoModuleRecord(&module); });
    for (int i = 0; i < CRemoteIoStation::kRackCount; ++i)
        ResetRack(station.racks[i], i == 0);

    // A rack count of 1 agrees with the racks above, where only rack 0 has an id.
    ClearAdapterSettings(station, /*nRackCount*/ 1, /*nSoftwareBaud*/ 0);
    station.bOffsetMapping = 1;
    return pStation;
}

// The rack count and software baud are the caller's choice, the rest becomes 0. nMacId and
// nAdapterC are not touched.
void CStationOperations::ClearAdapterSettings(CRemoteIoStation& station, BYTE nRackCount, BYTE nSoftwareBaud)
{
    station.nAdapterH = 0;
    station.nAdapterI = 0;
    station.nAdapterJ = 0;
    station.bSoftwareBaudEnable = 0;
    station.nOfflineAction = 0;
    station.nModuleErrorAction = 0;
    station.nRackCount = nRackCount;
    station.nSoftwareBaud = nSoftwareBaud;
    station.nInputBytes = 0;
    station.nOutputBytes = 0;
    station.nFirmwareVersion = 0;
    station.nAdapterD = 0;
    station.nAdapterE = 0;
    station.nRunCommand = 0;
    station.nAdapterStatus = 0;
}

void CStationOperations::ClearStationAttributeTable(CRemoteIoStation* pStation)
{
    if (pStation == nullptr)
        return;
    std::fill(std::begin(pStation->attributes), std::end(pStation->attributes), 0);
}

// Adds to ClearModuleContent the three fields that it leaves alone: bMark, nModuleG and nModuleH.
void CStationOperations::ClearIoModuleRecord(CIoModuleRecord* pModule)
{
    if (pModule == nullptr)
        return;
    ClearModuleContent(*pModule);
    pModule->bMark = 0;
    pModule->nModuleG = 0;
    pModule->nModuleH = 0;
}

void CStationOperations::ClearModuleContent(CIoModuleRecord& module)
{
    ClearDescribedFields(module);
    // All 32 bytes, so no old name survives behind the terminator into the project file.
    std::memset(module.szName, 0, sizeof module.szName);
    module.nModuleId = 0;
    module.nModuleA = 0;
    module.nModuleB = 0;
    module.nConfigModuleId = 0;
    module.bIdKindOne = 0;
    module.nModuleC = 0;
    module.nErrorProcess = 0;
    module.nModuleState = 0;
    module.nModuleError = 0;
    module.nDownFirmware = 0;
    module.strText.Empty();
    module.nInputDOffset = 0;
    module.nOutputDOffset = 0;
    module.nModuleI = 0;
}

// Leaves the module's name and ids in place. Resetting pSerial destroys the configuration, so no
// pointer to it may be used afterwards.
void CStationOperations::ClearDescribedFields(CIoModuleRecord& module)
{
    ClearChannels(module);
    module.nVersion = 0;
    module.nModuleE = 0;
    module.params.RemoveAll();
    module.ioDescriptions.clear();
    module.pSerial.reset();
}

// The lengths and counts go together with the lists, so that none of them describes entries
// already removed.
void CStationOperations::ClearChannels(CIoModuleRecord& module)
{
    module.nConfigInputLength = 0;
    module.nConfigOutputLength = 0;
    module.nInputDescCount = 0;
    module.nOutputDescCount = 0;
    module.inputList.RemoveAll();
    module.outputList.RemoveAll();
}

// Returns FALSE with the destination unchanged when either pointer is null. The destination's
// bMark is kept in every case.
BOOL CStationOperations::CopyIoModuleRecord(CIoModuleRecord* pDest, const CIoModuleRecord* pSource)
{
    if (pDest == nullptr || pSource == nullptr)
        return FALSE;
    // Copying onto itself would release the configuration it is about to copy.
    if (pDest == pSource)
        return TRUE;
    CIoModuleRecord& dest = *pDest;
    const CIoModuleRecord& source = *pSource;
    CopyModuleScalars(dest, source);

    // The old configuration goes first, so a destination that was a serial module does not keep
    // it. The source's is copied only under kSerialModuleId; with another module id the
    // destination ends up without one.
    dest.pSerial.reset();
    if (source.nModuleId == CIoModuleRecord::kSerialModuleId && source.pSerial != nullptr)
        dest.pSerial = std::make_unique<CSerialModuleConfig>(*source.pSerial);

    // Computed anew from the configured id instead of copied, so it must follow CopyModuleScalars,
    // which sets that id.
    dest.bIdKindOne = IdKindOne(dest.nConfigModuleId);

    ReplaceList(dest.params, source.params);
    ReplaceList(dest.inputList, source.inputList);
    ReplaceList(dest.outputList, source.outputList);
    dest.ioDescriptions = source.ioDescriptions;
    return TRUE;
}

// A null source still resets the destination, but returns FALSE. Copying a station onto itself
// changes nothing and returns TRUE.
BOOL CStationOperations::CopyRemoteIoStation(CRemoteIoStation* pDest, const CRemoteIoStation* pSource)
{
    if (pDest == nullptr)
        return FALSE;
    // The reset below would wipe the source before it is read.
    if (pDest == pSource)
        return TRUE;
    // Must come before the copying below, which it would otherwise undo.
    ResetRemoteIoStation(pDest);
    if (pSource == nullptr)
        return FALSE;
    CRemoteIoStation& dest = *pDest;
    const CRemoteIoStation& source = *pSource;

    dest.bOffsetMapping = source.bOffsetMapping;
    dest.nInputBase = source.nInputBase;
    dest.nOutputBase = source.nOutputBase;
    for (int i = 0; i < CRemoteIoStation::kRackCount; ++i)
        CopyRack(dest.racks[i], source.racks[i]);
    // Reaching dest.modules[m] for writing gives the slot memory, so slots empty on both sides are
    // passed over. A slot stored only in the destination is overwritten with a new record's
    // values.
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m)
        if (source.modules.HasStorage(m) || dest.modules.HasStorage(m)) // a new record copied onto one is no change
            CopyIoModuleRecord(&dest.modules[m], &source.modules[m]);
    // Replaces the rack count of 1 and the zeros left by the reset with the source's settings.
    CopyAdapterSettings(dest, source);
    return TRUE;
}
