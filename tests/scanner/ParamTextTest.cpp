// The text operations of the parameter table without a window: splitting EDS entries into fields, the parameter
// number of a key, and the value texts (decimals, scaling, options); and a dialog object that is only constructed.
#include "afx/afx.h"

#include "devices/EdsReader.h"
#include "scanner/ParamEditDlg.h"
#include "scanner/ParamGridCtrl.h"
#include "win/hooks.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Text(const CString& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }

TEST(ParamText, FieldsOfAnEntry)
{
    struct Case {
        const char* entry;
        int n;
        const char* field;
    };
    const std::vector<Case> cases = {
        { "0, 6, \"20 0F\", 0x10", 3, " \"20 0F\"" }, // quotes and blanks stay
        { "a,\"b, c\",d;", 2, "\"b, c\"" },          // a comma inside quotes belongs to the field
        { "a,\"b, c\",d;", 3, "d" },
        { "a,\"b;c\",d;", 2, "\"b" },                // ';' ends the entry inside quotes too
        { "a,\"b;c\",d;", 3, "" },
        { "a,b,c;", 4, "" },                          // past the last field with a ';'
        { "a,b,c", 7, "c" },                          // and without one: the last field
        { "a,b,c", 1, "a" },
        { "a,,c;", 2, "" },
        { ";", 1, "" },
        { "", 1, "" },
        { "", 3, "" },
        { "a,b", 0, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(CParamEditDlg::GetParamField(c.entry, c.n)), c.field) << c.entry << " field " << c.n;
}

TEST(ParamText, ParameterNumberOfAKey)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        { "Param12", "12" },
        { "Param1x", "1x" },
        { "Param", "" },
        { "Par12x", "" },
        { "param12", "" },
        { "PARAM12", "" },
        { "Param ", " " },
        { "", "" },
    };
    for (const auto& [line, rest] : cases)
        EXPECT_EQ(Text(CParamEditDlg::StripParamPrefix(line)), rest) << line;
    CEdsReader reader;
    EXPECT_EQ(reader.ParseNumber(CParamEditDlg::StripParamPrefix("Param1x")), 1);
}

// The report generator reads entries as the file has them, blanks included: there the token rule keeps the first
// word of an unquoted name and both words of a quoted one.
TEST(ParamText, NamesOfRawEntries)
{
    CEdsReader reader;
    const CString raw = "0, 6, \"20 0F\", 0x0000, 0xC7, 2, Motor speed, \"Motor speed\", x;";
    EXPECT_EQ(Text(reader.TrimToken(CParamEditDlg::GetParamField(raw, 7))), "Motor");
    EXPECT_EQ(Text(reader.TrimToken(CParamEditDlg::GetParamField(raw, 8))), "Motor speed");
}

CEdsParamEntry Scaled(int multiplier, int divisor, int base, int offset, BYTE decimals)
{
    CEdsParamEntry entry;
    entry.m_nDescriptor = CEdsParamEntry::kDescScaled;
    entry.m_nMultiplier = multiplier;
    entry.m_nDivisor = divisor;
    entry.m_nBase = base;
    entry.m_nOffset = offset;
    entry.m_nDecimals = decimals;
    return entry;
}

TEST(ParamText, ValueTexts)
{
    struct Decimals {
        double x;
        BYTE d;
        const char* text;
    };
    const std::vector<Decimals> decimals = {
        { 2.5, 0, "2" }, // the formatter's rounding: to even
        { 2.5, 2, "2.50" },
        { 3.14159265, 1, "3.1" },
        { 3.14159265, 3, "3.142" },
        { 3.14159265, 4, "3.1416" },
        { 3.14159265, 5, "3.14159" },
        { 3.14159265, 6, "3.14159" }, // more than 5 show 5
        { 3.14159265, 255, "3.14159" },
        { -1.25, 1, "-1.2" },
        { 12345678901.0, 0, "12345678901" },
        { 0.0, 2, "0.00" },
    };
    for (const Decimals& c : decimals)
        EXPECT_EQ(Text(CParamGridCtrl::FormatDecimals(c.x, c.d)), c.text) << c.x << " with " << int(c.d);

    CEdsParamEntry entry = Scaled(1, 10, 1, 0, 1);
    entry.m_nMinimum = 0;
    entry.m_nMaximum = 4000;
    entry.m_nDefault = 15;
    entry.m_nValue = 25;
    const std::vector<std::pair<int, const char*>> which = {
        { CEdsParamEntry::kMinimum, "0.0" },
        { CEdsParamEntry::kMaximum, "400.0" },
        { CEdsParamEntry::kDefault, "1.5" },
        { CEdsParamEntry::kValue, "2.5" },
    };
    for (const auto& [w, text] : which)
        EXPECT_EQ(Text(CParamGridCtrl::FormatParamValue(entry, w)), text) << w;

    struct ScaledCase {
        CEdsParamEntry entry;
        int raw;
        const char* text;
    };
    const std::vector<ScaledCase> scaled = {
        { Scaled(1, 10, 1, 0, 1), 25, "2.5" },
        { Scaled(1, 0, 1, 0, 1), 25, "0" },          // no division by 0
        { Scaled(3, 2, 10, 5, 2), 1, "90.00" },      // (1 + 5) x 3 x 10 / 2
        { Scaled(1, 3, 1, 0, 4), 1, "0.3333" },      // the division in double
        { Scaled(65536, 1, 65536, 0, 0), 2, "8589934592" }, // the product in 64 bits
        { Scaled(INT_MAX, 1, INT_MAX, INT_MAX, 0), INT_MAX, nullptr }, // wraps, without overflow
    };
    for (const ScaledCase& c : scaled) {
        CEdsParamEntry e = c.entry;
        e.m_nValue = c.raw;
        const std::string text = Text(CParamGridCtrl::FormatParamValue(e, CEdsParamEntry::kValue));
        if (c.text)
            EXPECT_EQ(text, c.text) << c.raw;
        else
            EXPECT_FALSE(text.empty());
    }

    // Without the scaling bit the raw value shows, whatever the scaling fields say.
    CEdsParamEntry plain = Scaled(1, 0, 1, 0, 2);
    plain.m_nDescriptor = 0;
    plain.m_nValue = -7;
    EXPECT_EQ(Text(CParamGridCtrl::FormatParamValue(plain, CEdsParamEntry::kValue)), "-7.00");
}

TEST(ParamText, OptionTexts)
{
    const CString list = CParamGridCtrl::SplitOptions("\"Off\", \"On, delayed\",\"Auto\" ;");
    EXPECT_EQ(Text(list), "Off\nOn, delayed\nAuto\n");
    // Without quotes the commas belong to one option.
    EXPECT_EQ(Text(CParamGridCtrl::SplitOptions("Off, On;")), "Off, On\n");
    EXPECT_EQ(Text(CParamGridCtrl::SplitOptions("")), "");

    CEdsParamEntry entry;
    entry.m_nDescriptor = CEdsParamEntry::kDescEnumerated;
    entry.m_nMinimum = 1;
    const std::vector<std::pair<int, const char*>> cases = {
        { 1, "Off" }, { 2, "On, delayed" }, { 3, "Auto" }, { 4, "" }, { 0, "" }, { INT_MIN, "" },
    };
    for (const auto& [raw, text] : cases)
        EXPECT_EQ(Text(CParamGridCtrl::GetOptionText(entry, list, raw)), text) << raw;
    EXPECT_EQ(Text(CParamGridCtrl::GetOptionLine("a\nb", 1)), "b");
    EXPECT_EQ(Text(CParamGridCtrl::GetOptionLine("a\nb", -1)), "");
}

// The report generator's use: a dialog object that never gets a window, asked to split entries, a thousand times.
TEST(ParamText, DialogObjectsWithoutWindows)
{
    static int created = 0;
    created = 0;
    const HHOOK hook = SetWindowsHookEx(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_CREATEWND)
                ++created;
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    for (int i = 0; i < 1000; ++i) {
        auto dlg = std::make_unique<CParamEditDlg>(nullptr);
        EXPECT_EQ(Text(dlg->StripParamPrefix("Param7")), "7");
        EXPECT_EQ(Text(dlg->GetParamField("0,6,\"20 0F\",0x0010;", 4)), "0x0010");
        ASSERT_EQ(dlg->GetSafeHwnd(), nullptr);
        ASSERT_EQ(dlg->m_paramTable.CountPresent(), 0);
    }
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(created, 0);
}

} // namespace
