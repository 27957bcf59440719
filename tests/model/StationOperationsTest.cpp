/*
 * Seeded builder data fills stations and modules, one CStationOperations call runs on them, and
 * the outcome is checked member by member or by comparing text dumps. DumpDifferences turns two
 * dumps into a list of member paths that disagree, so an empty list means equal, and a fixed list
 * states exactly what a copy may leave different. The comparisons depend on the seeds: equal seeds
 * give equal objects, while different seeds make a member that was not copied visible. Values an
 * operation must preserve are read before the call, because the operations work in place.
 */
#include "ModelTestSupport.h"

#include "model/StationOperations.h"
#include "support/StationBuilder.h"
#include "support/StationDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

using modeltest::AdapterSettingRows;
using modeltest::EverySlotEntry;
using modeltest::ExpectMembers;
using modeltest::Text;
using modeltest::Uniform;
using testsupport::DumpDifferences;
using testsupport::DumpModule;
using testsupport::DumpSerialConfig;
using testsupport::DumpStation;
using testsupport::StationBuilder;

namespace {

// The tests dereference pSerial of this module without a check, so it must stay the slot where the
// builder puts a serial configuration.
constexpr int kSerial = StationBuilder::kSerialSlot;

// Two calls with the same seed must give equal stations; the null-source test compares two such
// stations after resetting them by different routes.
std::unique_ptr<CRemoteIoStation> BuiltStation(int seed = 1)
{
    auto station = std::make_unique<CRemoteIoStation>();
    StationBuilder(seed).Station(*station);
    return station;
}

// With serial set, the module comes with a pSerial configuration that tests may dereference or
// drop; the seed plays the same role as in BuiltStation.
std::unique_ptr<CIoModuleRecord> BuiltModule(bool serial, int seed = 1)
{
    auto module = std::make_unique<CIoModuleRecord>();
    StationBuilder builder(seed);
    if (serial)
        builder.SerialModule(*module);
    else
        builder.Module(*module);
    return module;
}

// What a module holds after a clear: a new record, apart from the scan mark it keeps.
std::vector<std::string> DifferencesFromEmpty(const CIoModuleRecord& module, BYTE keptScanMark)
{
    // The caller passes the mark it read before the clear; without it the kept mark would be
    // reported as a difference.
    CIoModuleRecord empty;
    empty.bScanMark = keptScanMark;
    return DumpDifferences(DumpModule(module), DumpModule(empty));
}

// A reset slot text is 32 blanks with no terminator.
std::string BlankField(const char (&field)[32])
{
    // The length is given explicitly, so all 32 bytes are compared and a zero byte inside the
    // field counts as not blank.
    return std::string(field, sizeof field) == std::string(32, ' ') ? "blank" : "not blank";
}

TEST(ResetRemoteIoStation, GivesTheEditorsNewStationAndKeepsAddressAndBases)
{
    auto station = BuiltStation();
    const BYTE macId = station->nMacId;
    const int inputBase = station->nInputBase;
    const int outputBase = station->nOutputBase;
    const int adapterC = station->nAdapterC;
    // Each module has its own mark, so all of them are saved before the reset rather than one
    // sample.
    BYTE scanMarks[CRemoteIoStation::kModuleCount];
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m)
        scanMarks[m] = station->modules[m].bScanMark;

    // The reset hands back the pointer it was given, and nullptr for nullptr as a later test
    // checks.
    EXPECT_EQ(CStationOperations::ResetRemoteIoStation(station.get()), station.get());

    const CRemoteIoStation& s = *station;
    // Rack 0 is left out because a reset gives it its own ids, 8 and 1, while the remaining racks
    // get 255 for both.
    const auto otherRacks = std::span(s.racks + 1, CRemoteIoStation::kRackCount - 1);
    ExpectMembers(AdapterSettingRows(s, /*rackCount*/ "1", /*softwareBaud*/ "0"));
    ExpectMembers({
        { "bOffsetMapping", Text(s.bOffsetMapping), "1" },
        { "nAdapterK", Text(s.nAdapterK), "0" },
        { "attributes[*]", Uniform(s.attributes), "0" },
        { "racks[0].nRackId", Text(s.racks[0].nRackId), "8" },
        { "racks[0].nPowerId", Text(s.racks[0].nPowerId), "1" },
        { "racks[1-7].nRackId", Uniform(otherRacks, [](auto& r) { return Text(r.nRackId); }), "255" },
        { "racks[1-7].nPowerId", Uniform(otherRacks, [](auto& r) { return Text(r.nPowerId); }), "255" },
        { "racks[*].szRackText", Uniform(s.racks, [](auto& r) { return modeltest::Bytes(r.szRackText); }), "\"\"" },
        { "racks[*].slots[*][*].szText", EverySlotEntry(s, [](auto& e) { return BlankField(e.szText); }), "blank" },
        { "racks[*].slots[*][*].nValue", EverySlotEntry(s, [](auto& e) { return Text(e.nValue); }), "0" },
        // Kept.
        { "nMacId", Text(s.nMacId), Text(macId) },
        { "nInputBase", Text(s.nInputBase), Text(inputBase) },
        { "nOutputBase", Text(s.nOutputBase), Text(outputBase) },
        { "nAdapterC", Text(s.nAdapterC), Text(adapterC) },
    });

    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m)
        EXPECT_EQ(DifferencesFromEmpty(s.modules[m], scanMarks[m]), std::vector<std::string>()) << "module " << m;
}

TEST(ClearIoModuleRecord, EmptiesEverythingButTheScanMark)
{
    // Both kinds are needed: only the serial module has a configuration that the clear must
    // release.
    for (const bool serial : { false, true }) {
        auto module = BuiltModule(serial);
        // Bytes behind the name's terminator must not survive either.
        module->szName[30] = 'X';
        const BYTE scanMark = module->bScanMark;

        CStationOperations::ClearIoModuleRecord(module.get());

        EXPECT_EQ(DifferencesFromEmpty(*module, scanMark), std::vector<std::string>()) << "serial " << serial;
    }
    // Null is accepted; the call has no result to check, so returning at all is the test.
    CStationOperations::ClearIoModuleRecord(nullptr);
}

TEST(ClearStationAttributeTable, ZeroesOnlyTheAttributes)
{
    auto station = BuiltStation();
    // The dump covers the whole station, so a clear that ran past the table into another member
    // would show up as a foreign path below.
    const auto before = DumpStation(*station);

    CStationOperations::ClearStationAttributeTable(station.get());

    EXPECT_EQ(Uniform(station->attributes), "0");
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test on each changed path.
    for (const std::string& path : DumpDifferences(before, DumpStation(*station)))
        EXPECT_EQ(path.rfind("attributes[", 0), 0u) << path;
    CStationOperations::ClearStationAttributeTable(nullptr);
}

// The members a station copy does not carry over, by rule.
std::vector<std::string> MembersACopyKeepsApart()
{
    // The list holds nAdapterK, three members for each module and two for each rack. A member
    // added to the station that copying should skip has to be added here too.
    std::vector<std::string> paths { "nAdapterK" };
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m)
        for (const char* member : { ".bMark", ".bScanMark", ".bIdKindOne" })
            paths.push_back("modules[" + std::to_string(m) + "]" + member);
    for (int r = 0; r < CRemoteIoStation::kRackCount; ++r)
        for (const char* member : { ".nReserved1", ".nReserved2" })
            paths.push_back("racks[" + std::to_string(r) + "]" + member);
    // The lists are compared element by element, so the order must be that of the dump paths. It
    // is text order, not index order: "modules[10]" sorts before "modules[1]" because '0' is less
    // than ']'.
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(CopyRemoteIoStation, CopiesEverythingButTheMarksOverAFilledStation)
{
    auto source = BuiltStation(1);
    auto dest = BuiltStation(2);
    // The destination gets an extra serial configuration that is not the source's. The copy has to
    // replace or release it, or module 9 would appear among the differences.
    dest->modules[9].nModuleId = CIoModuleRecord::kSerialModuleId;
    dest->modules[9].pSerial = StationBuilder(3).SerialConfig();
    // These are the destination's marks, not the source's, since a copy leaves the scan marks of
    // the station it writes to.
    BYTE scanMarks[CRemoteIoStation::kModuleCount];
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m)
        scanMarks[m] = dest->modules[m].bScanMark;

    EXPECT_EQ(CStationOperations::CopyRemoteIoStation(dest.get(), source.get()), TRUE);

    // This checks both directions: an extra path means a member was not copied, a missing one
    // means a member that should stay apart was. It needs seeds 1 and 2 to differ in each listed
    // member.
    EXPECT_EQ(DumpDifferences(DumpStation(*source), DumpStation(*dest)), MembersACopyKeepsApart());
    // The value is zeroed, neither copied nor kept, so the difference list alone would not prove
    // it.
    EXPECT_EQ(dest->nAdapterK, 0);
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
        const CIoModuleRecord& module = dest->modules[m];
        // Three rules in one string: bMark ends at 0, bScanMark stays the destination's, and
        // bIdKindOne is worked out from the id just copied. Joining them makes a failure show all
        // three.
        EXPECT_EQ(Text(module.bMark) + "/" + Text(module.bScanMark) + "/" + Text(module.bIdKindOne),
            "0/" + Text(scanMarks[m]) + "/" + Text(CStationOperations::IdKindOne(module.nConfigModuleId)))
            << "module " << m;
    }
}

TEST(CopyRemoteIoStation, CopyIsIndependentAndEitherMayGoFirst)
{
    // Destroying the two in either order exposes shared ownership, where the second one to go
    // would release memory already freed.
    for (const bool sourceFirst : { true, false }) {
        auto source = BuiltStation();
        // The builder must have filled the nested lists, otherwise the edits below would index
        // past their ends.
        ASSERT_EQ(source->modules[kSerial].pSerial->groups.groups.size(), 3u);
        ASSERT_EQ(source->modules[kSerial].pSerial->groups.groups[2].txPackets.size(), 2u);
        auto copy = std::make_unique<CRemoteIoStation>();
        ASSERT_EQ(CStationOperations::CopyRemoteIoStation(copy.get(), source.get()), TRUE);
        // Taken after the copy, so the later comparison shows only the effect of the edits.
        const auto sourceBefore = DumpStation(*source);

        CSerialModuleConfig& config = *copy->modules[kSerial].pSerial;
        ASSERT_NE(&config, source->modules[kSerial].pSerial.get());
        // The edits reach different depths: a grown vector, a byte in a segment, a string, a list
        // head and an array entry. XOR with a nonzero value changes whatever was there, so storage
        // shared with the source cannot go unnoticed.
        config.groups.groups[1].txPackets[0].segments.push_back({ 1, 2, { 3 } });
        config.groups.groups[1].txPackets[1].segments[0].data[0] ^= 0xFF;
        config.com2Modbus.lists[CModbusPortConfig::WriteWord].items[0].wSlaveAddress ^= 0xFFFF;
        config.com2Modbus.lists[CModbusPortConfig::WriteWord].items[0].strDescription = "Changed";
        copy->modules[2].inputList.GetHead().strText = "Changed";
        copy->modules[2].ioDescriptions[0].inputs[0].nSize ^= 1;

        EXPECT_EQ(DumpDifferences(sourceBefore, DumpStation(*source)), std::vector<std::string>());

        // In the first pass the source goes first and its second reset below does nothing; in the
        // second pass the copy goes first.
        if (sourceFirst)
            source.reset();
        copy.reset();
        source.reset();
    }
}

TEST(CopyRemoteIoStation, NullSourceStillResetsTheDestination)
{
    auto dest = BuiltStation();
    // Same seed as dest on purpose: a reset keeps the address and bases, so stations from
    // different seeds would still differ after it.
    auto reset = BuiltStation();
    CStationOperations::ResetRemoteIoStation(reset.get());

    // FALSE does not mean the destination is untouched: its old contents are gone, and a caller
    // that wants to keep them must check the source first.
    EXPECT_EQ(CStationOperations::CopyRemoteIoStation(dest.get(), nullptr), FALSE);

    EXPECT_EQ(DumpDifferences(DumpStation(*dest), DumpStation(*reset)), std::vector<std::string>());
    EXPECT_EQ(CStationOperations::CopyRemoteIoStation(nullptr, reset.get()), FALSE);
    EXPECT_EQ(CStationOperations::CopyRemoteIoStation(nullptr, nullptr), FALSE);
    EXPECT_EQ(CStationOperations::ResetRemoteIoStation(nullptr), nullptr);
}

TEST(CopyRemoteIoStation, OntoItselfChangesNothing)
{
    auto station = BuiltStation();
    const auto before = DumpStation(*station);

    // Since a copy resets its destination, the same pointer on both sides must be caught before
    // that, or the station would lose its data while reporting TRUE.
    EXPECT_EQ(CStationOperations::CopyRemoteIoStation(station.get(), station.get()), TRUE);

    EXPECT_EQ(DumpDifferences(before, DumpStation(*station)), std::vector<std::string>());
}

TEST(ResetRemoteIoStation, ReleasesSerialConfigurations)
{
    auto station = BuiltStation();
    // A second configuration outside the builder's serial slot makes sure the release covers the
    // whole module array.
    station->modules[40].nModuleId = CIoModuleRecord::kSerialModuleId;
    station->modules[40].pSerial = StationBuilder(2).SerialConfig();

    CStationOperations::ResetRemoteIoStation(station.get());

    EXPECT_EQ(Uniform(station->modules, [](auto& m) { return Text(m.pSerial != nullptr); }), "0");
}

TEST(CopyIoModuleRecord, SerialConfigurationFollowsOnlyTheSerialModule)
{
    // The destination ends with a configuration only if the source id is the serial one and the
    // source has one. Row two must release the old configuration, and row three must ignore the
    // source's because 0x1401 is not the serial id.
    const struct {
        int sourceId;
        bool sourceHas;
        bool destHad;
        bool destHas;
    } rows[] = {
        { CIoModuleRecord::kSerialModuleId, true, false, true },
        { CIoModuleRecord::kSerialModuleId, false, true, false },
        { 0x1401, true, true, false },
        { 0, false, false, false },
    };
    for (const auto& row : rows) {
        const std::string name = "source id " + Text(row.sourceId) + (row.sourceHas ? " with" : " without")
            + (row.destHad ? ", destination with" : ", destination without");
        // Both modules start with a configuration and lose it where the row says so, which keeps
        // the remaining members filled.
        auto source = BuiltModule(true, 1);
        source->nModuleId = row.sourceId;
        if (!row.sourceHas)
            source->pSerial.reset();
        auto dest = BuiltModule(true, 2);
        if (!row.destHad)
            dest->pSerial.reset();

        EXPECT_EQ(CStationOperations::CopyIoModuleRecord(dest.get(), source.get()), TRUE) << name;

        // A mismatch has to stop the test here, because the lines below dereference both pointers.
        ASSERT_EQ(dest->pSerial != nullptr, row.destHas) << name;
        if (!row.destHas)
            continue;
        // A separate object with equal contents: sharing the pointer would pass the dump
        // comparison but not this check.
        EXPECT_NE(dest->pSerial.get(), source->pSerial.get()) << name;
        EXPECT_EQ(DumpDifferences(DumpSerialConfig(*source->pSerial), DumpSerialConfig(*dest->pSerial)),
            std::vector<std::string>())
            << name;
    }
}

TEST(CopyIoModuleRecord, IdKindIsRecomputedFromTheConfiguredId)
{
    // Neither a single bit nor a single range decides the kind: 0x1800 contains bit 0x0800 yet
    // gives 0, and 0x4800 gives 1 although 0x1000 lies between it and 0x0C00.
    const struct {
        int configId;
        int kind;
    } rows[] = { { 0x0800, 1 }, { 0x0C00, 1 }, { 0x1000, 0 }, { 0x1800, 0 }, { 0, 0 }, { 0x4800, 1 } };
    for (const auto& row : rows) {
        auto source = BuiltModule(false);
        source->nConfigModuleId = row.configId;
        source->bIdKindOne = 1 - row.kind; // a stale kind must not leak into the copy
        auto dest = BuiltModule(false, 2);
        // The destination starts with the wrong kind as well, so leaving the old value in place
        // fails just like copying the source's.
        dest->bIdKindOne = 1 - row.kind;

        ASSERT_EQ(CStationOperations::CopyIoModuleRecord(dest.get(), source.get()), TRUE);

        EXPECT_EQ(dest->bIdKindOne, row.kind) << "nConfigModuleId " << row.configId;
    }
}

TEST(CopyIoModuleRecord, CopiesEverythingButMarksAndKind)
{
    // A serial source over a plain destination, so the copy has to create the configuration and
    // not merely overwrite one.
    auto source = BuiltModule(true, 1);
    auto dest = BuiltModule(false, 2);
    const BYTE mark = dest->bMark;
    const BYTE scanMark = dest->bScanMark;

    ASSERT_EQ(CStationOperations::CopyIoModuleRecord(dest.get(), source.get()), TRUE);

    // bIdKindOne appears here only because the source's built value disagrees with the one
    // computed from its id; changing the builder's data could remove it from the list.
    const std::vector<std::string> expected { "module.bIdKindOne", "module.bMark", "module.bScanMark" };
    EXPECT_EQ(DumpDifferences(DumpModule(*source), DumpModule(*dest)), expected);
    // A module copy leaves bMark alone, whereas a station copy ends with it at 0.
    EXPECT_EQ(Text(dest->bMark) + "/" + Text(dest->bScanMark), Text(mark) + "/" + Text(scanMark));
}

TEST(CopyIoModuleRecord, NullOrSelfChangesNothing)
{
    auto module = BuiltModule(true);
    const auto before = DumpModule(*module);

    // Unlike the station copy, a null source leaves the destination module as it was; the final
    // dump comparison covers all three calls.
    EXPECT_EQ(CStationOperations::CopyIoModuleRecord(module.get(), nullptr), FALSE);
    EXPECT_EQ(CStationOperations::CopyIoModuleRecord(nullptr, module.get()), FALSE);
    // Onto itself: the configuration it would release first is the one it copies from.
    EXPECT_EQ(CStationOperations::CopyIoModuleRecord(module.get(), module.get()), TRUE);

    EXPECT_EQ(DumpDifferences(before, DumpModule(*module)), std::vector<std::string>());
}

} // namespace
