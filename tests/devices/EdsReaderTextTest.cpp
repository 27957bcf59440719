// The reader's character rules, numbers, [Device] values and ini values.
#include "devices/EdsReader.h"
#include "devices/DevicesTestSupport.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using devicestest::Install;
using devicestest::InstallFixture;
using testsupport::MessageBoxScript;

namespace {

// An input with its expected result. The input is raw text in the rule tests and a keyword in the
// device test.
struct TextCase {
    std::string input;
    std::string expected;
};

TEST(EdsReaderRules, CommentLines)
{
    CEdsReader reader;
    // A line is a comment when its first character after blanks and tabs is "$". A "$" further on,
    // or one behind a quote, does not count, and neither does an empty or blank line.
    const std::vector<std::pair<std::string, BOOL>> cases = {
        { "$ comment", TRUE }, { " \t $x", TRUE }, { "", FALSE }, { "   \t", FALSE }, { "a $ b", FALSE },
        { "\"$\"", FALSE },
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(reader.IsCommentLine(line.c_str()), expected) << "[" << line << "]";
}

TEST(EdsReaderRules, StripBlanks)
{
    CEdsReader reader;
    // Blanks and tabs go outside quotes and stay inside them: "a\t b ;c d" becomes "ab;cd", while
    // a quoted "a b" is unchanged. A "$" cuts off the rest of the line.
    const std::vector<TextCase> cases = {
        { "[ Device ]   $ comment", "[Device]" },
        { "\"a b\", \"c\td\"", "\"a b\",\"c\td\"" },
        { "a\t b ;c d", "ab;cd" },
        { "\"x $y\" z", "\"x " },    // "$" ends the text inside quotes too
        { "\"a\" b \"c", "\"a\"b\"c" }, // an unclosed quote keeps its blanks: none follow here
        { "", "" },
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(std::string(reader.StripBlanks(c.input.c_str())), c.expected) << "[" << c.input << "]";
}

TEST(EdsReaderRules, TrimToken)
{
    CEdsReader reader;
    // Leading blanks are skipped, quotes are dropped, and the token ends at the first blank
    // outside a quoted run, or at ";" or "$" even within quotes. For "\"\" value" the quotes close
    // with nothing taken yet, so the blank is still a leading one and the result is "value".
    const std::vector<TextCase> cases = {
        { "  \"two words\" ", "two words" },
        { "\t\"a\tb\";", "a\tb" },
        { "12 $ comment", "12" },
        { "0x0042 ;", "0x0042" },
        { "two words", "two" },
        { "\"a;b\"", "a" },
        { "\"a$b\"", "a" },
        { "\"a b\"c\" d", "a bc" },  // a third quote is dropped; the blank after it is outside the first run
        { "a\"b\"c\"d", "abcd" },
        { "\"\" value", "value" },   // blanks before any other character are skipped
        { ";x", "" },
        { "   ", "" },
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(std::string(reader.TrimToken(c.input.c_str())), c.expected) << "[" << c.input << "]";
}

TEST(EdsReaderRules, StripToSemicolon)
{
    CEdsReader reader;
    // The text is cut at the first ";", quoted or not, and then trimmed at both ends; blanks in
    // the middle and the quotes stay. Without a ";" the whole text is trimmed.
    const std::vector<TextCase> cases = {
        { "  a b ; c", "a b" }, { "\tx\t", "x" }, { ";", "" }, { "no semicolon  ", "no semicolon" },
        { "k = \"v;w\"", "k = \"v" },
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(std::string(reader.StripToSemicolon(c.input.c_str())), c.expected) << "[" << c.input << "]";
}

TEST(EdsReaderNumbers, ParseNumberParseHexAndDigits)
{
    CEdsReader reader;
    // Only a 0x or 0X at the very start selects hexadecimal: " 0x10" is read as decimal and stops
    // at the x with 0, and "012" is 12, not octal. A bad hex digit counts as 0, so "0x1G" is 1 *
    // 16 + 0 = 16. Numbers too large keep their low 32 bits: 4294967297 is 2^32 + 1 and gives 1.
    // The smallest int is written as a subtraction because 2147483648 does not fit an int.
    const std::vector<std::pair<std::string, int>> numbers = {
        { "0x1A", 26 }, { "0X1a", 26 }, { "012", 12 }, { "x1", 0 }, { "0", 0 }, { "-5", -5 }, { "0xFFFFFFFF", -1 },
        { "", 0 }, { "0x123456789", 0x23456789 }, { "0x", 0 }, { " 0x10", 0 }, { " 42abc", 42 }, { "0x1G", 16 },
        { "4294967297", 1 }, { "2147483648", -2147483647 - 1 }, { "-2147483649", 2147483647 },
        { "99999999999999999999", 1661992959 },
    };
    for (const auto& [text, expected] : numbers) {
        EXPECT_EQ(reader.ParseNumber(text.c_str()), expected) << "ParseNumber [" << text << "]";
        // Ini numbers follow the same rules, so one table serves both functions.
        EXPECT_EQ(reader.ParseIniNumber(text.c_str()), expected) << "ParseIniNumber [" << text << "]";
    }
    // A single character counts only as a decimal digit: "7" is 7 but "A" is 0. In "0x10" the x is
    // worth 0 like any bad digit, which leaves 16. The nine digits of "1FFFFFFFF" keep their low
    // 32 bits, all ones, which is -1.
    const std::vector<std::pair<std::string, int>> hex = {
        { "", 0 }, { "A", 0 }, { "7", 7 }, { "0A", 10 }, { "1F", 31 }, { "0x10", 16 }, { "1FFFFFFFF", -1 },
    };
    for (const auto& [text, expected] : hex)
        EXPECT_EQ(reader.ParseHex(text.c_str()), expected) << "ParseHex [" << text << "]";
    // A letter's case does not matter, and a character that is no hex digit is worth 0; the "0x1G"
    // case above rests on this.
    EXPECT_EQ(reader.HexDigitValue('f'), 15);
    EXPECT_EQ(reader.HexDigitValue('G'), 0);
}

TEST(EdsReaderDevice, ValuesAreTheSameForCrLfLfAndCtrlZCopies)
{
    const std::vector<TextCase> expected = {
        { "VendCode", "0x0F0F" },
        { "VendName", "Sample  Vendor Name" },        // quoted: the whole text, blanks kept
        { "ProdCode", "66" },                         // not the commented-out 99
        { "ProdName", "two" },                        // unquoted: the first word, not [File]'s value
        { "SemiInQuotes", "ab" },
        { "DollarInQuotes", "ab" },
        { "NoEquals", "" },
        { "MinRev", "10" },
        { "DescText", "" },                           // [File] comes before [Device]
        { "VendorKey", "" },                          // a vendor section after [Device] ends it like any other
        { "AfterHeader", "" },                        // after the next known header
        { "Default", "" },
        { "vendcode", "" },                           // keywords match in their case
    };
    CEdsReader reader;
    // The same table has to hold for each copy, so the way a line or the file ends must not change
    // a value.
    for (const char* fixture : { "device-values.eds", "device-values-lf.eds", "device-values-ctrlz.eds" }) {
        const std::string path = InstallFixture(std::string("EDS/") + fixture, std::string("eds/") + fixture);
        for (const TextCase& c : expected) {
            const CString value = reader.GetDeviceValue(path.c_str(), c.input.c_str());
            EXPECT_EQ(std::string(value), c.expected) << fixture << " " << c.input;
            // A carriage return left over from splitting lines at LF would be invisible in a box
            // or a grid, so it is looked for directly.
            EXPECT_EQ(value.Find('\r'), -1) << fixture << " " << c.input;
        }
    }
    // The [Device] lookup expects its header in the exact case, unlike the ini lookup, which takes
    // a section in any case.
    const std::string lower = InstallFixture("EDS/lower.eds", "eds/lowercase-header.eds");
    EXPECT_EQ(std::string(reader.GetDeviceValue(lower.c_str(), "VendCode")), "");
}

TEST(EdsReaderDevice, LongLinesAndBinaryFiles)
{
    CEdsReader reader;
    // The line is far longer than any usual line buffer. Reading MinRev afterwards shows that the
    // long line was taken as one line and the next one was still found.
    const std::string name(300000, 'n');
    const std::string longLine = Install("EDS/long.eds", "[Device]\r\nProdName = \"" + name + "\";\r\nMinRev = 3;\r\n");
    EXPECT_EQ(std::string(reader.GetDeviceValue(longLine.c_str(), "ProdName")), name);
    EXPECT_EQ(std::string(reader.GetDeviceValue(longLine.c_str(), "MinRev")), "3");

    std::string junk;
    // 7919 is odd, so i * 7919 modulo 256 runs through all 256 byte values before it repeats. The
    // junk therefore holds NUL, CR, LF and Ctrl-Z, and is the same on each run.
    for (int i = 0; i < 70000; ++i)
        junk += static_cast<char>((i * 7919) % 256);
    const std::string binary = Install("EDS/binary.eds", junk);
    EXPECT_EQ(std::string(reader.GetDeviceValue(binary.c_str(), "VendCode")), "");
    // The file opens normally, so both lookups simply find nothing and no box is scripted.
    EXPECT_EQ(std::string(reader.GetIniValue("[Device]", binary.c_str(), "VendCode")), "");
    EXPECT_EQ(reader.CountFiles(devicestest::ProgramPath("EDS").c_str(), ".eds"), 2);
}

TEST(EdsReaderIni, Values)
{
    CEdsReader reader;
    const std::string path = InstallFixture("RTUCONF/cases.ini", "ini/reader-cases.ini");
    // Each case is ((section, key), value). A missing section, a missing key and a section given
    // without its brackets all yield an empty string, and as the file itself can be read, no box
    // is scripted for them.
    const std::vector<std::pair<std::pair<std::string, std::string>, std::string>> cases = {
        { { "[DeviceInfo]", "name" }, "Second" },   // other case found; the later duplicate wins
        { { "[deviceinfo]", "Name" }, "Second" },   // the section matches in any case
        { { "[DeviceInfo]", "Code" }, "0x10" },
        { { "[DeviceInfo]", "Key" }, "" },          // "Key =" keeps its blank
        { { "[DeviceInfo]", "Key " }, "blank before the sign" },
        { { "[DeviceInfo]", "Cut" }, "value with blanks" },
        { { "[DeviceInfo]", "Late" }, "" },         // a bracketed line ends the section
        { { "[Other]", "Name" }, "Other section" },
        { { "DeviceInfo", "Name" }, "" },           // the section is given with its brackets
        { { "[Missing]", "Name" }, "" },
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(std::string(reader.GetIniValue(query.first.c_str(), path.c_str(), query.second.c_str())), expected)
            << query.first << " " << query.second;
}

TEST(EdsReaderFileErrors, BoxesNameTheFileAsPassedWithTheCause)
{
    CEdsReader reader;
    const std::string missing = devicestest::ProgramPath("EDS/missing.eds");
    const std::string noFolder = devicestest::ProgramPath("NOFOLDER/x.eds");
    const std::string folder = devicestest::ProgramPath("EDS");
    // The boxes are scripted in the order of the four reads below. The missing file is listed
    // twice because no error scope is open to merge its two failures.
    devicestest::ExpectFileError(61858, missing);
    devicestest::ExpectFileError(61859, noFolder);
    // A folder passed as the file is reported as access denied, not as a file that was not found.
    devicestest::ExpectFileError(61861, folder);
    devicestest::ExpectFileError(61858, missing);
    EXPECT_EQ(std::string(reader.GetDeviceValue(missing.c_str(), "VendCode")), "");
    EXPECT_EQ(std::string(reader.GetDeviceValue(noFolder.c_str(), "VendCode")), "");
    EXPECT_EQ(std::string(reader.GetIniValue("[DeviceInfo]", folder.c_str(), "Name")), "");
    EXPECT_EQ(std::string(reader.GetIniValue("[DeviceInfo]", missing.c_str(), "Name")), "");
    const auto shown = MessageBoxScript::Shown();
    // The boxes are indexed below, so the test stops here if there are fewer.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, missing + " was not found.");
    EXPECT_EQ(shown[0].helpId, 61858u);
    EXPECT_EQ(shown[2].text, "Access to " + folder + " was denied.");
}

} // namespace
