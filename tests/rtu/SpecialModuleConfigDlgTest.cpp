// The Special Module Configuration dialog run as the RTU dialog runs it: the opener sets a slot's values, the user
// picks, types and confirms, and the values are read back after OK. Choices come from the sample descriptions and
// the edge files together.
#include "RtuTestSupport.h"

#include "resources/resource.h"
#include "rtu/SpecialModuleConfigDlg.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"
#include "win/clipboard.h"
#include "win/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::DialogScript;
using testsupport::MessageBoxScript;

// Opens the dialog on slot values set beforehand, acts as the user would and reads the members
// back. The choices come from description files that SetUp copies into the program folder. A step
// that changes the model, the mode or a link number usually ends there, and the next step checks
// what the dialog made of it. Link numbers are checked as they change, lengths when OK is pressed,
// and the message boxes are expected accordingly.
constexpr const char* kCaption = "Special Module Configuration";
constexpr int kInputLinks[] = { IDC_RTU_INPUT_LINK1, IDC_RTU_INPUT_LINK2, IDC_RTU_INPUT_LINK3, IDC_RTU_INPUT_LINK4,
    IDC_RTU_INPUT_LINK5, IDC_RTU_INPUT_LINK6, IDC_RTU_INPUT_LINK7, IDC_RTU_INPUT_LINK8 };
constexpr int kInputLengths[] = { IDC_RTU_INPUT_LENGTH1, IDC_RTU_INPUT_LENGTH2, IDC_RTU_INPUT_LENGTH3,
    IDC_RTU_INPUT_LENGTH4, IDC_RTU_INPUT_LENGTH5, IDC_RTU_INPUT_LENGTH6, IDC_RTU_INPUT_LENGTH7,
    IDC_RTU_INPUT_LENGTH8 };
constexpr int kOutputLinks[] = { IDC_RTU_OUTPUT_LINK1, IDC_RTU_OUTPUT_LINK2, IDC_RTU_OUTPUT_LINK3,
    IDC_RTU_OUTPUT_LINK4, IDC_RTU_OUTPUT_LINK5, IDC_RTU_OUTPUT_LINK6, IDC_RTU_OUTPUT_LINK7, IDC_RTU_OUTPUT_LINK8 };
constexpr int kOutputLengths[] = { IDC_RTU_OUTPUT_LENGTH1, IDC_RTU_OUTPUT_LENGTH2, IDC_RTU_OUTPUT_LENGTH3,
    IDC_RTU_OUTPUT_LENGTH4, IDC_RTU_OUTPUT_LENGTH5, IDC_RTU_OUTPUT_LENGTH6, IDC_RTU_OUTPUT_LENGTH7,
    IDC_RTU_OUTPUT_LENGTH8 };

std::vector<std::string> Entries(const DialogScript& d, int id)
{
    std::vector<std::string> entries;
    const HWND combo = d.Item(id);
    // CB_GETCOUNT gives CB_ERR, which is -1, on an error; the loop then does not run and the
    // result is empty.
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT copies the entry with its terminating null and is told no buffer size, so
        // names have to stay below 256 characters.
        char text[256] = {};
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

// "1 1 1 0 0 0 0 0": which of a side's eight links are enabled (combo and edit agree, else "?").
std::string Enabled(const DialogScript& d, const int (&combos)[8], const int (&edits)[8])
{
    // The result has no separators: three enabled links give "11100000". The array reference
    // parameters accept arrays of exactly eight ids, so the loop cannot run past them.
    std::string out;
    for (int k = 0; k < 8; ++k) {
        const bool combo = d.Enabled(combos[k]);
        // A "?" matches no expected string, so a combo that disagrees with its edit fails the test
        // and shows at which link.
        out += combo != d.Enabled(edits[k]) ? "?" : combo ? "1" : "0";
    }
    return out;
}

// Replaces an edit's text in one change, as pasting does.
void Paste(DialogScript& d, int id, const std::string& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Clipboard memory has to be a movable global block, and CF_TEXT ends with a null, hence the
    // extra byte.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // Once this succeeds the system owns the block, so it is not freed here.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    // The click brings the focus, and the next two keys select the whole text, so the paste
    // replaces it instead of adding to it.
    d.Click(id);
    d.Key("Ctrl+Home");
    d.Key("Ctrl+Shift+End");
    d.Key("Ctrl+V");
}

class SpecialModuleConfigDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The twelve names of the first test count on both sets of files being there.
        rtutest::InstallSampleModels();
        rtutest::InstallEdgeModels();
    }

    // The dialog on a slot as the RTU dialog opens it.
    // Picking with the keyboard passes the models above the one picked, each a choice of its own: the files
    // whose code has no file named after it would each show their box on the way.
    static void RemoveModelsWithoutTheirFile(bool oddName)
    {
        // ODDNAME.RCF stays when oddName is false, because one test picks the model it lists.
        // Removing a file that is not there returns false and does not throw.
        for (const char* name : { "0A060000.RCF", "lower.rcf", "ODDNAME.RCF" })
            if (oddName || std::string(name) != "ODDNAME.RCF")
                std::filesystem::remove(testsupport::Folders().program + "/RTUCONF/" + name);
    }

    // Fills the members and shows nothing; the window comes with DoModal. Links and data lengths
    // are not parameters, so a test that needs them sets them after this call.
    static void Open(CSpecialModuleConfigDlg& dlg, int code, int workMode, int inputLinks = 0, int outputLinks = 0)
    {
        dlg.m_nCode = code;
        dlg.m_nWorkMode = workMode;
        dlg.m_nInputLinks = inputLinks;
        dlg.m_nOutputLinks = outputLinks;
    }
};

TEST_F(SpecialModuleConfigDlgTest, AutoModeTakesTheDescribedLinkAndOffersTheEntriesOfEachSide)
{
    CSpecialModuleConfigDlg dlg;
    Open(dlg, rtutest::kAnalogIn, RtuModuleEntry::Auto);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        const std::vector<std::string> models = Entries(d, IDC_RTU_MODEL_NAME);
        // Eleven models and the closing "Unknown".
        ASSERT_EQ(models.size(), 12u);
        EXPECT_EQ(models.front(), "KMQAD04-LX");
        EXPECT_EQ(models.back(), "Unknown");
        EXPECT_EQ(d.Text(IDC_RTU_MODEL_NAME), "KMQAD04-LX");
        EXPECT_EQ(d.Text(IDC_RTU_WORK_MODE), "Auto");
        // RO and RW entries are inputs, RW outputs; the calibration entry's own access is neither.
        const std::vector<std::string> inputs = { "ModelCode", "InputRange", "Average", "Status", "CH1Value" };
        // The lists of all eight links are filled, although one link is enabled.
        for (const int id : kInputLinks)
            EXPECT_EQ(Entries(d, id), inputs) << id;
        const std::vector<std::string> outputs = { "InputRange", "Average" };
        for (const int id : kOutputLinks)
            EXPECT_EQ(Entries(d, id), outputs) << id;
        // InLinkLen 4 at 0x20: one input link; OutLinkLen 0: none.
        EXPECT_EQ(d.Text(IDC_RTU_INPUT_LINK_NUMBER), "1");
        EXPECT_EQ(Enabled(d, kInputLinks, kInputLengths), "10000000");
        // A link is shown by the name of the entry at its CR: 0x20 is CH1Value here, and OK gives
        // 0x20 back.
        EXPECT_EQ(d.Text(IDC_RTU_INPUT_LINK1), "CH1Value");
        EXPECT_EQ(d.Text(IDC_RTU_INPUT_LENGTH1), "4");
        EXPECT_EQ(d.Text(IDC_RTU_INPUT_DATA_LENGTH), "4");
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_LINK_NUMBER), "0");
        EXPECT_EQ(Enabled(d, kOutputLinks, kOutputLengths), "00000000");
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_DATA_LENGTH), "0");
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nCode, rtutest::kAnalogIn);
    EXPECT_EQ(dlg.m_nInputLinks, 1);
    EXPECT_EQ(dlg.m_links[0].nInputCr, 0x20);
    EXPECT_EQ(dlg.m_links[0].nInputLength, 4);
    EXPECT_EQ(dlg.m_nInputLength, 4u);
    EXPECT_EQ(dlg.m_nOutputLinks, 0);
    EXPECT_EQ(dlg.m_nOutputLength, 0u);
}

TEST_F(SpecialModuleConfigDlgTest, AnAutoLinkOfLengthZeroIsNoLinkAndTogglingTheModeListsEachNameOnce)
{
    CSpecialModuleConfigDlg dlg;
    Open(dlg, rtutest::kAnalogOut, RtuModuleEntry::Auto);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_RTU_INPUT_LINK_NUMBER), "0");
        EXPECT_EQ(Enabled(d, kInputLinks, kInputLengths), "00000000");
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_LINK_NUMBER), "1");
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_LINK1), "CH1Output");
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_DATA_LENGTH), "2");
        d.Pick(IDC_RTU_WORK_MODE, "Custom");
    });
    // Going back and forth fills the lists again. If they were not emptied first, names would
    // appear twice and the exact comparisons below would fail.
    DialogScript::Expect(kCaption, [](DialogScript& d) { d.Pick(IDC_RTU_WORK_MODE, "Auto"); });
    DialogScript::Expect(kCaption, [](DialogScript& d) { d.Pick(IDC_RTU_WORK_MODE, "Custom"); });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        const std::vector<std::string> inputs = { "ModelCode", "OutputRange", "HoldOnStop", "Status" };
        const std::vector<std::string> outputs = { "OutputRange", "HoldOnStop", "CH1Output", "CH2Output" };
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(Entries(d, kInputLinks[k]), inputs) << k;
            EXPECT_EQ(Entries(d, kOutputLinks[k]), outputs) << k;
        }
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_LINK_NUMBER), "1") << "Custom keeps the link Auto set";
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nWorkMode, RtuModuleEntry::Custom);
    EXPECT_EQ(dlg.m_nOutputLinks, 1);
    EXPECT_EQ(dlg.m_links[0].nOutputCr, 0x20);
}

TEST_F(SpecialModuleConfigDlgTest, LinkNumbersAboveEightOrNegativeAreRefusedAndTheOthersEnableTheirLinks)
{
    CSpecialModuleConfigDlg dlg;
    Open(dlg, 0x0A10, RtuModuleEntry::Custom, 1, 2);
    dlg.m_links[0] = { 0x21, 2, 0x30, 1 };
    // The second link is used as an output alone, so its input half stays 0 until the number typed
    // below enables it.
    dlg.m_links[1] = { 0, 0, 0x01, 1 };
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_RTU_INPUT_LINK1), "CH2Temp");
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_LINK1), "AlarmLimit");
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_LINK2), "SensorType");
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_DATA_LENGTH), "2");
        // The links follow the number as soon as it changes, without OK.
        d.Type(IDC_RTU_INPUT_LINK_NUMBER, "3");
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(Enabled(d, kInputLinks, kInputLengths), "11100000");
        // The box comes up during the typing, so it has to be expected before Type and not before
        // Ok.
        MessageBoxScript::ExpectText("*** Error: Input Link Number is limited to 8.");
        d.Type(IDC_RTU_INPUT_LINK_NUMBER, "9");
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_RTU_INPUT_LINK_NUMBER), "3") << "the previous number is back";
        EXPECT_EQ(Enabled(d, kInputLinks, kInputLengths), "11100000");
        MessageBoxScript::ExpectText("*** Error: Output Link Number is limited to 8.");
        // Typed keys would make "-" a change of its own before the 1 arrives; pasting delivers -1
        // at once. A negative number gets the same message as one above 8.
        Paste(d, IDC_RTU_OUTPUT_LINK_NUMBER, "-1");
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_LINK_NUMBER), "2");
        EXPECT_EQ(Enabled(d, kOutputLinks, kOutputLengths), "11000000");
        // An empty number changes nothing.
        d.Type(IDC_RTU_INPUT_LINK_NUMBER, "");
        d.Key("Delete");
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_RTU_INPUT_LINK_NUMBER), "");
        // With the edit empty the last accepted number stays in force, and OK still gives back 3.
        EXPECT_EQ(Enabled(d, kInputLinks, kInputLengths), "11100000");
        d.Type(kInputLengths[1], "5");
        d.Type(kInputLengths[2], "16");
        d.Pick(kInputLinks[2], "Filter");
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) { d.Ok(); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nInputLinks, 3);
    EXPECT_EQ(dlg.m_links[0].nInputCr, 0x21);
    EXPECT_EQ(dlg.m_links[0].nInputLength, 2);
    EXPECT_EQ(dlg.m_links[1].nInputCr, 0x00) << "the first choice for a link that had no CR of the list";
    EXPECT_EQ(dlg.m_links[1].nInputLength, 5);
    EXPECT_EQ(dlg.m_links[2].nInputCr, 0x03);
    EXPECT_EQ(dlg.m_links[2].nInputLength, 16);
    // 2 + 5 + 16 = 23: the first length was set by the opener, the other two were typed.
    EXPECT_EQ(dlg.m_nInputLength, 23u) << "the sum of the links";
    EXPECT_EQ(dlg.m_nOutputLinks, 2);
    EXPECT_EQ(dlg.m_links[1].nOutputCr, 0x01);
    EXPECT_EQ(dlg.m_nOutputLength, 2u);
}

TEST_F(SpecialModuleConfigDlgTest, LengthsAboveSixteenOrBelowOneKeepTheDialogOpen)
{
    struct Case {
        const char* typed;
        const char* message;
    };
    // Above the limit the message names the maximum alone; below 1 it names the whole range.
    const Case cases[] = {
        { "17", "*** Error: This Number is limited to 16." },
        { "0", "*** Error: This Number is limited to 1 ~ 16." },
        { "-2", "*** Error: This Number is limited to 1 ~ 16." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CSpecialModuleConfigDlg dlg;
        Open(dlg, 0x0A10, RtuModuleEntry::Custom, 0, 1);
        dlg.m_links[0] = { 0, 0, 0x30, 1 };
        dlg.m_nOutputLength = 1;
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            d.Type(IDC_RTU_OUTPUT_LENGTH1, c.typed);
            // Unlike a link number, a length is accepted while it is typed and checked at OK, so
            // the box is expected just before Ok.
            MessageBoxScript::ExpectText(c.message);
            d.Ok();
        });
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            // The refused text stays in the edit and the focus goes to it, so the user can correct
            // it in place.
            EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_LENGTH1), c.typed);
            EXPECT_EQ(d.Focus(), IDC_RTU_OUTPUT_LENGTH1);
            // 16 is the limit itself and has to be accepted.
            d.Type(IDC_RTU_OUTPUT_LENGTH1, "16");
            d.Ok();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_links[0].nOutputLength, 16);
        EXPECT_EQ(dlg.m_nOutputLength, 16u);
    }
}

TEST_F(SpecialModuleConfigDlgTest, AnUnknownModelCannotBeConfirmed)
{
    CSpecialModuleConfigDlg dlg;
    Open(dlg, 0x0777, RtuModuleEntry::Custom, 1, 0);
    dlg.m_links[0] = { 0x10, 3, 0, 0 };
    dlg.m_nInputLength = 3;
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_RTU_MODEL_NAME), "Unknown");
        EXPECT_TRUE(Entries(d, IDC_RTU_INPUT_LINK1).empty());
        d.Ok();
    });
    // Although OK was pressed, the result is IDCANCEL, so an opener that acts on IDOK keeps the
    // slot as it was. The code and the CR are unchanged too.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nCode, 0x0777);
    EXPECT_EQ(dlg.m_links[0].nInputCr, 0x10);

    // Choosing "Unknown" after a model is the same.
    RemoveModelsWithoutTheirFile(true);
    // "Unknown" is last in the list, so reaching it by keyboard passes the other models; that is
    // why ODDNAME.RCF had to go as well.
    CSpecialModuleConfigDlg chosen;
    Open(chosen, rtutest::kAnalogIn, RtuModuleEntry::Auto);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Pick(IDC_RTU_MODEL_NAME, "Unknown");
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_TRUE(Entries(d, IDC_RTU_INPUT_LINK1).empty());
        d.Ok();
    });
    EXPECT_EQ(chosen.DoModal(), IDCANCEL);
}

TEST_F(SpecialModuleConfigDlgTest, AnEnabledLinkWithoutChoicesKeepsItsCr)
{
    CSpecialModuleConfigDlg dlg;
    Open(dlg, rtutest::kTwoOfThree, RtuModuleEntry::Custom, 2, 0);
    // No list offers 0x33. Because the lists are empty, the link has no first choice to fall back
    // on, and the CR has to survive OK as it came.
    dlg.m_links[0] = { 0x33, 2, 0, 0 };
    dlg.m_links[1] = { 0, 1, 0, 0 };
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_TRUE(Entries(d, IDC_RTU_INPUT_LINK1).empty()) << "X|5 and Y are on neither side; C2 is not read";
        EXPECT_EQ(Enabled(d, kInputLinks, kInputLengths), "11000000");
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_links[0].nInputCr, 0x33);
    EXPECT_EQ(dlg.m_links[1].nInputCr, 0);
    EXPECT_EQ(dlg.m_nInputLength, 3u);
}

TEST_F(SpecialModuleConfigDlgTest, ChoosingAModelWithoutItsFileShowsOneBoxAndNoChoices)
{
    // false keeps ODDNAME.RCF, which lists the model picked below.
    RemoveModelsWithoutTheirFile(false);
    CSpecialModuleConfigDlg dlg;
    Open(dlg, rtutest::kAnalogIn, RtuModuleEntry::Auto);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        // The file looked for is named after the code: 0x0A03 gives 0A03 followed by 0000.
        MessageBoxScript::ExpectContaining("0A030000.RCF");
        d.Pick(IDC_RTU_MODEL_NAME, "ODD-NAMED");
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(MessageBoxScript::Shown().size(), 1u) << "one box for the action";
        for (int k = 0; k < 8; ++k) {
            EXPECT_TRUE(Entries(d, kInputLinks[k]).empty());
            EXPECT_TRUE(Entries(d, kOutputLinks[k]).empty());
        }
        EXPECT_EQ(d.Text(IDC_RTU_INPUT_LINK_NUMBER), "0") << "Auto mode, an empty file: no link";
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(SpecialModuleConfigDlgTest, ListsHoldThreeHundredChoicesAndDuplicateCodesOpenOnTheFirst)
{
    CSpecialModuleConfigDlg dlg;
    Open(dlg, rtutest::kManyCr, RtuModuleEntry::Custom, 1, 1);
    // The file has 310 entries and the lists stop at 300, R0 to R299. CR 299 is therefore the last
    // that can be chosen and 300 the first that cannot.
    dlg.m_links[0] = { 299, 1, 300, 1 };
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(Entries(d, IDC_RTU_INPUT_LINK8).size(), 300u);
        EXPECT_EQ(Entries(d, IDC_RTU_OUTPUT_LINK1).size(), 300u);
        EXPECT_EQ(d.Text(IDC_RTU_INPUT_LINK1), "R299");
        EXPECT_EQ(d.Text(IDC_RTU_OUTPUT_LINK1), "R0") << "CR 300 is past the list: the first choice";
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    CSpecialModuleConfigDlg duplicate;
    // Two files carry this code. The dialog gets a code and no name, so it can only open on one of
    // them, the first.
    Open(duplicate, rtutest::kDuplicate, RtuModuleEntry::Auto);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_RTU_MODEL_NAME), "DUP-FIRST");
        d.Cancel();
    });
    EXPECT_EQ(duplicate.DoModal(), IDCANCEL);
}

} // namespace
