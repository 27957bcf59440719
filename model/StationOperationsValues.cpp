// Comparisons of stations, the small value texts of the station editor, and what it reads of the module data files
// in the program folder: module and power names and the module catalogue.
#include "model/StationOperations.h"

#include "win/process.h"
#include "win/profile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr int kNameSize = 32; // names are read into 31 characters and their end
// A damaged "Count" must not keep the editor reading: far above any catalogue.
constexpr int kCatalogueCap = 4096;
// FormatFirmwareCell recognises a version without a usable value by comparing with this text, so
// both functions must keep using the one constant.
constexpr LPCTSTR kNoFirmware = _T("0.000");

// Letter case is ignored, so hexadecimal values typed as 1a and 1A are the same; otherwise the
// texts are compared as written, and 1 and 01 differ.
bool SameText(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// The profile call returns the default when the file, section or key is missing, and cuts a longer
// value to fit the buffer.
CString ReadName(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszDefault, const CString& strFile)
{
    TCHAR buffer[kNameSize] {};
    ::GetPrivateProfileString(lpszSection, lpszKey, lpszDefault, buffer, kNameSize, strFile);
    return buffer;
}

// The key is the id in at least four upper-case hexadecimal digits: id 26 is looked up as 0x001A.
CString IdName(LPCTSTR lpszSection, int nId)
{
    CString strKey;
    strKey.Format(_T("0x%04X"), nId);
    return ReadName(lpszSection, strKey, _T(""),
        CStationOperations::GetAppDir() + _T("\\zrrtuconf\\Module\\Module_ID.ini"));
}

} // namespace

// ---- comparison ----

BOOL CStationOperations::IsSameAdapter(const CRemoteIoStation& edited, const CRemoteIoStation& recorded)
{
    // The enable flags are known to be equal after this test, so the last line needs to look only
    // at the edited one. A differing baud rate is ignored while both are off.
    if (edited.nMacId != recorded.nMacId || edited.nRackCount != recorded.nRackCount
        || edited.bSoftwareBaudEnable != recorded.bSoftwareBaudEnable)
        return FALSE;
    // The software baud rate counts only where it is enabled.
    return edited.bSoftwareBaudEnable == 0 || edited.nSoftwareBaud == recorded.nSoftwareBaud;
}

BOOL CStationOperations::IsSameRack(const CRackRecord& edited, const CRackRecord& recorded)
{
    return edited.nRackId == recorded.nRackId && edited.nPowerId == recorded.nPowerId;
}

BOOL CStationOperations::IsSameParameter(const CModuleParamRecord& edited, const CModuleParamRecord& recorded)
{
    // Once these match, the edited record's types speak for both, and the rest can choose what to
    // compare from them alone.
    if (edited.bMapping != recorded.bMapping || edited.nFieldType != recorded.nFieldType
        || edited.nParameterType != recorded.nParameterType)
        return FALSE;
    // An ordinary parameter keeps its value in strInitial; a bit union is compared by its pairs,
    // and its strInitial does not count.
    if (edited.nFieldType != 10)
        return SameText(edited.strInitial, recorded.strInitial) ? TRUE : FALSE;
    // A union of type 3 is one word, so only its first 16 pairs matter; differences in later pairs
    // are ignored.
    const int pairs = edited.nParameterType == 3 ? 16 : CModuleParamRecord::kUnionPairs;
    for (int k = 0; k < pairs; ++k)
        if (!SameText(edited.unionPairs[k].strValue, recorded.unionPairs[k].strValue))
            return FALSE;
    return TRUE;
}

BOOL CStationOperations::IsSameModule(const CIoModuleRecord& edited, const CIoModuleRecord& recorded)
{
    // The equal parameter counts checked here let the walk below pair the lists by position and
    // reach both ends together. Parameters in a different order therefore count as a change.
    if (edited.nConfigModuleId != recorded.nConfigModuleId || edited.nErrorProcess != recorded.nErrorProcess
        || edited.nDownFirmware != recorded.nDownFirmware || edited.nConfigInputLength != recorded.nConfigInputLength
        || edited.nConfigOutputLength != recorded.nConfigOutputLength
        || edited.nInputDOffset != recorded.nInputDOffset || edited.nOutputDOffset != recorded.nOutputDOffset
        || edited.params.GetCount() != recorded.params.GetCount())
        return FALSE;
    POSITION a = edited.params.GetHeadPosition();
    POSITION b = recorded.params.GetHeadPosition();
    while (a != nullptr && b != nullptr)
        if (!IsSameParameter(edited.params.GetNext(a), recorded.params.GetNext(b)))
            return FALSE;
    return TRUE;
}

BOOL CStationOperations::IsSameStation(const CRemoteIoStation& edited, const CRemoteIoStation& recorded)
{
    if (!IsSameAdapter(edited, recorded))
        return FALSE;
    for (int r = 0; r < CRemoteIoStation::kRackCount; ++r)
        if (!IsSameRack(edited.racks[r], recorded.racks[r]))
            return FALSE;
    // Reading through const references keeps the comparison from giving empty slots storage; such
    // a slot reads as a cleared record.
    const auto& a = edited.modules;
    const auto& b = recorded.modules;
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m)
        if (!IsSameModule(a[m], b[m]))
            return FALSE;
    return TRUE;
}

// ---- values ----

int CStationOperations::GetRackSlotCount(int nType)
{
    // SlotCountToRackType is the inverse of this table, so a new rack size must be added to both.
    // A count of 10 becomes no rack there and 0 slots here.
    switch (nType) {
    case 0: return 12;
    case 1: return 8;
    case 2: return 6;
    case 3: return 4;
    default: return 0;
    }
}

int CStationOperations::SlotCountToRackType(int nSlots)
{
    switch (nSlots) {
    case 12: return 0;
    case 8: return 1;
    case 6: return 2;
    case 4: return 3;
    default: return CRackRecord::kNone;
    }
}

void CStationOperations::SwapRackEntries(CRackRecord& a, CRackRecord& b)
{
    // nPowerId is not exchanged and stays with its record.
    std::swap(a.nReserved1, b.nReserved1);
    std::swap(a.nRackId, b.nRackId);
}

void CStationOperations::SwapBytePairs(std::vector<BYTE>& bytes)
{
    // Padding must come before the pointer and count are taken, since push_back may move the
    // storage and the loop needs a partner for each byte. The bytes 01 02 03 become 02 01 00 03.
    if (bytes.size() % 2 != 0)
        bytes.push_back(0);
    // Through a plain pointer and a count taken once: byte stores through the vector would make the compiler reload
    // its bounds each pair.
    BYTE* const p = bytes.data();
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; i += 2)
        std::swap(p[i], p[i + 1]);
}

float CStationOperations::HexTextToFloat(const CString& strText)
{
    // The text 3F800000 gives 1.0. Parsing stops at the first character that is not a hexadecimal
    // digit, and text that does not start with a number gives 0.
    const auto bits = static_cast<uint32_t>(std::strtoul(static_cast<LPCTSTR>(strText), nullptr, 16));
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

CString CStationOperations::FloatTextToHex(const CString& strText)
{
    const float value = std::strtof(static_cast<LPCTSTR>(strText), nullptr);
    uint32_t bits = 0;
    // Copying the bytes keeps the bit pattern, where a cast would convert the value: 1.5 gives
    // 3FC00000, not 1.
    std::memcpy(&bits, &value, sizeof bits);
    CString strHex;
    strHex.Format(_T("%X"), bits);
    return strHex;
}

CString CStationOperations::FormatFirmwareVersion(int nVersion)
{
    CString digits;
    // 0x1203 becomes 1.203 and 5 becomes 0.005. Seen as unsigned, a negative value has eight
    // digits and so falls under the length test below.
    digits.Format(_T("%04x"), static_cast<unsigned>(nVersion));
    if (digits.GetLength() > 4)
        return kNoFirmware;
    return digits.Left(1) + _T(".") + digits.Mid(1);
}

CString CStationOperations::FormatFirmwareCell(int nVersion)
{
    const CString text = FormatFirmwareVersion(nVersion);
    // Version 0 and a value too long to format both arrive as 0.000, so both show the dash.
    return text == kNoFirmware ? CString(_T("-")) : text;
}

// ---- module data ----

CString CStationOperations::GetAppDir()
{
    // The zeroed buffer reads as an empty path if the call fails; no backslash is found then, and
    // the result is empty.
    TCHAR path[MAX_PATH] {};
    ::GetModuleFileName(nullptr, path, MAX_PATH);
    CString strFolder = path;
    const int slash = strFolder.ReverseFind(_T('\\'));
    return slash >= 0 ? strFolder.Left(slash) : CString();
}

CString CStationOperations::GetModuleName(int nModuleId) { return IdName(_T("Module"), nModuleId); }

CString CStationOperations::GetPowerName(int nPowerId) { return IdName(_T("Power"), nPowerId); }

// A name such as ZRAB12-X loses the part from the dash on, then gives the four characters after
// ZR: AB12.bmp. Without ZR the whole part before the dash is used. strFile is left alone when
// FALSE is returned.
BOOL CStationOperations::GetPowerBitmapName(const CString& strName, CString& strFile)
{
    CString name = strName;
    name.Trim();
    if (name.IsEmpty())
        return FALSE;
    // The cut at the dash comes first, so a ZR after it is not found: KM-ZR10 gives KM.bmp.
    const int dash = name.Find(_T('-'));
    if (dash >= 0)
        name = name.Left(dash);
    const int zr = name.Find(_T("ZR"));
    if (zr >= 0)
        name = name.Mid(zr + 2, 4); // fewer when the name ends sooner
    strFile = name + _T(".bmp");
    return TRUE;
}

BOOL CStationOperations::IsModuleInCatalogue(const CString& strName)
{
    const CString strFile = GetAppDir() + _T("\\zrrtuconf\\Language\\ModuleList_ENG.txt");
    for (const LPCTSTR section :
        { _T("Digital I/O Module"), _T("Analog I/O Module"), _T("Temperature Module"), _T("Network Module") }) {
        // A missing file or Count reads as 0 and the section is skipped, as it is for a negative
        // count. A count of 3 reads ModName0 to ModName2.
        const int count = std::min(_ttoi(ReadName(section, _T("Count"), _T("0"), strFile)), kCatalogueCap);
        for (int i = 0; i < count; ++i) {
            CString strKey;
            strKey.Format(_T("ModName%d"), i);
            // ReadName returns at most 31 characters, so a longer strName never matches.
            if (ReadName(section, strKey, _T("0"), strFile) == strName)
                return TRUE;
        }
    }
    return FALSE;
}
