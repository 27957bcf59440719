// CDialog run modally from in-memory templates: the first exchange after the dialog-init strings, OK that keeps the
// dialog open while a value is refused, the result of EndDialog, and the owner disabled only while it runs.
#include "afx/ComboBox.h"
#include "afx/Dc.h"
#include "afx/HandleMap.h"
#include "afx/Dialog.h"
#include "afx/Edit.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "win/dialogtemplate.h"
#include "win/modalloop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::Input;
using testsupport::MessageBoxScript;
using testsupport::ScriptModalStep;

namespace {

constexpr int kValue = 100;
constexpr int kChoice = 101;


std::vector<BYTE> ValueTemplate(const char* editClass = "Edit")
{
    win::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.cx = 200;
    dialog.cy = 80;
    dialog.caption = "Value";
    dialog.pointSize = 8;
    dialog.face = "MS Shell Dlg";
    dialog.items = {
        win::MakeDialogItem(editClass, kValue, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 80, 12),
        win::MakeDialogItem("ComboBox", kChoice, "", WS_TABSTOP | CBS_DROPDOWNLIST, 10, 30, 80, 60),
        win::MakeDialogItem("Button", IDOK, "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 140, 10, 50, 14),
        win::MakeDialogItem("Button", IDCANCEL, "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 140, 30, 50, 14),
    };
    return win::BuildDialogTemplate(dialog);
}

// Two strings for the combo box, as the resource compiler writes them.
const BYTE kChoiceInit[] = { kChoice, 0, 0x03, 0x04, 2, 0, 0, 0, 'A', 0, kChoice, 0, 0x03, 0x04, 2, 0, 0, 0, 'B', 0, 0, 0 };

class CValueDlg : public CDialog {
public:
    int m_value = 5;
    int m_choice = 1;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kValue, m_value);
        DDV_MinMaxInt(pDX, m_value, 1, 10);
        DDX_CBIndex(pDX, kChoice, m_choice);
    }
};

HWND Item(const win::ModalLoop& loop, int id) { return ::GetDlgItem(loop.window, id); }

std::string Text(HWND hWnd)
{
    char buffer[128] {};
    ::GetWindowText(hWnd, buffer, sizeof buffer);
    return buffer;
}

POINT Centre(HWND hWnd)
{
    RECT rc {};
    ::GetWindowRect(hWnd, &rc);
    return { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
}

TEST(DialogTest, OkKeepsTheDialogOpenUntilTheValueIsAccepted)
{
    const std::vector<BYTE> bytes = ValueTemplate();
    CValueDlg dlg;
    dlg.InitModalIndirect(bytes.data(), nullptr, const_cast<BYTE*>(kChoiceInit));

    ScriptModalStep("dialog", [](win::ModalLoop& loop) {
        // The init strings are in before the first exchange, so the index finds its item.
        EXPECT_EQ(Text(Item(loop, kValue)), "5");
        EXPECT_EQ(::SendMessage(Item(loop, kChoice), CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(::SendMessage(Item(loop, kChoice), CB_GETCURSEL, 0, 0), 1);
        ::SetWindowText(Item(loop, kValue), "50");
        MessageBoxScript::ExpectText("Please enter an integer between 1 and 10.", IDOK);
        Input::Click(Centre(Item(loop, IDOK)));
    });
    ScriptModalStep("dialog", [](win::ModalLoop& loop) {
        // Still open, and the refused text is ready to be typed over.
        EXPECT_EQ(::GetFocus(), Item(loop, kValue));
        DWORD start = 1;
        DWORD end = 0;
        ::SendMessage(Item(loop, kValue), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 2u);
        Input::Text("7");
        Input::Key(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_value, 7);
    EXPECT_EQ(dlg.m_choice, 1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(DialogTest, EndDialogResultAndTheOwnerDisabledOnlyWhileItRuns)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
        nullptr, nullptr));
    owner.SetActiveWindow();
    const std::vector<BYTE> bytes = ValueTemplate();
    CValueDlg dlg;
    dlg.m_choice = 3; // no init strings: the first exchange cannot select it, and that is not an error
    dlg.InitModalIndirect(bytes.data(), &owner);
    HWND hWndOwner = owner.m_hWnd;
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        EXPECT_FALSE(::IsWindowEnabled(hWndOwner));
        EXPECT_EQ(::GetWindow(loop.window, GW_OWNER), hWndOwner);
        EXPECT_EQ(::SendMessage(Item(loop, kChoice), CB_GETCURSEL, 0, 0), CB_ERR);
        dlg.EndDialog(42);
    });
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_TRUE(::IsWindowEnabled(hWndOwner));
    EXPECT_EQ(::GetActiveWindow(), hWndOwner);
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
    owner.DestroyWindow();
}

TEST(DialogTest, CancelAndBadTemplates)
{
    const std::vector<BYTE> bytes = ValueTemplate();
    CValueDlg dlg;
    dlg.InitModalIndirect(bytes.data());
    ScriptModalStep("dialog", [](win::ModalLoop&) { Input::Key(VK_ESCAPE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_value, 5); // Cancel saves nothing

    const std::vector<BYTE> unknown = ValueTemplate("NoSuchClass");
    CValueDlg broken;
    broken.InitModalIndirect(unknown.data());
    EXPECT_EQ(broken.DoModal(), -1);

    CDialog missing(12345);
    EXPECT_EQ(missing.DoModal(), -1);
}

// Radio group, check box, combo and list strings, against the real controls.
constexpr int kRadio1 = 110;
constexpr int kCheck = 120;
constexpr int kCombo = 130;
constexpr int kList = 140;

class CChoicesDlg : public CDialog {
public:
    int m_radio = 1;
    int m_check = BST_CHECKED;
    CString m_combo = "Gamma"; // not in the list: goes into the edit field
    CString m_list = "Two";
    BOOL OnInitDialog() override
    {
        for (const char* text : { "Alpha", "Beta" })
            SendDlgItemMessage(kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        for (const char* text : { "One", "Two", "Three" })
            SendDlgItemMessage(kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Radio(pDX, kRadio1, m_radio);
        DDX_Check(pDX, kCheck, m_check);
        DDX_CBString(pDX, kCombo, m_combo);
        DDX_LBString(pDX, kList, m_list);
    }
};

std::vector<BYTE> ChoicesTemplate()
{
    win::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
    dialog.cx = 220;
    dialog.cy = 120;
    dialog.pointSize = 8;
    dialog.face = "MS Shell Dlg";
    dialog.items = {
        win::MakeDialogItem("Button", kRadio1, "&First", WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 10, 10, 60, 10),
        win::MakeDialogItem("Button", kRadio1 + 1, "&Second", BS_AUTORADIOBUTTON, 10, 22, 60, 10),
        win::MakeDialogItem("Button", kRadio1 + 2, "T&hird", BS_AUTORADIOBUTTON, 10, 34, 60, 10),
        win::MakeDialogItem("Button", kCheck, "&Run", WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 50, 60, 10),
        win::MakeDialogItem("ComboBox", kCombo, "", WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 90, 10, 80, 60),
        win::MakeDialogItem("ListBox", kList, "", WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 90, 30, 80, 40),
        win::MakeDialogItem("Button", IDOK, "OK", WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 160, 100, 50, 14),
    };
    return win::BuildDialogTemplate(dialog);
}

TEST(DialogTest, RadioCheckAndListStringsWithTheRealControls)
{
    const std::vector<BYTE> bytes = ChoicesTemplate();
    CChoicesDlg dlg;
    dlg.InitModalIndirect(bytes.data());
    ScriptModalStep("dialog", [](win::ModalLoop& loop) {
        EXPECT_EQ(::IsDlgButtonChecked(loop.window, kRadio1 + 1), BST_CHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(loop.window, kRadio1), BST_UNCHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(loop.window, kCheck), BST_CHECKED);
        EXPECT_EQ(Text(Item(loop, kCombo)), "Gamma");
        EXPECT_EQ(::SendMessage(Item(loop, kList), LB_GETCURSEL, 0, 0), 1);
        Input::Click(Centre(Item(loop, kRadio1 + 2)));
        Input::Click(Centre(Item(loop, kCheck)));
    });
    ScriptModalStep("dialog", [](win::ModalLoop& loop) {
        ::SendMessage(Item(loop, kCombo), CB_SETCURSEL, 0, 0);
        Input::Click(Centre(Item(loop, IDOK)));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_radio, 2);
    EXPECT_EQ(dlg.m_check, BST_UNCHECKED);
    EXPECT_STREQ(dlg.m_combo, "Alpha");
    EXPECT_STREQ(dlg.m_list, "Two");
}

TEST(DialogTest, ModelessDialogKeysGoThroughPreTranslateMessage)
{
    const std::vector<BYTE> bytes = ValueTemplate();
    CValueDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(bytes.data(), nullptr, const_cast<BYTE*>(kChoiceInit)));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetActiveWindow();
    ::SetFocus(dlg.GetDlgItem(kValue)->m_hWnd);
    Input::Key(VK_TAB);
    testsupport::Pump();
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(kChoice)->m_hWnd);
    EXPECT_EQ(::SendMessage(dlg.GetDlgItem(kChoice)->m_hWnd, CB_GETCOUNT, 0, 0), 2);
    Input::Key(VK_ESCAPE);
    testsupport::Pump();
    EXPECT_FALSE(dlg.IsWindowVisible()); // a modeless dialog only hides
    EXPECT_TRUE(dlg.DestroyWindow());
}

TEST(DialogTest, ControlsAttachedByDdxControlAndExactComboStrings)
{
    class CAttachDlg : public CDialog {
    public:
        CEdit m_edit;
        CComboBox m_combo;
        CString m_choice = "B"; // selected by its exact text
        void DoDataExchange(CDataExchange* pDX) override
        {
            DDX_Control(pDX, kValue, m_edit);
            DDX_Control(pDX, kChoice, m_combo);
            DDX_CBStringExact(pDX, kChoice, m_choice);
        }
    };
    const std::vector<BYTE> bytes = ValueTemplate();
    CAttachDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(bytes.data(), nullptr, const_cast<BYTE*>(kChoiceInit)));
    ASSERT_EQ(CWnd::FromHandlePermanent(dlg.GetDlgItem(kValue)->m_hWnd), &dlg.m_edit);
    EXPECT_EQ(dlg.m_combo.GetCount(), 2);
    EXPECT_EQ(dlg.m_combo.GetCurSel(), 1); // "B" is the second item exactly
    dlg.m_edit.SetWindowText("hello");
    dlg.m_edit.SetSel(1, 3);
    int start = 0;
    int end = 0;
    dlg.m_edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    dlg.m_combo.SetCurSel(0);
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_STREQ(dlg.m_choice, "A");
    EXPECT_TRUE(dlg.DestroyWindow());
}

// A dialog left open whose timer relabels a button on every tick, as an editor's state timer does: each repaint of
// the button asks for its colours with a DC of its own, which the framework wraps. The wrappers of DCs that are gone
// are freed while the dialog stays open, not all at its close; a wrapper of a handle still alive stays as it was.
class CTickingDlg : public CDialog {
public:
    static constexpr int kTicks = 300;
    size_t m_wrappersAtEnd = 0;
    // At the first tick a loop of the layer's own opens over the dialog and runs until the last, as a message box
    // or a menu does.
    bool m_bLayerLoopOver = false;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetTimer(1, 100, nullptr);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR)
    {
        SetDlgItemText(IDOK, ++m_ticks % 2 ? "Stop" : "Start");
        GetDlgItem(IDOK)->UpdateWindow();
        if (m_ticks == kTicks) {
            m_wrappersAtEnd = AfxTemporaryWrapperCount();
            EndDialog(IDOK);
        } else if (m_ticks == 1 && m_bLayerLoopOver) {
            win::ModalLoop loop;
            loop.kind = "box";
            loop.window = m_hWnd;
            loop.done = [this] { return m_ticks >= kTicks; };
            win::RunModalLoop(loop);
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    int m_ticks = 0;
};

BEGIN_MESSAGE_MAP(CTickingDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// In the dialog's own loop, and under a loop of the layer's own that no framework code reaches.
TEST(DialogTest, RepaintsOfAnOpenDialogLeaveNoWrappersOfTheirDCsBehind)
{
    for (const bool layerLoopOver : { false, true }) {
        SCOPED_TRACE(layerLoopOver ? "under a loop of the layer" : "in the dialog's loop");
        CWnd owner;
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
            300, nullptr, nullptr));
        const HDC held = ::GetDC(owner.m_hWnd);
        CDC* heldWrapper = CDC::FromHandle(held);
        const std::vector<BYTE> bytes = ValueTemplate();
        CTickingDlg dlg;
        dlg.m_bLayerLoopOver = layerLoopOver;
        dlg.InitModalIndirect(bytes.data(), &owner);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_LT(dlg.m_wrappersAtEnd, 30u) << "wrappers gathered over " << CTickingDlg::kTicks << " repaints";
        EXPECT_EQ(CDC::FromHandle(held), heldWrapper) << "the wrapper of a DC still held";
        EXPECT_EQ(heldWrapper->m_hDC, held);
        ::ReleaseDC(owner.m_hWnd, held);
        owner.DestroyWindow();
    }
}

} // namespace
