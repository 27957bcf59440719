// The IP address control as a user types into it: automatic moves between fields on a third digit or ".",
// Backspace back across fields, ranges clamped with IPN_FIELDCHANGED, blank fields, the dotted window text.
#include "ControlTestSupport.h"
#include "win/ipaddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::Input;
using testsupport::Pump;
using wintest::Rec;

namespace {

class IpAddressTest : public wintest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        onMessage = [this](UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
            if (msg != WM_NOTIFY)
                return false;
            auto* nm = reinterpret_cast<NMIPADDRESS*>(lParam);
            if (nm->hdr.code != IPN_FIELDCHANGED || nm->hdr.hwndFrom != ip)
                return false;
            Rec().Add("IPN_FIELDCHANGED id=" + std::to_string(nm->hdr.idFrom) + " field=" + std::to_string(nm->iField)
                      + " value=" + std::to_string(nm->iValue));
            if (replaceWith >= -1)
                nm->iValue = replaceWith;
            return true;
        };
        ip = Control(WC_IPADDRESS, "", WS_BORDER, 10, 10, 160, 24, 33);
        SetFocus(ip);
        Pump();
        Rec().Take();
    }

    void Type(const std::string& text)
    {
        Input::Text(text);
        Pump();
    }

    DWORD Address(int* filled = nullptr)
    {
        DWORD a = 0xDEADBEEF;
        const int n = static_cast<int>(SendMessage(ip, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&a)));
        if (filled)
            *filled = n;
        return a;
    }

    // Only the field notifications, without the edit-style WM_COMMAND lines.
    std::vector<std::string> FieldNotes()
    {
        std::vector<std::string> out;
        for (const std::string& line : Rec().Take())
            if (line.rfind("IPN_", 0) == 0)
                out.push_back(line);
        return out;
    }

    HWND ip = nullptr;
    int replaceWith = -2; // -2: leave the value alone
};

TEST_F(IpAddressTest, TypingMovesAcrossTheFields)
{
    struct Case {
        const char* typed;
        const char* text;
        int filled;
    };
    const Case cases[] = {
        {"192.168.1.10", "192.168.1.10", 4},
        {"192168001010", "192.168.1.10", 4}, // a third digit moves on by itself
        {"10.0.0.", "10.0.0.0", 3},
        {"1..2", "1.2.0.0", 2}, // "." in a blank field stays there
    };
    for (const Case& c : cases) {
        SendMessage(ip, IPM_CLEARADDRESS, 0, 0);
        SendMessage(ip, IPM_SETFOCUS, 0, 0);
        Type(c.typed);
        int filled = 0;
        Address(&filled);
        EXPECT_EQ(filled, c.filled) << c.typed;
        EXPECT_EQ(Text(ip), c.text) << c.typed;
    }
    SendMessage(ip, IPM_CLEARADDRESS, 0, 0);
    SendMessage(ip, IPM_SETFOCUS, 0, 0);
    Type("192.168.1.10");
    EXPECT_EQ(Address(), static_cast<DWORD>(MAKEIPADDRESS(192, 168, 1, 10)));
}

TEST_F(IpAddressTest, BackspaceMovesBackAcrossFields)
{
    Type("10.2");
    Input::Key(VK_BACK); // the 2
    Input::Key(VK_BACK); // at the start of field 1: back to the end of field 0
    Input::Key(VK_BACK); // the 0 of "10"
    Pump();
    EXPECT_EQ(Text(ip), "1.0.0.0");
    Type("7.3");
    EXPECT_EQ(Text(ip), "17.3.0.0");
}

TEST_F(IpAddressTest, AFieldOutsideItsRangeIsReportedAndClamped)
{
    EXPECT_TRUE(SendMessage(ip, IPM_SETRANGE, 0, MAKEIPRANGE(1, 223)));
    Type("250.");
    EXPECT_EQ(FieldNotes(), (std::vector<std::string> {"IPN_FIELDCHANGED id=33 field=0 value=250"}));
    EXPECT_EQ(Text(ip), "223.0.0.0");

    SendMessage(ip, IPM_CLEARADDRESS, 0, 0);
    SendMessage(ip, IPM_SETFOCUS, 0, 0);
    Rec().Take();
    Type("0.5");
    EXPECT_EQ(FieldNotes(), (std::vector<std::string> {"IPN_FIELDCHANGED id=33 field=0 value=0"}));
    EXPECT_EQ(Text(ip), "1.5.0.0");

    // The parent may answer with a value of its own, kept within the range.
    SendMessage(ip, IPM_CLEARADDRESS, 0, 0);
    SendMessage(ip, IPM_SETFOCUS, 0, 0);
    replaceWith = 100;
    Type("9.");
    EXPECT_EQ(Text(ip), "100.0.0.0");

    // Leaving the control reports the field being edited.
    replaceWith = -2;
    Rec().Take();
    Type("44");
    SetFocus(top);
    Pump();
    EXPECT_EQ(FieldNotes(), (std::vector<std::string> {"IPN_FIELDCHANGED id=33 field=1 value=44"}));

    EXPECT_FALSE(SendMessage(ip, IPM_SETRANGE, 4, MAKEIPRANGE(0, 255))) << "no field 4";
    EXPECT_FALSE(SendMessage(ip, IPM_SETRANGE, 1, MAKEIPRANGE(200, 100))) << "low above high";
}

TEST_F(IpAddressTest, BlankFieldsAndTheAddressCalls)
{
    EXPECT_TRUE(SendMessage(ip, IPM_ISBLANK, 0, 0));
    int filled = -1;
    EXPECT_EQ(Address(&filled), 0u);
    EXPECT_EQ(filled, 0);
    Type("10");
    EXPECT_FALSE(SendMessage(ip, IPM_ISBLANK, 0, 0));
    EXPECT_EQ(Address(&filled), static_cast<DWORD>(MAKEIPADDRESS(10, 0, 0, 0)));
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(SendMessage(ip, IPM_GETADDRESS, 0, 0), 1) << "no place to write: the count still comes back";

    SendMessage(ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(172, 16, 254, 3));
    EXPECT_EQ(Text(ip), "172.16.254.3");
    SetWindowText(ip, "8.8.x.999999");
    EXPECT_EQ(Address(&filled), static_cast<DWORD>(MAKEIPADDRESS(8, 8, 0, 0)));
    EXPECT_EQ(filled, 2) << "parts that are no field stay blank";

    char small[6] = {};
    SendMessage(ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 1, 10));
    EXPECT_EQ(GetWindowText(ip, small, sizeof small), 5);
    EXPECT_STREQ(small, "192.1");
    EXPECT_EQ(GetWindowTextLength(ip), 12);

    // IPM_SETFOCUS past the last field goes to the first blank one.
    SendMessage(ip, IPM_CLEARADDRESS, 0, 0);
    SendMessage(ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(1, 2, 3, 4));
    SetWindowText(ip, "1.2..4");
    SendMessage(ip, IPM_SETFOCUS, 9, 0);
    Type("77");
    EXPECT_EQ(Text(ip), "1.2.77.4");
}

} // namespace
