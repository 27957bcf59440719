// The register mapping page through a user's input: addresses and quantities of the four areas checked against the
// words the station grants the module, in absolute and offset addressing.
#include "ScmSteps.h"

#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scmtest;
using testsupport::MessageBoxScript;

// Absolute: inputs D200 + 10 + 0 (64 words); offset: outputs from 20 (16 words).
CSerialModuleConfig MapConfig(BYTE absolute, int outputLength = 16)
{
    CSerialModuleConfig config;
    config.bAbsoluteAddressing = absolute;
    // Inputs start at 200 + 10 + 0 = D210 and end at 210 + 64 - 1 = D273; outputs start at 20 and
    // end at 20 + 16 - 1 = 35. With outputLength 0 the last output falls before the first, 20~19,
    // and no address fits.
    const int ranges[8] = { 200, 500, 10, 0, 0, 64, 20, outputLength };
    std::copy(std::begin(ranges), std::end(ranges), config.nDRange);
    config.strModuleName = "SCM";
    config.nRack = 1;
    config.nSlot = 3;
    return config;
}

// Each row runs the whole editor once: a first step types and sends a key, a second reads the page
// after that input has arrived, and the row's message, text, focus and record are compared.
TEST(SerialRegisterMapPage, AddressesAndQuantitiesWithinTheGrantedWords)
{
    struct Case {
        const char* name;
        CSerialModuleConfig config;
        int area;
        BYTE words; // the area's stored word count
        // Offsets count words from the area's first granted one, while typed and shown addresses
        // include that start: in absolute mode offset 5 is shown as D215.
        int offset; // the area's stored offset
        int field;
        const char* typed;
        const char* key;     // "Tab", or "Return" to press the editor's OK
        const char* message; // "" none
        const char* shown;   // the field afterwards
        int storedOffset;
        int storedWords;
    };
    const int I1 = CSerialModuleConfig::AreaI1, O1 = CSerialModuleConfig::AreaO1;
    // With words set, address + quantity - 1 must not pass the last granted word: 8 words from
    // D266 end at D273, but from D270 they would end at D277. A refused entry puts the stored
    // value back, so D274 gives way to D215 again. Quantity 0 is accepted even on the last word,
    // 35, where 2 would reach 36.
    const Case cases[] = {
        { "absolute start", MapConfig(1), I1, 0, 5, IDC_SCM_I1_ADDRESS, "D210", "Tab", "", "D210", 0, 0 },
        { "absolute last without D", MapConfig(1), I1, 0, 5, IDC_SCM_I1_ADDRESS, "273", "Tab", "", "D273", 63, 0 },
        { "absolute past the range", MapConfig(1), I1, 0, 5, IDC_SCM_I1_ADDRESS, "D274", "Tab",
            "D[Absolute Address] range is D210~D273", "D215", 5, 0 },
        { "absolute with 8 words past the range", MapConfig(1), I1, 8, 5, IDC_SCM_I1_ADDRESS, "D270", "Tab",
            "D[Absolute Address + Quantity] range is D210~D273", "D215", 5, 8 },
        { "absolute with 8 words fits", MapConfig(1), I1, 8, 5, IDC_SCM_I1_ADDRESS, "D266", "Tab", "", "D266", 56, 8 },
        { "blanks and a small d", MapConfig(1), I1, 0, 5, IDC_SCM_I1_ADDRESS, " d 220 ", "Tab", "", "D220", 10, 0 },
        { "quantity above a byte (mended)", MapConfig(1), I1, 0, 0, IDC_SCM_I1_QUANTITY, "300", "Tab",
            "Quantity range is 0~255", "0", 0, 0 },
        { "offset last with one word", MapConfig(0), O1, 1, 0, IDC_SCM_O1_ADDRESS, "35", "Tab", "", "35", 15, 1 },
        { "offset before the start", MapConfig(0), O1, 0, 0, IDC_SCM_O1_ADDRESS, "19", "Tab",
            "[Offset Address] range is 20~35", "20", 0, 0 },
        { "offset with a D", MapConfig(0), O1, 0, 0, IDC_SCM_O1_ADDRESS, "D25", "Tab",
            "[Offset Address] range is 20~35", "20", 0, 0 },
        { "quantity 0 always", MapConfig(0), O1, 1, 15, IDC_SCM_O1_QUANTITY, "0", "Tab", "", "0", 15, 0 },
        { "quantity past the range", MapConfig(0), O1, 1, 15, IDC_SCM_O1_QUANTITY, "2", "Tab",
            "[Offset Address + Quantity] range is 20~35", "1", 15, 1 },
        { "no granted words: address (mended)", MapConfig(0, 0), O1, 0, 0, IDC_SCM_O1_ADDRESS, "21", "Tab",
            "[Offset Address] range is 20~19", "20", 0, 0 },
        { "no granted words: quantity (mended)", MapConfig(0, 0), O1, 0, 0, IDC_SCM_O1_QUANTITY, "1", "Tab",
            "[Offset Address + Quantity] range is 20~19", "0", 0, 0 },
        { "Enter in the editor checks first", MapConfig(1), I1, 0, 5, IDC_SCM_I1_ADDRESS, "D274", "Return",
            "D[Absolute Address] range is D210~D273", "D215", 5, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // RunEditor gets a copy, because it writes the record back on OK and c.config is read
        // again for the heading.
        CSerialModuleConfig config = c.config;
        config.areas[c.area].nOffset = c.offset;
        config.areas[c.area].nWords = c.words;
        // Scripted before RunEditor, which returns only after the box has come and gone; rows with
        // an empty message script none.
        if (*c.message)
            MessageBoxScript::ExpectText(c.message);
        std::string shown, heading;
        int focus = 0;
        const INT_PTR result = RunEditor(config,
            { [&c](DialogScript& d) {
                 // The fields belong to the page's own window, so a second script wraps it; d
                 // stays on the editor, which owns Cancel.
                 DialogScript page(Editor(d).m_registerMapPage.m_hWnd);
                 page.Type(c.field, c.typed);
                 // Typing and key are queued and arrive after this step returns, hence the
                 // separate step for reading.
                 page.Key(c.key);
             },
                [&](DialogScript& d) {
                    DialogScript page(Editor(d).m_registerMapPage.m_hWnd);
                    shown = page.Text(c.field);
                    heading = page.Text(IDC_SCM_ADDRESS_HEADING);
                    focus = page.Focus();
                    // The record as the page left it, then Cancel whatever was refused.
                    const CSerialRegisterArea& area = Editor(d).m_config.areas[c.area];
                    EXPECT_EQ(area.nOffset, c.storedOffset);
                    EXPECT_EQ(area.nWords, c.storedWords);
                    d.Cancel();
                } });
        // IDCANCEL also shows that Return on a refused address did not close the editor with OK.
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(heading, c.config.bAbsoluteAddressing ? "Absolute Address(Des.)" : "Offset Address(Des.)");
        if (*c.message) {
            EXPECT_EQ(focus, c.field); // the user stays in the field
        }
    }
}

TEST(SerialRegisterMapPage, OkTakesTheAreasIntoTheRecord)
{
    CSerialModuleConfig config = MapConfig(1);
    std::string name;
    ASSERT_EQ(RunEditor(config,
                  { [&](DialogScript& d) {
                       DialogScript page(Editor(d).m_registerMapPage.m_hWnd);
                       name = page.Text(IDC_SCM_MODULE_NAME) + "/" + page.Text(IDC_SCM_RACK) + "/" + page.Text(IDC_SCM_SLOT);
                       // No Tab is needed: typing the address clicks its field, which takes the
                       // focus from the quantity, and Ok clicks away from the address.
                       page.Type(IDC_SCM_I2_QUANTITY, "4");
                       page.Type(IDC_SCM_I2_ADDRESS, "D230");
                       d.Ok();
                   } }),
        IDOK);
    EXPECT_EQ(name, "SCM/1/3");
    // D230 less the input start D210.
    EXPECT_EQ(config.areas[CSerialModuleConfig::AreaI2].nOffset, 20);
    EXPECT_EQ(config.areas[CSerialModuleConfig::AreaI2].nWords, 4);
}

} // namespace
