/*
 * Checks how CStdioFile reads and writes files, with line breaks translated in text mode and left
 * alone in binary mode. Most reading rules sit in a table: each row holds raw bytes and the
 * expected results, and the parameterised test writes the bytes to disk, then reads them back by
 * line and by small chunk in both modes. The other tests cover writing, positions, very long lines
 * and reuse of one file object. Written files are compared through ReadHostFile only after the
 * CStdioFile has closed, so buffered output has reached the disk.
 */
#include "afx/StdioFile.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::Folders;
using testsupport::ReadHostFile;
using testsupport::WriteProgramFile;

using Lines = std::vector<std::string>;

// The string starts out stale so that even an empty file shows whether a failed ReadString clears
// it.
Lines ReadLines(const std::string& name, UINT mode)
{
    CStdioFile file;
    EXPECT_TRUE(file.Open(name.c_str(), CFile::modeRead | mode));
    Lines lines;
    CString line = "stale";
    // The explicit length keeps NUL bytes inside a line; the pointer alone would cut "a\0b" down
    // to "a".
    while (file.ReadString(line))
        lines.emplace_back(static_cast<LPCTSTR>(line), line.GetLength());
    EXPECT_TRUE(line.IsEmpty()) << "the end of the data leaves the string empty";
    EXPECT_FALSE(file.ReadString(line)) << "the end stays the end";
    return lines;
}

// A count of 0 ends the loop, so a text-mode Read may return less than was asked for, but not 0
// while data remain.
std::string ReadAll(const std::string& name, UINT mode)
{
    CStdioFile file(name.c_str(), CFile::modeRead | mode);
    std::string all;
    char chunk[7]; // small, so CR LF pairs straddle the reads
    for (UINT n; (n = file.Read(chunk, sizeof chunk)) > 0;)
        all.append(chunk, n);
    return all;
}

// Binary-mode Read has no field of its own, because it must give back the bytes member unchanged.
struct TextCase {
    const char* label;
    std::string bytes;
    Lines text;             // ReadString in text mode
    std::string textRead;   // Read in text mode
    Lines binary;           // ReadString in binary mode
};

// With 65535 characters before it, the CR is the last byte of the first 65536-byte fill and the LF
// the first byte of the next.
const std::string kBig(65535, 'x'); // a CR LF that straddles the file's 64 KiB read buffer

// Lines of 0 to 15 characters: their CR LF pairs fall at every place of the 7-byte reads of ReadAll.
std::string Staggered(const char* lineBreak)
{
    std::string text;
    for (size_t n = 0; n < 16; ++n)
        text += std::string(n, static_cast<char>('a' + n)) + lineBreak;
    return text;
}
// The kept argument is what ReadString leaves at the end of a line: nothing in text mode, the CR
// in binary mode.
Lines StaggeredLines(const char* kept)
{
    Lines lines;
    for (size_t n = 0; n < 16; ++n)
        lines.push_back(std::string(n, static_cast<char>('a' + n)) + kept);
    return lines;
}

// In text mode only a CR directly before an LF is dropped, so CR CR LF keeps its first CR, and
// byte 0x1A ends the data. Binary mode splits at the LF alone. Literals are broken after \x1A
// because the hex escape would swallow a following a or c as a digit; strings holding a NUL need
// their length spelled out.
const TextCase kTextCases[] = {
    { "CrLf", "a\r\nb\r\n", { "a", "b" }, "a\nb\n", { "a\r", "b\r" } },
    { "LfOnly", "a\nb\n", { "a", "b" }, "a\nb\n", { "a", "b" } },
    { "LoneCrKept", "a\rb\r\nc", { "a\rb", "c" }, "a\rb\nc", { "a\rb\r", "c" } },
    { "CrCrLf", "a\r\r\n", { "a\r" }, "a\r\n", { "a\r\r" } },
    { "CrAtEnd", "a\r", { "a\r" }, "a\r", { "a\r" } },
    { "CtrlZEndsTheData", "a\r\nb\x1A" "c\r\nd\r\n", { "a", "b" }, "a\nb", { "a\r", "b\x1A" "c\r", "d\r" } },
    { "CtrlZFirst", "\x1A" "abc\n", {}, "", { "\x1A" "abc" } },
    { "LastLineWithoutBreak", "a\r\nlast", { "a", "last" }, "a\nlast", { "a\r", "last" } },
    { "EmptyFile", "", {}, "", {} },
    { "EmptyLines", "\r\n\n", { "", "" }, "\n\n", { "\r", "" } },
    { "NulBytesKept", std::string("a\0b\r\n", 5), { std::string("a\0b", 3) }, std::string("a\0b\n", 4),
        { std::string("a\0b\r", 4) } },
    { "CrLfAcrossReads", kBig + "\r\ny", { kBig, "y" }, kBig + "\ny", { kBig + "\r", "y" } },
    { "CrAtReadEnd", kBig + "\rz\n", { kBig + "\rz" }, kBig + "\rz\n", { kBig + "\rz" } },
    { "CrLfAtEveryReadOffset", Staggered("\r\n"), StaggeredLines(""), Staggered("\n"), StaggeredLines("\r") },
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label instead of the
// row's contents.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }

class TextMode : public ::testing::TestWithParam<TextCase> { };

TEST_P(TextMode, ReadsAsTheRunTimeDoes)
{
    const TextCase& c = GetParam();
    const std::string name = WriteProgramFile("SYS/text.txt", c.bytes);
    EXPECT_EQ(ReadLines(name, CFile::typeText), c.text);
    EXPECT_EQ(ReadLines(name, 0), c.text) << "text mode is the default";
    EXPECT_EQ(ReadAll(name, 0), c.textRead);
    EXPECT_EQ(ReadLines(name, CFile::typeBinary), c.binary);
    EXPECT_EQ(ReadAll(name, CFile::typeBinary), c.bytes) << "binary mode keeps every byte";
}

// The label becomes part of the test name, so it has to be unique in the table and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(StdioFile, TextMode, ::testing::ValuesIn(kTextCases),
    [](const auto& info) { return std::string(info.param.label); });

// The line is 160 times as long as the 64 KiB read buffer, so it must be pieced together over many
// refills.
TEST(StdioFile, TenMegabyteLine)
{
    const std::string line(10 * 1024 * 1024, 'q');
    const std::string name = WriteProgramFile("SYS/long.txt", line + "\r\nend");
    EXPECT_EQ(ReadLines(name, 0), (Lines { line, "end" }));
}

// The count includes the terminator: 3 leaves room for two characters, so the first line comes as
// "ab", then "c" with a single LF.
TEST(StdioFile, FgetsStyleReadKeepsTheBreak)
{
    const std::string name = WriteProgramFile("SYS/lines.txt", "abc\r\ndef");
    CStdioFile file(name.c_str(), CFile::modeRead);
    char buffer[4];
    EXPECT_STREQ(file.ReadString(buffer, 3), "ab");
    EXPECT_STREQ(file.ReadString(buffer, 3), "c\n");
    EXPECT_STREQ(file.ReadString(buffer, 4), "def");
    EXPECT_EQ(file.ReadString(buffer, 4), nullptr);
    // Back at the start there is data again, so the null result below comes from the count of 1,
    // not from the end of the file.
    file.SeekToBegin();
    EXPECT_EQ(file.ReadString(buffer, 1), nullptr) << "no room for a character must not loop forever";
    EXPECT_STREQ(buffer, "");
}

TEST(StdioFile, WritesCrLfInTextMode)
{
    const std::string name = Folders().program + "/SYS/out.txt";
    {
        CStdioFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite);
        file.WriteString("a\nb");
        file.WriteString("\n");
        file.WriteString("c\r\n"); // the run-time adds its CR before every LF
        // Both figures count translated bytes: 4 for the first write, 2 for the second, and 4 for
        // c CR CR LF.
        EXPECT_EQ(file.GetPosition(), 10u);
        EXPECT_EQ(file.GetLength(), 10u);
    }
    EXPECT_EQ(ReadHostFile(name), "a\r\nb\r\nc\r\r\n");
    {
        CStdioFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.WriteString("a\nb\r\n");
        file.Close();
    }
    EXPECT_EQ(ReadHostFile(name), "a\nb\r\n");
}

TEST(StdioFile, PositionsCountFileBytes)
{
    const std::string name = WriteProgramFile("SYS/pos.txt", "line1\r\nline2\r\nline3\r\n");
    CStdioFile file(name.c_str(), CFile::modeReadWrite);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "line1");
    EXPECT_EQ(file.GetPosition(), 7u);
    // A write after a read goes where the reader stands, not where the read-ahead stopped.
    file.WriteString("LINE2\n");
    // LINE2 and its CR LF fill exactly the 7 bytes of the old second line, so line3 stays intact.
    EXPECT_EQ(file.GetPosition(), 14u);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "line3");
    // Reading line3 ended at 21, so 14 back is 7, the start of the line just written.
    file.Seek(-14, CFile::current);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "LINE2");
    file.Close();
    EXPECT_EQ(ReadHostFile(name), "line1\r\nLINE2\r\nline3\r\n");
}

} // namespace

// The read buffer is not cleared before it is filled: whatever one file, a write or a seek left in it must never be
// handed out as data of what comes next.
TEST(StdioFile, BufferKeepsNothingOfAnEarlierFileOrPosition)
{
    // 70000 characters are more than the read buffer holds, so this file fills it from end to end
    // before the short one is read.
    WriteProgramFile("long.txt", std::string(70000, 'L') + "\r\nend\r\n");
    WriteProgramFile("short.txt", "ab\r\nc");
    const std::string longName = Folders().program + "/long.txt";
    const std::string shortName = Folders().program + "/short.txt";

    CStdioFile file;
    ASSERT_TRUE(file.Open(longName.c_str(), CFile::modeRead | CFile::typeText));
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line.GetLength(), 70000);
    file.Close();

    ASSERT_TRUE(file.Open(shortName.c_str(), CFile::modeRead | CFile::typeText));
    char bytes[16];
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), "ab\nc");
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 0u);
    // The offset counts file bytes, so 1 is the b. Reading must also work again after the end was
    // reached.
    file.Seek(1, CFile::begin);
    EXPECT_TRUE(file.ReadString(line));
    EXPECT_EQ(std::string(line), "b");
    EXPECT_TRUE(file.ReadString(line));
    EXPECT_EQ(std::string(line), "c");
    EXPECT_FALSE(file.ReadString(line));
    file.Close();

    // Written bytes go to the file, not into a later read of a shorter one.
    const std::string writtenName = Folders().program + "/written.txt";
    ASSERT_TRUE(file.Open(writtenName.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    file.Write("0123456789", 10);
    file.SetLength(3);
    file.Seek(0, CFile::begin);
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 3u);
    EXPECT_EQ(std::string(bytes, 3), "012");
    file.Close();
    EXPECT_EQ(ReadHostFile(writtenName), "012");
}
