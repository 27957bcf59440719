// The cool tool bar's saved state in the profile: a round trip of buttons, texts and properties, what a load skips,
// damaged values, a missing registry key, and the control's own TB_SAVERESTORE.
#include "UikitFrame.h"

#include "afx/AfxResources.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/RegistryDump.h"
#include "support/ToolBarButtons.h"

#include <gtest/gtest.h>

#include <functional>

using namespace uikittest;
using testsupport::Pump;

namespace {

constexpr UINT kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
// MFC stores the profile under Software, then the name given to SetRegistryKey, then the
// application's name, so the middle part has to match the string StateApp passes.
const char* const kAppKey = "Software\\Uikit State Tests\\Uikit Test";
// The separator sits at index 1, leaving the commands at 0, 2 and 3. The tests below use these
// indexes directly, so a change of order here breaks them.
const std::vector<UINT> kButtons { ID_EDIT_ADD, ID_SEPARATOR, ID_EDIT_REMOVE, ID_NETWORK_ONLINE };

// A failed ASSERT_TRUE leaves only this helper, and the calling test carries on. Docking is
// enabled on the bar before DockControlBar, which needs the bar's dock context.
void MakeBar(CUikitFrame& frame, CUICoolToolBar& bar, const std::vector<UINT>& ids)
{
    ASSERT_TRUE(bar.CreateEx(&frame, TBSTYLE_FLAT, kBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
    ASSERT_TRUE(bar.SetButtons(ids.data(), static_cast<int>(ids.size())));
    bar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
    frame.DockControlBar(&bar);
    frame.RecalcLayout();
    Pump();
}

// One entry per button in bar order, separators included, so kButtons gives four entries with ""
// at index 1.
std::vector<CString> Texts(const CUICoolToolBar& bar)
{
    std::vector<CString> texts;
    for (int i = 0; i < bar.GetToolBarCtrl().GetButtonCount(); ++i)
        texts.push_back(bar.GetButtonText(i));
    return texts;
}

// The application's profile in the registry, emptied again when the test ends.
struct StateApp : UikitApp {
    StateApp()
    {
        // The templates' settings are written once per process, so a save in an earlier test would
        // otherwise keep Toolbars_CustomButtonsSettings out of this test's profile.
        CUICoolToolBar::ResetTemplateSettingsForTest();
        app.SetRegistryKey("Uikit State Tests");
    }
    ~StateApp()
    {
        // A null entry deletes the whole section. RegDeleteKey fails on a key that still has
        // subkeys, so the sections go first, then the application's key, then its parent. A test
        // that saves under a new section name has to add it here, together with its "_Main"
        // companion.
        for (const char* section : { "Bars", "Bars_Main", "Other", "Other_Main" })
            app.WriteProfileString(section, nullptr, nullptr);
        ::RegDeleteKey(HKEY_CURRENT_USER, kAppKey);
        ::RegDeleteKey(HKEY_CURRENT_USER, "Software\\Uikit State Tests");
        CUICoolToolBar::ResetTemplateSettingsForTest();
    }
};

// A customisable bar of kButtons with texts "Add", "Remove" and a remembered "Go online".
void MakeSavedBar(StateApp& a, CUICoolToolBar& bar)
{
    MakeBar(*a.frame, bar, kButtons);
    bar.SetCustomizableCommands(kButtons.data(), static_cast<int>(kButtons.size()));
    bar.SetCustomizable(TRUE, TRUE);
    bar.SetButtonText(0, "Add");
    bar.SetButtonText(2, "Remove");
    // This text belongs to the command, not to the button: button 3 itself keeps an empty text,
    // which is why Texts() still gives "" there after a load.
    bar.SetRememberedText(ID_NETWORK_ONLINE, "Go online");
}

TEST(CoolToolBarState, SaveThenLoadRestoresButtonsTextsAndProperties)
{
    StateApp a;
    CUICoolToolBar bar;
    MakeSavedBar(a, bar);
    // A COLORREF holds red in its lowest byte, so RGB(1, 2, 3) is saved as 0x00030201.
    bar.SetStateColour(CUICoolToolBar::clrHotText, RGB(1, 2, 3));
    bar.SetIndent(5);
    bar.ModifyStyle(0, TBSTYLE_LIST);
    ASSERT_TRUE(bar.SaveBarState("Bars", "Main", TRUE));

    const std::string props = testsupport::DumpRegistry(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Bars_Main").c_str());
    // Each expected line ends in a newline so that the whole value has to match; without it,
    // 0x00000001 would also match the start of a longer text.
    for (const char* line : { "  Customizable = REG_DWORD 0x00000001\n", "  Gripper = REG_DWORD 0x00000001\n",
             "  HotTextColor = REG_DWORD 0x00030201\n", "  Indent = REG_DWORD 0x00000005\n",
             "  List = REG_DWORD 0x00000001\n", "  TextType = REG_DWORD 0x00000003\n",
             "  TextRows = REG_DWORD 0x00000001\n" })
        EXPECT_NE(props.find(line), std::string::npos) << line << props;
    const std::string bars = testsupport::DumpRegistry(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Bars").c_str());
    for (const char* name : { "  Main = REG_BINARY", "  Main_ButtonsSettings = REG_BINARY", "  Main_ButtonsSettings_Size",
             "  Main_CustomButtonsPositions = REG_BINARY", "  Main_CustomButtonsPositions_Size = REG_DWORD 0x00000004",
             "  Toolbars_CustomButtonsSettings = REG_BINARY 00 00 00 00\n" })
        EXPECT_NE(bars.find(name), std::string::npos) << name << bars;

    // Everything changes, then the load brings it back.
    ASSERT_TRUE(bar.MoveButton(0, 3));
    // The move has left the order as separator, Remove, online, Add, so Remove is now at index 1
    // and has to be looked up by its command.
    bar.SetButtonText(bar.CommandToIndex(ID_EDIT_REMOVE), "Minus");
    bar.SetRememberedText(ID_NETWORK_ONLINE, "");
    bar.SetStateColour(CUICoolToolBar::clrHotText, RGB(9, 9, 9));
    bar.SetIndent(0);
    bar.ModifyStyle(TBSTYLE_LIST, 0);
    bar.SetCustomizable(FALSE, TRUE);
    bar.SetBarStyle(bar.GetBarStyle() & ~CBRS_GRIPPER);
    ASSERT_TRUE(bar.LoadBarState("Bars", "Main", TRUE));
    Pump();
    EXPECT_EQ(testsupport::ToolBarButtonIds(bar), kButtons);
    EXPECT_EQ(Texts(bar), (std::vector<CString> { "Add", "", "Remove", "" }));
    EXPECT_EQ(bar.GetRememberedText(ID_NETWORK_ONLINE), "Go online");
    EXPECT_EQ(bar.GetStateColour(CUICoolToolBar::clrHotText), RGB(1, 2, 3));
    EXPECT_EQ(bar.GetIndent(), 5);
    EXPECT_TRUE(bar.GetStyle() & TBSTYLE_LIST);
    EXPECT_TRUE(bar.IsCustomizable(TRUE));
    EXPECT_TRUE(bar.GetBarStyle() & CBRS_GRIPPER);

    // The templates' settings go to the profile once per process.
    ASSERT_TRUE(bar.SaveBarState("Other", "Main", FALSE));
    // The save into "Bars" above has already written the templates' settings, and no reset came
    // between. The FALSE passed to the save leaves out the properties, hence the empty dump of
    // Other_Main.
    const std::string other = testsupport::DumpRegistry(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Other").c_str());
    EXPECT_NE(other.find("Main_ButtonsSettings"), std::string::npos) << other;
    EXPECT_EQ(other.find("Toolbars_CustomButtonsSettings"), std::string::npos) << other;
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Other_Main").c_str()), "");
}

TEST(CoolToolBarState, WithoutARegistryKeyACustomisableBarSavesAndLoadsNothing)
{
    // With plain UikitApp, SetRegistryKey is never called. Save and load both return FALSE, though
    // the bar counts as customisable, and its buttons stay as they were.
    UikitApp a; // its profile is an ini file
    CUICoolToolBar bar;
    MakeBar(*a.frame, bar, kButtons);
    bar.SetCustomizableCommands(kButtons.data(), static_cast<int>(kButtons.size()));
    bar.SetCustomizable(TRUE, FALSE);
    EXPECT_TRUE(bar.IsCustomizable(FALSE));
    EXPECT_FALSE(bar.SaveBarState("Bars", "Main", FALSE));
    EXPECT_FALSE(bar.LoadBarState("Bars", "Main", FALSE));
    EXPECT_EQ(testsupport::ToolBarButtonIds(bar), kButtons);
}

// Writes a binary value and its "_Size" integer.
void WriteSized(CWinApp& app, const char* name, std::vector<BYTE> bytes, int size)
{
    // WriteProfileBinary takes a non-const pointer, which is why the bytes are passed by value.
    // The size is a separate argument, so it can be made to disagree with the data.
    app.WriteProfileBinary("Bars", name, bytes.data(), static_cast<UINT>(bytes.size()));
    app.WriteProfileInt("Bars", (CString(name) + "_Size"), size);
}

TEST(CoolToolBarState, ALoadSkipsWhatIsGoneOrDamaged)
{
    // After the save the texts become "x"; each case changes the profile or the bar before loading.
    const struct {
        const char* name;
        std::function<void(StateApp&, CUICoolToolBar&)> change;
        // The ids and texts expected after the load, index by index.
        std::vector<UINT> ids;
        std::vector<CString> texts;
    } cases[] = {
        { "saved state as it is", [](StateApp&, CUICoolToolBar&) {}, kButtons, { "Add", "", "Remove", "x" } },
        { "a saved button no longer on the bar is skipped",
            [](StateApp& a, CUICoolToolBar& bar) {
                // Without the control's state the bar keeps its buttons.
                HKEY key = a.app.GetSectionKey("Bars");
                ::RegDeleteValue(key, "Main");
                ::RegCloseKey(key);
                bar.GetToolBarCtrl().DeleteButton(0);
            },
            { ID_EDIT_REMOVE, ID_NETWORK_ONLINE }, { "Remove", "x" } },
        { "the control's damaged state restores nothing",
            [](StateApp& a, CUICoolToolBar& bar) {
                // The moved order has to survive the load, as the damaged value can't put the old
                // one back. Main_ButtonsSettings is still intact and is matched by command, so
                // "Add" returns to its button at index 3.
                bar.MoveButton(0, 3);
                WriteSized(a.app, "Main", { 1, 0, 0, 0, 5 }, 5);
            },
            { ID_SEPARATOR, ID_EDIT_REMOVE, ID_NETWORK_ONLINE, ID_EDIT_ADD }, { "", "Remove", "x", "Add" } },
        { "a count the bytes cannot hold", [](StateApp& a, CUICoolToolBar&) {
             // The first four bytes are the count, low byte first: 0x3e8, or 1000 buttons. The 14
             // bytes left are room for a single entry without text, so no entry is applied and
             // every "x" stays.
             WriteSized(a.app, "Main_ButtonsSettings", { 0xe8, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 18);
         }, kButtons, { "x", "", "x", "x" } },
        { "a size that disagrees with the value",
            [](StateApp& a, CUICoolToolBar&) { a.app.WriteProfileInt("Bars", "Main_ButtonsSettings_Size", 3); },
            kButtons, { "x", "", "x", "x" } },
        { "a text running past the end",
            [](StateApp& a, CUICoolToolBar&) {
                // One button: ID_EDIT_ADD (0x8003), image 0, style 0, shown, a text of 200 bytes of which 2 exist.
                WriteSized(a.app, "Main_ButtonsSettings",
                    { 1, 0, 0, 0, 0x03, 0x80, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 200, 'a', 'b' }, 20);
            },
            kButtons, { "x", "", "x", "x" } },
        { "TextType 3 over another type clears the texts",
            [](StateApp& a, CUICoolToolBar& bar) {
                // A type other than 3 has to be in force first, since it is the change of type
                // that clears the texts.
                bar.SetButtonTextType(0, 0xFFFF, 0);
                a.app.WriteProfileInt("Bars_Main", "TextType", 3);
                // The wrong size keeps the saved button texts from loading; otherwise "Add" and
                // "Remove" would come back and hide the clearing.
                a.app.WriteProfileInt("Bars", "Main_ButtonsSettings_Size", -1);
            },
            kButtons, { "", "", "", "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh application for each case: its destructor empties the profile, so one case's
        // damage can't reach the next.
        StateApp a;
        CUICoolToolBar bar;
        MakeSavedBar(a, bar);
        ASSERT_TRUE(bar.SaveBarState("Bars", "Main", TRUE));
        for (int i = 0; i < bar.GetToolBarCtrl().GetButtonCount(); ++i) {
            // Buttons 0 and 2 have texts, and 3 is included although its saved text is empty. An
            // intact load brings back "Add" and "Remove" but leaves the "x" on button 3, because
            // an empty saved text doesn't replace the present one.
            if (bar.GetButtonText(i) != "" || i == 3)
                bar.SetButtonText(i, "x");
        }
        c.change(a, bar);
        // The load returns TRUE even for damaged values; what was skipped shows only in the ids
        // and texts.
        EXPECT_TRUE(bar.LoadBarState("Bars", "Main", TRUE));
        Pump();
        EXPECT_EQ(testsupport::ToolBarButtonIds(bar), c.ids);
        EXPECT_EQ(Texts(bar), c.texts);
        // Damage must not raise a message box either.
        EXPECT_TRUE(testsupport::MessageBoxScript::Shown().empty());
    }
}

} // namespace
