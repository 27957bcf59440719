/*
 * Checks which module answers a resource look-up and what a framework message box shows. A small
 * language library is registered at start-up, loaded by name and selected with
 * AfxSetResourceHandle; string look-ups then try it before the program's own texts and the
 * framework's. The selected handle is state shared by later look-ups, so a test that selects a
 * library sets it back to null before it ends. Message boxes are answered from a script that is
 * filled before the box is raised, and what was shown is read back afterwards.
 */
#include "afx/AfxResources.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

namespace {

using testsupport::MessageBoxScript;

// A language library that translates one framework text and adds one of its own, but lacks the program's 40000.
const win::ResourceString kChineseStrings[] = {
    { 7, "\xE5\x8F\xAA\xE5\x9C\xA8\xE8\xBF\x99\xE9\x87\x8C", 12 },
    { 61858, "\xE6\x89\xBE\xE4\xB8\x8D\xE5\x88\xB0 %1", 12 },
};
const unsigned char kCursor[] = { 1, 2, 3 };
// Type 10 is RT_RCDATA, which the handle test asks for. That test only looks at which module owns
// item 28020, so the three bytes merely have to exist.
const win::ResourceItem kChineseItems[] = { { 10, nullptr, 28020, nullptr, kCursor, sizeof kCursor } };
const win::ResourceModuleData& ChineseTable()
{
    // The counts 2 and 1 are written by hand and must follow the arrays above when entries are
    // added or removed.
    static const win::ResourceModuleData data { "veltraneCHS", 0x0804, kChineseStrings, 2, kChineseItems, 1 };
    return data;
}
const win::ResourceModuleRegistration s_registerChinese(&ChineseTable);

std::string Load(UINT id)
{
    // The target starts non-empty so that a failed load shows what it does to it: the expected
    // "(none: )" means the old text was cleared, not kept.
    std::string text = "left over";
    return AfxLoadResourceString(id, text) ? text : "(none: " + text + ")";
}

TEST(AfxResources, StringsComeFromResourceModuleThenProgramThenFramework)
{
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandle(nullptr));
    EXPECT_EQ(Load(40000), "Can not open the file.");
    EXPECT_EQ(Load(61858), "%1 was not found.");
    EXPECT_EQ(Load(7), "(none: )");

    // A full path with extension finds the library registered as plain "veltraneCHS"; the next
    // test loads it by the bare name.
    const HMODULE chinese = LoadLibrary("Z:\\opt\\veltrane\\veltraneCHS.dll");
    ASSERT_NE(chinese, nullptr);
    AfxSetResourceHandle(chinese);
    EXPECT_EQ(AfxGetResourceHandle(), chinese);
    EXPECT_EQ(Load(7), "\xE5\x8F\xAA\xE5\x9C\xA8\xE8\xBF\x99\xE9\x87\x8C");
    EXPECT_EQ(Load(61858), "\xE6\x89\xBE\xE4\xB8\x8D\xE5\x88\xB0 %1"); // ahead of the framework's own
    EXPECT_EQ(Load(40000), "Can not open the file.");                  // the program fills the gaps
    EXPECT_EQ(Load(61861), "Access to %1 was denied.");

    // A library freed while still selected: look-ups fall back instead of touching it.
    FreeLibrary(chinese);
    EXPECT_EQ(Load(7), "(none: )");
    EXPECT_EQ(Load(40000), "Can not open the file.");
    AfxSetResourceHandle(nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
}

TEST(AfxResources, FindResourceHandlePrefersTheResourceModule)
{
    const HMODULE chinese = LoadLibrary("veltraneCHS");
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(28020), RT_RCDATA), AfxGetInstanceHandle()); // found nowhere
    AfxSetResourceHandle(chinese);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(28020), RT_RCDATA), chinese);
    // String resources are stored in blocks of 16, and the block's resource id is id / 16 + 1.
    // 40000 gives 2501, where the library has no text, so the program answers; 61858 gives 3866 +
    // 1 = 3867, which holds the library's second text.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(40000 / 16 + 1), RT_STRING), AfxGetInstanceHandle());
    EXPECT_NE(AfxFindResourceHandle(MAKEINTRESOURCE(61858 / 16 + 1), RT_STRING), AfxGetInstanceHandle());
    AfxSetResourceHandle(nullptr);
    FreeLibrary(chinese);
}

TEST(AfxResources, MessageBoxByIdGoesThroughTheSinkWithItsId)
{
    MessageBoxScript::Expect(40000, IDOK);
    EXPECT_EQ(AfxMessageBox(40000), IDOK);
    MessageBoxScript::Expect(61858, IDNO);
    EXPECT_EQ(AfxMessageBox(61858, MB_YESNO, 5), IDNO);

    const auto shown = MessageBoxScript::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, 40000u);
    EXPECT_EQ(shown[0].text, "Can not open the file.");
    EXPECT_EQ(shown[0].caption, "Veltrane");
    EXPECT_EQ(shown[0].helpId, 40000u); // the id serves as help id unless one is given
    EXPECT_EQ(shown[1].helpId, 5u);
    EXPECT_EQ(shown[1].text, "%1 was not found.");
}

TEST(AfxResources, MessageBoxGetsTheFrameworksDefaultIcon)
{
    // OK and OK/Cancel boxes gain the exclamation mark, the Yes/No kinds the question mark, and
    // the retry kinds nothing. An icon that the caller gave is kept, and other bits such as
    // MB_DEFBUTTON2 pass through.
    const struct {
        UINT given;
        UINT shown;
    } cases[] = {
        { MB_OK, MB_OK | MB_ICONEXCLAMATION },
        { MB_OKCANCEL | MB_DEFBUTTON2, MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION },
        { MB_YESNO, MB_YESNO | MB_ICONQUESTION },
        { MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONQUESTION },
        { MB_RETRYCANCEL, MB_RETRYCANCEL },
        { MB_ABORTRETRYIGNORE, MB_ABORTRETRYIGNORE },
        { MB_OK | MB_ICONSTOP, MB_OK | MB_ICONSTOP },
    };
    for (const auto& c : cases) {
        MessageBoxScript::ExpectText("Text");
        AfxMessageBox("Text", c.given);
        const auto shown = MessageBoxScript::Shown();
        ASSERT_FALSE(shown.empty());
        // The record grows with each round, so the box of this round is the last one.
        EXPECT_EQ(shown.back().type, c.shown);
        EXPECT_EQ(shown.back().id, 0u);
        EXPECT_EQ(shown.back().helpId, 0u);
    }
}

TEST(AfxResources, CaptionIsTheApplicationName)
{
    AfxSetAppName("Kelvor");
    MessageBoxScript::ExpectText("Hello");
    AfxMessageBox("Hello");
    // The name is reset before the record is checked: the caption below must be the one in force
    // when the box was raised.
    AfxSetAppName(nullptr);
    EXPECT_STREQ(AfxGetAppName(), "Veltrane");
    ASSERT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MessageBoxScript::Shown()[0].caption, "Kelvor");
}

TEST(AfxResources, FrameworkBoxesShareTheSuppressionScope)
{
    MessageBoxScript::Expect(40000, IDCANCEL);
    // One scripted answer serves three calls, because within the scope a repeated box is not shown
    // again but returns the earlier answer.
    win::MessageBoxSuppressionScope action;
    EXPECT_EQ(AfxMessageBox(40000, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox(40000, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("Can not open the file.", MB_OKCANCEL), IDCANCEL); // same text and type
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
}

} // namespace
