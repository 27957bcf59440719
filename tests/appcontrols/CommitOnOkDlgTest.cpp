// The dialog base whose OK commits the focused field first: Enter in a field that checks itself on focus loss runs
// that check before OK, a refusal keeps the dialog open with nothing of OK done, and Cancel never commits.
#include "afx/afx.h"

#include "appcontrols/CommitOnOkDlg.h"
#include "support/DialogScript.h"
#include "support/DialogTemplates.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::DialogScript;
using testsupport::MessageBoxScript;

constexpr int kValue = 100;
constexpr int kOther = 101;
constexpr const char* kRefusal = "Please type digits.";

// Both ways give the focus back to the field; Box shows a message first. With FocusOnly the
// returned focus is the one sign of a refusal that the base class can go by.
enum class Refusal { Box, FocusOnly };

// A field checked when it loses the focus, as the configuration dialogs check typed numbers.
class CCheckedFieldDlg : public CCommitOnOkDlg {
public:
    explicit CCheckedFieldDlg(Refusal refusal) : m_refusal(refusal)
    {
        m_bytes = win::BuildDialogTemplate(testsupport::Dialog(0, 160, 80, {
            testsupport::Item("Edit", "1", kValue, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 80, 12),
            testsupport::Item("Edit", "", kOther, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 5, 22, 80, 12),
            testsupport::Item("Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 50, 60, 50, 14),
            testsupport::Item("Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 105, 60, 50, 14),
        }));
        // MFC keeps the pointer and does not copy the template, so the bytes live in a member that
        // lasts as long as the dialog.
        InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_bytes.data()));
    }

    // The last value accepted; it starts equal to the text in the template.
    std::string m_strStored = "1";
    int m_nOkRuns = 0;

protected:
    void OnOK() override
    {
        // Counted on entry, before the base class runs, so a refusal has to be found before OnOK
        // is called at all for the count to stay 0.
        ++m_nOkRuns;
        CCommitOnOkDlg::OnOK();
    }

    afx_msg void OnKillFocusValue()
    {
        CString text;
        GetDlgItemText(kValue, text);
        // SpanIncluding returns the leading digits: "4x" gives "4", which differs from the text
        // and is refused, while "42" gives itself. An empty text equals its empty span, hence the
        // second test.
        if (text.SpanIncluding("0123456789") == text && !text.IsEmpty()) {
            m_strStored = static_cast<LPCTSTR>(text);
            return;
        }
        if (m_refusal == Refusal::Box)
            AfxMessageBox(kRefusal);
        // Comes after the box, which takes the focus while it is open. Selecting the whole text
        // lets the next typing replace it.
        const HWND edit = ::GetDlgItem(m_hWnd, kValue);
        ::SetFocus(edit);
        ::SendMessage(edit, EM_SETSEL, 0, -1);
    }
    DECLARE_MESSAGE_MAP()

private:
    Refusal m_refusal;
    std::vector<BYTE> m_bytes;
};

BEGIN_MESSAGE_MAP(CCheckedFieldDlg, CCommitOnOkDlg)
    ON_EN_KILLFOCUS(kValue, &CCheckedFieldDlg::OnKillFocusValue)
END_MESSAGE_MAP()

TEST(CommitOnOkDlg, EnterCommitsTheFocusedFieldOrKeepsTheDialogOpen)
{
    for (const Refusal refusal : { Refusal::Box, Refusal::FocusOnly }) {
        SCOPED_TRACE(refusal == Refusal::Box ? "refused with a box" : "refused by taking the focus back");
        CCheckedFieldDlg dlg(refusal);
        DialogScript::Expect([](DialogScript& d) {
            d.Type(kValue, "4x");
            d.Key("Enter");
        });
        if (refusal == Refusal::Box)
            MessageBoxScript::ExpectText(kRefusal);
        // A second script for the same dialog: it can run just because the refused Enter left the
        // dialog open. It reads dlg directly, as the count is not visible on screen.
        DialogScript::Expect([&dlg](DialogScript& d) {
            EXPECT_EQ(dlg.m_nOkRuns, 0) << "nothing of OK ran";
            EXPECT_EQ(d.Focus(), kValue);
            d.Type(kValue, "42");
            d.Key("Enter");
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // No focus change was scripted after typing, so Enter alone must have set off the check
        // that stored 42.
        EXPECT_EQ(dlg.m_strStored, "42") << "the value typed last is not lost";
        EXPECT_EQ(dlg.m_nOkRuns, 1);
    }
}

// kOther has no focus-loss handler, so Enter goes straight through to OK.
TEST(CommitOnOkDlg, FieldsWithoutAFocusCheckAndCancelAreLeftAlone)
{
    CCheckedFieldDlg dlg(Refusal::Box);
    DialogScript::Expect([](DialogScript& d) {
        d.Type(kOther, "anything");
        d.Key("Enter");
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);

    // The refusal is set to Box but no box is scripted: Esc must close the dialog with "4x" in the
    // field, and the stored value stays "1".
    CCheckedFieldDlg cancelled(Refusal::Box);
    DialogScript::Expect([](DialogScript& d) {
        d.Type(kValue, "4x");
        d.Key("Esc");
    });
    ASSERT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_strStored, "1");
}

} // namespace
