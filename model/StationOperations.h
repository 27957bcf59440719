// What is done to remote-I/O stations and their module records without an editor or a window: reset and copy, the
// word arithmetic of the station's images (StationOperationsSizes.cpp), and the comparisons, value texts and module
// data look-ups (StationOperationsValues.cpp). The station editor's members of the same names forward here; the
// canvas, the clipboard and the Project List call them directly.
#pragma once

#include "afx/afx.h"
#include "model/RemoteIoStation.h"

#include <vector>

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
    // Empties what a module description fills in a slot: lengths, version, counts, lists and the serial configuration.
    static void ClearDescribedFields(CIoModuleRecord& module);
    // Empties the module's channel lists and the lengths and counts that go with them.
    static void ClearChannels(CIoModuleRecord& module);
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

    // Word arithmetic of the station's images. Module offsets count 16-bit words from 1. Two rules count a mapped
    // parameter's words: the plain one (CModuleParamRecord::PlainWords) sizes the images; the enumeration-aware one
    // (GetParamWords) decides whether a module has words to place, as the adapter counts them.
    // Enumeration-aware words of one parameter (mapped or not): bit unions of types 2, 4 and 6 take none.
    static int GetParamWords(const CModuleParamRecord& param);
    static int SumMappedParamWords(const CIoModuleRecord& module);
    static int SumMappedParamWordsByField(const CIoModuleRecord& module);
    // Enumeration-aware words of all parameters, mapped or not.
    static int SumParamWords(const CIoModuleRecord& module);
    // Types 4, 5 and 6: the parameter's value is a double word.
    static bool IsDoubleWordParam(const CModuleParamRecord& param) { return param.PlainWords() == 2; }
    // Parameters plus those of types 4, 5 and 6: the entries their values take when read back.
    static int CountDoubleWordParams(const CIoModuleRecord& module);
    // A module's enumeration-aware mapped parameter words and its input (or output) present length.
    static int GetParamWordsWithLength(const CIoModuleRecord& module, BOOL bOutput);
    static bool IsSerialModule(const CIoModuleRecord& module)
    {
        return module.nConfigModuleId == CIoModuleRecord::kSerialModuleId;
    }
    // The serial input start and words when bInput is set, else the serial output's; 0 without a configuration.
    static int GetSerialModuleStart(const CSerialModuleConfig* pSerial, BOOL bInput);
    static int GetSerialModuleWords(const CSerialModuleConfig* pSerial, BOOL bInput);
    static int GetModuleInputWords(const CIoModuleRecord& module);
    static int GetModuleOutputWords(const CIoModuleRecord& module);
    // A module's own block: its mapped parameter words and its present length, without the serial words of a
    // serial module.
    static int GetModuleInputLength(const CIoModuleRecord& module);
    static int GetModuleOutputLength(const CIoModuleRecord& module);
    // Module words of records 0 ... nCount - 1.
    static int SumModuleWords(const CRemoteIoStation& station, int nCount, BOOL bInput);
    // The station's input or output image size in bytes: even, at least 2.
    static int GetStationImageSize(const CRemoteIoStation& station, BOOL bInput);
    // Auto-Addr: every configured module laid out after the words of the records before it.
    static void AutoAssignIoOffsets(CRemoteIoStation* pStation);
    // Whether a module's own range of a direction needs its D offset: it carries words besides a serial module's
    // serial ones (its mapped words by the enumeration-aware rule, the one Auto-Addr places by, and its present
    // length, except a serial module's present output). A serial module that needs none lies in its serial range.
    static bool NeedsOwnOffset(const CIoModuleRecord& module, BOOL bInput);
    // The first configured module in slot order that lacks an offset or serial start it needs; -1 when none.
    static int FirstUnmappedModule(const CRemoteIoStation& station);
    // A run of words: "##+S ~ ##+E" in the station's own image, "DS ~ DE" in the PLC's registers; one word shows its
    // start alone, an end before the start nothing.
    static CString FormatIoRange(long long nStart, long long nEnd, BOOL bRegisters);

    // Comparisons of an edited station with the one its work file records.
    static BOOL IsSameStation(const CRemoteIoStation& edited, const CRemoteIoStation& recorded);
    static BOOL IsSameAdapter(const CRemoteIoStation& edited, const CRemoteIoStation& recorded);
    static BOOL IsSameRack(const CRackRecord& edited, const CRackRecord& recorded);
    static BOOL IsSameModule(const CIoModuleRecord& edited, const CIoModuleRecord& recorded);
    static BOOL IsSameParameter(const CModuleParamRecord& edited, const CModuleParamRecord& recorded);

    // Rack types: 0, 1, 2, 3 give 12, 8, 6, 4 slots; anything else (255 no rack) 0.
    static int GetRackSlotCount(int nType);
    // An adapter's slot count as a rack type: 12, 8, 6, 4 give 0 ... 3, anything else no rack.
    static int SlotCountToRackType(int nSlots);
    static void SwapRackEntries(CRackRecord& a, CRackRecord& b);
    // Pads an odd list with a 0 byte, then exchanges the bytes of every pair.
    static void SwapBytePairs(std::vector<BYTE>& bytes);
    // The float whose bit pattern is the hexadecimal text; "%X" of the bit pattern of a decimal float text.
    static float HexTextToFloat(const CString& strText);
    static CString FloatTextToHex(const CString& strText);
    // A firmware or version word as "d.ddd"; "0.000" for a value of more than four hexadecimal digits.
    static CString FormatFirmwareVersion(int nVersion);
    // The firmware text of a list cell: FormatFirmwareVersion, "0.000" shown as "-".
    static CString FormatFirmwareCell(int nVersion);

    // The program's folder without a trailing backslash; empty when it cannot be told.
    static CString GetAppDir();
    // Module data look-ups: names from the "\zrrtuconf\" files of the program folder, at most 31 characters, empty
    // when the file or the key is missing.
    static CString GetModuleName(int nModuleId);
    static CString GetPowerName(int nPowerId);
    // The bitmap file of a power module's name; FALSE for a blank name.
    static BOOL GetPowerBitmapName(const CString& strName, CString& strFile);
    // Whether the module catalogue lists the name (exactly, case and all).
    static BOOL IsModuleInCatalogue(const CString& strName);
};
