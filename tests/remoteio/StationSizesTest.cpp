// The word arithmetic of a station, on the editor object without a window: the two word rules, the station's
// sizes, Auto-Addr, the mapping test a download needs and a module filled from its description.
#include "ModuleDataFixture.h"

#include "remoteio/ModuleLibrary.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The two ids split the cases: a record configured as kSerial may carry serial words, one
// configured as kDigital stands for a module without them. The digital id only has to differ from
// the serial one for the sums below.
constexpr int kSerial = CIoModuleRecord::kSerialModuleId;
constexpr int kDigital = 0x0801;

// A parameter of a field type and a data type, mapped unless said.
CModuleParamRecord Param(int field, int type, BYTE mapped = 1)
{
    // The arguments come field type first and data type second, so Param(10, 2) is field type 10
    // with data type 2. Swapping them still compiles, as both are ints, and would change the
    // expected word counts.
    CModuleParamRecord param;
    param.nParameterType = type;
    param.nFieldType = field;
    param.bMapping = mapped;
    return param;
}

// A module configured in record m: its present lengths and offsets; a serial module gets a configuration with its
// serial starts and words.
struct ModuleSpec {
    // The tables fill this with designated initializers, which must name members in declaration
    // order, so moving a member here breaks them. What a case leaves out stays 0: no words, and no
    // offset assigned.
    int id = kDigital;
    int inLength = 0, outLength = 0;
    int inOffset = 0, outOffset = 0;
    int serialInStart = 0, serialInWords = 0, serialOutStart = 0, serialOutWords = 0;
    std::vector<CModuleParamRecord> params {};
};

// Writes over the record without clearing it first: the parameters are appended to whatever the
// list holds. A slot used twice therefore needs a station reset in between, as the table-driven
// tests do for each case.
void Place(CRemoteIoStation& station, int m, const ModuleSpec& spec)
{
    CIoModuleRecord& module = station.modules[m];
    module.nModuleId = module.nConfigModuleId = spec.id;
    module.nConfigInputLength = spec.inLength;
    module.nConfigOutputLength = spec.outLength;
    module.nInputDOffset = spec.inOffset;
    module.nOutputDOffset = spec.outOffset;
    for (const CModuleParamRecord& param : spec.params)
        module.params.AddTail(param);
    // Serial starts and words given for another id are ignored, since such a record gets no
    // configuration to hold them.
    if (spec.id == kSerial) {
        module.pSerial = std::make_unique<CSerialModuleConfig>();
        int* range = module.pSerial->nDRange;
        // Entries 4 and 5 are the start and word count of the serial input range, 6 and 7 the same
        // for the output range.
        range[4] = spec.serialInStart;
        range[5] = spec.serialInWords;
        range[6] = spec.serialOutStart;
        range[7] = spec.serialOutWords;
    }
}

class StationSizesTest : public ::testing::Test {
protected:
    // GoogleTest constructs the fixture anew for each test, so no station state passes from one
    // test to the next; within a test the cases share this one object.
    StationSizesTest()
        : m_dlg(std::make_unique<CRemoteIoConfigDlg>())
    {
    }
    CRemoteIoStation& Station() { return m_dlg->m_station; }
    CIoModuleRecord& Module(int m) { return m_dlg->m_station.modules[m]; }
    // Dereferences the serial configuration, so it may be asked only for a slot that was placed as
    // kSerial.
    int* Serial(int m) { return Module(m).pSerial->nDRange; }

    std::unique_ptr<CRemoteIoConfigDlg> m_dlg;
};

TEST(ParamWordRulesTest, ThePlainRuleSizesAndTheEnumerationAwareRulePlaces)
{
    // Types 2 and 3 take one word, 4, 5 and 6 take two, and other types none. The aware rule
    // differs only for field type 10, where types 2, 4 and 6 drop to 0 while 3 and 5 keep their
    // words: { 10, 4 } is 2 plain words but 0 aware ones.
    const struct {
        int field, type;
        int plain, aware;
    } cases[] = {
        { 0, 2, 1, 1 }, { 0, 3, 1, 1 }, { 0, 4, 2, 2 }, { 0, 5, 2, 2 }, { 0, 6, 2, 2 }, { 0, 1, 0, 0 }, { 0, 7, 0, 0 },
        { 3, 3, 1, 1 }, { 10, 2, 1, 0 }, { 10, 3, 1, 1 }, { 10, 4, 2, 0 }, { 10, 5, 2, 2 }, { 10, 6, 2, 0 },
        { 10, 1, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("field type " + std::to_string(c.field) + ", type " + std::to_string(c.type));
        const CModuleParamRecord param = Param(c.field, c.type);
        EXPECT_EQ(param.PlainWords(), c.plain);
        EXPECT_EQ(CRemoteIoConfigDlg::GetParamWords(param), c.aware);
    }

    // A module's sums take only the mapped parameters.
    CIoModuleRecord module;
    for (const CModuleParamRecord& param :
        { Param(10, 2), Param(10, 5), Param(0, 4), Param(0, 3, 0), Param(10, 6), Param(0, 9) })
        module.params.AddTail(param);
    // The terms follow the list: (10,2) gives 1, (10,5), (0,4) and (10,6) give 2 each. The
    // unmapped (0,3) is left out and (0,9) has a type without words, so the sum is 7.
    EXPECT_EQ(CRemoteIoConfigDlg::SumMappedParamWords(module), 1 + 2 + 2 + 2);
    // With the aware rule (10,2) and (10,6) fall to 0, which leaves 4 of the 7 words.
    EXPECT_EQ(CRemoteIoConfigDlg::SumMappedParamWordsByField(module), 0 + 2 + 2 + 0);
    module.nConfigModuleId = kDigital;
    module.nConfigInputLength = 3;
    module.nConfigOutputLength = 1;
    // Mapped parameters count in both directions and by the plain rule, so the same 7 words are
    // added to the input length 3 and to the output length 1.
    EXPECT_EQ(CRemoteIoConfigDlg::GetModuleInputWords(module), 7 + 3);
    EXPECT_EQ(CRemoteIoConfigDlg::GetModuleOutputWords(module), 7 + 1);
    // The serial words count only for the configured serial module.
    module.pSerial = std::make_unique<CSerialModuleConfig>();
    module.pSerial->nDRange[5] = 20;
    module.pSerial->nDRange[7] = 12;
    // The record now has a serial configuration but still the digital id, so its 20 input words
    // must stay out. With the serial id the input becomes 10 + 20 and the output 8 + 12.
    EXPECT_EQ(CRemoteIoConfigDlg::GetModuleInputWords(module), 10);
    module.nConfigModuleId = kSerial;
    EXPECT_EQ(CRemoteIoConfigDlg::GetModuleInputWords(module), 30);
    EXPECT_EQ(CRemoteIoConfigDlg::GetModuleOutputWords(module), 20);
    // The id stays serial while the configuration is gone, so the sum must check the pointer as
    // well as the id.
    module.pSerial.reset();
    EXPECT_EQ(CRemoteIoConfigDlg::GetModuleInputWords(module), 10) << "no configuration, no serial words";
}

TEST_F(StationSizesTest, StationSizesByTheSizingFlag)
{
    // Sizes are in bytes and include one word that belongs to no module, hence 2 for an empty
    // station. Packed sizing adds up the words of the modules: 4 and 2 words give (4 + 2 + 1) * 2
    // = 14, whatever the offsets are.
    const struct {
        const char* name;
        // 0 packs the modules and 1 sizes from their offsets. In the sized case the module with
        // the greatest start decides and the size is (start + words) * 2: 1 word at 9 gives 20,
        // although 6 words at 2 were placed after it. On equal starts the lower slot wins, even
        // when its range is shorter.
        int flag;
        // Pairs of slot number and module. The order within the vector does not matter to the
        // sizes; the slot number does, because it settles equal starts.
        std::vector<std::pair<int, ModuleSpec>> modules;
        // A serial range starting at 5, the module's own start, sizes as (5 + 20) * 2 = 50,
        // without the module's 2 own words. Starting before it, the own start counts with the
        // whole sum: (10 + 22) * 2 = 64. Words whose start is 0 add nothing to a sized station, so
        // 20 serial output words at start 0 leave the output at 2. For the damaged offset the word
        // count is held to INT_MAX / 2, so that doubling it still fits an int.
        int input, output;
    } cases[] = {
        { "empty, packed", 0, {}, 2, 2 },
        { "empty, sized", 1, {}, 2, 2 },
        { "4 words at 1 and 2 at 5, sized", 1,
            { { 0, { .inLength = 4, .inOffset = 1 } }, { 1, { .inLength = 2, .inOffset = 5 } } }, 14, 2 },
        { "4 words and 2, packed", 0, { { 0, { .inLength = 4, .inOffset = 1 } }, { 1, { .inLength = 2 } } }, 14, 2 },
        { "equal starts: the first in slot order, the longer", 1,
            { { 2, { .inLength = 4, .inOffset = 3 } }, { 7, { .inLength = 2, .inOffset = 3 } } }, 14, 2 },
        { "equal starts: the first in slot order, the shorter", 1,
            { { 2, { .inLength = 2, .inOffset = 3 } }, { 7, { .inLength = 4, .inOffset = 3 } } }, 10, 2 },
        { "the greatest start, not the last", 1,
            { { 0, { .inLength = 1, .inOffset = 9 } }, { 1, { .inLength = 6, .inOffset = 2 } } }, 20, 2 },
        { "a serial range that starts at the module's own", 1,
            { { 4, { .id = kSerial, .inLength = 2, .inOffset = 5, .serialInStart = 5, .serialInWords = 20,
                       .serialOutWords = 20 } } },
            50, 2 },
        { "a serial range that starts before the module's own", 1,
            { { 4, { .id = kSerial, .inLength = 2, .inOffset = 10, .serialInStart = 4, .serialInWords = 20 } } },
            (10 + 22) * 2, 2 },
        { "serial module, packed", 0,
            { { 0, { .id = kSerial, .serialInWords = 20, .serialOutWords = 8 } }, { 1, { .outLength = 3 } } }, 42,
            24 },
        { "mapped parameters only, sized", 1,
            { { 3, { .outOffset = 6, .params = { Param(10, 2), Param(0, 5) } } } }, 2, (6 + 3) * 2 },
        { "a damaged offset does not overflow", 1, { { 0, { .inLength = 4, .inOffset = INT_MAX - 1 } } },
            INT_MAX / 2 * 2, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset takes away the modules of the previous case, whose parameters Place would
        // otherwise extend. The flag is set after it so that the reset cannot overwrite the case's
        // choice.
        CRemoteIoConfigDlg::ResetRemoteIoStation(&Station());
        Station().bOffsetMapping = c.flag;
        for (const auto& [m, spec] : c.modules)
            Place(Station(), m, spec);
        EXPECT_EQ(m_dlg->GetStationInputSize(), c.input);
        EXPECT_EQ(m_dlg->GetStationOutputSize(), c.output);
    }
}

TEST_F(StationSizesTest, AutoAddrLaysModulesOutAfterTheWordsBeforeThem)
{
    // Packed sizing reads no offsets, which lets the size taken before Auto-Addr be compared with
    // the one after it.
    Station().bOffsetMapping = 0;
    // The output offset 7 is stale: the module has no output words, so Auto-Addr has to put it
    // back to 0 as well as moving the input offset from 7 to 1.
    Place(Station(), 0, { .inLength = 4, .inOffset = 7, .outOffset = 7 });
    Place(Station(), 2, { .inLength = 2, .outLength = 1 });
    // A bit union of type 2 takes a word in the image but none that needs an offset.
    Place(Station(), 3, { .inOffset = 9, .outOffset = 9, .params = { Param(10, 2) } });
    // The mapped type 5 parameter adds 2 words each way, so this record takes 1 + 2 + 20 = 23
    // input words and 0 + 2 + 6 = 8 output words in all.
    Place(Station(), 5,
        { .id = kSerial, .inLength = 1, .serialInWords = 20, .serialOutWords = 6, .params = { Param(0, 5) } });
    Place(Station(), 6, { .inLength = 1, .outLength = 2 });
    // There are no own words here, so both own offsets become 0, while the serial output range
    // still has to be placed.
    Place(Station(), 7, { .id = kSerial, .serialInWords = 0, .serialOutWords = 20 });
    Module(1).nInputDOffset = 33; // an empty slot keeps what it holds
    const int before = m_dlg->GetStationInputSize();

    CRemoteIoConfigDlg::AutoAssignIoOffsets(&Station());
    // An offset is the number of words before the module plus 1, or 0 for a direction without
    // words that need one. The input words before records 2, 5 and 6 are 4, 7 and 30. The 7
    // includes the word of record 3, which gets no offset itself but still pushes the later
    // modules on.
    const struct {
        int m, in, out;
    } offsets[] = { { 0, 1, 0 }, { 1, 33, 0 }, { 2, 4 + 1, 0 + 1 }, { 3, 0, 0 }, { 5, 7 + 1, 2 + 1 },
        { 6, 7 + 23 + 1, 2 + 8 + 1 }, { 7, 0, 0 } };
    for (const auto& o : offsets) {
        EXPECT_EQ(Module(o.m).nInputDOffset, o.in) << "record " << o.m;
        EXPECT_EQ(Module(o.m).nOutputDOffset, o.out) << "record " << o.m;
    }
    // Record 5: 7 input and 2 output words before it, then its own 2 + 1 and 2 + 0, then the serial range.
    EXPECT_EQ(Serial(5)[4], 7 + 2 + 1 + 1);
    EXPECT_EQ(Serial(5)[6], 2 + 2 + 0 + 1);
    EXPECT_EQ(Serial(7)[4], 0) << "no serial input words";
    // Before record 7 the output holds 2 words, then 8 of record 5 and 2 of record 6, so its
    // serial range starts at 13.
    EXPECT_EQ(Serial(7)[6], 2 + 8 + 2 + 1);
    EXPECT_EQ(m_dlg->GetStationInputSize(), before) << "offsets do not change the packed size";
    // Records with offset 0 do not spoil the result, because those ranges have no words that ask
    // for an offset.
    EXPECT_TRUE(m_dlg->IsIoMappingComplete());
    // The 4-and-2 station of the sizing rule: Auto-Addr gives 1 and 5 and both sizings give 14 bytes.
    CRemoteIoConfigDlg::ResetRemoteIoStation(&Station());
    Place(Station(), 0, { .inLength = 4 });
    Place(Station(), 1, { .inLength = 2 });
    CRemoteIoConfigDlg::AutoAssignIoOffsets(&Station());
    EXPECT_EQ(Module(0).nInputDOffset, 1);
    EXPECT_EQ(Module(1).nInputDOffset, 5);
    // Both rules agree because Auto-Addr leaves no gaps: the last module starts at 4 + 1, so its
    // start plus its 2 words equals the packed 6 words plus the extra one.
    for (int flag : { 0, 1 }) {
        Station().bOffsetMapping = flag;
        EXPECT_EQ(m_dlg->GetStationInputSize(), 14) << "flag " << flag;
    }
    // There is nothing to compare here; the call passes by returning from a null station.
    CRemoteIoConfigDlg::AutoAssignIoOffsets(nullptr);
}

TEST_F(StationSizesTest, MappingIsCompleteWhenEveryRangeAutoAddrPlacesIsPlaced)
{
    // A range that needs a place counts as placed when its start is above 0, and each direction is
    // judged by itself: an input offset of 1 does not cover an output word. In a serial module the
    // serial ranges are checked by their own starts. Its own output offset is asked for when
    // mapped parameters have words, not for an output length alone.
    const struct {
        const char* name;
        ModuleSpec spec;
        bool complete;
    } cases[] = {
        { "no words", {}, true },
        { "input words, no offset", { .inLength = 2 }, false },
        { "input words at 1", { .inLength = 2, .inOffset = 1 }, true },
        { "output words, no offset", { .outLength = 1, .inOffset = 1 }, false },
        { "output words at 3", { .outLength = 1, .outOffset = 3 }, true },
        { "a negative offset", { .inLength = 1, .inOffset = -2 }, false },
        { "a mapped word", { .params = { Param(0, 2) } }, false },
        { "a bit union of type 2 needs no offset", { .params = { Param(10, 2) } }, true },
        { "a bit union of type 5 does", { .params = { Param(10, 5) } }, false },
        { "serial: serial words only, serial starts set", { .id = kSerial, .serialInStart = 1, .serialInWords = 20,
            .serialOutStart = 1, .serialOutWords = 20 }, true },
        { "serial: no serial input start", { .id = kSerial, .serialInWords = 20, .serialOutStart = 1,
            .serialOutWords = 20 }, false },
        { "serial: no serial output start", { .id = kSerial, .serialInStart = 1, .serialInWords = 20,
            .serialOutWords = 20 }, false },
        { "serial: own input words need the offset", { .id = kSerial, .inLength = 1, .serialInStart = 2,
            .serialInWords = 20, .serialOutStart = 1, .serialOutWords = 20 }, false },
        { "serial: own output length without mapped words needs no offset", { .id = kSerial, .outLength = 2,
            .serialInStart = 1, .serialInWords = 20, .serialOutStart = 3, .serialOutWords = 20 }, true },
        { "serial: mapped output words need the offset", { .id = kSerial, .serialInStart = 2, .serialInWords = 20,
            .serialOutStart = 2, .serialOutWords = 20, .params = { Param(0, 3) } }, false },
        { "serial: mapped words with both offsets", { .id = kSerial, .inOffset = 1, .outOffset = 1,
            .serialInStart = 2, .serialInWords = 20, .serialOutStart = 2, .serialOutWords = 20,
            .params = { Param(0, 3) } }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRemoteIoConfigDlg::ResetRemoteIoStation(&Station());
        // Its single input word is placed at 1 and it has no output, so it is complete and the
        // outcome rests on slot 9 alone. It also gives Auto-Addr a word to count before that slot.
        Place(Station(), 0, { .inLength = 1, .inOffset = 1 }); // a mapped module before it
        Place(Station(), 9, c.spec);
        // The method returns BOOL; comparing it with FALSE first gives a real bool to set against
        // the expected one.
        EXPECT_EQ(m_dlg->IsIoMappingComplete() != FALSE, c.complete);
        // Whatever it was, Auto-Addr makes it complete.
        CRemoteIoConfigDlg::AutoAssignIoOffsets(&Station());
        EXPECT_TRUE(m_dlg->IsIoMappingComplete());
    }
}

// Library fills: descriptions built in memory, and the ones of the module data files.
class LibraryFillTest : public StationSizesTest {
protected:
    // The library holds one current description, which Describe rewrites and LoadModule replaces,
    // so the returned reference shows whichever was set up last.
    ModuleDescription& Desc() { return m_library.GetDescription(); }
    // A description of id with versions (number, input length, output length, channels in and out).
    void Describe(int id, std::initializer_list<std::array<int, 5>> versions)
    {
        // Resetting first keeps version entries and parameters of an earlier description from
        // showing through a shorter one.
        m_library.Reset(Desc());
        Desc().nModuleId = id;
        int v = 0;
        for (const auto& version : versions) {
            CModuleIoDescription& d = Desc().versions[v++];
            // Field 0 holds the version number, 2 and 5 the input and output lengths, 8 and 9 the
            // channel counts.
            d.nFields[0] = version[0];
            d.nFields[2] = version[1];
            d.nFields[5] = version[2];
            d.nFields[8] = version[3];
            d.nFields[9] = version[4];
            // Texts are written for at most 64 channels, as many as the arrays hold, while the
            // count field keeps the raw number. A test can so describe 70 channels without writing
            // past the array.
            for (int e = 0; e < std::min(version[3], 64); ++e)
                d.inputs[e].strText.Format(_T("in %x.%d"), version[0], e);
            for (int e = 0; e < std::min(version[4], 64); ++e)
                d.outputs[e].strText.Format(_T("out %x.%d"), version[0], e);
        }
        Desc().nVerNumber = v;
    }
    CIoModuleRecord& Configured(int m, int id, int version = 0)
    {
        // Unlike Place this touches just the ids and the version, so lengths, lists and parameters
        // from earlier use stay and a fill has to replace them.
        CIoModuleRecord& module = Module(m);
        module.nConfigModuleId = module.nModuleId = id;
        module.nVersion = version;
        return module;
    }

    CModuleLibrary m_library;
};

TEST_F(LibraryFillTest, TheVersionEntryDecidesLengthsAndChannels)
{
    Describe(kDigital, { { 0x1000, 2, 1, 2, 1 }, { 0x1010, 4, 0, 3, 0 }, { 0x1020, 6, 3, 1, 2 } });
    // Without keep the last entry is taken and its number is written to the record. With keep the
    // record's version stays and selects the entry; 0x5555 matches none, so the first entry
    // supplies the lengths while the record still says 0x5555.
    const struct {
        const char* name;
        int version;
        BOOL keep;
        int expectVersion, in, out, inEntries, outEntries;
    } cases[] = {
        { "new: the last entry", 0x1010, FALSE, 0x1020, 6, 3, 1, 2 },
        { "kept: the matching entry", 0x1010, TRUE, 0x1010, 4, 0, 3, 0 },
        { "kept, none matching: the first", 0x5555, TRUE, 0x5555, 2, 1, 2, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share slot 3, so lists left by one case would show up as wrong counts in the
        // next.
        CIoModuleRecord& module = Configured(3, kDigital, c.version);
        module.inputList.AddTail(CModuleListEntry()); // the previous lists go
        m_dlg->FillModuleFromLibrary(&module, Desc(), c.keep);
        EXPECT_EQ(module.nVersion, c.expectVersion);
        EXPECT_EQ(module.nConfigInputLength, c.in);
        EXPECT_EQ(module.nConfigOutputLength, c.out);
        EXPECT_EQ(module.nInputDescCount, c.inEntries);
        EXPECT_EQ(module.nOutputDescCount, c.outEntries);
        // These stop the test on a mismatch, as the head of the input list is read below and must
        // exist.
        ASSERT_EQ(module.inputList.GetCount(), c.inEntries);
        ASSERT_EQ(module.outputList.GetCount(), c.outEntries);
        CString first;
        // The channel text carries the number of the entry it came from, so it shows which entry
        // was used; for the unmatched 0x5555 that is 0x1000.
        first.Format(_T("in %x.0"), c.expectVersion == 0x5555 ? 0x1000 : c.expectVersion);
        EXPECT_EQ(module.inputList.GetHead().strText, first);
        EXPECT_EQ(module.ioDescriptions.size(), 3u) << "every version entry";
        EXPECT_EQ(module.pSerial, nullptr);
    }

    // Another module's description changes nothing.
    CIoModuleRecord& other = Configured(4, 0x0802, 7);
    other.nConfigInputLength = 9;
    m_dlg->FillModuleFromLibrary(&other, Desc(), FALSE);
    EXPECT_EQ(other.nVersion, 7);
    EXPECT_EQ(other.nConfigInputLength, 9);
    EXPECT_TRUE(other.ioDescriptions.empty());
    m_dlg->FillModuleFromLibrary(nullptr, Desc(), FALSE);
}

TEST_F(LibraryFillTest, DamagedDescriptionsFillNoMoreThanTheyHold)
{
    // No version entries: no lengths, no channels (and nothing read before the first entry).
    Describe(kDigital, {});
    CIoModuleRecord& module = Configured(0, kDigital, 0x1000);
    module.nConfigInputLength = 5;
    module.nConfigOutputLength = 5;
    module.inputList.AddTail(CModuleListEntry());
    // Both ways of choosing are tried, because without entries neither a last nor a first one
    // exists. The version keeps its 0x1000 in both, as there is no number to take over.
    for (const BOOL keep : { FALSE, TRUE }) {
        m_dlg->FillModuleFromLibrary(&module, Desc(), keep);
        EXPECT_EQ(module.nConfigInputLength, 0);
        EXPECT_EQ(module.nConfigOutputLength, 0);
        EXPECT_TRUE(module.inputList.IsEmpty());
        EXPECT_TRUE(module.outputList.IsEmpty());
        EXPECT_TRUE(module.ioDescriptions.empty());
        EXPECT_EQ(module.nVersion, 0x1000);
    }

    // Counts beyond the 64 entries a description holds.
    Describe(kDigital, { { 0x1000, 1, 1, 70, 99 } });
    m_dlg->FillModuleFromLibrary(&module, Desc(), FALSE);
    // The stored count is cut together with the list, so code that loops by the count stays within
    // the entries present.
    EXPECT_EQ(module.nInputDescCount, 64);
    EXPECT_EQ(module.nOutputDescCount, 64);
    EXPECT_EQ(module.inputList.GetCount(), 64);
    EXPECT_EQ(module.inputList.GetTail().strText, _T("in 1000.63"));

    // The same from the files: a description without its class counts, and one of 70 channels.
    moduletest::InstallEdgeModules();
    for (const int id : { moduletest::kNoParamClass, moduletest::kEdgeBounds }) {
        m_library.LoadModule(id);
        CIoModuleRecord& loaded = Configured(1, id);
        m_dlg->FillModuleFromLibrary(&loaded, Desc(), FALSE);
        // The two files differ in how many channels they give, so this checks just the upper bound
        // and, below, that count and list agree.
        EXPECT_LE(loaded.inputList.GetCount(), 64) << std::hex << id;
        EXPECT_EQ(loaded.nInputDescCount, static_cast<int>(loaded.inputList.GetCount())) << std::hex << id;
    }
}

TEST_F(LibraryFillTest, ParametersTakeTypeFieldAndInitialTextAndSpreadBitUnions)
{
    Describe(kDigital, { { 0x1000, 1, 0, 0, 0 } });
    // For field type 10 the initial text is hexadecimal and is spread over the choices, lowest bit
    // first: 8005 sets bits 0, 2 and 15. The other two parameters keep their text alone.
    const struct {
        int type, field;
        const char* initial;
    } params[] = { { 2, 3, "5" }, { 3, 10, "8005" }, { 5, 10, "80000001" }, { 6, 2, "1.5" } };
    Desc().nMaxParamInst = 4;
    for (int p = 0; p < 4; ++p) {
        Desc().params[p].nDataType = params[p].type;
        Desc().params[p].record.nFieldType = params[p].field;
        // The description says mapped on purpose, so that the 0 expected below shows the fill
        // clearing it rather than copying it.
        Desc().params[p].record.bMapping = 1;
        Desc().params[p].strInitial = params[p].initial;
    }
    CIoModuleRecord& module = Configured(0, kDigital);
    // A parameter left from before; the count of 4 below fails if the fill appends instead of
    // replacing.
    module.params.AddTail(Param(9, 9));
    m_dlg->FillModuleFromLibrary(&module, Desc(), FALSE);
    ASSERT_EQ(module.params.GetCount(), 4);
    EXPECT_EQ(module.nModuleE, 4) << "the parameter count";
    POSITION pos = module.params.GetHeadPosition();
    for (const auto& expected : params) {
        const CModuleParamRecord& param = module.params.GetNext(pos);
        EXPECT_EQ(param.nParameterType, expected.type);
        EXPECT_EQ(param.nFieldType, expected.field);
        EXPECT_EQ(param.strInitial, expected.initial);
        EXPECT_EQ(param.bMapping, 0) << "placed modules map nothing yet";
        EXPECT_EQ(param.nParamWordB, -1) << "no position";
    }
    // Writes one character for each choice, in order, with a dot for an empty value, so unset
    // choices can be told from a 0.
    auto bits = [](const CModuleParamRecord& param) {
        std::string text;
        for (const CParamUnionPair& pair : param.unionPairs)
            text += pair.strValue.IsEmpty() ? "." : pair.strValue.GetString();
        return text;
    };
    pos = module.params.FindIndex(1);
    EXPECT_EQ(bits(module.params.GetAt(pos)), "1010000000000001................") << "16 choices for type 3";
    pos = module.params.FindIndex(2);
    EXPECT_EQ(bits(module.params.GetAt(pos)), "10000000000000000000000000000001") << "32 choices otherwise";
    // Field type 3 is not a bit union, so all 32 values stay empty although the initial text is 5.
    pos = module.params.FindIndex(0);
    EXPECT_EQ(bits(module.params.GetAt(pos)), std::string(32, '.'));
}

// Placed without a document: the new serial configuration's defaults of an unplaced station.
TEST_F(LibraryFillTest, ANewSerialModuleGetsAFreshConfiguration)
{
    Describe(kSerial, { { 0x1000, 0, 0, 0, 0 } });
    Station().racks[0].nRackId = 2; // 6 slots
    Station().racks[1].nRackId = 3;
    // The two bases have distinct values so that a swap shows; they are expected in entries 2 and
    // 3 of the new ranges.
    Station().nInputBase = 1234;
    Station().nOutputBase = 4321;
    CIoModuleRecord& module = Configured(8, kSerial);
    std::strcpy(module.szName, "ZR40SCM-3C");
    // An old configuration with 3 input words and two groups, which must be replaced and not
    // merged into the new one.
    module.pSerial = std::make_unique<CSerialModuleConfig>();
    module.pSerial->nDRange[5] = 3;
    module.pSerial->groups.groups.resize(2);
    m_dlg->FillModuleFromLibrary(&module, Desc(), FALSE);
    ASSERT_NE(module.pSerial, nullptr);
    const CSerialModuleConfig& serial = *module.pSerial;
    EXPECT_EQ(serial.bAbsoluteAddressing, 0);
    // Entries 4 and 6, the serial starts, are 0 until the module is placed; entries 5 and 7 give
    // 20 words for each direction.
    const int ranges[8] = { 0, 0, 1234, 4321, 0, 20, 0, 20 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(serial.nDRange[i], ranges[i]) << "range " << i;
    EXPECT_EQ(serial.strModuleName, _T("ZR40SCM-3C"));
    // Slots 0 to 5 fill the first rack, so slot 8 lies in the second one at 8 - 6 = 2. Racks count
    // from 1 here and slots from 0.
    EXPECT_EQ(serial.nRack, 2);
    EXPECT_EQ(serial.nSlot, 2);
    EXPECT_EQ(serial.nCom1Mode, CSerialModuleConfig::ModeModbus);
    EXPECT_EQ(serial.nCom2Mode, CSerialModuleConfig::ModeProtocol);
    // The status addresses run on from the lists of the first port into those of the second
    // without starting again at 0.
    int status = 0;
    for (const CModbusPortConfig* port : { &serial.com1Modbus, &serial.com2Modbus })
        for (const CModbusItemList& list : port->lists) {
            EXPECT_EQ(list.wValue, 0);
            EXPECT_EQ(list.wStatusAddress, status++);
            EXPECT_TRUE(list.items.empty());
        }
    EXPECT_TRUE(serial.groups.groups.empty());
    EXPECT_TRUE(serial.com1Sequence.entries.empty());
    // The module has no lengths and no parameters, so the sum is just the 20 default serial input
    // words.
    EXPECT_EQ(m_dlg->GetModuleInputWords(module), 20);
}

} // namespace
