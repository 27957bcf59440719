// The station editor's side of the word arithmetic (CStationOperations has the arithmetic itself): the mapping test a
// download needs, a module record filled from its description, and the I/O mapping page.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "model/SerialRange.h"
#include "model/StationOperations.h"
#include "remoteio/ModuleLibrary.h"

#include <algorithm>
#include <utility>

namespace {

using enum serialrange::Index;

// Input and output word count that a newly created serial configuration starts with.
constexpr int kNewSerialWords = 20;
// Field type whose initial value is also spread over the parameter's union pairs, one bit per
// pair.
constexpr int kFieldUnion = 10;

} // namespace

BOOL CRemoteIoConfigDlg::IsIoMappingComplete() const { return FirstUnmappedModule() == kNoRecord; }

// Any negative result is folded into kNoRecord, which IsIoMappingComplete relies on when it
// compares for equality.
int CRemoteIoConfigDlg::FirstUnmappedModule() const
{
    const int m = CStationOperations::FirstUnmappedModule(m_station);
    return m >= 0 ? m : kNoRecord;
}

// Rebuilds everything in the record that depends on the description: serial configuration, version
// block, descriptions and parameters. The caller must have set nConfigModuleId beforehand.
// Settings in an existing serial configuration or parameter list are lost.
void CRemoteIoConfigDlg::FillModuleFromLibrary(CIoModuleRecord* pModule, const ModuleDescription& desc,
    BOOL bKeepVersion)
{
    // A description of another module leaves the record untouched.
    if (pModule == nullptr || pModule->nConfigModuleId != desc.nModuleId)
        return;
    CIoModuleRecord& module = *pModule;

    // Dropped for every module, so a record that is no longer serial keeps no old configuration.
    module.pSerial.reset();
    if (CStationOperations::IsSerialModule(module)) {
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
        // The position is found from the record's place in the station; if it has none, the
        // configuration gets rack 1, slot 0.
        const int index = FindModuleIndex(pModule);
        if (index == kNoRecord || !ModuleIndexToSlot(index, slot, rack))
            slot = rack = 0;
        // Racks are stored counting from 1, slots from 0.
        serial->nRack = static_cast<BYTE>(rack + 1);
        serial->nSlot = static_cast<BYTE>(slot);
        serial->nCom1Mode = CSerialModuleConfig::ModeModbus;
        serial->nCom2Mode = CSerialModuleConfig::ModeProtocol;
        // The counter is not restarted between the ports, so the second port's status addresses
        // continue where the first port's end and no two lists share one.
        WORD status = 0;
        for (CModbusPortConfig* port : { &serial->com1Modbus, &serial->com2Modbus })
            for (CModbusItemList& list : port->lists)
                list.wStatusAddress = status++;
        module.pSerial = std::move(serial);
    }

    // A description without version entries (missing or damaged) gives no lengths and no channels.
    CStationOperations::ClearChannels(module);
    const int versions = std::clamp(desc.nVerNumber, 0, ModuleDescription::kVersions);
    if (versions > 0) {
        // By default the last entry is taken, index 2 of three. With bKeepVersion it is the entry
        // matching the record's version, or entry 0 if none matches.
        int chosen = versions - 1;
        if (bKeepVersion) {
            chosen = 0;
            for (int v = 0; v < versions; ++v)
                if (desc.versions[v].nFields[0] == module.nVersion) {
                    chosen = v;
                    break;
                }
        }
        // Saved because TakeVersionBlock overwrites nVersion with the chosen entry's. A record at
        // version 5 with no matching entry gets entry 0's layout but still says 5.
        const int version = module.nVersion;
        TakeVersionBlock(module, desc.versions[chosen]);
        if (bKeepVersion)
            module.nVersion = version; // kept as it was, matched or not
    }
    // Clamped to the description's array, so a damaged count cannot index past it.
    const int params = std::clamp(desc.nMaxParamInst, 0, ModuleDescription::kParams);
    module.nModuleE = params;

    module.ioDescriptions.assign(desc.versions, desc.versions + versions);

    module.params.RemoveAll();
    for (int p = 0; p < params; ++p) {
        const ModuleParamDef& def = desc.params[p];
        CModuleParamRecord param = def.record;
        // The definition's own type and initial value replace those in its embedded record, and
        // mapping starts switched off.
        param.nParameterType = def.nDataType;
        param.bMapping = 0;
        param.strInitial = def.strInitial;
        if (param.nFieldType == kFieldUnion) {
            // The initial value's bits, lowest first, as the choices' "0" and "1".
            const unsigned value = static_cast<unsigned>(CModuleLibrary::ParseHexValue(def.strInitial));
            // Parameter type 3 uses 16 pairs, others all of them. An initial value of hex A sets
            // pairs 1 and 3 to "1" and the rest to "0".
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
    // Emptied first, so a second call replaces the channels instead of appending to them.
    module.inputList.RemoveAll();
    module.outputList.RemoveAll();
    for (int e = 0; e < module.nInputDescCount; ++e)
        module.inputList.AddTail(version.inputs[e]);
    for (int e = 0; e < module.nOutputDescCount; ++e)
        module.outputList.AddTail(version.outputs[e]);
}

// Rebuilds the page with one row per serial module; the argument is not used.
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
    // Index of the current rack's first module in the station's flat module array; after a rack of
    // 8 slots the next starts at 8.
    int first = 0;
    for (int r = 0; r < kRackCount && m_station.racks[r].nRackId != kNoRack; ++r) {
        const int slots = GetRackSlotCount(m_station.racks[r].nRackId);
        for (int s = 0; s < slots && first + s < kModuleCount; ++s) {
            const CIoModuleRecord& module = std::as_const(m_station.modules)[first + s];
            if (!CStationOperations::IsSerialModule(module))
                continue;
            CString text;
            text.Format(_T("%d"), r + 1);
            const int row = list.InsertItem(list.GetItemCount(), text);
            text.Format(_T("%d"), s);
            list.SetItemText(row, 1, text);
            for (const bool input : { true, false }) {
                // A start of 0 means that no range is set for this direction.
                const long long start = CStationOperations::GetSerialModuleStart(module.pSerial.get(), input);
                if (start == 0) {
                    list.SetItemText(row, input ? 2 : 3, strUndefined);
                    continue;
                }
                // Poll starts are in bytes, two to a register. With base 1000 and poll start 10
                // the shift is 1005, so 20 words from 1 show as 1006 to 1025.
                const long long shift = !placement.bPlaced ? 0
                    : input ? placement.nInputBase + placement.nPollInStart / 2
                            : placement.nOutputBase + placement.nPollOutStart / 2;
                const long long end = start + GetSerialModuleWords(module.pSerial.get(), input) - 1;
                list.SetItemText(row, input ? 2 : 3,
                    CStationOperations::FormatIoRange(start + shift, end + shift, placement.bPlaced));
            }
            // The row's fifth cell is always empty: the page's list has four columns.
        }
        first += slots;
    }
    // Drawing was off while the rows were rebuilt, so the list must be invalidated once it is back
    // on.
    list.SetRedraw(TRUE);
    list.Invalidate();
}
