// Hosted controls of the cool tool bar: a combo-box template in a button slot, its place in each orientation, its
// record kept with its slot through inserts, deletes and moves, templates that cannot make a control, and the
// positions in the saved state.
#include "UikitFrame.h"

#include "afx/AfxResources.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/RegistryDump.h"
#include "support/ToolBarButtons.h"
#include "uikit/toolbars/CoolToolBarComboBox.h"

#include <gtest/gtest.h>

#include <functional>

using namespace uikittest;
using testsupport::Pump;

namespace {

constexpr UINT kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
constexpr UINT kComboId = 0x7E40;
const char* const kAppKey = "Software\\Uikit Custom Tests\\Uikit Test";
const std::vector<UINT> kButtons { ID_EDIT_ADD, ID_SEPARATOR, ID_EDIT_REMOVE, ID_NETWORK_ONLINE };

void MakeBar(CUikitFrame& frame, CUICoolToolBar& bar)
{
    ASSERT_TRUE(bar.CreateEx(&frame, TBSTYLE_FLAT, kBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
    ASSERT_TRUE(bar.SetButtons(kButtons.data(), static_cast<int>(kButtons.size())));
    bar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
    frame.DockControlBar(&bar);
    frame.RecalcLayout();
    Pump();
}

// A registry profile and a combo template (120 wide, hidden when docked vertically, image 2 there); both gone when
// the test ends.
struct ComboScene : UikitApp {
    CCoolToolBarComboBox combo;
    CUICoolToolBar bar;
    int nTemplate = -1;
    ComboScene()
    {
        CUICoolToolBar::ResetTemplateSettingsForTest();
        app.SetRegistryKey("Uikit Custom Tests");
        combo.SetItems({ "Segment 1", "Segment 2" });
        CustomButtonInfo info;
        info.pControl = &combo;
        info.nID = kComboId;
        info.nWidth = 120;
        info.dwShowMask = 6;
        info.nImage = 2;
        nTemplate = CUICoolToolBar::RegisterCustomTemplate(info);
        MakeBar(*frame, bar);
    }
    ~ComboScene()
    {
        if (bar.m_hWnd != nullptr)
            bar.DestroyWindow();
        CUICoolToolBar::RemoveCustomTemplates();
        app.WriteProfileString("Bars", nullptr, nullptr);
        ::RegDeleteKey(HKEY_CURRENT_USER, kAppKey);
        ::RegDeleteKey(HKEY_CURRENT_USER, "Software\\Uikit Custom Tests");
        CUICoolToolBar::ResetTemplateSettingsForTest();
    }
    // The slot index of the combo's record, -1 when the bar hosts none.
    int Slot() const { return bar.FindCustomButtonByControlId(kComboId); }
    // The combo sits in slot i as a separator of its width, 2 pixels in and lowered for the bar's button height.
    void ExpectPlacedIn(CUICoolToolBar& onBar, CWnd* pCombo, int i)
    {
        ASSERT_NE(pCombo, nullptr);
        TBBUTTON b {};
        ASSERT_TRUE(onBar.GetToolBarCtrl().GetButton(i, &b));
        EXPECT_TRUE(b.fsStyle & TBSTYLE_SEP);
        EXPECT_EQ(b.iBitmap, 120);
        EXPECT_EQ(b.idCommand, static_cast<int>(kComboId));
        CRect slot, first, placed;
        onBar.GetToolBarCtrl().GetItemRect(i, &slot);
        onBar.GetToolBarCtrl().GetItemRect(0, &first);
        pCombo->GetWindowRect(&placed);
        onBar.ScreenToClient(&placed);
        EXPECT_EQ(placed.left, slot.left + 2);
        EXPECT_EQ(placed.Width(), 116);
        EXPECT_EQ(placed.top, slot.top + (first.bottom - 22) / 2 + 1);
        EXPECT_TRUE(pCombo->GetStyle() & WS_VISIBLE);
    }
};

TEST(CoolToolBarCustomButtons, AComboFollowsItsSlotAndTurnsIntoAButtonDockedVertically)
{
    ComboScene s;
    ASSERT_EQ(s.nTemplate, 0);
    EXPECT_FALSE(s.bar.HasCustomControl(1));
    ASSERT_TRUE(s.bar.InsertCustomButton(1, s.nTemplate));
    Pump();
    EXPECT_TRUE(s.bar.HasCustomControl(1));
    EXPECT_EQ(s.combo.GetParent(), &s.bar);
    EXPECT_EQ(s.combo.GetCount(), 2);
    s.ExpectPlacedIn(s.bar, &s.combo, 1);

    // Inserts, deletes and moves (the customisation drag moves with MoveButton) keep the record with its slot.
    TBBUTTON inserted {};
    inserted.idCommand = ID_FILE_OPEN;
    inserted.fsState = TBSTATE_ENABLED;
    const struct {
        const char* name;
        std::function<BOOL(CUICoolToolBar&)> change;
        int slot;
    } steps[] = {
        { "insert before", [&](CUICoolToolBar& bar) { return bar.GetToolBarCtrl().InsertButton(0, &inserted); }, 2 },
        { "insert after", [&](CUICoolToolBar& bar) { return bar.GetToolBarCtrl().InsertButton(4, &inserted); }, 2 },
        { "delete before", [](CUICoolToolBar& bar) { return bar.GetToolBarCtrl().DeleteButton(0); }, 1 },
        { "move it right", [](CUICoolToolBar& bar) { return bar.MoveButton(1, 4); }, 4 },
        { "move another over it", [](CUICoolToolBar& bar) { return bar.MoveButton(5, 0); }, 5 },
        { "move it left", [](CUICoolToolBar& bar) { return bar.MoveButton(5, 1); }, 1 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.change(s.bar));
        Pump();
        EXPECT_EQ(s.Slot(), step.slot);
        s.ExpectPlacedIn(s.bar, &s.combo, step.slot);
    }

    // Docked on the left the template hides the combo: the slot is an ordinary button with the record's image.
    s.frame->DockControlBar(&s.bar, AFX_IDW_DOCKBAR_LEFT);
    s.frame->RecalcLayout();
    s.bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    Pump();
    TBBUTTON b {};
    ASSERT_TRUE(s.bar.GetToolBarCtrl().GetButton(1, &b));
    EXPECT_FALSE(b.fsStyle & TBSTYLE_SEP);
    EXPECT_TRUE(b.fsStyle & TBSTYLE_AUTOSIZE);
    EXPECT_EQ(b.iBitmap, 2);
    EXPECT_EQ(b.idCommand, static_cast<int>(kComboId));
    EXPECT_FALSE(s.combo.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(s.bar.GetStyle() & WS_VISIBLE);

    // Back on top it is the combo's separator again.
    s.frame->DockControlBar(&s.bar, AFX_IDW_DOCKBAR_TOP);
    s.frame->RecalcLayout();
    s.bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    Pump();
    s.ExpectPlacedIn(s.bar, &s.combo, 1);

    // The context menu's Delete takes the combo with its slot.
    s.bar.SetCustomizableCommands(kButtons.data(), static_cast<int>(kButtons.size()));
    s.bar.SetCustomizable(TRUE, TRUE);
    s.bar.SetCustomizeMode(TRUE);
    s.bar.SetCustomizedButton(1);
    s.bar.SendMessage(WM_COMMAND, ID_CTB_DELETE);
    Pump();
    EXPECT_EQ(s.Slot(), -1);
    EXPECT_EQ(s.combo.m_hWnd, nullptr);
    EXPECT_EQ(testsupport::ToolBarButtonIds(s.bar), (std::vector<UINT> { ID_NETWORK_ONLINE, ID_EDIT_ADD, ID_SEPARATOR, ID_FILE_OPEN, ID_EDIT_REMOVE }));
}

// A template whose control creation fails, or whose window cannot be copied for a second bar.
struct FailingControl : CCoolToolBarComboBox {
    BOOL bCreate = FALSE;
    BOOL CreateInBar(UINT nID, CUICoolToolBar* pBar, DWORD dwStyle, DWORD dwExStyle, LPCTSTR lpszClass,
        LPCTSTR lpszName) override
    {
        return bCreate && CCoolToolBarComboBox::CreateInBar(nID, pBar, dwStyle, dwExStyle, lpszClass, lpszName);
    }
    CCoolToolBarControl* CopyForBar(CUICoolToolBar*) override { return nullptr; }
};

TEST(CoolToolBarCustomButtons, TemplatesThatCannotMakeAControlAreRefused)
{
    ComboScene s;
    FailingControl failing;
    CustomButtonInfo info;
    info.pControl = &failing;
    info.nID = kComboId + 1;
    const int nFailing = CUICoolToolBar::RegisterCustomTemplate(info);
    ASSERT_EQ(nFailing, 1);
    EXPECT_EQ(CUICoolToolBar::RegisterCustomTemplate(info), -1) << "an id registered twice";
    info.pControl = nullptr;
    info.nID = kComboId + 2;
    EXPECT_EQ(CUICoolToolBar::RegisterCustomTemplate(info), -1) << "no control";
    EXPECT_EQ(CUICoolToolBar::FindCustomTemplate(kComboId + 1), 1);
    EXPECT_EQ(CUICoolToolBar::FindCustomTemplate(kComboId + 2), -1);

    EXPECT_FALSE(s.bar.InsertCustomButton(1, nFailing));
    EXPECT_FALSE(s.bar.InsertCustomButton(1, 7));
    EXPECT_FALSE(s.bar.InsertCustomButton(9, s.nTemplate));
    EXPECT_EQ(testsupport::ToolBarButtonIds(s.bar), kButtons);

    // Created in the first bar, the template cannot give a second bar a copy.
    failing.bCreate = TRUE;
    ASSERT_TRUE(s.bar.InsertCustomButton(0, nFailing));
    CUICoolToolBar second;
    MakeBar(*s.frame, second);
    EXPECT_FALSE(second.InsertCustomButton(0, nFailing));
    EXPECT_EQ(testsupport::ToolBarButtonIds(second), kButtons);

    // The combo template serves both bars: the second gets its own combo with the same items.
    ASSERT_TRUE(s.bar.InsertCustomButton(2, s.nTemplate));
    ASSERT_TRUE(second.InsertCustomButton(1, s.nTemplate));
    Pump();
    const CustomButtonInfo* pCopy = second.GetCustomButton(1);
    ASSERT_NE(pCopy, nullptr);
    ASSERT_NE(pCopy->pControl, &s.combo);
    auto* pCombo = dynamic_cast<CCoolToolBarComboBox*>(pCopy->pControl);
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->GetParent(), &second);
    EXPECT_EQ(pCombo->GetCount(), 2);
    s.ExpectPlacedIn(second, pCombo, 1);
    second.DestroyWindow(); // the copy goes with the bar
}

// Writes a binary value and its "_Size" integer.
void WriteSized(CWinApp& app, const char* name, std::vector<BYTE> bytes, int size)
{
    app.WriteProfileBinary("Bars", name, bytes.data(), static_cast<UINT>(bytes.size()));
    app.WriteProfileInt("Bars", (CString(name) + "_Size"), size);
}

TEST(CoolToolBarCustomButtons, SaveThenLoadPutsTheCombosBack)
{
    // After saving with the combo in slot 1, each case changes the bar or the profile, then loads.
    const struct {
        const char* name;
        std::function<void(ComboScene&)> change;
        int slot;
    } cases[] = {
        { "moved away", [](ComboScene& s) { s.bar.MoveButton(1, 4); }, 1 },
        { "deleted: made again from its template", [](ComboScene& s) { s.bar.GetToolBarCtrl().DeleteButton(1); }, 1 },
        { "an index past the end is skipped",
            [](ComboScene& s) {
                s.bar.GetToolBarCtrl().DeleteButton(1);
                WriteSized(s.app, "Main_CustomButtonsPositions", { 1, 0, 0, 0, 40, 0, 0, 0, 0x40, 0x7E, 0, 0 }, 12);
            },
            -1 },
        { "a count the bytes cannot hold is skipped",
            [](ComboScene& s) {
                s.bar.GetToolBarCtrl().DeleteButton(1);
                WriteSized(s.app, "Main_CustomButtonsPositions", { 0xff, 0xff, 0, 0, 1, 0, 0, 0 }, 8);
            },
            -1 },
        { "an unknown control id is skipped",
            [](ComboScene& s) {
                s.bar.GetToolBarCtrl().DeleteButton(1);
                WriteSized(s.app, "Main_CustomButtonsPositions", { 1, 0, 0, 0, 1, 0, 0, 0, 0x41, 0x7E, 0, 0 }, 12);
            },
            -1 },
        { "damaged template settings are skipped",
            [](ComboScene& s) { WriteSized(s.app, "Toolbars_CustomButtonsSettings", { 9, 0, 0, 0, 1 }, 5); }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComboScene s;
        s.bar.SetCustomizableCommands(kButtons.data(), static_cast<int>(kButtons.size()));
        s.bar.SetCustomizable(TRUE, TRUE);
        ASSERT_TRUE(s.bar.InsertCustomButton(1, s.nTemplate));
        Pump();
        ASSERT_TRUE(s.bar.SaveBarState("Bars", "Main", FALSE));
        // The slot (index 1, the combo's id) and the template (id, width 120, height -1, shown floating and docked
        // horizontally, image 2).
        const std::string saved = testsupport::DumpRegistry(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Bars").c_str());
        for (const char* line : { "Main_CustomButtonsPositions = REG_BINARY 01 00 00 00 01 00 00 00 40 7",
                 "Toolbars_CustomButtonsSettings = REG_BINARY 01 00 00 00 40 7" })
            EXPECT_NE(saved.find(line), std::string::npos) << line << saved;
        EXPECT_NE(saved.find(" 00 00 78 00 00 00 ff ff ff ff 06 00 00 00 02 00 00 00\n"), std::string::npos) << saved;
        c.change(s);
        Pump();
        CUICoolToolBar::ResetTemplateSettingsForTest();
        EXPECT_TRUE(s.bar.LoadBarState("Bars", "Main", FALSE));
        Pump();
        EXPECT_EQ(s.Slot(), c.slot);
        if (c.slot >= 0) {
            s.ExpectPlacedIn(s.bar, &s.combo, c.slot);
            EXPECT_EQ(testsupport::ToolBarButtonIds(s.bar),
                (std::vector<UINT> { ID_EDIT_ADD, ID_SEPARATOR, ID_SEPARATOR, ID_EDIT_REMOVE, ID_NETWORK_ONLINE }));
        }
        EXPECT_TRUE(testsupport::MessageBoxScript::Shown().empty());
    }
}

} // namespace
