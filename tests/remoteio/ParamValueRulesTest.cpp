// The value rules of the Module Configuration list's editors: what each editor stores and shows of a typed text,
// or the message that refuses it, and the stored texts the date, time and address editors read back.
#include "remoteio/ParamValueRules.h"

#include "remoteio/ModuleLibrary.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <string>

// Feeds literal texts to the static functions of CParamValueRules and compares the results, with
// no window or stored state involved. The Commit functions turn typed text into a stored text and
// a shown text, or into a message id with extra text. The other functions go the opposite way,
// from stored text to what an editor displays. Decimal values are stored as hexadecimal, so the
// two directions mirror each other: -5 is committed as fffb for a signed 16-bit type, and fffb
// reads back as -5. Each test walks a table, so a new rule is usually one more row.
TEST(ParamValueRulesTest, TypedTextsAreStoredOrRefusedByEditorAndType)
{
    ModuleParamDef open;
    ModuleParamDef byte;
    // The parameter's own limits are tested before the wider range of its type: 300 fits 16 bits
    // but not 0 to 255. The refusal then quotes the limits in hexadecimal, while a refusal by type
    // alone quotes them in decimal.
    byte.bLimited = 1;
    byte.nMin = 0;
    byte.nMax = 255;
    using L = CParamValueRules;
    const struct {
        // The calls run while the table is being initialised, so every commit has been made before
        // the first check.
        L::Commit commit;
        bool ok;
        // Decimal and floating-point entries are stored as bit patterns: -5 in 16 bits is 65536 -
        // 5 = 65531, or fffb, and 1.5 is the single-precision pattern 3FC00000. Octal 17 is 8 + 7
        // = 15, stored as f.
        const char* stored; // or the message id's extra text when refused
        // The digit editors show the typed digits behind a prefix for their base; the last
        // argument selects it, 11 for binary, 12 for octal and 13 for hexadecimal.
        const char* shown;
        UINT message;
    } cases[] = {
        { L::CommitDecimal("12a", kModuleTypeU16, open), false, "", "", IDS_DECIMAL_NUMBER_REQUIRED },
        { L::CommitDecimal("300", kModuleTypeU16, byte), false, "0x0 ~ 0xFF.", "", IDS_VALUE_RANGE },
        { L::CommitDecimal(" 255 ", kModuleTypeU16, byte), true, "ff", "255", 0 },
        { L::CommitDecimal("70000", kModuleTypeU16, open), false, "0 ~ 65535.", "", IDS_VALUE_RANGE },
        { L::CommitDecimal("-5", kModuleTypeS16, open), true, "fffb", "-5", 0 },
        { L::CommitDecimal("-5", kModuleTypeU16, open), false, "", "", IDS_DECIMAL_NUMBER_REQUIRED },
        { L::CommitDecimal("-2147483648", kModuleTypeS32, open), true, "80000000", "-2147483648", 0 },
        { L::CommitDecimal("4294967295", kModuleTypeU32, open), true, "ffffffff", "4294967295", 0 },
        { L::CommitDecimal("4294967296", kModuleTypeU32, open), false, "0 ~ 4294967295.", "", IDS_VALUE_RANGE },
        { L::CommitDecimal(std::string(1000, '9').c_str(), kModuleTypeU32, open), false, "0 ~ 4294967295.", "",
            IDS_VALUE_RANGE },
        { L::CommitDecimal("", kModuleTypeU16, open), false, "", "", IDS_DECIMAL_NUMBER_REQUIRED },
        { L::CommitFloat("1.5", open), true, "3FC00000", "1.5", 0 },
        { L::CommitFloat("-0.25", open), true, "BE800000", "-0.25", 0 },
        { L::CommitFloat("1.2.3", open), false, "", "", IDS_FLOAT_NUMBER_REQUIRED },
        { L::CommitFloat("-", open), false, "", "", IDS_FLOAT_NUMBER_REQUIRED },
        { L::CommitFloat(".", open), false, "", "", IDS_FLOAT_NUMBER_REQUIRED },
        { L::CommitFloat("--1", open), false, "", "", IDS_FLOAT_NUMBER_REQUIRED },
        { L::CommitFloat("1e5", open), false, "", "", IDS_FLOAT_NUMBER_REQUIRED },
        { L::CommitDigits("ff", kModuleTypeU16, 13), true, "FF", "[Hex] FF", 0 },
        { L::CommitDigits("1G", kModuleTypeU16, 13), false, "", "", IDS_HEX_NUMBER_REQUIRED },
        { L::CommitDigits("12345", kModuleTypeU16, 13), false, "", "", IDS_HEX_NUMBER_REQUIRED },
        { L::CommitDigits("12345", kModuleTypeU32, 13), true, "12345", "[Hex] 12345", 0 },
        { L::CommitDigits("101", kModuleTypeU16, 11), true, "5", "[Bin] 101", 0 },
        { L::CommitDigits("102", kModuleTypeU16, 11), false, "", "", IDS_BINARY_NUMBER_REQUIRED },
        { L::CommitDigits(std::string(17, '1').c_str(), kModuleTypeU16, 11), false, "", "", IDS_BINARY_NUMBER_REQUIRED },
        { L::CommitDigits("17", kModuleTypeU16, 12), true, "f", "[Oct] 17", 0 },
        { L::CommitDigits("200000", kModuleTypeU16, 12), false, "", "", IDS_OCTAL_NUMBER_REQUIRED },
        { L::CommitDigits("8", kModuleTypeU16, 12), false, "", "", IDS_OCTAL_NUMBER_REQUIRED },
        { L::CommitAddress("192.168.0.10", "24"), true, "192.168.0.10:24", "192.168.0.10:24", 0 },
        { L::CommitAddress("192.168.0.10", "256"), false, "", "", IDS_MASK_TOO_LARGE },
        { L::CommitAddress("192.168.0.10", "2x"), false, "", "", IDS_DECIMAL_NUMBER_REQUIRED },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.shown);
        EXPECT_EQ(c.commit.bOk != FALSE, c.ok);
        EXPECT_EQ(c.commit.nMessage, c.message);
        // A refused entry is judged by its message and extra text alone; nothing is required of
        // its stored and shown texts.
        if (c.ok) {
            EXPECT_EQ(std::string(c.commit.strStored), c.stored);
            EXPECT_EQ(std::string(c.commit.strShown), c.shown);
        } else {
            EXPECT_EQ(std::string(c.commit.strExtra), c.stored);
        }
    }
}

TEST(ParamValueRulesTest, StoredDatesTimesAndAddressesReadBackOrAreRefused)
{
    using L = CParamValueRules;
    const struct {
        const char* text;
        bool date; // else a time
        bool ok;
        // The leap-year rows cover the century rule: 1900 divides by 100 but not by 400 and has no
        // 29 February, while 2000 divides by 400 and has one.
        WORD a, b, c; // year, month, day or hour, minute, second
    } times[] = {
        { "2026/02/28", true, true, 2026, 2, 28 },
        { "2024/02/29", true, true, 2024, 2, 29 },
        { "2026/02/29", true, false, 0, 0, 0 }, // the picker takes the current time instead
        { "2000/02/29", true, true, 2000, 2, 29 },
        { "1900/02/29", true, false, 0, 0, 0 },
        { "2026/13/01", true, false, 0, 0, 0 },
        { "1600/01/01", true, false, 0, 0, 0 },
        { "2026/04/31", true, false, 0, 0, 0 },
        { "2026-04-01", true, false, 0, 0, 0 },
        { "23/59/58", false, true, 23, 59, 58 },
        { "00/00/00", false, true, 0, 0, 0 },
        { "24/00/00", false, false, 0, 0, 0 },
        { "12/60/00", false, false, 0, 0, 0 },
        { "12/00/-1", false, false, 0, 0, 0 },
        { "", false, false, 0, 0, 0 },
    };
    for (const auto& c : times) {
        SCOPED_TRACE(c.text);
        SYSTEMTIME st {};
        const BOOL ok = c.date ? L::ParseDateText(c.text, st) : L::ParseTimeText(c.text, st);
        EXPECT_EQ(ok != FALSE, c.ok);
        // The zeros in the refused rows are fillers, so whatever the parser left in the structure
        // is not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(c.date ? st.wYear : st.wHour, c.a);
        EXPECT_EQ(c.date ? st.wMonth : st.wMinute, c.b);
        EXPECT_EQ(c.date ? st.wDay : st.wSecond, c.c);
    }

    // The colon decides the split: without one both parts are empty, even if the text is a whole
    // address, and with one either side may be empty by itself.
    const struct {
        const char* stored;
        const char* address;
        const char* mask;
    } addresses[] = {
        { "10.0.0.1:8", "10.0.0.1", "8" },
        { "10.0.0.1", "", "" },
        { ":24", "", "24" },
        { "1.2.3.4:", "1.2.3.4", "" },
    };
    for (const auto& c : addresses) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(std::string(L::GetAddressPart(c.stored)), c.address);
        EXPECT_EQ(std::string(L::GetMaskPart(c.stored)), c.mask);
    }
    // Blanks around the typed address are dropped before joining, so the result has the form the
    // two part readers split.
    EXPECT_EQ(std::string(L::ComposeAddressText(" 10.0.0.1 ", "8")), "10.0.0.1:8");
}

TEST(ParamValueRulesTest, StoredHexadecimalIsShownInTheEditorsBase)
{
    using L = CParamValueRules;
    // The type matters for the decimal form only. 1ff as an 8-bit value keeps its low eight bits,
    // ff, and shows 255, while the binary form still has all nine digits.
    const struct {
        const char* stored;
        int type;
        const char* decimal;
        const char* binary;
    } cases[] = {
        { "fffb", kModuleTypeS16, "-5", "1111111111111011" },
        { "fffb", kModuleTypeU16, "65531", "1111111111111011" },
        { "1ff", kModuleTypeU8, "255", "111111111" }, // the decimal form keeps the type's bits
        { "80000000", kModuleTypeS32, "-2147483648", "10000000000000000000000000000000" },
        { "123456789", kModuleTypeU32, "4294967295", "11111111111111111111111111111111" }, // beyond 32 bits: all ones
        { "", kModuleTypeU16, "0", "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The value is read without a type; the sign and width come in only when it is formatted
        // as decimal.
        const unsigned long long value = L::ReadStoredHex(c.stored);
        EXPECT_EQ(std::string(L::FormatDecimal(value, c.type)), c.decimal);
        EXPECT_EQ(std::string(L::FormatBinary(value)), c.binary);
    }
}
