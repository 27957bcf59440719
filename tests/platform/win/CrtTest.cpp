/*
 * Checks the Windows string, number and arithmetic calls reached through win/win32.h against
 * literal results: parsing and printing numbers, comparing and copying text, stepping over
 * characters, bounded formatting and MulDiv. Much of it is table-driven: a loop runs each row
 * through the call, and the failure message shows the row's text where there is one. The widths
 * are those of Windows, so a LONG saturates at the 32-bit limits even where the host's long is
 * wider. The tests share no state.
 */
#include "win/win32.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(CrtTest, ParsesNumbersWithWindowsWidths)
{
    struct Case {
        const char* text;
        int base;
        LONG strtol;
        ULONG strtoul;
        // Characters from the start of the text to the returned end pointer, leading blanks and
        // sign included: "  42abc" gives 2 + 2 = 4.
        int consumed;
    };
    // A minus sign wraps the unsigned result: 2^32 - 17 is 0xFFFFFFEF. Digits that overflow are
    // still consumed, all 23 of them in the longest row. "0xg" is the number 0 followed by an 'x',
    // so one character is used. "zz" is 35 * 36 + 35 = 1295. Bases 1 and 37 lie outside 2 to 36
    // and consume nothing.
    const Case cases[] = {
        { "  42abc", 10, 42, 42, 4 },
        { "-17", 10, -17, 0xFFFFFFEF, 3 },
        { "+8", 0, 8, 8, 2 },
        { "0x1F", 0, 31, 31, 4 },
        { "0X1f", 16, 31, 31, 4 },
        { "1f", 16, 31, 31, 2 },
        { "017", 0, 15, 15, 3 },
        { "0xg", 16, 0, 0, 1 },
        { "2147483647", 10, INT32_MAX, 2147483647u, 10 },
        { "2147483648", 10, INT32_MAX, 2147483648u, 10 },
        { "-2147483649", 10, INT32_MIN, 2147483647u, 11 },
        { "4294967296", 10, INT32_MAX, 0xFFFFFFFFu, 10 },
        { "99999999999999999999999", 10, INT32_MAX, 0xFFFFFFFFu, 23 },
        { "-1", 10, -1, 0xFFFFFFFFu, 2 },
        { "zz", 36, 1295, 1295, 2 },
        { "abc", 10, 0, 0, 0 },
        { "", 10, 0, 0, 0 },
        { "12", 1, 0, 0, 0 },
        { "12", 37, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        LPTSTR end = nullptr;
        EXPECT_EQ(_tcstol(c.text, &end, c.base), c.strtol) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
        EXPECT_EQ(_tcstoul(c.text, &end, c.base), c.strtoul) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
    // Both texts are one past the 64-bit limit, and the result stays at the limit.
    EXPECT_EQ(_tcstoi64("-9223372036854775809", nullptr, 10), INT64_MIN);
    EXPECT_EQ(_tcstoui64("18446744073709551616", nullptr, 10), UINT64_MAX);
}

TEST(CrtTest, AtoiClampsAndStrToIntStopsAtTheFirstOtherCharacter)
{
    struct Case {
        const char* text;
        int atoi;
        int strToInt;
        BOOL hexOk;
        int hex;
    };
    // On overflow _ttoi clamps, while StrToInt keeps the low 32 bits: 99999999999 - 23 * 2^32 =
    // 1215752191. StrToInt stops at the 'x' of "0x1A" and gives 0; with STIF_SUPPORT_HEX the same
    // text gives 26, and a sign before a hex number is dropped.
    const Case cases[] = {
        { "123", 123, 123, TRUE, 123 },
        { " \t-45x", -45, -45, TRUE, -45 },
        { "12abc", 12, 12, TRUE, 12 },
        { "abc", 0, 0, FALSE, 0 },
        { "0x1A", 0, 0, TRUE, 26 },
        { "-0x10", 0, 0, TRUE, 16 },
        { "99999999999", INT_MAX, 1215752191, TRUE, 1215752191 },
        { "-99999999999", INT_MIN, -1215752191, TRUE, -1215752191 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ttoi(c.text), c.atoi) << c.text;
        EXPECT_EQ(_ttol(c.text), c.atoi) << c.text;
        EXPECT_EQ(StrToInt(c.text), c.strToInt) << c.text;
        int value = 0;
        EXPECT_EQ(StrToIntEx(c.text, STIF_SUPPORT_HEX, &value), c.hexOk) << c.text;
        if (c.hexOk) {
            EXPECT_EQ(value, c.hex) << c.text;
        }
    }
    EXPECT_EQ(_ttoi(nullptr), 0);
    EXPECT_EQ(_ttoi64("9223372036854775808"), INT64_MAX);
}

TEST(CrtTest, WritesDigits)
{
    char buffer[70];
    struct Case {
        // A copy, because the calls all write to the same buffer; stored pointers would make each
        // row show the last result.
        std::string result;
        const char* expected;
    };
    // Base 10 writes a minus sign; base 16 writes the two's complement, 8 digits for an int and 16
    // for 64 bits. A base below 2 gives an empty string.
    const Case cases[] = {
        { _itoa(-123, buffer, 10), "-123" },
        { _itoa(-1, buffer, 16), "ffffffff" },
        { _itoa(INT_MIN, buffer, 10), "-2147483648" },
        { _ltoa(5, buffer, 2), "101" },
        { _ultoa(0xFFFFFFFFu, buffer, 10), "4294967295" },
        { _i64toa(-1, buffer, 16), "ffffffffffffffff" },
        { _ui64toa(35, buffer, 36), "z" },
        { _itoa(0, buffer, 10), "0" },
        { _itoa(7, buffer, 1), "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
}

TEST(CrtTest, ComparesCopiesAndCases)
{
    EXPECT_EQ(_stricmp("Hello", "hELLO"), 0);
    // A plain byte comparison would say the opposite, since 'B' (0x42) is below 'a' (0x61).
    EXPECT_LT(_stricmp("apple", "Banana"), 0);
    EXPECT_LT(_stricmp("_", "A"), 0); // folding to lower case puts '_' before the letters
    EXPECT_EQ(_strnicmp("abcX", "ABCy", 3), 0);
    EXPECT_EQ(lstrcmpi("ABC", "abd"), -1);
    EXPECT_EQ(lstrcmp("b", "a"), 1);
    EXPECT_EQ(lstrlen(nullptr), 0);

    char text[16] = "MiXeD 1";
    EXPECT_STREQ(_strupr(text), "MIXED 1");
    EXPECT_STREQ(_strlwr(text), "mixed 1");
    char small[4];
    // The size counts the terminator: 4 bytes hold three characters and the null.
    EXPECT_STREQ(lstrcpyn(small, "abcdef", sizeof small), "abc");
    EXPECT_STREQ(lstrcat(lstrcpy(text, "ab"), "cd"), "abcd");
}

TEST(CrtTest, CharNextStepsOverWholeCharacters)
{
    struct Case {
        const char* text;
        int step;
    };
    const Case cases[] = {
        { "a", 1 },
        { "\xC3\xA9t\xC3\xA9", 2 },     // é
        { "\xE2\x82\xAC", 3 },          // €
        { "\xF0\x9F\x98\x80", 4 },      // an emoji
        { "\xE9t\xE9", 1 },              // a Windows-1252 byte alone
        { "\xE2\x82x", 1 },              // a cut sequence
        { "", 0 },
    };
    // At the terminator the step is 0, so a loop over text has to test for the end itself.
    for (const Case& k : cases)
        EXPECT_EQ(CharNext(k.text) - k.text, k.step) << k.text;
    EXPECT_EQ(CharNext(nullptr), nullptr);
}

TEST(CrtTest, PrintfFormsAreCheckedAndBounded)
{
    char buffer[2048];
    EXPECT_EQ(wsprintf(buffer, "%d-%s-%04X", 7, "x", 0xAB), 8);
    EXPECT_STREQ(buffer, "7-x-00AB");
    // An int passed for %s is not read as a pointer: "?" is written in its place and a message
    // naming wsprintf goes to stderr.
    testing::internal::CaptureStderr();
    wsprintf(buffer, "%s", 12);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("wsprintf"), std::string::npos);
    EXPECT_STREQ(buffer, "?");
    const std::string longText(3000, 'x');
    // The output is cut at 1024 bytes with the terminator, although this buffer has room for 2048.
    EXPECT_EQ(wsprintf(buffer, "%s", longText.c_str()), 1023);

    char four[4] = { 'q', 'q', 'q', 'q' };
    EXPECT_EQ(_sntprintf(four, sizeof four, "%d", 12345), -1);
    EXPECT_EQ(std::string(four, 4), "1234"); // not terminated, as on Windows
    EXPECT_EQ(_sntprintf(four, sizeof four, "%d", 12), 2);
    EXPECT_STREQ(four, "12");
    EXPECT_EQ(sprintf_s(four, "%s", "toolong"), -1);
    EXPECT_STREQ(four, "");
}

TEST(CrtTest, MulDivRoundsThroughSixtyFourBits)
{
    EXPECT_EQ(MulDiv(60, 96, 96), 60);
    EXPECT_EQ(MulDiv(60, 96, 120), 48);
    EXPECT_EQ(MulDiv(5, 1, 2), 3);   // half away from zero
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(5, -1, -2), 3);
    // The product 2^32 is held in 64 bits; halved it is 2^31, one more than an int can hold.
    // Divided by 4, as in the next check, it fits. A zero divisor gives the same -1.
    EXPECT_EQ(MulDiv(0x40000000, 4, 2), -1); // does not fit
    EXPECT_EQ(MulDiv(0x40000000, 4, 4), 0x40000000);
    EXPECT_EQ(MulDiv(7, 3, 0), -1);
}

} // namespace
