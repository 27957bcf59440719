// Module attribute images: the attributes a download writes, the module and adapter images, the parameter word image
// both ways, a module rebuilt from uploaded attributes, and the reply handlers of the download handshake and the
// parameter upload fed with reply blocks.
#include "ModuleDataFixture.h"
#include "WorkFileFixture.h"

#include "model/StationOperations.h"
#include "online/ExplicitRequestBlock.h"
#include "online/LinkRequestFrame.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace workfiletest;
using testsupport::MessageBoxScript;

// The family is held in bits 11 to 13 of the module id: 0x0801 >> 11 is 1 and, for the analog id
// below, 0x1001 >> 11 is 2. Attribute 5 carries that family less one.
constexpr int kDigital = 0x0801; // family 1
constexpr int kAnalog = 0x1001;  // family 2
constexpr int kSerial = CIoModuleRecord::kSerialModuleId;

ExplicitReplyRecord Reply(std::initializer_list<BYTE> bytes)
{
    // The braces zero the record, so dataLength starts at 0 and the loop can use it both as write
    // index and as final count. An empty list gives a reply without data.
    ExplicitReplyRecord reply {};
    reply.service = 0x8E;
    for (BYTE b : bytes)
        reply.data[reply.dataLength++] = b;
    return reply;
}

// The handlers and builders of one dialog object are called directly, without a running exchange:
// a test fills the station or the attribute table, calls one step and reads m_request and the
// table afterwards. The table is shared by the list, adapter, module and parameter images, so
// whatever was built last overwrites the entries it uses, and tests that run several cases clear
// it or rely on the builder to do so.
class ModuleAttributeImageTest : public ::testing::Test {
protected:
    // The two racks give 8 + 4 = 12 slots. Slot numbers in m_request are 1-based while the modules
    // array is 0-based, so modules[11] is slot 12, the last one.
    ModuleAttributeImageTest()
    {
        CRemoteIoStation& station = m_dlg->m_station;
        station.racks[0].nRackId = 1; // 8 slots
        station.racks[1].nRackId = 3; // 4 slots
    }

    // Sets only the ids, the lengths and, for a serial module, its extra record. Parameters and
    // other fields of an earlier placement in the same slot stay, so loops that reuse a slot must
    // empty params themselves. The reference points into the station's own array.
    CIoModuleRecord& Place(int m, int id, int in = 0, int out = 0)
    {
        CIoModuleRecord& module = m_dlg->m_station.modules[m];
        module.nModuleId = module.nConfigModuleId = id;
        module.nConfigInputLength = in;
        module.nConfigOutputLength = out;
        if (id == kSerial)
            module.pSerial = std::make_unique<CSerialModuleConfig>();
        return module;
    }

    // Collects the flagged attributes in the order NextModuleAttribute gives them. Zero both
    // starts the walk and ends it, so 0 can't be an attribute of the list.
    std::vector<int> Flagged() const
    {
        std::vector<int> attributes;
        for (int a = m_dlg->NextModuleAttribute(0); a != 0; a = m_dlg->NextModuleAttribute(a))
            attributes.push_back(a);
        return attributes;
    }

    // Indexed directly by attribute number in the module and adapter images. In a parameter image
    // entry 1 is the word count and the words start at entry 2.
    int* Table() { return m_dlg->m_station.attributes; }

    std::unique_ptr<CRemoteIoConfigDlg> m_dlg = std::make_unique<CRemoteIoConfigDlg>();
};

TEST_F(ModuleAttributeImageTest, DownloadFlagsFollowFamilyLengthsAndMappedWords)
{
    // Attributes 6 and 8 are missing here although the module table fills them, as the next test
    // shows: being in the table doesn't make an attribute part of the download.
    const std::vector<int> always { 4, 5, 7, 10, 12, 13, 14 };
    const auto with = [&](std::initializer_list<int> more) {
        std::vector<int> all = always;
        all.insert(all.end(), more);
        return all;
    };
    // Serial modules get 43 to 46 whatever their lengths. Mapped words bring in one attribute each
    // from 16 on, and both offsets 41 and 42, but only for the analog module; the digital one with
    // three mapped words still lists just 41, from its input length. The analog cases run after
    // the serial ones in the same slot, whose pSerial is still set, so the flags must follow the
    // id and not that pointer.
    const struct {
        const char* what;
        int id, in, out, mappedWords;
        std::vector<int> expected;
    } cases[] = {
        { "digital, output only", kDigital, 0, 2, 0, with({ 42 }) },
        { "digital, mapped words not listed", kDigital, 1, 0, 3, with({ 41 }) },
        { "serial, no mapped parameters", kSerial, 0, 0, 0, with({ 43, 44, 45, 46 }) },
        { "serial, input only", kSerial, 4, 0, 0, with({ 41, 43, 44, 45, 46 }) },
        { "serial, output only", kSerial, 0, 4, 0, with({ 42, 43, 44, 45, 46 }) },
        { "analog, three mapped words", kAnalog, 0, 0, 3, with({ 16, 17, 18, 41, 42 }) },
        { "analog, nothing", kAnalog, 0, 0, 0, always },
    };
    for (const auto& c : cases) {
        CIoModuleRecord& module = Place(0, c.id, c.in, c.out);
        // Place keeps the parameter list, so without this the mapped words of one case would add
        // to those of the next.
        module.params.RemoveAll();
        for (int w = 0; w < c.mappedWords; ++w)
            module.params.AddTail(Param(2, 0, "0", 1));
        m_dlg->BuildModuleAttributeList(module);
        // The vectors are compared in order, so the expected lists have to be ascending. The table
        // isn't cleared between cases: flags left over from a longer list would show up here.
        EXPECT_EQ(Flagged(), c.expected) << c.what;
        EXPECT_EQ(m_dlg->NextModuleAttribute(46), 0);
    }
}

TEST_F(ModuleAttributeImageTest, TheModuleImageCarriesFamilyDoubledLengthsParameterNumbersAndOffsets)
{
    // This module sits in the slot before the tested one only to shift its computed input offset.
    // It has no output, so the computed output offset still starts at 1.
    CIoModuleRecord& before = Place(0, kAnalog, 2, 0);
    CIoModuleRecord& module = Place(1, kSerial, 3, 1);
    module.nErrorProcess = 2;
    module.nModuleC = 6;
    module.nVersion = 0x1000;
    module.nDownFirmware = 0x1001;
    module.nInputDOffset = 30;
    module.nOutputDOffset = 40;
    module.params.AddTail(Param(4, 0, "0", 1));   // 2 words
    module.params.AddTail(Param(2, 0, "0", 0));   // not mapped
    module.params.AddTail(Param(2, 10, "0", 1));  // a signed union: no word
    module.params.AddTail(Param(3, 0, "0", 1));   // 1 word
    // The serial record's entries 4 to 7 are the ones that go into attributes 43 to 46.
    for (int k = 0; k < 4; ++k)
        module.pSerial->nDRange[4 + k] = 50 + k;

    // With bOffsetMapping set, the offsets come from the record as 30 and 40. Without it they are
    // computed from the modules in the slots before, counted from 1, and the record's values must
    // not show through.
    for (const int sizing : { 1, 0 }) {
        m_dlg->m_station.bOffsetMapping = sizing;
        m_dlg->BuildModuleAttributeTable(&module);
        const int* t = Table();
        EXPECT_EQ(t[4], kSerial);
        EXPECT_EQ(t[5], ((kSerial >> 11) & 7) - 1);
        EXPECT_EQ(t[6], 6);
        EXPECT_EQ(t[7], 2);
        EXPECT_EQ(t[8], 0x1000);
        EXPECT_EQ(t[10], 0x1001);
        // The lengths are written doubled: 3 becomes 6 here and 1 becomes 2 in the next entry.
        EXPECT_EQ(t[12], 6);
        EXPECT_EQ(t[13], 2);
        EXPECT_EQ(t[14], 3);
        // One entry per mapped word, holding the 1-based number of its parameter: the two-word
        // parameter 1 appears twice, parameters 2 and 3 keep their numbers but add no entry, then
        // comes 4. The 0 shows that the list stops after the three words of attribute 14.
        EXPECT_EQ(std::vector<int>(t + 16, t + 20), (std::vector<int> { 1, 1, 4, 0 }));
        const int firstInput = sizing ? 30 : CRemoteIoConfigDlg::GetModuleInputWords(before) + 1;
        const int firstOutput = sizing ? 40 : 1;
        EXPECT_EQ(t[41], firstInput) << "sizing " << sizing;
        EXPECT_EQ(t[42], firstOutput) << "sizing " << sizing;
        EXPECT_EQ(std::vector<int>(t + 43, t + 47), (std::vector<int> { 50, 51, 52, 53 }));
    }
}

// The adapter image uses the same table and partly the same numbers as a module image with other
// meanings: entry 8 is the software baud switch here and the version there.
TEST_F(ModuleAttributeImageTest, TheAdapterImageCarriesSettingsAndRacks)
{
    CRemoteIoStation& station = m_dlg->m_station;
    station.bSoftwareBaudEnable = 1;
    station.nSoftwareBaud = 2;
    station.nOfflineAction = 3;
    station.nModuleErrorAction = 4;
    station.racks[0].nPowerId = 1;
    station.racks[1].nPowerId = 9;
    m_dlg->BuildAdapterAttributeTable();
    const int* t = Table();
    EXPECT_EQ(std::vector<int>(t + 8, t + 11), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(t[14], 4);
    EXPECT_EQ(t[16], 2);
    // Eight rack entries hold slot counts, not rack ids: id 1 gives 8 and id 3 gives 4. Racks that
    // aren't configured are filled with 255.
    EXPECT_EQ(std::vector<int>(t + 17, t + 25), (std::vector<int> { 8, 4, 255, 255, 255, 255, 255, 255 }));
    EXPECT_EQ(t[25], 1);
    EXPECT_EQ(t[26], 9);
}

TEST_F(ModuleAttributeImageTest, ParameterImagesEncodeEachTypeAndUnion)
{
    // Double words go out low word first, so 0x12345678 becomes 0x5678, 0x1234. An S32 text may be
    // a signed decimal or its 32 bits in hex: "-2" gives 0xFFFE, 0xFFFF. The last column shows
    // that building the image doesn't rewrite such texts into another notation.
    const struct {
        const char* what;
        CModuleParamRecord param;
        std::vector<int> words;
        const char* initialAfter;
    } cases[] = {
        { "S16", Param(2, 0, "fffe"), { 0xFFFE }, "fffe" },
        { "U16", Param(3, 0, "1234"), { 0x1234 }, "1234" },
        { "S32 negative", Param(4, 0, "-2"), { 0xFFFE, 0xFFFF }, "-2" },
        { "S32 as its bits", Param(4, 0, "ffffffff"), { 0xFFFF, 0xFFFF }, "ffffffff" },
        { "U32", Param(5, 0, "12345678"), { 0x5678, 0x1234 }, "12345678" },
        { "float", Param(6, 0, "3f800000"), { 0x0000, 0x3F80 }, "3f800000" },
        { "U16 union", UnionParam(3, 0x8001), { 0x8001 }, "8001" },
        { "U32 union", UnionParam(5, 0x80010002u), { 0x0002, 0x8001 }, "80010002" },
        { "S16 union takes two words", UnionParam(2, 0x5), { 0x5, 0 }, "5" },
    };
    for (const auto& c : cases) {
        CIoModuleRecord& module = Place(0, kAnalog);
        module.params.RemoveAll();
        module.params.AddTail(c.param);
        // A one-word image after a two-word one would otherwise leave the old second word in the
        // table.
        CRemoteIoConfigDlg::ClearStationAttributeTable(&m_dlg->m_station);
        const int words = CRemoteIoConfigDlg::BuildParameterImage(module, Table());
        EXPECT_EQ(words, static_cast<int>(c.words.size())) << c.what;
        // The returned number and entry 1 are checked apart because they can differ: the signed
        // union writes two words but adds nothing to the count, as the count test below also has
        // it.
        EXPECT_EQ(Table()[1], CRemoteIoConfigDlg::GetParamWords(c.param)) << c.what;
        EXPECT_EQ(std::vector<int>(Table() + 2, Table() + 2 + c.words.size()), c.words) << c.what;
        EXPECT_EQ(module.params.GetHead().strInitial, c.initialAfter) << c.what;
    }
}

TEST_F(ModuleAttributeImageTest, TheCountIsTheEnumerationAwareSumOfAllParameters)
{
    CIoModuleRecord& module = Place(0, kAnalog);
    module.params.AddTail(Param(4, 0, "1"));      // 2, not mapped: counted all the same
    module.params.AddTail(UnionParam(2, 1, 1));   // 0
    module.params.AddTail(UnionParam(5, 1));      // 2
    module.params.AddTail(Param(1, 0, "1"));      // 0
    CRemoteIoConfigDlg::BuildParameterImage(module, Table());
    EXPECT_EQ(Table()[1], 4);
    EXPECT_EQ(CRemoteIoConfigDlg::SumParamWords(module), 4);
    // The result is 6 for a module of four parameters, so it is a sum that starts from the word
    // count and not a number of parameters.
    EXPECT_EQ(CRemoteIoConfigDlg::CountDoubleWordParams(module), 4 + 2);
}

TEST_F(ModuleAttributeImageTest, ReadBackImagesDecodeIntoInitialTextsAndChoices)
{
    CIoModuleRecord& module = Place(0, kAnalog);
    module.params.AddTail(Param(2, 0));
    module.params.AddTail(Param(4, 0));
    module.params.AddTail(UnionParam(3, 0));
    module.params.AddTail(UnionParam(5, 0));
    module.params.AddTail(Param(6, 0));
    // The words begin at index 2 and are taken in parameter order: FFFE for the S16, 5678 and 1234
    // for the S32, 8003 for the U16 union, 0005 and 0001 for the U32 union, 0000 and 3F80 for the
    // float.
    const std::vector<int> entries { 0, 9, 0xFFFE, 0x5678, 0x1234, 0x8003, 0x0005, 0x0001, 0x0000, 0x3F80 };
    std::copy(entries.begin(), entries.end(), Table());
    CRemoteIoConfigDlg::ParseParameterImage(module, Table());
    std::vector<CString> initials;
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;)
        initials.push_back(module.params.GetNext(pos).strInitial);
    // Texts are lower-case hex without leading zeros, so 0x00010005 reads "10005".
    EXPECT_EQ(initials, (std::vector<CString> { "fffe", "12345678", "8003", "10005", "3f800000" }));
    // FindIndex counts from 0, so this is the third parameter. Its value 0x8003 has bits 0, 1 and
    // 15 set, and each bit becomes the "1" or "0" of the pair with the same index.
    const CModuleParamRecord& u16 = module.params.GetAt(module.params.FindIndex(2));
    EXPECT_EQ(u16.unionPairs[0].strValue, "1");
    EXPECT_EQ(u16.unionPairs[1].strValue, "1");
    EXPECT_EQ(u16.unionPairs[2].strValue, "0");
    EXPECT_EQ(u16.unionPairs[15].strValue, "1");
    const CModuleParamRecord& u32 = module.params.GetAt(module.params.FindIndex(3));
    EXPECT_EQ(u32.unionPairs[0].strValue, "1");
    EXPECT_EQ(u32.unionPairs[2].strValue, "1");
    EXPECT_EQ(u32.unionPairs[16].strValue, "0") << "only bits 0-15 become choices";
}

TEST_F(ModuleAttributeImageTest, ModulesBeyondTheAdapterLimitsAreRefusedBeforeTheHandshake)
{
    // Both limits follow from the table layout. Listed words start at attribute 16 and must end
    // before the input offset at 41, which leaves 25. Image words start at entry 2, so 253 of them
    // end at entry 254.
    const struct {
        const char* what;
        int mappedWords;
        int plainWords;
        bool refused;
    } cases[] = {
        { "25 listed words", 25, 0, false },
        { "26 listed words", 26, 0, true },
        { "253 image words", 0, 253, false },
        { "254 image words", 0, 254, true },
    };
    for (const auto& c : cases) {
        CIoModuleRecord& module = Place(2, kAnalog);
        std::strcpy(module.szName, "ZRAIN4-A");
        module.params.RemoveAll();
        for (int w = 0; w < c.mappedWords; ++w)
            module.params.AddTail(Param(2, 0, "0", 1));
        for (int w = 0; w < c.plainWords; ++w)
            module.params.AddTail(Param(3, 0, "0", 0));
        // An accepted case leaves state 15 behind, so the state is reset to show that a refusal
        // doesn't touch it.
        m_dlg->m_request.nState = 0;
        if (c.refused)
            MessageBoxScript::ExpectContaining("ZRAIN4-A in slot 3");
        EXPECT_EQ(m_dlg->StartStationDownload(), c.refused ? FALSE : TRUE) << c.what;
        EXPECT_EQ(m_dlg->m_request.nState, c.refused ? 0 : 15) << c.what;
    }
}

TEST_F(ModuleAttributeImageTest, TheHandshakeResumesTheSavedDownloadOnlyWhenTheAdapterIsReady)
{
    Place(3, kAnalog);
    Place(6, kDigital);
    ASSERT_TRUE(m_dlg->StartStationDownload());
    EXPECT_EQ(m_dlg->m_request.nState, 15);
    EXPECT_EQ(Table()[16], 2) << "the adapter image is built";
    m_dlg->OnHandshakeOpenReply(Reply({ 0 }));
    EXPECT_EQ(m_dlg->m_request.nState, 16);
    // The second byte is 0x55 in each of these, so a handler that looked anywhere but at the first
    // byte would move on wrongly.
    for (const BYTE answer : { 0x54, 0x00, 0xAA }) {
        m_dlg->OnHandshakeReadyReply(Reply({ answer, 0x55 }));
        EXPECT_EQ(m_dlg->m_request.nState, 16) << int(answer);
    }
    m_dlg->OnHandshakeReadyReply(Reply({}));
    EXPECT_EQ(m_dlg->m_request.nState, 16) << "an empty reply is not ready";
    m_dlg->OnHandshakeReadyReply(Reply({ 0x55 }));
    // Only now does the saved download start: state 2 with the first placed module, index 3, as
    // slot 4, and with attribute 8.
    EXPECT_EQ(m_dlg->m_request.nState, 2);
    EXPECT_EQ(m_dlg->m_request.nCurrentSlot, 4) << "the first configured slot's number";
    EXPECT_EQ(m_dlg->m_request.nCurrentAttribute, 8);
}

TEST_F(ModuleAttributeImageTest, StatesFourAndEightResumeTheSavedState)
{
    // The saved state is resumed as it is, except that 0, nothing saved, falls to state 3. Slot
    // and attribute are restored in both cases.
    const struct {
        int saved;
        int expected;
    } cases[] = { { 6, 6 }, { 0, 3 } };
    for (const auto& c : cases) {
        m_dlg->m_request.nSavedState = c.saved;
        m_dlg->m_request.nSavedSlot = 5;
        m_dlg->m_request.nSavedAttribute = 12;
        m_dlg->OnResumeSavedReply(Reply({ 0 }));
        EXPECT_EQ(m_dlg->m_request.nState, c.expected);
        EXPECT_EQ(m_dlg->m_request.nCurrentSlot, 5);
        EXPECT_EQ(m_dlg->m_request.nCurrentAttribute, 12);
    }
}

TEST_F(ModuleAttributeImageTest, TheCommitWritesTheWorkFileAndTheDiscardDoesNot)
{
    InstallModulesWithParamCounts({ 1 });
    m_dlg->m_station.nMacId = 12;
    Place(0, kFirstTestModule).params.AddTail(Param(2, 0, "7"));
    const std::string file = testsupport::Folders().program + "/temp/12.tmp";
    CProgressDlg progress(m_dlg.get());
    // The discard runs first: once the commit has written the file it stays there, and the discard
    // could no longer show that it writes none.
    const struct {
        bool commit;
        bool fileWritten;
    } cases[] = { { false, false }, { true, true } };
    for (const auto& c : cases) {
        m_dlg->m_request.nState = c.commit ? 17 : 18;
        m_dlg->m_request.pProgressDlg = &progress;
        // Marks an arbitrary entry so that the clearing at the end of the operation can be seen.
        Table()[30] = 1;
        if (c.commit)
            m_dlg->OnCommitReply(Reply({ 0 }));
        else
            m_dlg->OnDiscardReply(Reply({ 0 }));
        EXPECT_EQ(m_dlg->m_request.nState, 0) << "the operation ends";
        EXPECT_EQ(m_dlg->m_request.pProgressDlg, nullptr) << "the progress is closed";
        EXPECT_EQ(Table()[30], 0) << "the table is cleared";
        EXPECT_EQ(std::filesystem::exists(file), c.fileWritten);
    }
    // Sections count modules from 0 but parameters from 1, so the first parameter of the first
    // slot is Module0~Parameter1.
    EXPECT_NE(testsupport::ReadHostFile(file).find("[Module0~Parameter1]"), std::string::npos);
}

TEST_F(ModuleAttributeImageTest, AWorkFileThatCannotBeWrittenIsToldAfterTheCommit)
{
    std::filesystem::remove_all(testsupport::Folders().program + "/temp");
    // With a plain file named temp in place of the folder, nothing can be created below it, which
    // makes the write fail on any machine. The operation still has to end in state 0.
    testsupport::WriteProgramFile("temp", "a file where the folder should be");
    m_dlg->m_station.nMacId = 4;
    MessageBoxScript::ExpectContaining("4.tmp could not be written");
    m_dlg->OnCommitReply(Reply({ 0 }));
    EXPECT_EQ(m_dlg->m_request.nState, 0);
}

TEST_F(ModuleAttributeImageTest, TheParameterUploadWalksTheCountAndEndsTheSlot)
{
    CIoModuleRecord& module = Place(0, kAnalog);
    module.params.AddTail(Param(2, 0));
    module.params.AddTail(Param(2, 0));
    // State 14 with attribute 1 is the start of a slot's parameter upload: the first reply is the
    // count, and each later one is the word for the current attribute, from 2 on. With a count of
    // 2 the word for attribute 3 is the last.
    m_dlg->m_request.nState = 14;
    m_dlg->m_request.nCurrentSlot = 1;
    m_dlg->m_request.nCurrentAttribute = 1;
    m_dlg->OnParameterUploadReply(Reply({ 0x02, 0x00 })); // count, little-endian
    EXPECT_EQ(m_dlg->m_request.nCurrentAttribute, 2);
    m_dlg->OnParameterUploadReply(Reply({ 0x12, 0x34 })); // words big-endian
    EXPECT_EQ(m_dlg->m_request.nCurrentAttribute, 3);
    m_dlg->OnParameterUploadReply(Reply({ 0x00, 0x0A }));
    EXPECT_EQ(m_dlg->m_request.nState, 10) << "the next slot's upload";
    EXPECT_EQ(m_dlg->m_request.nCurrentSlot, 2);
    EXPECT_EQ(m_dlg->m_request.nCurrentAttribute, 4);
    EXPECT_EQ(module.params.GetHead().strInitial, "1234");
    EXPECT_EQ(module.params.GetTail().strInitial, "a");
    EXPECT_EQ(Table()[1], 0) << "the table is cleared";
}

TEST_F(ModuleAttributeImageTest, ACountOfNoneOrBeyondTheTableEndsTheSlotAtOnce)
{
    // 253 is the highest count the table can hold. 300 is sent as 2C 01, so a handler that read
    // only the low byte would take it for 44 and go on uploading.
    for (const int count : { 255, 300, 254, 0xFFFF }) {
        Place(0, kAnalog);
        m_dlg->m_request.nState = 14;
        m_dlg->m_request.nCurrentSlot = 1;
        m_dlg->m_request.nCurrentAttribute = 1;
        m_dlg->OnParameterUploadReply(Reply({ static_cast<BYTE>(count), static_cast<BYTE>(count >> 8) }));
        EXPECT_EQ(m_dlg->m_request.nState, 10) << count;
        EXPECT_EQ(m_dlg->m_request.nCurrentSlot, 2) << count;
    }
}

TEST_F(ModuleAttributeImageTest, TheLastSlotsParametersFinishTheUpload)
{
    InstallModulesWithParamCounts({ 1 });
    m_dlg->m_station.nMacId = 21;
    Place(11, kFirstTestModule).params.AddTail(Param(2, 0));
    m_dlg->m_request.nState = 14;
    m_dlg->m_request.nCurrentSlot = 12; // the last of 8 + 4 slots
    m_dlg->m_request.nCurrentAttribute = 1;
    // A count of 0 ends the slot too, and as no slot follows number 12 this ends the whole upload
    // and writes the work file.
    m_dlg->OnParameterUploadReply(Reply({ 0, 0 }));
    EXPECT_EQ(m_dlg->m_request.nState, 0);
    EXPECT_TRUE(std::filesystem::exists(testsupport::Folders().program + "/temp/21.tmp"));
}

TEST_F(ModuleAttributeImageTest, UploadedAttributesRebuildTheModule)
{
    moduletest::InstallSampleModules();
    CIoModuleRecord& module = m_dlg->m_station.modules[2];
    int* t = Table();
    t[4] = kAnalog;
    t[5] = 1;
    t[6] = 6;
    t[7] = 2;
    t[9] = 3;
    t[10] = 0x1001;
    t[11] = 0x22;
    t[12] = 8;
    t[13] = 0;
    t[14] = 2;
    // Attributes 16 and 17 name parameters 1 and 3 as mapped, which gives the flags 1, 0, 1
    // checked below.
    t[16] = 1;
    t[17] = 3;
    t[41] = 17;
    t[42] = 0;
    m_dlg->BuildModuleFromAttributes(&module);
    EXPECT_EQ(module.nConfigModuleId, kAnalog);
    EXPECT_EQ(module.nModuleId, kAnalog);
    EXPECT_EQ(module.nModuleC, 6);
    EXPECT_EQ(module.nErrorProcess, 2);
    EXPECT_EQ(module.nModuleState, 3);
    EXPECT_EQ(module.nModuleError, 0x22);
    // The download image doubles the length but the rebuild doesn't halve it: 8 stays 8.
    EXPECT_EQ(module.nConfigInputLength, 8) << "as the adapter gave it";
    EXPECT_EQ(module.nInputDOffset, 17);
    EXPECT_EQ(module.nModuleG, 0);
    ASSERT_GE(module.params.GetCount(), 3);
    std::vector<int> mapped;
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;)
        mapped.push_back(module.params.GetNext(pos).bMapping);
    EXPECT_EQ(mapped[0], 1);
    EXPECT_EQ(mapped[1], 0);
    EXPECT_EQ(mapped[2], 1);

    CIoModuleRecord& serial = m_dlg->m_station.modules[3];
    // The mapped numbers and lengths of the analog module would otherwise go into the serial one
    // as well.
    CRemoteIoConfigDlg::ClearStationAttributeTable(&m_dlg->m_station);
    t[4] = kSerial;
    for (int k = 0; k < 6; ++k)
        t[41 + k] = 60 + k;
    m_dlg->BuildModuleFromAttributes(&serial);
    // This slot was never given a serial record, so the rebuild has to create it before it can
    // store attributes 43 to 46.
    ASSERT_NE(serial.pSerial, nullptr);
    EXPECT_EQ(serial.nInputDOffset, 60);
    EXPECT_EQ(serial.nOutputDOffset, 61);
    EXPECT_EQ(std::vector<int>(serial.pSerial->nDRange + 4, serial.pSerial->nDRange + 8),
        (std::vector<int> { 62, 63, 64, 65 }));
    EXPECT_EQ(serial.nModuleG, 20);
    EXPECT_EQ(serial.nModuleH, 20);

    CRemoteIoConfigDlg::ClearStationAttributeTable(&m_dlg->m_station);
    // The same record that was just filled is rebuilt from an empty table, so fields and
    // parameters left behind would be seen.
    m_dlg->BuildModuleFromAttributes(&module);
    EXPECT_EQ(module.nConfigModuleId, 0) << "attribute 4 = 0 clears the record";
    EXPECT_EQ(module.params.GetCount(), 0);
}

// The serial line's CRC written independently: bit by bit from the top of a reflected register.
WORD ReferenceCrc(const std::string& bytes, WORD start = 0xFFFF)
{
    unsigned crc = start;
    for (unsigned char c : bytes)
        for (int bit = 0; bit < 8; ++bit) {
            // Data bits enter lowest first and are combined with the register's low bit before the
            // shift. If they differ, the reflected polynomial is applied after it.
            const unsigned mix = (crc ^ (c >> bit)) & 1u;
            crc >>= 1;
            if (mix)
                crc ^= 0xA001u;
        }
    return static_cast<WORD>(crc);
}

TEST(Crc16Test, MatchesAnIndependentReference)
{
    const std::string check = "123456789";
    // The reference is checked against the well-known check value first, because the tests below
    // use it as their only measure.
    EXPECT_EQ(ReferenceCrc(check), 0x4B37);
    const auto* bytes = reinterpret_cast<const BYTE*>(check.data());
    EXPECT_EQ(CLinkRequestFrame::Crc16(bytes, 9), 0x4B37);
    EXPECT_EQ(CLinkRequestFrame::UpdateCrc16(0xFFFF, bytes, 9), 0x4B37);
    // Carried on: the same as one run, and from another start value.
    EXPECT_EQ(CLinkRequestFrame::UpdateCrc16(CLinkRequestFrame::UpdateCrc16(0xFFFF, bytes, 4), bytes + 4, 5), 0x4B37);
    EXPECT_EQ(CLinkRequestFrame::UpdateCrc16(0, bytes, 9), ReferenceCrc(check, 0));
    // Blocks of 256 bytes and more: the frames' count is 8 bits, the carried register's is not.
    const std::string block(300, '\x5A');
    const auto* blockBytes = reinterpret_cast<const BYTE*>(block.data());
    EXPECT_EQ(CLinkRequestFrame::UpdateCrc16(0xFFFF, blockBytes, block.size()), ReferenceCrc(block));
    // The 8-bit count turns 300 into 300 & 0xFF = 44, so just the first 44 bytes are covered.
    EXPECT_EQ(CLinkRequestFrame::Crc16(blockBytes, 300), ReferenceCrc(block.substr(0, 300 & 0xFF)));
}

// Runs of every length up to a few blocks of eight, from every offset within eight and from two start values, and
// the same runs cut in two anywhere: the register agrees with the bit-by-bit reference whatever part of them goes
// eight bytes at a time.
TEST(Crc16Test, AgreesWithTheReferenceAtEveryLengthOffsetAndCut)
{
    std::string bytes(64, '\0');
    unsigned seed = 12345;
    for (char& c : bytes) {
        // A fixed seed gives the same bytes in each run, so a failing offset and length can be
        // repeated. The unsigned product wraps by definition, and the byte is taken from bit 16 up
        // because the low bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    for (const WORD start : { WORD(0xFFFF), WORD(0) })
        for (size_t offset = 0; offset < 8; ++offset)
            for (size_t length = 0; offset + length <= 40; ++length) {
                const WORD expected = ReferenceCrc(bytes.substr(offset, length), start);
                EXPECT_EQ(CLinkRequestFrame::UpdateCrc16(start, data + offset, length), expected)
                    << "start " << start << ", offset " << offset << ", length " << length;
                // Steps of 3 from 1 give the cuts 1, 4, 7, 10, 13, 16, 19 and 22, which leave each
                // remainder by 8 once. Longer runs are thus split at each position within a block
                // of eight.
                for (size_t cut = 1; cut < length; cut += 3) {
                    const WORD first = CLinkRequestFrame::UpdateCrc16(start, data + offset, cut);
                    EXPECT_EQ(CLinkRequestFrame::UpdateCrc16(first, data + offset + cut, length - cut), expected)
                        << "start " << start << ", offset " << offset << ", length " << length << ", cut " << cut;
                }
            }
}

} // namespace
