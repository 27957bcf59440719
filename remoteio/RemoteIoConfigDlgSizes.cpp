// The word arithmetic of a station's input and output images: the words of each module, the station's sizes, the
// Auto-Addr layout, the mapping test a download needs, a module record filled from its description, and the I/O
// mapping page.
//
// Two rules count a mapped parameter's words. The plain one (CModuleParamRecord::PlainWords) sizes the images; the
// enumeration-aware one (GetParamWords) decides whether a module has words to place, as the adapter counts them.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "remoteio/ModuleLibrary.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The eight D-range ints of a serial configuration.
enum SerialRange {
    kInputDBase = 0,
    kOutputDBase = 1,
    kStationInputBase = 2,
    kStationOutputBase = 3,
    kSerialInStart = 4,
    kSerialInWords = 5,
    kSerialOutStart = 6,
    kSerialOutWords = 7,
};
constexpr int kNewSerialWords = 20;
constexpr int kFieldUnion = 10;

bool IsSerial(const CIoModuleRecord& module) { return module.nConfigModuleId == CIoModuleRecord::kSerialModuleId; }

int SerialStart(const CIoModuleRecord& module, bool bInput)
{
    return module.pSerial != nullptr ? module.pSerial->nDRange[bInput ? kSerialInStart : kSerialOutStart] : 0;
}

int ModuleWords(const CIoModuleRecord& module, bool bInput)
{
    return bInput ? CRemoteIoConfigDlg::GetModuleInputWords(module) : CRemoteIoConfigDlg::GetModuleOutputWords(module);
}

// Read without giving empty slots storage.
const CIoModuleRecord& Record(const CRemoteIoStation& station, int m) { return std::as_const(station.modules)[m]; }

int SumWords(const CRemoteIoStation& station, int nCount, bool bInput)
{
    int sum = 0;
    for (int m = 0; m < std::min(nCount, CRemoteIoStation::kModuleCount); ++m)
        sum += ModuleWords(Record(station, m), bInput);
    return sum;
}

int StationSize(const CRemoteIoStation& station, bool bInput)
{
    long long extent = 0;
    if (station.bOffsetMapping == 0) {
        extent = static_cast<long long>(SumWords(station, CRemoteIoStation::kModuleCount, bInput)) + 1;
    } else {
        // The module that reaches furthest decides: the one with the greatest start (the first of equal starts),
        // a serial module by its serial range when that does not start before the module's own words.
        int best = 0;
        long long length = ModuleWords(Record(station, 0), bInput);
        bool any = false;
        for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
            const CIoModuleRecord& module = Record(station, m);
            const int words = ModuleWords(module, bInput);
            if (module.nConfigModuleId == 0 || words <= 0)
                continue;
            any = true;
            const int offset = bInput ? module.nInputDOffset : module.nOutputDOffset;
            const int serialStart = SerialStart(module, bInput);
            if (module.nModuleId == CIoModuleRecord::kSerialModuleId
                && static_cast<unsigned>(serialStart) >= static_cast<unsigned>(offset)) {
                if (serialStart > best) {
                    best = serialStart;
                    length = CRemoteIoConfigDlg::GetSerialModuleWords(module.pSerial.get(), bInput);
                }
            } else if (offset > best) {
                best = offset;
                length = words;
            }
        }
        if (!any)
            return 2;
        extent = best + length;
    }
    // Damaged offsets must not overflow the size: it stays a positive even int.
    return static_cast<int>(std::clamp(extent, 1LL, static_cast<long long>(INT_MAX / 2))) * 2;
}

} // namespace

CString CRemoteIoConfigDlg::FormatIoRange(long long nStart, long long nEnd, BOOL bRegisters)
{
    CString text;
    if (nEnd < nStart)
        return text;
    const LPCTSTR prefix = bRegisters ? _T("D") : _T("##+");
    if (nEnd == nStart)
        text.Format(_T("%s%lld"), prefix, nStart);
    else
        text.Format(_T("%s%lld ~ %s%lld"), prefix, nStart, prefix, nEnd);
    return text;
}

int CRemoteIoConfigDlg::GetParamWords(const CModuleParamRecord& param)
{
    if (param.nFieldType != kFieldUnion)
        return param.PlainWords();
    // A bit union travels as a word only in its unsigned forms.
    switch (param.nParameterType) {
    case 3: return 1;
    case 5: return 2;
    default: return 0;
    }
}

int CRemoteIoConfigDlg::SumMappedParamWords(const CIoModuleRecord& module)
{
    int words = 0;
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;) {
        const CModuleParamRecord& param = module.params.GetNext(pos);
        if (param.bMapping != 0)
            words += param.PlainWords();
    }
    return words;
}

int CRemoteIoConfigDlg::SumMappedParamWordsByField(const CIoModuleRecord& module)
{
    int words = 0;
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;) {
        const CModuleParamRecord& param = module.params.GetNext(pos);
        if (param.bMapping != 0)
            words += GetParamWords(param);
    }
    return words;
}

int CRemoteIoConfigDlg::GetSerialModuleWords(const CSerialModuleConfig* pSerial, BOOL bInput)
{
    return pSerial != nullptr ? pSerial->nDRange[bInput ? kSerialInWords : kSerialOutWords] : 0;
}

int CRemoteIoConfigDlg::GetModuleInputWords(const CIoModuleRecord& module)
{
    return SumMappedParamWords(module) + module.nConfigInputLength
        + (IsSerial(module) ? GetSerialModuleWords(module.pSerial.get(), TRUE) : 0);
}

int CRemoteIoConfigDlg::GetModuleOutputWords(const CIoModuleRecord& module)
{
    return SumMappedParamWords(module) + module.nConfigOutputLength
        + (IsSerial(module) ? GetSerialModuleWords(module.pSerial.get(), FALSE) : 0);
}

int CRemoteIoConfigDlg::SumModuleWords(const CRemoteIoStation& station, int nCount, BOOL bInput)
{
    return SumWords(station, nCount, bInput != FALSE);
}

int CRemoteIoConfigDlg::SumInputLength(int nCount) const { return SumWords(m_station, nCount, true); }

int CRemoteIoConfigDlg::SumOutputLength(int nCount) const { return SumWords(m_station, nCount, false); }

int CRemoteIoConfigDlg::GetStationInputSize() const { return StationSize(m_station, true); }

int CRemoteIoConfigDlg::GetStationOutputSize() const { return StationSize(m_station, false); }

void CRemoteIoConfigDlg::AutoAssignIoOffsets(CRemoteIoStation* pStation)
{
    if (pStation == nullptr)
        return;
    int inputBefore = 0;
    int outputBefore = 0;
    for (int i = 0; i < kModuleCount; ++i) {
        if (Record(*pStation, i).nConfigModuleId == 0)
            continue;
        CIoModuleRecord& module = pStation->modules[i];
        const int fieldWords = SumMappedParamWordsByField(module);
        const int plainWords = SumMappedParamWords(module);
        module.nInputDOffset = fieldWords + module.nConfigInputLength != 0 ? inputBefore + 1 : 0;
        module.nOutputDOffset = fieldWords + module.nConfigOutputLength != 0 ? outputBefore + 1 : 0;
        if (IsSerial(module) && module.pSerial != nullptr) {
            // The serial range follows the module's own words.
            int* range = module.pSerial->nDRange;
            range[kSerialInStart]
                = range[kSerialInWords] != 0 ? inputBefore + plainWords + module.nConfigInputLength + 1 : 0;
            range[kSerialOutStart]
                = range[kSerialOutWords] != 0 ? outputBefore + plainWords + module.nConfigOutputLength + 1 : 0;
        }
        inputBefore += GetModuleInputWords(module);
        outputBefore += GetModuleOutputWords(module);
    }
}

// Every range Auto-Addr places must be placed. A module's own range counts its mapped words by the
// enumeration-aware rule, as Auto-Addr does: a bit union the adapter does not carry needs no offset. A serial
// module's words may all be serial ones, and then it needs its serial starts only.
BOOL CRemoteIoConfigDlg::IsIoMappingComplete() const { return FirstUnmappedModule() == kNoRecord; }

int CRemoteIoConfigDlg::FirstUnmappedModule() const
{
    for (int m = 0; m < kModuleCount; ++m) {
        const CIoModuleRecord& module = Record(m_station, m);
        if (module.nConfigModuleId == 0)
            continue;
        const bool serial = IsSerial(module);
        const int fieldWords = SumMappedParamWordsByField(module);
        if (GetModuleInputWords(module) > 0) {
            if (fieldWords + module.nConfigInputLength > 0 && module.nInputDOffset < 1)
                return m;
            if (serial && SerialStart(module, true) == 0)
                return m;
        }
        if (GetModuleOutputWords(module) > 0) {
            const int ownWords = serial ? fieldWords : fieldWords + module.nConfigOutputLength;
            if (ownWords > 0 && module.nOutputDOffset < 1)
                return m;
            if (serial && SerialStart(module, false) == 0)
                return m;
        }
    }
    return kNoRecord;
}

void CRemoteIoConfigDlg::FillModuleFromLibrary(CIoModuleRecord* pModule, const ModuleDescription& desc,
    BOOL bKeepVersion)
{
    if (pModule == nullptr || pModule->nConfigModuleId != desc.nModuleId)
        return;
    CIoModuleRecord& module = *pModule;

    module.pSerial.reset();
    if (IsSerial(module)) {
        auto serial = std::make_unique<CSerialModuleConfig>();
        const CStationPlacement placement = GetStationPlacement();
        serial->bAbsoluteAddressing = placement.bPlaced ? 1 : 0;
        if (placement.bPlaced) {
            serial->nDRange[kInputDBase] = placement.nInputBase;
            serial->nDRange[kOutputDBase] = placement.nOutputBase;
        }
        // The D bases the opener handed over (register and byte offset): carried into the configuration, not
        // interpreted here.
        serial->nDRange[kStationInputBase] = m_station.nInputBase;
        serial->nDRange[kStationOutputBase] = m_station.nOutputBase;
        serial->nDRange[kSerialInWords] = kNewSerialWords;
        serial->nDRange[kSerialOutWords] = kNewSerialWords;
        serial->strModuleName = module.szName;
        int slot = 0;
        int rack = 0;
        const int index = FindModuleIndex(pModule);
        if (index == kNoRecord || !ModuleIndexToSlot(index, slot, rack))
            slot = rack = 0;
        serial->nRack = static_cast<BYTE>(rack + 1);
        serial->nSlot = static_cast<BYTE>(slot);
        serial->nCom1Mode = CSerialModuleConfig::ModeModbus;
        serial->nCom2Mode = CSerialModuleConfig::ModeProtocol;
        WORD status = 0;
        for (CModbusPortConfig* port : { &serial->com1Modbus, &serial->com2Modbus })
            for (CModbusItemList& list : port->lists)
                list.wStatusAddress = status++;
        module.pSerial = std::move(serial);
    }

    // A description without version entries (missing or damaged) gives no lengths and no channels.
    module.nConfigInputLength = 0;
    module.nConfigOutputLength = 0;
    module.nInputDescCount = 0;
    module.nOutputDescCount = 0;
    module.inputList.RemoveAll();
    module.outputList.RemoveAll();
    const int versions = std::clamp(desc.nVerNumber, 0, ModuleDescription::kVersions);
    if (versions > 0) {
        int chosen = versions - 1;
        if (bKeepVersion) {
            chosen = 0;
            for (int v = 0; v < versions; ++v)
                if (desc.versions[v].nFields[0] == module.nVersion) {
                    chosen = v;
                    break;
                }
        }
        const int version = module.nVersion;
        TakeVersionBlock(module, desc.versions[chosen]);
        if (bKeepVersion)
            module.nVersion = version; // kept as it was, matched or not
    }
    const int params = std::clamp(desc.nMaxParamInst, 0, ModuleDescription::kParams);
    module.nModuleE = params;

    module.ioDescriptions.assign(desc.versions, desc.versions + versions);

    module.params.RemoveAll();
    for (int p = 0; p < params; ++p) {
        const ModuleParamDef& def = desc.params[p];
        CModuleParamRecord param = def.record;
        param.nParameterType = def.nDataType;
        param.bMapping = 0;
        param.strInitial = def.strInitial;
        if (param.nFieldType == kFieldUnion) {
            // The initial value's bits, lowest first, as the choices' "0" and "1".
            const unsigned value = static_cast<unsigned>(CModuleLibrary::ParseHexValue(def.strInitial));
            const int bits = param.nParameterType == 3 ? 16 : CModuleParamRecord::kUnionPairs;
            for (int k = 0; k < bits; ++k)
                param.unionPairs[k].strValue = (value >> k) & 1u ? _T("1") : _T("0");
        }
        module.params.AddTail(param);
    }
}

void CRemoteIoConfigDlg::TakeVersionBlock(CIoModuleRecord& module, const CModuleIoDescription& version)
{
    module.nVersion = version.nFields[0];
    module.nConfigInputLength = version.nFields[2];
    module.nConfigOutputLength = version.nFields[5];
    // The record's lists hold at most the entries a description has.
    module.nInputDescCount
        = std::clamp(version.nFields[CModuleIoDescription::kInputCountField], 0, CModuleIoDescription::kEntries);
    module.nOutputDescCount
        = std::clamp(version.nFields[CModuleIoDescription::kOutputCountField], 0, CModuleIoDescription::kEntries);
    module.inputList.RemoveAll();
    module.outputList.RemoveAll();
    for (int e = 0; e < module.nInputDescCount; ++e)
        module.inputList.AddTail(version.inputs[e]);
    for (int e = 0; e < module.nOutputDescCount; ++e)
        module.outputList.AddTail(version.outputs[e]);
}

void CRemoteIoConfigDlg::FillIoMappingList(int)
{
    if (m_ioMappingPage.GetSafeHwnd() == nullptr || m_ioMappingPage.m_list.GetSafeHwnd() == nullptr)
        return;
    CNumberListCtrl& list = m_ioMappingPage.m_list;
    list.HideEditors();
    list.SetRedraw(FALSE);
    list.DeleteAllItems();
    const CStationPlacement placement = GetStationPlacement();
    const CString strUndefined(MAKEINTRESOURCE(IDS_UNDEFINED));
    int first = 0;
    for (int r = 0; r < kRackCount && m_station.racks[r].nRackId != kNoRack; ++r) {
        const int slots = GetRackSlotCount(m_station.racks[r].nRackId);
        for (int s = 0; s < slots && first + s < kModuleCount; ++s) {
            const CIoModuleRecord& module = Record(m_station, first + s);
            if (!IsSerial(module))
                continue;
            CString text;
            text.Format(_T("%d"), r + 1);
            const int row = list.InsertItem(list.GetItemCount(), text);
            text.Format(_T("%d"), s);
            list.SetItemText(row, 1, text);
            for (const bool input : { true, false }) {
                const long long start = SerialStart(module, input);
                if (start == 0) {
                    list.SetItemText(row, input ? 2 : 3, strUndefined);
                    continue;
                }
                const long long shift = !placement.bPlaced ? 0
                    : input ? placement.nInputBase + placement.nPollInStart / 2
                            : placement.nOutputBase + placement.nPollOutStart / 2;
                const long long end = start + GetSerialModuleWords(module.pSerial.get(), input) - 1;
                list.SetItemText(row, input ? 2 : 3, FormatIoRange(start + shift, end + shift, placement.bPlaced));
            }
            // The row's fifth cell is always empty: the page's list has four columns.
        }
        first += slots;
    }
    list.SetRedraw(TRUE);
    list.Invalidate();
}
