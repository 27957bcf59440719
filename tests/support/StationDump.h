// Renders station, module and serial records as "member path -> value" so a test can compare two records whole and
// name exactly which members differ (copies, resets, file round trips). Fixed text fields are read as at most their
// 32 bytes: a reset slot text holds blanks and no terminator.
#pragma once

#include "afx/afx.h"
#include "model/RemoteIoStation.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

using RecordDump = std::map<std::string, std::string>;

namespace dumpdetail {

// Calls nest for two-dimensional members: Index(Index("racks[2].slots", 0), 1) gives
// "racks[2].slots[0][1]". The map sorts these paths as text, so "modules[10]" comes before
// "modules[2]".
inline std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// BYTE, WORD and int members all widen to long long here, so a byte shows as its number and not as
// a character. Storing by path overwrites, so each member needs a path of its own: a second value
// under the same path would hide the first.
inline void Put(RecordDump& out, const std::string& path, long long value) { out[path] = std::to_string(value); }
// The quotes keep a text apart from a number (5 against "5") and make an empty text visible as "".
// Passing the length keeps characters behind an embedded null in the dump.
inline void Put(RecordDump& out, const std::string& path, const CString& value)
{
    out[path] = "\"" + std::string(value.GetString(), value.GetLength()) + "\"";
}
// Bytes behind the terminator would reach the project file, so they show as "+tail".
template <size_t N>
void Put(RecordDump& out, const std::string& path, const char (&field)[N])
{
    // strnlen stops at N, so a field that is full and has no terminator is read to its end and no
    // further.
    const size_t length = strnlen(field, N);
    std::string text = "\"" + std::string(field, length) + "\"";
    // The scan begins at the terminator and does not run at all when the text fills the field. An
    // 8-byte field holding "Rack", two nulls, an 'x' and a null gives "Rack"+tail. Only the
    // presence of such bytes is recorded, not their values.
    for (size_t i = length; i < N; ++i)
        if (field[i] != 0) {
            text += "+tail";
            break;
        }
    out[path] = text;
}

// Shared by a module's input and output lists and by the entries of its description blocks, so a
// member added to the entry record needs adding only here to show in all of them.
inline void PutEntry(RecordDump& out, const std::string& p, const CModuleListEntry& e)
{
    Put(out, p + ".nKind", e.nKind);
    Put(out, p + ".nWordOffset", e.nWordOffset);
    Put(out, p + ".nBitNumber", e.nBitNumber);
    Put(out, p + ".nSize", e.nSize);
    Put(out, p + ".strText", e.strText);
}

// Walks a framework list by POSITION and passes each element to put together with its indexed
// path. GetNext returns the element at pos and moves pos on, which becomes null after the last
// one. An empty list still leaves its ".count" of 0, so it differs from a list that was not
// dumped.
template <class List, class PutElement>
void PutList(RecordDump& out, const std::string& path, const List& list, PutElement put)
{
    Put(out, path + ".count", list.GetCount());
    POSITION pos = list.GetHeadPosition();
    for (size_t i = 0; pos != nullptr; ++i)
        put(Index(path, i), list.GetNext(pos));
}

inline void PutParam(RecordDump& out, const std::string& p, const CModuleParamRecord& r)
{
    Put(out, p + ".nParameterType", r.nParameterType);
    Put(out, p + ".nFieldType", r.nFieldType);
    Put(out, p + ".nParamWordB", r.nParamWordB);
    Put(out, p + ".bMapping", r.bMapping);
    Put(out, p + ".strInitial", r.strInitial);
    Put(out, p + ".strParamText", r.strParamText);
    Put(out, p + ".nParamWordC", r.nParamWordC);
    // The pairs are a fixed array, so no count is written; both sides of a comparison have the
    // same paths here.
    for (size_t k = 0; k < CModuleParamRecord::kUnionPairs; ++k) {
        Put(out, Index(p + ".unionPairs", k) + ".strValue", r.unionPairs[k].strValue);
        Put(out, Index(p + ".unionPairs", k) + ".strComment", r.unionPairs[k].strComment);
    }
}

inline void PutItems(RecordDump& out, const std::string& p, const CModbusItemList& list)
{
    Put(out, p + ".wValue", list.wValue);
    Put(out, p + ".wStatusAddress", list.wStatusAddress);
    // When one side lacks an item, the count differs and the item's own paths are reported as
    // well, because only one side has them.
    Put(out, p + ".items.count", static_cast<long long>(list.items.size()));
    for (size_t i = 0; i < list.items.size(); ++i) {
        const CModbusItem& item = list.items[i];
        const std::string q = Index(p + ".items", i);
        Put(out, q + ".nDeviceType", item.nDeviceType);
        Put(out, q + ".wMasterOffset", item.wMasterOffset);
        Put(out, q + ".nMasterBit", item.nMasterBit);
        Put(out, q + ".nSlaveId", item.nSlaveId);
        Put(out, q + ".nSlaveDevice", item.nSlaveDevice);
        Put(out, q + ".nSlaveDeviceNo", item.nSlaveDeviceNo);
        Put(out, q + ".wSlaveAddress", item.wSlaveAddress);
        Put(out, q + ".nLength", item.nLength);
        Put(out, q + ".wStatusRegister", item.wStatusRegister);
        Put(out, q + ".nStatusBit", item.nStatusBit);
        Put(out, q + ".nFormat", item.nFormat);
        Put(out, q + ".strDescription", item.strDescription);
        Put(out, q + ".nSpare", item.nSpare);
    }
}

// Entries are identified by position, so two swapped entries show as differences at both indexes
// even though the same pairs are present.
inline void PutSequence(RecordDump& out, const std::string& p, const CProtocolSequence& sequence)
{
    Put(out, p + ".strName", sequence.strName);
    Put(out, p + ".entries.count", static_cast<long long>(sequence.entries.size()));
    for (size_t i = 0; i < sequence.entries.size(); ++i) {
        Put(out, Index(p + ".entries", i) + ".wGroupId", sequence.entries[i].wGroupId);
        Put(out, Index(p + ".entries", i) + ".wErrorGroupId", sequence.entries[i].wErrorGroupId);
    }
}

// p already names the vector, so the count lands directly under it, as in ".txPackets.count", next
// to ".txPackets[0].strName". The segments inside a packet follow the same pattern one level down.
inline void PutPackets(RecordDump& out, const std::string& p, const std::vector<CProtocolPacket>& packets)
{
    Put(out, p + ".count", static_cast<long long>(packets.size()));
    for (size_t i = 0; i < packets.size(); ++i) {
        const std::string q = Index(p, i);
        Put(out, q + ".strName", packets[i].strName);
        const auto& segments = packets[i].segments;
        Put(out, q + ".segments.count", static_cast<long long>(segments.size()));
        for (size_t s = 0; s < segments.size(); ++s) {
            const std::string r = Index(q + ".segments", s);
            Put(out, r + ".nClass", segments[s].nClass);
            Put(out, r + ".nFormat", segments[s].nFormat);
            // A segment's bytes become one value: 1, 20 and 3 give "1 20 3 ". The space after each
            // number keeps 12, 3 apart from 1, 23. A single changed byte therefore reports the
            // whole ".data" path, and a changed length shows there too, without a count.
            std::string bytes;
            for (BYTE b : segments[s].data)
                bytes += std::to_string(b) + " ";
            out[r + ".data"] = bytes;
        }
    }
}

// Packet numbers and goto targets in the commands are written as plain numbers and not followed,
// so a group whose references match no packet or group can still be dumped.
inline void PutGroup(RecordDump& out, const std::string& p, const CProtocolGroup& group)
{
    Put(out, p + ".strName", group.strName);
    Put(out, p + ".wId", group.wId);
    Put(out, p + ".wValue", group.wValue);
    Put(out, p + ".commands.count", static_cast<long long>(group.commands.size()));
    for (size_t i = 0; i < group.commands.size(); ++i) {
        const CProtocolCommand& c = group.commands[i];
        const std::string q = Index(p + ".commands", i);
        Put(out, q + ".nType", c.nType);
        Put(out, q + ".nRetry", c.nRetry);
        Put(out, q + ".nRepeat", c.nRepeat);
        Put(out, q + ".nSpare", c.nSpare);
        Put(out, q + ".wSendPacket", c.wSendPacket);
        Put(out, q + ".wReceivePacket", c.wReceivePacket);
        Put(out, q + ".nSuccessAction", c.nSuccessAction);
        Put(out, q + ".wSuccessGoto", c.wSuccessGoto);
        Put(out, q + ".nFailAction", c.nFailAction);
        Put(out, q + ".wFailGoto", c.wFailGoto);
        Put(out, q + ".wSendWait", c.wSendWait);
        Put(out, q + ".wTimeout", c.wTimeout);
    }
    PutPackets(out, p + ".txPackets", group.txPackets);
    PutPackets(out, p + ".rxPackets", group.rxPackets);
}

} // namespace dumpdetail

// Appends to out under the prefix p, which lets the same code serve a configuration on its own and
// one nested in a module. Every path added starts with p and a dot.
inline void DumpSerialConfig(RecordDump& out, const std::string& p, const CSerialModuleConfig& config)
{
    using namespace dumpdetail;
    Put(out, p + ".bAbsoluteAddressing", config.bAbsoluteAddressing);
    // The bound is written out here and not taken from the record, so it has to be kept in step
    // with the length of nDRange.
    for (size_t i = 0; i < 8; ++i)
        Put(out, Index(p + ".nDRange", i), config.nDRange[i]);
    Put(out, p + ".strModuleName", config.strModuleName);
    Put(out, p + ".nRack", config.nRack);
    Put(out, p + ".nSlot", config.nSlot);
    for (size_t i = 0; i < CSerialModuleConfig::AreaCount; ++i) {
        Put(out, Index(p + ".areas", i) + ".nOffset", config.areas[i].nOffset);
        Put(out, Index(p + ".areas", i) + ".nWords", config.areas[i].nWords);
    }
    // One row for each port lets a single loop dump both. The rows hold references into config, so
    // no lists are copied, and they are used only while config is alive.
    const struct {
        const char* name;
        int mode;
        const CModbusPortConfig& modbus;
        const CProtocolSequence& sequence;
    } ports[] = { { ".com1", config.nCom1Mode, config.com1Modbus, config.com1Sequence },
        { ".com2", config.nCom2Mode, config.com2Modbus, config.com2Sequence } };
    for (const auto& port : ports) {
        // The name is joined without a further dot, so nCom1Mode appears as ".com1Mode" beside
        // ".com1Modbus.lists[0]" and ".com1Sequence". Both the MODBUS lists and the sequence are
        // dumped whatever the mode is, so a loss in the part the mode does not select still shows.
        Put(out, p + port.name + "Mode", port.mode);
        for (size_t l = 0; l < CModbusPortConfig::ListCount; ++l)
            PutItems(out, Index(p + port.name + "Modbus.lists", l), port.modbus.lists[l]);
        PutSequence(out, p + port.name + "Sequence", port.sequence);
    }
    Put(out, p + ".groups.strName", config.groups.strName);
    Put(out, p + ".groups.wValue", config.groups.wValue);
    Put(out, p + ".groups.count", static_cast<long long>(config.groups.groups.size()));
    for (size_t g = 0; g < config.groups.groups.size(); ++g)
        PutGroup(out, Index(p + ".groups", g), config.groups.groups[g]);
}

// Members are listed by hand, in this function and in the helpers it calls. A new member of the
// record stays invisible to comparisons until a line for it is added.
inline void DumpModule(RecordDump& out, const std::string& p, const CIoModuleRecord& m)
{
    using namespace dumpdetail;
    Put(out, p + ".bMark", m.bMark);
    Put(out, p + ".bScanMark", m.bScanMark);
    Put(out, p + ".szName", m.szName);
    Put(out, p + ".nModuleId", m.nModuleId);
    Put(out, p + ".nModuleA", m.nModuleA);
    Put(out, p + ".nModuleB", m.nModuleB);
    Put(out, p + ".nInputDescCount", m.nInputDescCount);
    Put(out, p + ".nOutputDescCount", m.nOutputDescCount);
    Put(out, p + ".nConfigModuleId", m.nConfigModuleId);
    Put(out, p + ".bIdKindOne", m.bIdKindOne);
    Put(out, p + ".nModuleC", m.nModuleC);
    Put(out, p + ".nErrorProcess", m.nErrorProcess);
    Put(out, p + ".nModuleState", m.nModuleState);
    Put(out, p + ".nModuleE", m.nModuleE);
    Put(out, p + ".nModuleError", m.nModuleError);
    Put(out, p + ".nConfigInputLength", m.nConfigInputLength);
    Put(out, p + ".nConfigOutputLength", m.nConfigOutputLength);
    Put(out, p + ".nVersion", m.nVersion);
    Put(out, p + ".nDownFirmware", m.nDownFirmware);
    Put(out, p + ".strText", m.strText);
    Put(out, p + ".nInputDOffset", m.nInputDOffset);
    Put(out, p + ".nOutputDOffset", m.nOutputDOffset);
    Put(out, p + ".nModuleG", m.nModuleG);
    Put(out, p + ".nModuleH", m.nModuleH);
    Put(out, p + ".nModuleI", m.nModuleI);
    PutList(out, p + ".params", m.params, [&](const std::string& q, const CModuleParamRecord& r) {
        PutParam(out, q, r);
    });
    // Binds out, so that PutEntry fits the path-and-element call that PutList makes; both lists
    // use it.
    const auto entry = [&](const std::string& q, const CModuleListEntry& e) { PutEntry(out, q, e); };
    PutList(out, p + ".inputList", m.inputList, entry);
    PutList(out, p + ".outputList", m.outputList, entry);
    Put(out, p + ".ioDescriptions.count", static_cast<long long>(m.ioDescriptions.size()));
    for (size_t d = 0; d < m.ioDescriptions.size(); ++d) {
        const CModuleIoDescription& description = m.ioDescriptions[d];
        const std::string q = Index(p + ".ioDescriptions", d);
        for (size_t f = 0; f < CModuleIoDescription::kFieldCount; ++f)
            Put(out, Index(q + ".nFields", f), description.nFields[f]);
        for (size_t e = 0; e < CModuleIoDescription::kEntries; ++e) {
            PutEntry(out, Index(q + ".inputs", e), description.inputs[e]);
            PutEntry(out, Index(q + ".outputs", e), description.outputs[e]);
        }
    }
    // Written as 1 or 0 and not as an address, because a deep copy holds its configuration at
    // another address and would otherwise never compare equal.
    Put(out, p + ".pSerial", m.pSerial != nullptr);
    // Without a configuration no ".serial" paths exist. If only one side has one, the comparison
    // reports ".pSerial" and every path below ".serial".
    if (m.pSerial != nullptr)
        DumpSerialConfig(out, p + ".serial", *m.pSerial);
}

// Station members carry no prefix, while nested records build theirs from the array index: the
// first port's mode in module 5 ends up as "modules[5].serial.com1Mode".
inline RecordDump DumpStation(const CRemoteIoStation& s)
{
    using namespace dumpdetail;
    RecordDump out;
    Put(out, "bOffsetMapping", s.bOffsetMapping);
    Put(out, "nInputBase", s.nInputBase);
    Put(out, "nOutputBase", s.nOutputBase);
    Put(out, "nAdapterC", s.nAdapterC);
    Put(out, "nMacId", s.nMacId);
    Put(out, "nInputBytes", s.nInputBytes);
    Put(out, "nOutputBytes", s.nOutputBytes);
    Put(out, "nFirmwareVersion", s.nFirmwareVersion);
    Put(out, "nAdapterD", s.nAdapterD);
    Put(out, "nAdapterE", s.nAdapterE);
    Put(out, "nAdapterStatus", s.nAdapterStatus);
    Put(out, "nRunCommand", s.nRunCommand);
    Put(out, "nAdapterH", s.nAdapterH);
    Put(out, "nAdapterI", s.nAdapterI);
    Put(out, "nAdapterJ", s.nAdapterJ);
    Put(out, "bSoftwareBaudEnable", s.bSoftwareBaudEnable);
    Put(out, "nSoftwareBaud", s.nSoftwareBaud);
    Put(out, "nOfflineAction", s.nOfflineAction);
    Put(out, "nModuleErrorAction", s.nModuleErrorAction);
    Put(out, "nRackCount", s.nRackCount);
    for (size_t i = 0; i < CRemoteIoStation::kAttributeCount; ++i)
        Put(out, Index("attributes", i), s.attributes[i]);
    // All racks are dumped, not just the first nRackCount, so stale or lost data in unused racks
    // shows as well. The modules below are treated the same way.
    for (size_t r = 0; r < CRemoteIoStation::kRackCount; ++r) {
        const CRackRecord& rack = s.racks[r];
        const std::string p = Index("racks", r);
        Put(out, p + ".nReserved1", rack.nReserved1);
        Put(out, p + ".nRackId", rack.nRackId);
        Put(out, p + ".szRackText", rack.szRackText);
        Put(out, p + ".nPowerId", rack.nPowerId);
        for (size_t slot = 0; slot < CRackRecord::kSlots; ++slot)
            for (size_t e = 0; e < CRackRecord::kEntriesPerSlot; ++e) {
                const std::string q = Index(Index(p + ".slots", slot), e);
                Put(out, q + ".szText", rack.slots[slot][e].szText);
                Put(out, q + ".nValue", rack.slots[slot][e].nValue);
            }
        Put(out, p + ".nReserved2", rack.nReserved2);
    }
    for (size_t m = 0; m < CRemoteIoStation::kModuleCount; ++m)
        DumpModule(out, Index("modules", m), s.modules[m]);
    Put(out, "nAdapterK", s.nAdapterK);
    return out;
}

// The fixed root "module" leaves the slot out of the paths, so modules taken from different slots
// or stations compare member by member.
inline RecordDump DumpModule(const CIoModuleRecord& module)
{
    RecordDump out;
    DumpModule(out, "module", module);
    return out;
}

// As with a single module, the fixed root makes the paths of two configurations line up wherever
// they came from.
inline RecordDump DumpSerialConfig(const CSerialModuleConfig& config)
{
    RecordDump out;
    DumpSerialConfig(out, "serial", config);
    return out;
}

// The paths whose values differ, or that only one side has, in path order.
inline std::vector<std::string> DumpDifferences(const RecordDump& a, const RecordDump& b)
{
    std::vector<std::string> paths;
    auto i = a.begin();
    auto j = b.begin();
    // Both maps iterate in ascending path order, so one merge pass finds every difference. With a
    // = {x: 1, y: 2} and b = {y: 3, z: 4}, x comes from a alone, y differs in value and z comes
    // from b alone, giving x, y, z.
    while (i != a.end() || j != b.end()) {
        // The end tests come first so that neither iterator is dereferenced past its last element.
        // When this and the next condition both fail, the two paths are equal.
        if (j == b.end() || (i != a.end() && i->first < j->first)) {
            paths.push_back(i++->first);
        } else if (i == a.end() || j->first < i->first) {
            paths.push_back(j++->first);
        } else {
            if (i->second != j->second)
                paths.push_back(i->first);
            // Both sides advance together only on a shared path; moving one alone would report the
            // next paths as missing.
            ++i;
            ++j;
        }
    }
    return paths;
}

} // namespace testsupport
