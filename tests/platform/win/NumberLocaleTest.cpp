/*
 * Checks how the Windows layer reads and writes numbers, dates and currency amounts under two user
 * locales, one with a decimal point and one with a decimal comma. Tests switch the locale through
 * a guard object that puts the former one back when its scope ends, so a switch does not leak into
 * the next case. Two helpers turn a call into one string, either its text or "fails" with the last
 * error, so that success and failure can be compared in the same way. Tables of cases carry most
 * of the rules. The last test changes the C runtime's numeric locale instead and resets it itself.
 */
#include "win/win32.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Switches the layer's user locale for one test.
struct UserLocale {
    // The saved member has already been filled when this body runs, because member initialisers
    // come before it, so it holds the locale from before the switch. An id the layer does not know
    // fails the test here.
    explicit UserLocale(LCID id)
    {
        win::NumberLocale locale;
        EXPECT_TRUE(win::KnownNumberLocale(id, &locale));
        win::SetUserNumberLocale(locale);
    }
    ~UserLocale() { win::SetUserNumberLocale(saved); }
    win::NumberLocale saved = win::UserNumberLocale();
};

constexpr LCID kEnglish = 0x0409;
constexpr LCID kComma = 0x0407;

// Returns the text or "fails" with the error number. The buffer starts with a marker, so a call
// that claims success without writing shows up as "unchanged".
std::string LocaleInfo(LCTYPE type)
{
    char buffer[32] = "unchanged";
    const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer) : "fails " + std::to_string(GetLastError());
}

// Formats value and returns the text, or "fails" with the error number. A null format asks for the
// locale's own settings.
std::string Formatted(LPCSTR value, const NUMBERFMTA* format)
{
    char buffer[64];
    // Cleared first, so that a number reported below comes from this call and not from an earlier
    // one.
    SetLastError(0);
    const int n = GetNumberFormatA(LOCALE_USER_DEFAULT, 0, value, format, buffer, sizeof buffer);
    if (n == 0)
        return "fails " + std::to_string(GetLastError());
    // The returned count includes the terminator: "0.5" has to give 4.
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)) + 1) << value;
    return buffer;
}

TEST(NumberLocaleTest, LocaleInfoOfTheDefaultAndTheCommaLocale)
{
    EXPECT_EQ(GetUserDefaultLCID(), kEnglish);
    EXPECT_EQ(LocaleInfo(LOCALE_SDECIMAL), ".");
    EXPECT_EQ(LocaleInfo(LOCALE_STHOUSAND), ",");
    EXPECT_EQ(LocaleInfo(LOCALE_ILZERO), "1");
    EXPECT_EQ(LocaleInfo(LOCALE_INEGNUMBER), "1");
    EXPECT_EQ(LocaleInfo(LOCALE_SCURRENCY), "$");
    EXPECT_EQ(LocaleInfo(LOCALE_SSHORTDATE), "M/d/yyyy");
    // The flag is combined with the type in one argument and must not disturb the lookup.
    EXPECT_EQ(LocaleInfo(LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE), ".");

    // Stays in force to the end of the test, so the checks below see the comma locale.
    UserLocale comma(kComma);
    EXPECT_EQ(GetUserDefaultLCID(), kComma);
    EXPECT_EQ(LocaleInfo(LOCALE_SDECIMAL), ",");
    EXPECT_EQ(LocaleInfo(LOCALE_STHOUSAND), ".");
    EXPECT_EQ(LocaleInfo(LOCALE_SCURRENCY), "\xE2\x82\xAC");
    EXPECT_EQ(LocaleInfo(LOCALE_SSHORTDATE), "d.M.yyyy");
    char buffer[8];
    // Naming the locale by its id works here because it is the user locale at this moment. The
    // count is 2: the comma and the terminator.
    EXPECT_EQ(GetLocaleInfoA(kComma, LOCALE_SDECIMAL, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, ",");
}

TEST(NumberLocaleTest, LocaleInfoSizesTruncationAndErrors)
{
    UserLocale comma(kComma);
    // The currency symbol is three bytes: four with the terminator.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, nullptr, 0), 4);
    // Filled with a pattern, so that even a partial write by a refused call is seen.
    char buffer[8] = "xxxxxxx";
    SetLastError(0);
    // Three bytes would hold the symbol but not its terminator, so the call has to refuse.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, buffer, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_STREQ(buffer, "xxxxxxx") << "nothing is written into a buffer that is too small";
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, buffer, 4), 4);
    EXPECT_STREQ(buffer, "\xE2\x82\xAC");

    struct Case {
        LCID locale;
        LCTYPE type;
        char* buffer;
        int size;
        DWORD error;
    };
    // Each row must fail. An unknown type is a matter of flags, whereas an unsupported locale, a
    // null buffer with a size and a negative size are parameter errors.
    const Case cases[] = {
        { LOCALE_USER_DEFAULT, 0x7777, buffer, 8, ERROR_INVALID_FLAGS },
        { 0x0411, LOCALE_SDECIMAL, buffer, 8, ERROR_INVALID_PARAMETER },
        { kEnglish, LOCALE_SDECIMAL, buffer, 8, ERROR_INVALID_PARAMETER }, // not the user locale now
        { LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 8, ERROR_INVALID_PARAMETER },
        { LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, -1, ERROR_INVALID_PARAMETER },
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(GetLocaleInfoA(c.locale, c.type, c.buffer, c.size), 0) << c.type;
        EXPECT_EQ(GetLastError(), c.error) << c.locale << " " << c.type;
    }
}

TEST(NumberLocaleTest, NumberFormatRoundsGroupsAndPads)
{
    // Arrays rather than literals, because NUMBERFMTA takes pointers to non-const characters.
    char dot[] = ".";
    char comma[] = ",";
    struct Case {
        const char* value;
        UINT digits;
        UINT leadingZero;
        // 0 means no groups, 3 means groups of three, and 32 means three digits next to the
        // decimal point and then groups of two, as in 12,34,567.
        UINT grouping;
        const char* expected;
    };
    // Rounding works on the decimal digits of the text, with halves away from zero: "1.005" gives
    // 1.01, although the nearest double lies just below 1.005 and would round to 1.00. A carry may
    // add a digit and a group, as 999999.995 becomes 1,000,000.00. A negative value that rounds to
    // zero loses its sign. Without the leading zero ".5" stays ".5", but a plain zero still prints
    // as "0".
    const Case cases[] = {
        { "1234.5", 2, 1, 3, "1,234.50" },
        { "1.005", 2, 1, 3, "1.01" },
        { "1.004999", 2, 1, 3, "1.00" },
        { "2.5", 0, 1, 3, "3" },
        { "-2.5", 0, 1, 3, "-3" },
        { "9.995", 2, 1, 3, "10.00" },
        { "999999.995", 2, 1, 3, "1,000,000.00" },
        { "-0.004", 2, 1, 3, "0.00" },
        { ".5", 1, 1, 3, "0.5" },
        { ".5", 1, 0, 3, ".5" },
        { "0", 0, 0, 3, "0" },
        { "5.", 1, 1, 3, "5.0" },
        { "000123", 0, 1, 3, "123" },
        { "1234567", 0, 1, 0, "1234567" },
        { "1234567", 0, 1, 32, "12,34,567" },
        { "123", 0, 1, 3, "123" },
        { "123456", 0, 1, 3, "123,456" },
    };
    for (const Case& c : cases) {
        const NUMBERFMTA format { c.digits, c.leadingZero, c.grouping, dot, comma, 1 };
        EXPECT_EQ(Formatted(c.value, &format), c.expected) << c.value << " with " << c.digits << " digits";
    }
}

TEST(NumberLocaleTest, NumberFormatEveryNegativeOrderInBothLocales)
{
    // The index is the NegativeOrder value, from 0 for parentheses to 4 for a minus after a space.
    const char* english[] = { "(1,234.50)", "-1,234.50", "- 1,234.50", "1,234.50-", "1,234.50 -" };
    const char* german[] = { "(1.234,50)", "-1.234,50", "- 1.234,50", "1.234,50-", "1.234,50 -" };
    for (const LCID id : { kEnglish, kComma }) {
        UserLocale locale(id);
        char decimal[4], thousand[4];
        // The separators are passed in the format, so they are first read from the locale under
        // test.
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal);
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, sizeof thousand);
        for (UINT order = 0; order <= 4; ++order) {
            const NUMBERFMTA format { 2, 1, 3, decimal, thousand, order };
            EXPECT_EQ(Formatted("-1234.5", &format), (id == kEnglish ? english : german)[order]) << order;
        }
        // Without a format the locale's own: two digits, negative order 1.
        EXPECT_EQ(Formatted("-1234.567", nullptr), id == kEnglish ? "-1,234.57" : "-1.234,57");
    }
}

TEST(NumberLocaleTest, NumberFormatRefusesBadInputAndSmallBuffers)
{
    char dot[] = ".";
    char comma[] = ",";
    const NUMBERFMTA format { 2, 1, 3, dot, comma, 1 };
    // Accepted input is an optional minus, digits and at most one point, with at least one digit.
    // A plus, blanks, an exponent and grouping commas are refused. 87 is ERROR_INVALID_PARAMETER.
    for (const char* bad : { "", "-", ".", "-.", "1.2.3", "+1", " 1", "1 ", "1e5", "1,000", "--1", "1-", "abc" })
        EXPECT_EQ(Formatted(bad, &format), "fails 87") << '"' << bad << '"';

    // Each copy spoils a single field of a valid format, so the refusal can only be due to that
    // field.
    NUMBERFMTA badOrder = format;
    badOrder.NegativeOrder = 5;
    NUMBERFMTA badGrouping = format;
    badGrouping.Grouping = 10;
    NUMBERFMTA noSeparator = format;
    noSeparator.lpThousandSep = nullptr;
    NUMBERFMTA tooManyDigits = format;
    // As a UINT this is 4294967293, so a size computed by adding a few characters to it would wrap
    // round to a small number.
    tooManyDigits.NumDigits = static_cast<UINT>(-3);
    for (const NUMBERFMTA* f : { &badOrder, &badGrouping, &noSeparator, &tooManyDigits })
        EXPECT_EQ(Formatted("1", f), "fails 87");

    // The marker has to survive all the refused calls down to the check after the size tests.
    char buffer[16] = "unchanged";
    SetLastError(0);
    // Flags may not be combined with an explicit format.
    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, "1", &format, buffer, 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    EXPECT_EQ(GetNumberFormatA(0x0411, 0, "1", &format, buffer, 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, nullptr, &format, buffer, 16), 0);

    // "1,234.50" has eight characters, so nine are needed with the terminator: a size of 8 is
    // refused and 9 just fits.
    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "1234.5", &format, nullptr, 0), 9);
    SetLastError(0);
    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "1234.5", &format, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "1234.5", &format, buffer, 9), 9);
    EXPECT_STREQ(buffer, "1,234.50");
}

TEST(NumberLocaleTest, DateFromTextInTheLocalesShortDateAndIso)
{
    struct Case {
        LCID locale;
        const char* text;
        HRESULT hr;
        double date;
    };
    // A DATE counts days from 12/30/1899, with the time as a fraction: 10:30 adds 10.5 / 24.
    // Before day zero the fraction still counts away from zero, so noon on 12/29/1899 is -1.5 and
    // not -0.5. Two-digit years split at 30: 30 is 1930 and 29 is 2029. The ISO order is read
    // beside the locale's own. A year written in full but outside 100 to 9999 is an overflow, not
    // a type mismatch.
    const Case cases[] = {
        { kEnglish, "12/31/2024", S_OK, 45657 },
        { kEnglish, "  2/29/2024  ", S_OK, 45351 },
        { kEnglish, "2024-12-31 10:30", S_OK, 45657 + 10.5 / 24 },
        { kEnglish, "12/31/2024 6:00:36", S_OK, 45657 + (6 * 3600 + 36) / 86400.0 },
        { kEnglish, "1/1/30", S_OK, 10959 },
        { kEnglish, "1/1/29", S_OK, 47119 },
        { kEnglish, "12/30/1899", S_OK, 0 },
        { kEnglish, "12/29/1899 12:00", S_OK, -1.5 },
        { kComma, "31.12.2024", S_OK, 45657 },
        { kComma, "12/31/2024", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "31.12.2024", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "x", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "13/1/2024", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "2/30/2024", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "12/31/2024 24:00", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "12/31/2024 10:", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "12/31/2024x", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "1/1/10000", DISP_E_OVERFLOW, 0 },
        { kEnglish, "1/1/0099", DISP_E_OVERFLOW, 0 },
        { kEnglish, "1/1/99999999999999999999999", DISP_E_OVERFLOW, 0 },
    };
    for (const Case& c : cases) {
        UserLocale locale(c.locale);
        // A value no row expects, so a call that reports success without storing a date fails the
        // check below.
        DATE date = 12345;
        EXPECT_EQ(VarDateFromStr(c.text, LOCALE_USER_DEFAULT, 0, &date), c.hr) << c.text;
        // After a failure the output is not looked at, so the zero in those rows means nothing.
        if (c.hr == S_OK) {
            EXPECT_NEAR(date, c.date, 1e-9) << c.text;
        }
    }
    DATE date = 0;
    EXPECT_EQ(VarDateFromStr(nullptr, LOCALE_USER_DEFAULT, 0, &date), E_INVALIDARG);
    EXPECT_EQ(VarDateFromStr("1/1/2000", LOCALE_USER_DEFAULT, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(VarDateFromStr("1/1/2000", 0x0411, 0, &date), E_INVALIDARG);
}

TEST(NumberLocaleTest, CurrencyFromTextInTenThousandths)
{
    struct Case {
        LCID locale;
        const char* text;
        HRESULT hr;
        // The amount times 10000, which is how CY stores it: 1,234.56 is 12345600.
        LONGLONG amount;
    };
    // The symbol may stand on either side of the number, and the sign before or after the symbol.
    // Digits beyond the fourth decimal are rounded with halves to even: 1.23455 is 12345.5 units
    // and gives 12346, 1.23445 is 12344.5 and gives 12344, while 1.234451 is above the half and
    // gives 12345. The limits are those of a signed 64-bit integer, so one unit more than the
    // maximum overflows although the same digits with a minus still fit.
    const Case cases[] = {
        { kEnglish, "$1,234.56", S_OK, 12345600 },
        { kEnglish, "-$1,234.56", S_OK, -12345600 },
        { kEnglish, "$ -5", S_OK, -50000 },
        { kEnglish, " 12 $ ", S_OK, 120000 },
        { kEnglish, ".5", S_OK, 5000 },
        { kEnglish, "1.23455", S_OK, 12346 }, // half to even
        { kEnglish, "1.23445", S_OK, 12344 },
        { kEnglish, "1.234451", S_OK, 12345 },
        { kEnglish, "922337203685477.5807", S_OK, INT64_MAX },
        { kEnglish, "-922337203685477.5808", S_OK, INT64_MIN },
        { kEnglish, "922337203685477.5808", DISP_E_OVERFLOW, 0 },
        { kEnglish, "99999999999999999999", DISP_E_OVERFLOW, 0 },
        { kComma, "1.234,56 \xE2\x82\xAC", S_OK, 12345600 },
        { kComma, "\xE2\x82\xAC -3,5", S_OK, -35000 },
        { kEnglish, "x", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "$", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "1..2", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, ",5", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "$$5", DISP_E_TYPEMISMATCH, 0 },
        { kEnglish, "5 6", DISP_E_TYPEMISMATCH, 0 },
    };
    for (const Case& c : cases) {
        UserLocale locale(c.locale);
        CY amount { 777 };
        EXPECT_EQ(VarCyFromStr(c.text, LOCALE_USER_DEFAULT, 0, &amount), c.hr) << c.text;
        if (c.hr == S_OK) {
            EXPECT_EQ(amount.int64, c.amount) << c.text;
        }
    }
    CY amount { 0 };
    EXPECT_EQ(VarCyFromStr(nullptr, LOCALE_USER_DEFAULT, 0, &amount), E_INVALIDARG);
}

TEST(NumberLocaleTest, StringToDoubleKeepsTheCLocale)
{
    // A host locale with a comma decimal, where one exists, must not change how numbers are read.
    const char* hostLocale = nullptr;
    // Takes the first locale that the host has. If there is none, the cases still run under the
    // current one.
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8" }) {
        if (std::setlocale(LC_NUMERIC, name)) {
            hostLocale = name;
            break;
        }
    }
    struct Case {
        const char* text;
        double value;
        // Characters read, leading blanks included: "  -2.5e3x" gives 2 + 6 = 8 and stops at the
        // x.
        int consumed;
    };
    // The comma always ends a number, so "12,5" reads as 12 whatever the host locale says. Text
    // without a number gives 0 and leaves the end at the start, while an underflow also gives 0
    // but consumes the whole text.
    const Case cases[] = {
        { "1.5", 1.5, 3 },
        { "  -2.5e3x", -2500, 8 },
        { "+.5", 0.5, 3 },
        { "12,5", 12, 2 },
        { "abc", 0, 0 },
        { "--1", 0, 0 },
        { "", 0, 0 },
        { "1e-400", 0, 6 },
    };
    for (const Case& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(win::StringToDouble(c.text, &end), c.value) << c.text << " in " << (hostLocale ? hostLocale : "C");
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
    // Out of range without an exponent too: the position of the first digit decides.
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const char* end = nullptr;
    EXPECT_EQ(win::StringToDouble(tiny.c_str(), &end), 0.0);
    EXPECT_EQ(end, tiny.c_str() + tiny.size());
    // A one with 400 zeros is 1e400, beyond the largest double of about 1.8e308. The end pointer
    // may be left out.
    EXPECT_EQ(win::StringToDouble(("1" + std::string(400, '0')).c_str()), HUGE_VAL);
    EXPECT_EQ(win::StringToDouble("1e400"), HUGE_VAL);
    EXPECT_EQ(win::StringToDouble("-1e400"), -HUGE_VAL);
    // setlocale acts on the whole process, so it has to be undone for later tests. The checks
    // above are EXPECTs, which do not return early, so this line is reached even when they fail.
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace
