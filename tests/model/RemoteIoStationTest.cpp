/*
 * Pins down which members of a remote I/O station CTessarinDoc::ClearRemoteIoStation resets and
 * which it must leave alone, and that the records held in a module's lists start at zero. The main
 * test fills a station with marker values, clears it and compares it member by member: a reset
 * that is skipped leaves its marker visible, and a member cleared by mistake loses its marker. A
 * second path follows a module's owned serial configuration through two clears. The comparisons go
 * through text helpers, so one expected string can stand for a whole array of racks, slots or
 * modules.
 */
#include "ModelTestSupport.h"

#include "model/TessarinDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <type_traits>

using modeltest::AdapterSettingRows;
using modeltest::Bytes;
using modeltest::EverySlotEntry;
using modeltest::ExpectMembers;
using modeltest::Text;
using modeltest::Uniform;

namespace {

// Checked at compile time: giving one of these four records a copy constructor or copy assignment
// stops the build here. Code that needs a second station has to ask for it by name, as with
// CStationOperations::CopyRemoteIoStation.
static_assert(!std::is_copy_constructible_v<CIoModuleRecord> && !std::is_copy_assignable_v<CIoModuleRecord>);
static_assert(!std::is_copy_constructible_v<CRemoteIoStation> && !std::is_copy_assignable_v<CRemoteIoStation>);
static_assert(!std::is_copy_constructible_v<CNodeConfig> && !std::is_copy_assignable_v<CNodeConfig>);
static_assert(!std::is_copy_constructible_v<CNetworkConfig> && !std::is_copy_assignable_v<CNetworkConfig>);

// Returns a raw pointer that the caller must own; the tests pass it straight to pSerial.reset.
// Vectors are filled at each nesting level, from groups to packets to segments to bytes, so
// releasing the configuration has something to free all the way down.
CSerialModuleConfig* MakeSerialConfig()
{
    auto* config = new CSerialModuleConfig;
    config->strModuleName = "SCM";
    config->com1Modbus.lists[CModbusPortConfig::ReadWord].items.resize(3);
    config->com2Sequence.entries.push_back({ 1, 2 });
    for (int g = 0; g < 3; ++g) {
        CProtocolGroup group;
        group.strName = "Group";
        // Ids run from 1 to 3, one above the loop index.
        group.wId = static_cast<WORD>(g + 1);
        group.commands.resize(2);
        for (int p = 0; p < 2; ++p) {
            CProtocolPacket packet;
            packet.strName = "Tx";
            packet.segments.push_back({ 1, 2, { 0x10, 0x20, 0x30 } });
            group.txPackets.push_back(packet);
        }
        // The receive packet stays as constructed, with no segments, next to two transmit packets
        // that have one segment of three bytes each.
        group.rxPackets.resize(1);
        config->groups.groups.push_back(group);
    }
    return config;
}

// Gives every member of the station a value that no clear produces.
void Dirty(CRemoteIoStation& station)
{
    // The clear sets this flag to 1, so the marker here has to be 0; with 1, a clear that skipped
    // it would go unnoticed.
    station.bOffsetMapping = 0;
    station.nInputBase = station.nOutputBase = station.nAdapterC = 7;
    // The clear keeps this member, so it gets its own number, as does nAdapterK below with 11.
    station.nMacId = 9;
    station.nInputBytes = station.nOutputBytes = station.nFirmwareVersion = 7;
    station.nAdapterD = station.nAdapterE = station.nRunCommand = 7;
    station.nAdapterStatus = station.nAdapterH = station.nAdapterI = station.nAdapterJ = 7;
    station.bSoftwareBaudEnable = station.nSoftwareBaud = station.nOfflineAction = 7;
    station.nModuleErrorAction = station.nRackCount = 7;
    std::fill(std::begin(station.attributes), std::end(station.attributes), 7);
    station.nAdapterK = 11;
    for (CRackRecord& rack : station.racks) {
        rack.nReserved1 = rack.nReserved2 = 7;
        // 7 differs from both results the clear gives these ids: 1 in the first rack and 255 in
        // the other seven.
        rack.nRackId = rack.nPowerId = 7;
        std::strcpy(rack.szRackText, "Rack text");
        for (auto& slot : rack.slots)
            for (CRackSlotEntry& entry : slot) {
                std::strcpy(entry.szText, "Slot");
                entry.nValue = 7;
            }
    }
    // Reaching a module slot for writing gives it storage, so this loop leaves no slot empty and
    // the clear has to work through them all.
    for (CIoModuleRecord& module : station.modules) {
        // The four numbers a clear keeps in a module are all different (2, 3, 12 and 13), so a
        // mix-up between them would show as well as a loss.
        module.bMark = 2;
        module.bScanMark = 3;
        // Fills the array to its last byte without a terminator, so szName can't be read as a C
        // string until it has been cleared.
        std::memset(module.szName, 'N', sizeof module.szName);
        module.nModuleId = module.nModuleA = module.nModuleB = 7;
        module.nInputDescCount = module.nOutputDescCount = module.nConfigModuleId = 7;
        module.bIdKindOne = module.nModuleC = module.nModuleE = module.nModuleError = 7;
        module.nErrorProcess = module.nModuleState = 7;
        module.nConfigInputLength = module.nConfigOutputLength = module.nVersion = module.nDownFirmware = 7;
        module.strText = "Module text";
        module.nInputDOffset = module.nOutputDOffset = module.nModuleI = 7;
        module.nModuleG = 12;
        module.nModuleH = 13;
        // One element in each list is enough: the expected count drops from 1 to 0.
        module.params.AddTail(CModuleParamRecord());
        module.inputList.AddTail(CModuleListEntry());
        module.outputList.AddTail(CModuleListEntry());
        module.ioDescriptions.resize(2);
    }
}

// Reads one member from each module and folds the results into a single text, such as "0" when
// they all read 0. The station is taken as const so that reading doesn't count as reaching a slot
// for writing. The result of get goes through Text, so counts and null checks work as well as
// plain fields.
template <class Get>
std::string EveryModule(const CRemoteIoStation& station, Get get)
{
    return Uniform(station.modules, [&](const CIoModuleRecord& m) { return Text(get(m)); });
}

// The rows under "Kept." matter as much as those above them: moving a member from one group to the
// other changes what callers find in a station after a clear.
TEST(ClearRemoteIoStation, ClearsWhatANewStationHasAndKeepsTheRest)
{
    auto station = std::make_unique<CRemoteIoStation>();
    Dirty(*station);
    // Must follow Dirty, which writes 7 into each module id. Slot 5 then has the serial id
    // together with a configuration, while the other modules have none.
    station->modules[5].nModuleId = CIoModuleRecord::kSerialModuleId;
    station->modules[5].pSerial.reset(MakeSerialConfig());

    EXPECT_EQ(CTessarinDoc::ClearRemoteIoStation(station.get()), TRUE);

    // Checks read through a const reference, so they look at the station without asking for
    // writable slots.
    const CRemoteIoStation& s = *station;
    // The adapter settings come as rows from a shared helper; the two arguments are the texts
    // expected here for the rack count and the software baud setting.
    ExpectMembers(AdapterSettingRows(s, /*rackCount*/ "0", /*softwareBaud*/ "5"));
    // Racks are compared in two parts because they don't end up alike: rack 0 gets the ids 1 and
    // 1, while the span of seven starting at rack 1 reads 255. The attributes go to -1, not 0.
    ExpectMembers({
        { "bOffsetMapping", Text(s.bOffsetMapping), "1" },
        { "nInputBase", Text(s.nInputBase), "0" },
        { "nOutputBase", Text(s.nOutputBase), "0" },
        { "nAdapterC", Text(s.nAdapterC), "0" },
        { "attributes[*]", Uniform(s.attributes), "-1" },
        { "racks[0].nRackId", Text(s.racks[0].nRackId), "1" },
        { "racks[0].nPowerId", Text(s.racks[0].nPowerId), "1" },
        { "racks[1-7].nRackId", Uniform(std::span(s.racks + 1, 7), [](auto& r) { return Text(r.nRackId); }), "255" },
        { "racks[1-7].nPowerId", Uniform(std::span(s.racks + 1, 7), [](auto& r) { return Text(r.nPowerId); }),
            "255" },
        { "modules[*].szName", Uniform(s.modules, [](auto& m) { return Bytes(m.szName); }), "\"\"" },
        { "modules[*].nModuleId", EveryModule(s, [](auto& m) { return m.nModuleId; }), "0" },
        { "modules[*].nModuleA", EveryModule(s, [](auto& m) { return m.nModuleA; }), "0" },
        { "modules[*].nModuleB", EveryModule(s, [](auto& m) { return m.nModuleB; }), "0" },
        { "modules[*].nInputDescCount", EveryModule(s, [](auto& m) { return m.nInputDescCount; }), "0" },
        { "modules[*].nOutputDescCount", EveryModule(s, [](auto& m) { return m.nOutputDescCount; }), "0" },
        { "modules[*].nConfigModuleId", EveryModule(s, [](auto& m) { return m.nConfigModuleId; }), "0" },
        { "modules[*].bIdKindOne", EveryModule(s, [](auto& m) { return m.bIdKindOne; }), "0" },
        { "modules[*].nModuleC", EveryModule(s, [](auto& m) { return m.nModuleC; }), "0" },
        { "modules[*].nErrorProcess", EveryModule(s, [](auto& m) { return m.nErrorProcess; }), "0" },
        { "modules[*].nModuleState", EveryModule(s, [](auto& m) { return m.nModuleState; }), "0" },
        { "modules[*].nModuleE", EveryModule(s, [](auto& m) { return m.nModuleE; }), "0" },
        { "modules[*].nModuleError", EveryModule(s, [](auto& m) { return m.nModuleError; }), "0" },
        { "modules[*].nConfigInputLength", EveryModule(s, [](auto& m) { return m.nConfigInputLength; }), "0" },
        { "modules[*].nConfigOutputLength", EveryModule(s, [](auto& m) { return m.nConfigOutputLength; }), "0" },
        { "modules[*].nVersion", EveryModule(s, [](auto& m) { return m.nVersion; }), "0" },
        { "modules[*].nDownFirmware", EveryModule(s, [](auto& m) { return m.nDownFirmware; }), "0" },
        { "modules[*].strText", Uniform(s.modules, [](auto& m) { return Text(m.strText); }), "\"\"" },
        { "modules[*].nInputDOffset", EveryModule(s, [](auto& m) { return m.nInputDOffset; }), "0" },
        { "modules[*].nOutputDOffset", EveryModule(s, [](auto& m) { return m.nOutputDOffset; }), "0" },
        { "modules[*].nModuleI", EveryModule(s, [](auto& m) { return m.nModuleI; }), "0" },
        { "modules[*].params", EveryModule(s, [](auto& m) { return m.params.GetCount(); }), "0" },
        { "modules[*].inputList", EveryModule(s, [](auto& m) { return m.inputList.GetCount(); }), "0" },
        { "modules[*].outputList", EveryModule(s, [](auto& m) { return m.outputList.GetCount(); }), "0" },
        { "modules[*].ioDescriptions", EveryModule(s, [](auto& m) { return m.ioDescriptions.size(); }), "0" },
        { "modules[*].pSerial", EveryModule(s, [](auto& m) { return m.pSerial != nullptr; }), "0" },
        // Kept.
        { "nMacId", Text(s.nMacId), "9" },
        { "nAdapterK", Text(s.nAdapterK), "11" },
        { "modules[*].bMark", EveryModule(s, [](auto& m) { return m.bMark; }), "2" },
        { "modules[*].bScanMark", EveryModule(s, [](auto& m) { return m.bScanMark; }), "3" },
        { "modules[*].nModuleG", EveryModule(s, [](auto& m) { return m.nModuleG; }), "12" },
        { "modules[*].nModuleH", EveryModule(s, [](auto& m) { return m.nModuleH; }), "13" },
        { "racks[*].szRackText", Uniform(s.racks, [](auto& r) { return Bytes(r.szRackText); }), "\"Rack text\"" },
        { "racks[*].nReserved1", Uniform(s.racks, [](auto& r) { return Text(r.nReserved1); }), "7" },
        { "racks[*].nReserved2", Uniform(s.racks, [](auto& r) { return Text(r.nReserved2); }), "7" },
        { "racks[*].slots[*][*].szText", EverySlotEntry(s, [](auto& e) { return Bytes(e.szText); }), "\"Slot\"" },
        { "racks[*].slots[*][*].nValue", EverySlotEntry(s, [](auto& e) { return Text(e.nValue); }), "7" },
    });
}

// Starts from a new station with a single serial module, so the release is tested apart from the
// other resets. A clear must leave pSerial null, which is also what makes repeating it harmless.
TEST(ClearRemoteIoStation, ReleasesASerialConfiguration)
{
    auto station = std::make_unique<CRemoteIoStation>();
    // This reference is used across both clears. That works because clearing resets a module in
    // place and its slot keeps its storage.
    CIoModuleRecord& module = station->modules[5];
    module.nModuleId = CIoModuleRecord::kSerialModuleId;
    module.pSerial.reset(MakeSerialConfig());

    EXPECT_EQ(CTessarinDoc::ClearRemoteIoStation(station.get()), TRUE);
    EXPECT_EQ(module.pSerial, nullptr);
    // A second clear finds nothing left to release.
    EXPECT_EQ(CTessarinDoc::ClearRemoteIoStation(station.get()), TRUE);
    EXPECT_EQ(module.pSerial, nullptr);
}

// A null station is reported through the return value and is not dereferenced.
TEST(ClearRemoteIoStation, NullStationIsRefused)
{
    EXPECT_EQ(CTessarinDoc::ClearRemoteIoStation(nullptr), FALSE);
}

// Each record is built in storage already filled with garbage, so a member that its constructor
// leaves unset shows up as something other than zero.
TEST(RemoteIoStation, ModuleListRecordsStartAtZero)
{
    modeltest::GarbageBacked<CModuleParamRecord> param;
    // One digit per field: five fields give "00000". A field added to the record needs a term here
    // and another digit in the expected text.
    EXPECT_EQ(Text(param->nParameterType) + Text(param->nFieldType) + Text(param->nParamWordB)
            + Text(param->bMapping) + Text(param->nParamWordC),
        "00000");
    // An empty text prints as a pair of quotes, so two of them in a row give four.
    EXPECT_EQ(Text(param->strInitial) + Text(param->strParamText), "\"\"\"\"");
    EXPECT_EQ(Uniform(param->unionPairs, [](auto& p) { return Text(p.strValue) + Text(p.strComment); }),
        "\"\"\"\"");

    modeltest::GarbageBacked<CModuleIoDescription> description;
    EXPECT_EQ(Uniform(description->nFields), "0");
    // Four numbers followed by the text, so an untouched entry reads 0000 and then a pair of
    // quotes. Inputs and outputs share this format.
    const auto entry = [](const CModuleListEntry& e) {
        return Text(e.nKind) + Text(e.nWordOffset) + Text(e.nBitNumber) + Text(e.nSize) + Text(e.strText);
    };
    EXPECT_EQ(Uniform(description->inputs, entry), "0000\"\"");
    EXPECT_EQ(Uniform(description->outputs, entry), "0000\"\"");
}

} // namespace
