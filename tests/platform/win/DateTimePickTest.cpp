// The date and time picker: its text by format, field-by-field editing with arrows and digits, the change
// notifications a user's edits send, and times it refuses.
#include "NotifyParent.h"

#include "support/Input.h"

using testsupport::Input;
using testsupport::Pump;

namespace {

class DateTimePickTest : public wintest::NotifyParentTest {
protected:
    std::string Text(HWND h) const
    {
        char text[64] {};
        GetWindowText(h, text, sizeof text);
        return text;
    }
};

TEST_F(DateTimePickTest, FieldsAreEditedByArrowsAndDigitsAndEachChangeIsReported)
{
    const HWND date = Child(DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT, 10, 10, 140, 22, 30);
    SendMessage(date, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("yyyy/MM/dd"));
    SYSTEMTIME st {};
    st.wYear = 2026;
    st.wMonth = 1;
    st.wDay = 31;
    ASSERT_TRUE(SendMessage(date, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st)));
    EXPECT_EQ(Text(date), "2026/01/31");
    char small[5] = {};
    EXPECT_EQ(GetWindowText(date, small, sizeof small), 4) << "cut to the buffer, and terminated";
    EXPECT_STREQ(small, "2026");
    int changes = 0;
    answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == DTN_DATETIMECHANGE)
            ++changes;
        return 0;
    };
    Take();
    SetFocus(date);
    Input::Key(VK_UP); // the year
    Input::Key(VK_RIGHT);
    Input::Text("02"); // the month; the 31st becomes the last day of February
    Pump();
    EXPECT_EQ(Text(date), "2027/02/28");
    EXPECT_GE(changes, 2);
    Input::Key(VK_DOWN); // the day field came next: 27
    Pump();
    EXPECT_EQ(Text(date), "2027/02/27");

    const HWND time = Child(DATETIMEPICK_CLASS, DTS_TIMEFORMAT, 10, 40, 140, 22, 31);
    SendMessage(time, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("HH/mm/ss"));
    SYSTEMTIME t {};
    t.wYear = 1970;
    t.wMonth = 1;
    t.wDay = 1;
    t.wHour = 23;
    t.wMinute = 5;
    ASSERT_TRUE(SendMessage(time, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t)));
    EXPECT_EQ(Text(time), "23/05/00");
    SYSTEMTIME bad = t;
    bad.wMonth = 13; // refused: the picker keeps its time
    EXPECT_FALSE(SendMessage(time, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
    SYSTEMTIME back {};
    EXPECT_EQ(SendMessage(time, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&back)), GDT_VALID);
    EXPECT_EQ(back.wHour, 23);
    EXPECT_EQ(back.wMinute, 5);
}

} // namespace
