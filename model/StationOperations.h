// Reset and copy of remote-I/O stations and their module records. They need neither an editor nor a window:
// the station editor's members of the same names forward here, and the canvas, the clipboard and the Project List
// call them directly.
#pragma once

#include "afx/afx.h"
#include "model/RemoteIoStation.h"

class CStationOperations {
public:
    // Puts the station into the state a new station has in the editor; nMacId, both bases and nAdapterC are kept.
    // Returns the station, null for null.
    static CRemoteIoStation* ResetRemoteIoStation(CRemoteIoStation* pStation);
    // All attributes 0. Null changes nothing.
    static void ClearStationAttributeTable(CRemoteIoStation* pStation);
    // Empties one module and releases its serial configuration; bScanMark is left. Null changes nothing.
    static void ClearIoModuleRecord(CIoModuleRecord* pModule);
    // Empties what a module holds and releases its serial configuration, leaving what the station editor owns
    // (bMark, bScanMark, nModuleG, nModuleH): the part a station clear and a module clear share.
    static void ClearModuleContent(CIoModuleRecord& module);
    // The adapter settings a reset and a clear both set: all 0 but the rack count and the software baud rate, which
    // differ between them. nMacId, nAdapterC, nAdapterK, bOffsetMapping and both bases are left.
    static void ClearAdapterSettings(CRemoteIoStation& station, BYTE nRackCount, BYTE nSoftwareBaud);
    // FALSE and nothing changed when either record is null. The marks are not copied, bIdKindOne is recomputed
    // and a serial configuration follows only for the serial module.
    static BOOL CopyIoModuleRecord(CIoModuleRecord* pDest, const CIoModuleRecord* pSource);
    // The destination is reset first, also for a null source (then FALSE). FALSE for a null destination.
    static BOOL CopyRemoteIoStation(CRemoteIoStation* pDest, const CRemoteIoStation* pSource);

    // 1 when bits 11-13 of a configured module id equal 1.
    static int IdKindOne(int nConfigModuleId) { return ((nConfigModuleId >> 11) & 7) == 1 ? 1 : 0; }
};
