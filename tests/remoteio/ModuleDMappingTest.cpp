// Where a module's channels and mapped parameters land in the adapter's image and the PLC's registers, without a
// window: the texts by placement and addressing mode, the word counts, the first register of a module's block.
#include "DMappingFixture.h"
#include "ModuleDataFixture.h"

#include "remoteio/ModuleDMapping.h"
#include "support/MessageBoxScript.h"
#include "win/messagebox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dmaptest::Channel;
using dmaptest::Param;
using testsupport::MessageBoxScript;

constexpr int kEdited = 1;

// Module 0 has 7 input and 3 output words; module 1, the edited one, 4 present input and 2 present output words,
// U16 parameters 1 and 2 mapped, parameter 3 not, S32 parameter 4 mapped; input channels of 8 bits at word 0, of
// 40 bits at word 1 and a 3-word channel at word 3; one output word channel.
class ModuleDMappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project.Module(0, 7, 3);
        CIoModuleRecord& module = project.Module(kEdited, 4, 2);
        for (const CModuleParamRecord& param : { Param(3), Param(3), Param(3, 0), Param(4) })
            module.params.AddTail(param);
        for (const CModuleListEntry& channel : { Channel(1, 0, 8), Channel(1, 1, 40), Channel(0, 3, 3) })
            module.inputList.AddTail(channel);
        module.outputList.AddTail(Channel(0, 1, 1));
    }

    CIoModuleRecord& Edited() { return project.m_station.modules[kEdited]; }
    CModuleDMapping Mapping() const
    {
        return CModuleDMapping(&project.m_doc, dmaptest::kAdapterMac, &project.m_station, kEdited);
    }
    std::string ParamText(int n, BOOL bInput)
    {
        CString text;
        return static_cast<LPCTSTR>(Mapping().FormatParameterMapping(text, Edited(), n, bInput));
    }

    dmaptest::Project project;
};

TEST_F(ModuleDMappingTest, TextsFollowPlacementAndAddressing)
{
    const struct {
        const char* name;
        int productCode; // 0: not in the scan list
        int mode;
        int inOffset;
        const char* param4;
        const char* channels[3];
        const char* output;
    } cases[] = {
        // 1505 + 1 + 5 + 7 + 4 + 2: the image base, the status word, the polled start, the words before, the
        // present words, the mapped parameters before.
        { "automatic, modular scanner", dmaptest::kModular, 0, 0, "D1524 ~ D1525",
            { "D1518", "D1519 ~ D1520", "D1521 ~ D1523" }, "D1012" },
        { "automatic, not in the scan list", 0, 0, 0, "##+14 ~ ##+15", { "##+8", "##+9 ~ ##+10", "##+11 ~ ##+13" },
            "##+5" },
        { "user-defined, in the scan list, offset 0: polled start + offset", dmaptest::kModular, 1, 0,
            "##+11 ~ ##+12", { "##+5", "##+6 ~ ##+7", "##+8 ~ ##+10" }, "##+3" },
        { "user-defined, in the scan list, offset 20", dmaptest::kModular, 1, 20, "D1536 ~ D1537",
            { "D1530", "D1531 ~ D1532", "D1533 ~ D1535" }, "##+3" },
        { "user-defined, not in the scan list, offset 20", 0, 1, 20, "##+26 ~ ##+27",
            { "##+20", "##+21 ~ ##+22", "##+23 ~ ##+25" }, "##+1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project.Adapter().m_bInScanList = 0;
        if (c.productCode != 0)
            project.Place(c.productCode, 10, 4);
        project.m_station.bOffsetMapping = c.mode;
        Edited().nInputDOffset = c.inOffset;
        Edited().nOutputDOffset = 0;
        EXPECT_EQ(ParamText(4, TRUE), c.param4);
        for (int s = 0; s < 3; ++s) {
            CString text;
            EXPECT_EQ(std::string(Mapping().FormatInputChannelMapping(text, Edited(), s)), c.channels[s]) << s;
        }
        CString text;
        EXPECT_EQ(std::string(Mapping().FormatOutputChannelMapping(text, Edited(), 0)), c.output);
    }
}

TEST_F(ModuleDMappingTest, InputTextsPastTheImageAreEmptyOutputTextsAreNot)
{
    // Small scanner, polled 0: the input image ends at 6037 + 1 + 126 = 6164. 120 words before and 4 present put
    // parameter 1 at 6162, parameter 2 at 6163 and parameter 4 at 6164 ~ 6165.
    project.Place(dmaptest::kSmall, 0, 0);
    project.m_station.modules[0].nConfigInputLength = 120;
    project.m_station.modules[0].nConfigOutputLength = 120;
    EXPECT_EQ(ParamText(1, TRUE), "D6162");
    EXPECT_EQ(ParamText(2, TRUE), "D6163");
    EXPECT_EQ(ParamText(4, TRUE), "");
    // 6287 + 1 + 120 + 2 + 2: no such check on output.
    EXPECT_EQ(ParamText(4, FALSE), "D6412 ~ D6413");
}

TEST_F(ModuleDMappingTest, ParameterWordsAreThePlainCount)
{
    // Bit fields count by their data type as every other parameter: U16 1, S32 2, S16 1.
    CIoModuleRecord& module = Edited();
    module.params.RemoveAll();
    for (const CModuleParamRecord& param : { Param(3, 1, 10), Param(4, 1, 10), Param(2, 1, 10), Param(6), Param(5) })
        module.params.AddTail(param);
    const int words[] = { 1, 2, 1, 2, 2 };
    const int offsets[] = { 0, 1, 3, 4, 6 };
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(CModuleDMapping::GetParameterWords(module, n), words[n - 1]) << n;
        EXPECT_EQ(CModuleDMapping::GetParameterWordOffset(module, n), offsets[n - 1]) << n;
    }
    EXPECT_EQ(CModuleDMapping::GetParameterWords(module, 6), 0) << "no such parameter";
}

TEST_F(ModuleDMappingTest, AMappedTypelessParameterIsReportedOncePerRefreshAndCountsNothing)
{
    // An old record with the U8 parameter 2 mapped.
    CIoModuleRecord& module = Edited();
    module.params.RemoveAll();
    for (const CModuleParamRecord& param : { Param(3), Param(1), Param(3), Param(4) })
        module.params.AddTail(param);
    project.Place(dmaptest::kModular, 10, 4);
    MessageBoxScript::ExpectText("No. 2 parameter data type error!");
    std::string texts[4];
    {
        win::MessageBoxSuppressionScope refresh;
        for (int n = 1; n <= 4; ++n)
            texts[n - 1] = ParamText(n, TRUE);
    }
    // 1518 + 4: parameter 1 one word, parameter 2 none.
    EXPECT_EQ(texts[0], "D1522");
    EXPECT_EQ(texts[1], "D1523");
    EXPECT_EQ(texts[2], "D1523");
    EXPECT_EQ(texts[3], "D1524 ~ D1525");
}

TEST(ModuleDMapping, FirstRegisterOfAModulesBlock)
{
    // Output words of 4 and 6 before, small scanner, polled output byte 10: 6287 + 1 + 5 + 10.
    dmaptest::Project project;
    project.Module(0, 0, 4);
    project.Module(1, 0, 6);
    const CIoModuleRecord& module = project.Module(2, 1, 1);
    CModuleDMapping mapping(&project.m_doc, dmaptest::kAdapterMac, &project.m_station, 2);
    project.Place(dmaptest::kSmall, 0, 10);
    int reg = 0;
    ASSERT_TRUE(mapping.GetFirstRegister(module, FALSE, reg));
    EXPECT_EQ(reg, 6303);

    // User-defined: base + polled start + the offset; none below offset 1 or out of the scan list.
    project.m_station.bOffsetMapping = 1;
    project.m_station.modules[2].nOutputDOffset = 9;
    ASSERT_TRUE(mapping.GetFirstRegister(module, FALSE, reg));
    EXPECT_EQ(reg, 6287 + 5 + 9);
    project.m_station.modules[2].nOutputDOffset = 0;
    EXPECT_FALSE(mapping.GetFirstRegister(module, FALSE, reg));
    project.m_station.modules[2].nOutputDOffset = 9;
    project.Adapter().m_bInScanList = 0;
    EXPECT_FALSE(mapping.GetFirstRegister(module, FALSE, reg));
}

TEST_F(ModuleDMappingTest, ModuleLengthIsMappedWordsAndPresentLengthWithoutSerialWords)
{
    CIoModuleRecord& serial = project.Serial(5, 1, 20, 1, 30);
    serial.nConfigInputLength = 3;
    serial.nConfigOutputLength = 1;
    serial.params.AddTail(Param(4));
    serial.params.AddTail(Param(3, 0));
    EXPECT_EQ(CRemoteIoConfigDlg::GetModuleInputLength(serial), 5);
    EXPECT_EQ(CRemoteIoConfigDlg::GetModuleOutputLength(serial), 3);
    EXPECT_EQ(CRemoteIoConfigDlg::GetModuleInputWords(serial), 25);
}

TEST(AdapterImage, ByTheOwnerScanner)
{
    dmaptest::Project project;
    CAdapterImage image = CModuleDMapping::GetAdapterImage(&project.m_doc, dmaptest::kAdapterMac, TRUE);
    EXPECT_FALSE(image.bInScanList);
    project.Place(dmaptest::kModular, 21, 7, 1500, 1000);
    image = CModuleDMapping::GetAdapterImage(&project.m_doc, dmaptest::kAdapterMac, FALSE);
    EXPECT_TRUE(image.bInScanList);
    EXPECT_EQ(image.FirstRegister(), 1005 + 3);
    EXPECT_EQ(image.nLength, 489);
    project.Adapter().m_nOwnerScanner = 100; // no owner: the small family's scanner, its tables at the start registers
    image = CModuleDMapping::GetAdapterImage(&project.m_doc, dmaptest::kAdapterMac, TRUE);
    EXPECT_EQ(image.FirstRegister(), 1500 + 10);
    EXPECT_EQ(image.nLength, 126);
    EXPECT_FALSE(CModuleDMapping::GetAdapterImage(nullptr, dmaptest::kAdapterMac, TRUE).bInScanList);
    EXPECT_FALSE(CModuleDMapping::GetAdapterImage(&project.m_doc, 64, TRUE).bInScanList);
}

} // namespace
