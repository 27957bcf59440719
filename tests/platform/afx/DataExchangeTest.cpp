// Data exchange and validation on a window with plain text fields: values in and out, the framework's texts for
// bad input, and the focus left on the field that failed.
#include "afx/DataExchange.h"
#include "afx/Dialog.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using testsupport::MessageBoxScript;

namespace {

// Control ids: given to the windows at creation and to the DDX calls, which find the fields by
// them.
constexpr int kField = 100;
constexpr int kOther = 101;

// A field that only keeps its text (the exchange needs no more than WM_SETTEXT/WM_GETTEXT and the focus).
LRESULT CALLBACK FieldProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

// The static runs the registration once per process, because registering the same class name again
// would fail.
LPCTSTR FieldClass()
{
    static const bool registered = [] {
        WNDCLASS wc {};
        wc.lpfnWndProc = &FieldProc;
        wc.lpszClassName = "DdxTestField";
        return ::RegisterClass(&wc) != 0;
    }();
    return registered ? "DdxTestField" : nullptr;
}

// Lets each test supply its exchange as a function. It must be set before UpdateData runs, since
// calling an empty std::function throws.
class CExchangeDlg : public CDialog {
public:
    std::function<void(CDataExchange*)> exchange;
    void DoDataExchange(CDataExchange* pDX) override { exchange(pDX); }
};

// A dialog object on a plain popup window with two text fields. The focus starts on the second, so
// a failure in the first shows as a change of focus.
class DataExchangeTest : public ::testing::Test {
protected:
    CExchangeDlg dlg;
    HWND field = nullptr;
    HWND other = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(dlg.CreateEx(0, AfxRegisterWndClass(0), "exchange", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
            nullptr, nullptr));
        // For a child window the menu parameter carries the control id, hence the cast.
        field = ::CreateWindowEx(0, FieldClass(), "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 20,
            dlg.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kField)), nullptr, nullptr);
        other = ::CreateWindowEx(0, FieldClass(), "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 40, 100, 20,
            dlg.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kOther)), nullptr, nullptr);
        ASSERT_TRUE(field && other);
        ::SetFocus(other);
    }

    std::string Text(HWND hWnd) const
    {
        // Holds up to 255 characters and the terminating zero; longer texts would come back cut.
        char buffer[256] {};
        ::GetWindowText(hWnd, buffer, sizeof buffer);
        return buffer;
    }

    // Saves text typed into the field through exchange; returns UpdateData's result.
    BOOL Save(const std::string& typed, std::function<void(CDataExchange*)> exchange)
    {
        ::SetWindowText(field, typed.c_str());
        // The function stays in the dialog after the call, with its references to the caller's
        // variables, so it must be replaced before the next UpdateData once those are gone.
        dlg.exchange = std::move(exchange);
        // TRUE saves, from the fields to the variables; FALSE loads the other way.
        return dlg.UpdateData(TRUE);
    }
};

// One typed text and what saving it must give. The value is compared only when ok is true, and
// boxId takes precedence over boxText.
struct SaveCase {
    const char* type;
    const char* typed;
    bool ok;
    std::string value; // the saved value, printed back
    UINT boxId;        // the framework's text by id (0: boxText, or no box)
    const char* boxText;
};

// Picks the exchange by type name and prints the result into out, which is held by reference and
// must outlive the call; the name is copied. A DDV check follows the DDX of its own field
// directly, because a failure is reported against the field exchanged last. An unknown name
// exchanges nothing and leaves out empty.
std::function<void(CDataExchange*)> ExchangeOf(const std::string& type, std::string& out)
{
    return [type, &out](CDataExchange* pDX) {
        if (type == "int") {
            // The starting value differs from every expected one, so a DDX call that never wrote v
            // would show up.
            int v = -7;
            DDX_Text(pDX, kField, v);
            out = std::to_string(v);
        } else if (type == "int1..10") {
            int v = 0;
            DDX_Text(pDX, kField, v);
            DDV_MinMaxInt(pDX, v, 1, 10);
            out = std::to_string(v);
        } else if (type == "UINT") {
            UINT v = 7;
            DDX_Text(pDX, kField, v);
            out = std::to_string(v);
        } else if (type == "BYTE") {
            BYTE v = 7;
            DDX_Text(pDX, kField, v);
            out = std::to_string(v);
        } else if (type == "short") {
            short v = 7;
            DDX_Text(pDX, kField, v);
            out = std::to_string(v);
        } else if (type == "double") {
            double v = 7;
            DDX_Text(pDX, kField, v);
            out = std::to_string(v);
        } else if (type == "float0..1") {
            float v = 0;
            DDX_Text(pDX, kField, v);
            // The bounds passed are 0 and 1.5. Since 1.5 is exact in a float, the message shows it
            // without stray digits.
            DDV_MinMaxFloat(pDX, v, 0.0f, 1.5f);
            out = std::to_string(v);
        } else if (type == "string5") {
            CString v;
            DDX_Text(pDX, kField, v);
            DDV_MaxChars(pDX, v, 5);
            out = static_cast<LPCTSTR>(v);
        }
    };
}

TEST_F(DataExchangeTest, SavingEachTypeGivesTheValueOrTheFrameworkText)
{
    // Limits are paired with the first value beyond them: 10 and 11, 255 and 256, 4294967295 and
    // 4294967296. Blanks around a number are accepted, blanks inside it are not. 1e999 overflows a
    // double, while 1e40 would fit a double but not the float it is read into.
    const SaveCase cases[] = {
        { "int", " -42 ", true, "-42", 0, nullptr },
        { "int", "", false, "", 61712, nullptr },
        { "int", "12a", false, "", 61712, nullptr },
        { "int", "1 2", false, "", 61712, nullptr },
        { "int", "2147483648", false, "", 61712, nullptr },
        { "int", "-2147483648", true, "-2147483648", 0, nullptr },
        { "int1..10", "10", true, "10", 0, nullptr },
        { "int1..10", "11", false, "", 0, "Please enter an integer between 1 and 10." },
        { "UINT", "4294967295", true, "4294967295", 0, nullptr },
        { "UINT", "-1", false, "", 61719, nullptr },
        { "UINT", "4294967296", false, "", 61719, nullptr },
        { "BYTE", "255", true, "255", 0, nullptr },
        { "BYTE", "256", false, "", 61718, nullptr },
        { "short", "-32768", true, "-32768", 0, nullptr },
        { "short", "32768", false, "", 61712, nullptr },
        { "double", " 2.5e1 ", true, std::to_string(25.0), 0, nullptr },
        { "double", "nan", false, "", 61713, nullptr },
        { "double", "1e999", false, "", 61713, nullptr },
        { "double", "", false, "", 61713, nullptr },
        { "float0..1", "2", false, "", 0, "Please enter a number between 0 and 1.5." },
        { "float0..1", "1e40", false, "", 61713, nullptr },
        { "string5", "abcde", true, "abcde", 0, nullptr },
        { "string5", "abcdef", false, "", 0, "Please enter no more than 5 characters." },
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.typed + "'");
        ::SetFocus(other);
        // The answer must be scripted before Save, because the message box opens inside
        // UpdateData. A case with neither id nor text expects no box.
        if (c.boxId)
            MessageBoxScript::Expect(c.boxId, IDOK);
        else if (c.boxText)
            MessageBoxScript::ExpectText(c.boxText, IDOK);
        std::string out;
        const BOOL ok = Save(c.typed, ExchangeOf(c.type, out));
        EXPECT_EQ(ok, c.ok ? TRUE : FALSE);
        // Nothing left over means that the expected box really appeared.
        EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
        if (c.ok) {
            EXPECT_EQ(out, c.value);
            EXPECT_EQ(::GetFocus(), other); // a good value leaves the focus alone
        } else {
            EXPECT_EQ(::GetFocus(), field); // the user is taken to what must be corrected
            EXPECT_EQ(Text(field), c.typed); // and nothing of it is lost
        }
    }
}

TEST_F(DataExchangeTest, LoadingWritesTheValueWithoutRangeChecks)
{
    int value = -12;
    dlg.exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, kField, value); };
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(Text(field), "-12");

    double real = 0.1;
    dlg.exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, kField, real); };
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    // 0.1 has no exact binary form; the field must show the short text and not the digits of the
    // stored approximation.
    EXPECT_EQ(Text(field), "0.1");

    // Range checks do not apply when loading: the program's own value is shown as it is.
    int outOfRange = 99;
    dlg.exchange = [&](CDataExchange* pDX) {
        DDX_Text(pDX, kField, outOfRange);
        // The same check would refuse 99 when saving, so passing here depends on the direction
        // alone.
        DDV_MinMaxInt(pDX, outOfRange, 1, 10);
    };
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(Text(field), "99");
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST_F(DataExchangeTest, FailureStopsTheExchangeAtTheFirstBadField)
{
    int first = 0;
    int second = 5;
    ::SetWindowText(field, "x");
    ::SetWindowText(other, "8");
    // Fields are exchanged in the order of these calls. The second holds a valid 8, so second
    // would change if the exchange went on after the "x".
    dlg.exchange = [&](CDataExchange* pDX) {
        DDX_Text(pDX, kField, first);
        DDX_Text(pDX, kOther, second);
    };
    MessageBoxScript::Expect(61712, IDOK);
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(second, 5); // the fields after the bad one are not read
    EXPECT_EQ(::GetFocus(), field);
}

TEST_F(DataExchangeTest, DialogInitDataSurvivesDamage)
{
    // id 100, CB_ADDSTRING, length 4, "One" then the end; a truncated copy of the same bytes.
    const BYTE good[] = { 100, 0, 0x03, 0x04, 4, 0, 0, 0, 'O', 'n', 'e', 0, 0, 0 };
    // Numbers are little-endian, so 0x03, 0x04 is 0x0403. The length 4 counts the zero that ends
    // "One", and the last two bytes are the id 0 that closes the list.
    EXPECT_TRUE(dlg.ExecuteDlgInit(good, sizeof good));
    // The length claims 200 bytes but two follow, so reading must be bounded by the size passed
    // in, not by the data's own count.
    const BYTE truncated[] = { 100, 0, 0x03, 0x04, 200, 0, 0, 0, 'O', 'n' };
    EXPECT_FALSE(dlg.ExecuteDlgInit(truncated, sizeof truncated));
    // Three bytes end in the middle of the message number, before any length could be read.
    const BYTE header[] = { 100, 0, 0x03 };
    EXPECT_FALSE(dlg.ExecuteDlgInit(header, sizeof header));
}

} // namespace
