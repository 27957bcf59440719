// Entries, [IO_Info] connections and sizes, and the fields of [Params] entries.
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "devices/EdsTextCache.h"
#include "devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using devicestest::Install;
using devicestest::InstallFixture;

namespace {

std::string Field(const std::string& path, const char* keyword, int index)
{
    CEdsReader reader;
    return std::string(reader.GetEntryField(path.c_str(), keyword, index));
}

TEST(EdsReaderEntries, EnumerationTexts)
{
    const std::string path = InstallFixture("EDS/params.eds", "eds/params.eds");
    CEdsReader reader;
    const std::string param1 = std::string(reader.GetEntry(path.c_str(), "Param1"));
    EXPECT_EQ(param1.find('$'), std::string::npos) << param1;
    EXPECT_EQ(param1.find("value"), std::string::npos) << param1;
    EXPECT_EQ(param1.substr(0, 6), "\"Off\",");
    EXPECT_EQ(param1.back(), ' ');

    struct Case {
        const char* keyword;
        int index;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { "Param1", 0, "Off" },       // not Param10's texts, not shifted by the help text naming Param1
        { "Param1", 1, "On" },        // quotes do not protect a comma
        { "Param1", 2, " delayed" },
        { "Param1", 3, "Auto" },
        { "Param1", 4, "" },
        { "Param10", 0, "Ten zero" },
        { "Param10", 1, "Ten one" },
        { "Param10", 2, "" },
        { "Param2", 0, "" },          // no [EnumPar] entry
        { "Param2", 1, "" },
        { "Param1", -1, "" },
        { "Param", 0, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Field(path, c.keyword, c.index), c.expected) << c.keyword << " " << c.index;
}

TEST(EdsReaderEntries, FieldsAreBoundedAt500)
{
    std::string texts;
    for (int i = 1; i <= 600; ++i)
        texts += "\"f" + std::to_string(i) + "\"" + (i < 600 ? "," : ";");
    const std::string path = Install("EDS/wide.eds", "[Params]\r\nParam1 = 0;\r\n[EnumPar]\r\nParam1 = " + texts + "\r\n");
    EXPECT_EQ(Field(path, "Param1", 0), "f1");
    EXPECT_EQ(Field(path, "Param1", 499), "f500");
    EXPECT_EQ(Field(path, "Param1", 500), "");
    EXPECT_EQ(Field(path, "Param1", 100000), "");

    // An entry without its ";" runs to the end of the file.
    const std::string open = Install("EDS/open.eds", "Param1 = 0;\r\nParam1 =\r\n\"a\",\r\n\r\n\"b\"  $ c\r\n");
    CEdsReader reader;
    EXPECT_EQ(std::string(reader.GetEntry(open.c_str(), "Param1")), "\"a\",\"b\"  ");
    EXPECT_EQ(Field(open, "Param1", 1), "b");
}

// A field keeps the bytes of its stretch of the stripped entry except quotes: blanks count inside quotes only, the
// quotes' state runs on across commas, and a field may run over many bytes.
TEST(EdsReaderEntries, FieldsOfTheStrippedEntry)
{
    const std::string path = Install("EDS/shapes.eds",
        "[Params]\r\nParam1 = 0;\r\n[EnumPar]\r\nParam1 =\r\n"
        "    \"a\" \"b\", a b, \"x, y\",  \"in \"\"side\"\"\", ,  \"  lead\",   $ comment, with \"quotes\"\r\n"
        "    trail  , 12345678901234567890123456789012345678901234567890 12345678901234567890, \"a long text with "
        "blanks, a long text with blanks, a long text with blanks, end\";  x, y\r\n");
    const std::vector<std::string> fields = { "ab", "ab", "x", " y", "in side", "", "  lead", "trail",
        "1234567890123456789012345678901234567890123456789012345678901234567890", "a long text with blanks",
        " a long text with blanks", " a long text with blanks", " end", "" };
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(Field(path, "Param1", static_cast<int>(i)), fields[i]) << i;
    CEdsReader reader;
    const std::string entry = std::string(reader.GetEntry(path.c_str(), "Param1"));
    EXPECT_EQ(entry.substr(0, 12), "\"a\" \"b\", a b");
    EXPECT_EQ(entry.substr(entry.size() - 11), "end\";  x, y");
}

// A field keeps its bytes wherever it falls against the reader's 64-byte blocks of the stripped entry: each shift
// of the same fields puts them across a block's end at another place.
TEST(EdsReaderEntries, FieldsAtEveryPlaceOfTheEntry)
{
    const std::vector<std::string> fields = { "Value text 0", " in quotes ", "plain", "ab", "", "x y z" };
    for (size_t shift = 0; shift <= 70; ++shift) {
        const std::string name = "EDS/shift" + std::to_string(shift) + ".eds";
        const std::string path = Install(name, "Param1 = 0;\r\nParam1 =\r\n    \"" + std::string(shift, 'p')
                + "\",\r\n    \"Value text 0\", \" in quotes \" , pl ain,\r\n    \"a\"\"b\", , \"x y z\";  $ end\r\n");
        EXPECT_EQ(Field(path, "Param1", 0), std::string(shift, 'p')) << shift;
        for (size_t i = 0; i < fields.size(); ++i)
            EXPECT_EQ(Field(path, "Param1", static_cast<int>(i + 1)), fields[i]) << shift << " " << i;
        EXPECT_EQ(Field(path, "Param1", static_cast<int>(fields.size() + 1)), "") << shift;
    }
}

// What the reader gave stays the caller's: it outlives the reader's cache and the file's rewrite, and a change to
// one copy shows in no other, nor in what the reader gives later.
TEST(EdsReaderEntries, GivenTextsOutliveTheCacheAndStayApart)
{
    const std::string longText(100, 'h');
    const std::string text = "Param1 = 0;\r\nParam1 = \"Enabled\", \"" + longText + "\", 7;\r\n";
    const std::string path = Install("EDS/kept.eds", text);
    std::filesystem::last_write_time(testsupport::Folders().program + "/EDS/kept.eds",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    CEdsReader reader;
    const CString entry = reader.GetEntry(path.c_str(), "Param1");
    const std::string entryText(entry);
    ASSERT_NE(entryText.find(longText), std::string::npos);
    const CString shortField = reader.GetEntryField(path.c_str(), "Param1", 0);
    const CString again = reader.GetEntryField(path.c_str(), "Param1", 0);
    const CString longField = reader.GetEntryField(path.c_str(), "Param1", 1);
    CEdsTextCache::Clear();
    Install("EDS/kept.eds", "Param1 = 0;\r\nParam1 = \"Disabled\", \"other\";\r\n");
    CEdsTextCache::Clear();
    EXPECT_EQ(std::string(entry), entryText);
    EXPECT_STREQ(shortField, "Enabled");
    EXPECT_STREQ(longField, longText.c_str());

    CString changed = again;
    changed.SetAt(0, 'X');
    changed += "!";
    EXPECT_STREQ(changed, "Xnabled!");
    EXPECT_STREQ(again, "Enabled");
    EXPECT_STREQ(shortField, "Enabled");
    EXPECT_STREQ(reader.GetEntryField(path.c_str(), "Param1", 0), "Disabled");
    Install("EDS/kept.eds", text);
    EXPECT_STREQ(reader.GetEntryField(path.c_str(), "Param1", 0), "Enabled");
    LPTSTR buffer = changed.GetBuffer(0);
    buffer[1] = 'Y';
    changed.ReleaseBuffer();
    EXPECT_STREQ(changed, "XYabled!");
    EXPECT_STREQ(reader.GetEntryField(path.c_str(), "Param1", 0), "Enabled");
}

// Entries are kept with their file up to a bound; past it an entry is made again at each call, with the same answers.
TEST(EdsReaderEntries, EntriesPastTheBoundAnswerAlike)
{
    // Without a ";" each entry runs to the end of the file (over the keyword lines after it), so the first fills
    // most of the bound and the second would pass it.
    const std::string part = "\"" + std::string(2000, 'x') + "\", 7,   ";
    std::string text;
    for (int k = 1; k <= 3; ++k)
        text += "Param" + std::to_string(k) + " = 0\r\n";
    for (int k = 1; k <= 3; ++k) {
        text += "Param" + std::to_string(k) + " =\r\n";
        for (int i = 0; i < 400; ++i)
            text += "    " + part + "$ note\r\n";
    }
    const std::string path = Install("EDS/runaway.eds", text);
    // Dated back before the test clock, so the reader keeps the file's text between calls.
    std::filesystem::last_write_time(testsupport::Folders().program + "/EDS/runaway.eds",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 25));
    CEdsReader reader;
    for (int round = 0; round < 2; ++round) {
        for (int k = 1; k <= 3; ++k) {
            const std::string keyword = "Param" + std::to_string(k);
            const std::string entry = std::string(reader.GetEntry(path.c_str(), keyword.c_str()));
            EXPECT_EQ(entry.size(), (4 - k) * 400 * part.size() + (3 - k) * std::string("Param2 =").size()) << keyword;
            EXPECT_EQ(entry.substr(0, part.size()), part) << keyword;
            EXPECT_EQ(Field(path, keyword.c_str(), 0), std::string(2000, 'x')) << keyword;
            EXPECT_EQ(Field(path, keyword.c_str(), 1), "7") << keyword;
            EXPECT_EQ(Field(path, keyword.c_str(), 499), "7") << keyword;
            EXPECT_EQ(Field(path, keyword.c_str(), 500), "") << keyword;
        }
    }
}

// The reader reads files as text mode does: CR LF is a line end, a CR elsewhere is a character of its line (at the end
// of the data too), and a Ctrl-Z ends the data.
TEST(EdsReaderEntries, TextModeLineEnds)
{
    const std::string path = Install("EDS/modes.eds",
        std::string("Param1 = 0;\r\nParam1 = \"a\",\r\r\n\"b\";\r\n")
            + "Param2 = 0;\nParam2 = \"c\"\r,\"d\";\r\n"
            + "Param3 = 0;\r\nParam3 = \"e\";\r\x1A\r\nParam4 = 0;\r\nParam4 = \"f\";\r\n");
    CEdsReader reader;
    const std::vector<std::pair<const char*, std::string>> cases = {
        { "Param1", " \"a\",\r\"b\";" },
        { "Param2", " \"c\"\r,\"d\";" },
        { "Param3", " \"e\";\r" },
        { "Param4", "" },
    };
    for (const auto& [keyword, expected] : cases)
        EXPECT_EQ(std::string(reader.GetEntry(path.c_str(), keyword)), expected) << keyword;
    EXPECT_EQ(Field(path, "Param2", 0), "c\r");
}

// A line of an entry is trimmed of white space up to its comment wherever its end, its comment and its ";" fall
// against the reader's 64-byte blocks of the file: lines shorter and longer than a block, a comment past the first
// block, white space of every kind, and a last line that the data ends without a line end.
TEST(EdsReaderEntries, LinesOfEveryLength)
{
    const std::string x61(61, 'x'), y70(70, 'y'), z80(80, 'z'), w130(130, 'w');
    struct Case {
        std::string lines; // after "Param1 = 0;" and the line "Param1 ="
        std::string entry;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        { "  " + x61 + ",\r\n\t" + y70 + " \t\r\nabc;\r\n", x61 + "," + y70 + "abc;", { x61, y70 + "abc" } },
        { "    " + z80 + ",   $ note, with \"quotes\"\r\n  \"q\";\r\n", z80 + ",   \"q\";", { z80, "q" } },
        { "  " + y70 + " $ c; d\r\n  w;\r\n", y70 + " w;", { y70 + "w" } },
        { "\v\f  q ,\r\n\r\n   \t \r\n  $ only a comment\r\n " + w130 + ";", "q ," + w130 + ";", { "q", w130 } },
        { "  \"a\",\r\n  \"b\"  ", "\"a\",\"b\"", { "a", "b" } },
        { "  " + std::string(60, 'p') + " $\r\n  \"r\";", std::string(60, 'p') + " \"r\";",
            { std::string(60, 'p') + "r" } },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string path = Install("EDS/lines" + std::to_string(i) + ".eds",
            "Param1 = 0;\r\nParam1 =\r\n" + cases[i].lines);
        CEdsReader reader;
        EXPECT_EQ(std::string(reader.GetEntry(path.c_str(), "Param1")), cases[i].entry) << i;
        for (size_t f = 0; f < cases[i].fields.size(); ++f)
            EXPECT_EQ(Field(path, "Param1", static_cast<int>(f)), cases[i].fields[f]) << i << " " << f;
        EXPECT_EQ(Field(path, "Param1", static_cast<int>(cases[i].fields.size())), "") << i;
    }
}

// A keyword line is found wherever its start, its "=" and its end fall against the reader's 64-byte blocks: after a
// line of any length, with blanks before it, with no blank before "=", and with more "=" after its first. A comment
// line holding "=" names no keyword, and a keyword line that the data ends without a line end still counts.
TEST(EdsReaderEntries, KeywordLinesWhereverTheyFall)
{
    for (size_t pad = 0; pad <= 140; ++pad) {
        const std::string lead(pad % 5, ' ');
        const std::string text = "Param1 = 0;\r\n$ " + std::string(pad, 'x') + " = x\r\n" + lead + "Param1=\"v=w\",\r\n"
            + std::string(pad % 70, ' ') + "\"u\";\r\nParam2 = 1;\r\n" + lead + "Param2 = \"z\";";
        const std::string path = Install("EDS/keywords.eds", text);
        CEdsTextCache::Clear();
        CEdsReader reader;
        EXPECT_EQ(std::string(reader.GetEntry(path.c_str(), "Param1")), "\"v=w\",\"u\";") << pad;
        EXPECT_EQ(std::string(reader.GetEntry(path.c_str(), "Param2")), " \"z\";") << pad;
        EXPECT_EQ(std::string(reader.GetEntry(path.c_str(), "$")), "") << pad;
    }
}

// Threads asking for the entries of one file at once, each in a user action of its own, get what one thread gets:
// the file's keywords and entries are worked out once, by whichever thread comes first.
TEST(EdsReaderEntries, ThreadsAskingAtOnceGetTheSameAnswers)
{
    constexpr int kParams = 300;
    std::string text = "[Params]\r\n";
    for (int k = 1; k <= kParams; ++k)
        text += "Param" + std::to_string(k) + " = 0;\r\n";
    text += "[EnumPar]\r\n";
    for (int k = 1; k <= kParams; ++k)
        text += "Param" + std::to_string(k) + " =\r\n    \"first " + std::to_string(k) + "\",   $ one\r\n"
            + "    \"second\";\r\n";
    const std::string path = Install("EDS/threads.eds", text);
    // Dated back before the test clock, so the threads share the file's text.
    std::filesystem::last_write_time(testsupport::Folders().program + "/EDS/threads.eds",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 25));
    for (int round = 0; round < 4; ++round) {
        CEdsTextCache::Clear();
        std::atomic<int> wrong { 0 };
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&wrong, &path, t] {
                CEdsErrorScope scope;
                CEdsReader reader;
                const CString file = path.c_str();
                // Each thread goes its own way through the keywords.
                for (int i = 0; i < kParams; ++i) {
                    const int k = t % 2 == 0 ? i + 1 : kParams - i;
                    const CString keyword = ("Param" + std::to_string(k)).c_str();
                    const std::string first = "first " + std::to_string(k);
                    if (std::string(reader.GetEntry(file, keyword)) != "\"" + first + "\",   \"second\";"
                        || std::string(reader.GetEntryField(file, keyword, 0)) != first
                        || std::string(reader.GetEntryField(file, keyword, 1)) != "second")
                        ++wrong;
                }
            });
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(wrong.load(), 0) << round;
    }
}

// Within one user action each call reads the file its path names: the same path strings going back and forth
// between two files, and a path string changed in place between two calls.
TEST(EdsReaderEntries, EachCallReadsTheFileItsPathNames)
{
    const std::string first = Install("EDS/pa.eds", "Param1 = 0;\r\nParam1 = \"from a\";\r\n");
    const std::string second = Install("EDS/pb.eds", "Param1 = 0;\r\nParam1 = \"from b\";\r\n");
    // Dated back before the test clock, so the reader keeps the files' texts and remembers the last one it gave.
    for (const char* name : { "/EDS/pa.eds", "/EDS/pb.eds" })
        std::filesystem::last_write_time(testsupport::Folders().program + name,
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 25));
    ASSERT_EQ(first.size(), second.size());
    const size_t differs = static_cast<size_t>(std::mismatch(first.begin(), first.end(), second.begin()).first - first.begin());
    ASSERT_LT(differs, first.size());
    CEdsErrorScope scope;
    CEdsReader reader;
    const CString a = first.c_str();
    const CString b = second.c_str();
    for (int round = 0; round < 3; ++round) {
        EXPECT_STREQ(reader.GetEntryField(a, "Param1", 0), "from a") << round;
        EXPECT_STREQ(reader.GetEntryField(a, "Param1", 0), "from a") << round;
        EXPECT_STREQ(reader.GetEntry(b, "Param1"), " \"from b\";") << round;
    }
    EXPECT_STREQ(reader.GetEntryField(b, "Param1", 0), "from b");
    EXPECT_STREQ(reader.GetEntryField(b, "Param1", 0), "from b");
    CString path = first.c_str();
    EXPECT_STREQ(reader.GetEntryField(path, "Param1", 0), "from a");
    EXPECT_STREQ(reader.GetEntryField(path, "Param1", 0), "from a");
    path.SetAt(static_cast<int>(differs), second[differs]);
    EXPECT_STREQ(reader.GetEntryField(path, "Param1", 0), "from b");
    path.GetBuffer(0)[differs] = first[differs];
    path.ReleaseBuffer();
    EXPECT_STREQ(reader.GetEntryField(path, "Param1", 0), "from a");
}

TEST(EdsReaderIoInfo, FirstFieldOfEachLayout)
{
    const std::string path = InstallFixture("EDS/io.eds", "eds/io-layouts.eds");
    const std::vector<std::pair<const char*, std::string>> cases = {
        { "Input1", "4" },     // one field per line, after Input10
        { "Input10", "10" },
        { "Output2", "8" },    // one line: its own first field, not the next entry's
        { "Input3", "6" },     // "Input3 = 6;"
        { "Input4", " 7" },    // a line ending with "," gives the rest of it without the comma
        { "Input5", "9" },     // a continuation field closed by ";"
        { "Input6", "" },      // an entry without a field
        { "Input2", "" },      // missing from [IO_Info]; the line in [Params] is not read
        { "COSInfo", "" },
    };
    CEdsReader reader;
    for (const auto& [keyword, expected] : cases)
        EXPECT_EQ(std::string(reader.GetIoInfoValue(path.c_str(), keyword)), expected) << keyword;
    const std::string none = InstallFixture("EDS/none.eds", "eds/no-ioinfo.eds");
    EXPECT_EQ(std::string(reader.GetIoInfoValue(none.c_str(), "Input1")), "");
}

TEST(EdsReaderIoInfo, DefaultConnectionMasks)
{
    const std::vector<std::pair<std::string, int>> masks = {
        { "0x0001", 1 }, { "0x0002", 2 }, { "0x0004", 4 }, { "0x0008", 8 }, { "0x0003", 3 }, { "0x000B", 0 },
        { "\t0X0008 ", 8 },
    };
    CEdsReader reader;
    for (const auto& [mask, expected] : masks) {
        const std::string path = Install("EDS/mask.eds", "[IO_Info]\r\n\tDefault = " + mask + ";  $ mask\r\n");
        EXPECT_EQ(reader.GetDefaultConnections(path.c_str()), expected) << mask;
    }
    const std::string split = Install("EDS/split.eds", "[IO_Info]\r\n\tDefault =\r\n\t\t0x0004  $ COS\r\n\t\t;\r\n");
    EXPECT_EQ(reader.GetDefaultConnections(split.c_str()), 4);
    const std::string none = InstallFixture("EDS/none.eds", "eds/no-ioinfo.eds");
    EXPECT_EQ(reader.GetDefaultConnections(none.c_str()), 0);
    const std::string other = Install("EDS/other.eds", "[IO_Info]\r\n\tDefaultX = 0x0001;\r\n$ Default = 0x0002;\r\n");
    EXPECT_EQ(reader.GetDefaultConnections(other.c_str()), 0);
}

// Section headers are found among the lines holding "[", wherever they stand: after a commented-out header and
// brackets inside values, on the file's last line without a line end, with blanks inside.
TEST(EdsReaderIoInfo, HeadersAmongLinesWithBrackets)
{
    struct Case {
        const char* text;
        const char* prodName;
        int defaults;
    };
    const std::vector<Case> cases = {
        { "$ [IO_Info]\r\nX = [1];\r\n[ IO_Info ]  $ c\r\n\tDefault = 0x0002;", "", 2 },
        { "[Device]\r\nProdName = \"a[b]\";\r\n[IO_Info]\r\nDefault = 0x0001;\r\n", "a[b]", 1 },
        { "[File]\r\nProdName = \"file\";\r\n  $ [Device]\r\n[Device]", "", 0 },
        { "[IO_Info]\r\nDefault = 0x0008;\r\n[Device]\r\nProdName = last", "last", 8 },
        { "[IO_Info] = 3;\nDefault = 0x0004;\n[Params]\nDefault = 0x0001;\n", "", 0 },
    };
    CEdsReader reader;
    for (const Case& c : cases) {
        const std::string path = Install("EDS/headers.eds", c.text);
        EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "ProdName")), c.prodName) << c.text;
        EXPECT_EQ(reader.GetDefaultConnections(path.c_str()), c.defaults) << c.text;
    }
}

// Makers write sections the reader does not know between and after the ones it reads; each ends the one before it.
TEST(EdsReaderIoInfo, SectionsTheReaderDoesNotKnowEndTheOnesBeforeThem)
{
    const std::string path = InstallFixture("EDS/maker.eds", "eds/maker-sections.eds");
    CEdsReader reader;
    EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "ProdName")), "Drive 40");
    EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "Catalog")), "") << "in [Device Classification]";
    EXPECT_EQ(reader.GetDefaultConnections(path.c_str()), 1);
    EXPECT_EQ(reader.GetIoEntrySize(path.c_str(), "Input1"), 4);
    EXPECT_EQ(reader.GetIoEntrySize(path.c_str(), "Input2"), 0) << "in [Connection Manager]";
}

TEST(EdsReaderIoInfo, ConnectionNamesAndSizes)
{
    const std::string path = InstallFixture("EDS/io.eds", "eds/io-layouts.eds");
    CEdsReader reader;
    CString input = "untouched", output = "untouched";
    EXPECT_EQ(reader.GetConnectionEntryNames(path.c_str(), "Poll", input, output), 1);
    EXPECT_EQ(std::string(input), "Input1");
    EXPECT_EQ(std::string(output), "Output2");
    EXPECT_EQ(reader.GetConnectionEntryNames(path.c_str(), "Strobe", input, output), 1);
    EXPECT_EQ(std::string(input), "Input");   // no second comma: no numbers
    EXPECT_EQ(std::string(output), "Output");
    input = output = "untouched";
    EXPECT_EQ(reader.GetConnectionEntryNames(path.c_str(), "COS", input, output), 0); // only in [Params]
    EXPECT_EQ(std::string(input), "untouched");
    EXPECT_EQ(std::string(output), "untouched");

    const std::vector<std::pair<const char*, int>> sizes = {
        { "Input1", 4 }, { "Input10", 10 }, { "Output2", 8 }, { "Input3", 6 }, { "Input5", 9 }, { "Input2", 0 },
        { "Output9", 0 },
    };
    for (const auto& [entry, expected] : sizes)
        EXPECT_EQ(reader.GetIoEntrySize(path.c_str(), entry), expected) << entry;
    const std::string none = InstallFixture("EDS/none.eds", "eds/no-ioinfo.eds");
    EXPECT_EQ(reader.GetIoEntrySize(none.c_str(), "Input1"), 0);
    EXPECT_EQ(reader.GetConnectionEntryNames(none.c_str(), "Poll", input, output), 0);
}

// Within one user action a run of questions on one entry is answered from what the reader remembers; whatever may
// change the file's text between two calls sends the next call back to the file: the cache emptied, the reader's own
// rewrite of the file, and the file rewritten between two user actions.
TEST(EdsReaderEntries, RememberedAnswersGiveWayToChanges)
{
    const std::string name = "EDS/changing.eds";
    // Dated back before the test clock, so the reader keeps the file's text and remembers it.
    const auto write = [&name](const std::string& text) {
        const std::string path = Install(name, text);
        std::filesystem::last_write_time(testsupport::Folders().program + "/" + name,
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 25));
        return path;
    };
    const std::string before = "Param1 = 0;\r\nParam1 = \"one\";\r\nParam1 = \"two, three\";\r\n";
    const std::string after = "Param1 = 0;\r\nParam1 = \"changed\";\r\n";
    struct Case {
        const char* name;
        std::function<void(const CString& file, std::optional<CEdsErrorScope>& scope)> change;
        const char* entry;
        const char* field;
    };
    const std::vector<Case> cases = {
        { "cache emptied",
            [&](const CString&, std::optional<CEdsErrorScope>&) {
                write(after);
                CEdsTextCache::Clear();
            },
            " \"changed\";", "changed" },
        { "rewritten by the reader",
            [](const CString& file, std::optional<CEdsErrorScope>&) {
                CEdsReader().DeleteLinesContaining(file, "\"one\"");
            },
            " \"two, three\";", "two" },
        { "rewritten between user actions",
            [&](const CString&, std::optional<CEdsErrorScope>& scope) {
                scope.reset();
                write(after);
                scope.emplace();
            },
            " \"changed\";", "changed" },
    };
    for (const Case& c : cases) {
        const CString file = write(before).c_str();
        CEdsReader reader;
        std::optional<CEdsErrorScope> scope(std::in_place);
        for (int i = 0; i < 3; ++i) {
            EXPECT_STREQ(reader.GetEntry(file, "Param1"), " \"one\";") << c.name;
            EXPECT_STREQ(reader.GetEntryField(file, "Param1", 0), "one") << c.name;
        }
        c.change(file, scope);
        EXPECT_STREQ(reader.GetEntryField(file, "Param1", 0), c.field) << c.name;
        EXPECT_STREQ(reader.GetEntry(file, "Param1"), c.entry) << c.name;
        EXPECT_STREQ(reader.GetEntryField(file, "Param1", 0), c.field) << c.name;
    }
}

struct ParamCase {
    const char* name;
    std::string text;
    std::vector<int> expected; // descriptor, multiplier, divisor, base, offset, four links, precision
};

TEST(EdsReaderParams, FieldsOfEntryTexts)
{
    const std::string head = "0, 6, \"20 0F 24 02 30 01\", 0x0010, 0xC7, 2, \"Speed\", \"rpm\", ";
    const std::string tail = ", 0, 6000, 1500, 0x0A, 2, 1, 5, 1, 2, 3, 4, 2;";
    std::string thirty = head + "\"Help\"" + tail.substr(0, tail.size() - 1);
    for (int i = 0; i < 10; ++i)
        thirty += ", 9";
    const std::vector<ParamCase> cases = {
        { "all fields", head + "\"Help\"" + tail, { 16, 10, 2, 1, 5, 1, 2, 3, 4, 2 } },
        { "help with commas", head + "\"Help, with, commas\"" + tail, { 16, 10, 2, 1, 5, 1, 2, 3, 4, 2 } },
        { "long help", head + "\"Help, with commas, that, runs on, across several, blocks, of sixteen, bytes\"" + tail,
            { 16, 10, 2, 1, 5, 1, 2, 3, 4, 2 } },
        { "empty scaling", head + "\"Help\", 0, 1, 0, , , , , , , , , 0;", { 16, 1, 1, 1, 0, 0, 0, 0, 0, 0 } },
        { "30 commas", thirty, { 16, 10, 2, 1, 5, 1, 2, 3, 4, 9 } },
        { "trailing comma", head + "\"Help\", 0, 1, 0, 7, 3, 1, 0, 0x0F, 0, 0, 0,", { 16, 7, 3, 1, 0, 15, 0, 0, 0, 0 } },
        { "few commas", "0, 6, 0x0010", { 0, 1, 1, 1, 0, 0, 0, 0, 0, 0 } },
        { "empty", "", { 0, 1, 1, 1, 0, 0, 0, 0, 0, 0 } },
        { "unclosed quote", head + "\"Help, 1, 2, 3, 4, 5, 6, 7, 8", { 16, 1, 1, 1, 0, 0, 0, 0, 0, 8 } },
    };
    CEdsReader reader;
    for (const ParamCase& c : cases) {
        const CString text = c.text.c_str();
        std::vector<int> actual(10);
        actual[0] = reader.GetParamDescriptor(text);
        reader.GetParamScaling(text, actual[1], actual[2], actual[3], actual[4]);
        reader.GetParamScalingLinks(text, actual[5], actual[6], actual[7], actual[8]);
        actual[9] = reader.GetParamPrecision(text);
        EXPECT_EQ(actual, c.expected) << c.name;
    }
}

TEST(EdsReaderParams, ThousandsOfCommasAreBounded)
{
    std::string text(100000, ',');
    CEdsReader reader;
    int m = -1, d = -1, b = -1, o = -1;
    reader.GetParamScaling(text.c_str(), m, d, b, o);
    EXPECT_EQ(std::vector<int>({ m, d, b, o }), std::vector<int>({ 1, 1, 1, 0 }));
    reader.GetParamScalingLinks(text.c_str(), m, d, b, o);
    EXPECT_EQ(std::vector<int>({ m, d, b, o }), std::vector<int>({ 0, 0, 0, 0 }));
    EXPECT_EQ(reader.GetParamDescriptor(text.c_str()), 0);
    EXPECT_EQ(reader.GetParamPrecision(text.c_str()), 0);
}

} // namespace
