/*
 * Exercises the Windows private profile calls on real files. A test writes known bytes, reads them
 * through Get or edits them through the write calls, then compares values, returned counts or the
 * file's exact bytes. Several tests start from kHostIni, written afresh so that one test's edits
 * do not reach another. ProfileFileView is held to the same answers, with one difference: it keeps
 * the file as it was when the view was made, while the calls must see later changes.
 */
#include "support/Harness.h"
#include "win/errors.h"
#include "win/hostfs.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ReadHostFile;
using testsupport::WriteProgramFile;

// A configuration file as a host program writes it: CR LF, comments, blanks, quotes, a repeated section.
const std::string kHostIni =
    "; written by the host tool\r\n"
    "[General]\r\n"
    " Name = Veltrane Node \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "ipAddr=1.2.3.4 ;x\r\n"
    ";Hidden=1\r\n"
    "Dup=first\r\n"
    "DUP=second\r\n"
    "Long=0123456789012345678901234567890123456789\r\n"
    "\r\n"
    "; the network\r\n"
    "[Network]\r\n"
    "Port=0x1F\r\n"
    "\r\n"
    "[general]\r\n"
    "Late=never\r\n";

// Reads one value, or a list when section or key is null. The call's own count goes out through
// returned, because truncation shows there as well as in the text.
std::string Get(const char* section, const char* key, const char* def, DWORD size, const std::string& file,
    DWORD* returned = nullptr)
{
    // The '#' filling differs from the NULs the call writes, so bytes it never touched can be told
    // apart. The call is told size, not the eight spare bytes behind it.
    std::vector<char> buffer(size + 8, '#');
    const DWORD n = GetPrivateProfileString(section, key, def, buffer.data(), size, file.c_str());
    if (returned)
        *returned = n;
    // Lists hold NULs: keep everything the call may have written.
    return std::string(buffer.data(), (section && key) ? std::strlen(buffer.data()) : size);
}

// Each row's count must equal the length of its text, so the count leaves out the closing NUL,
// also when the value was cut.
TEST(Profile, ReadsValuesAsWindowsDoes)
{
    const std::string ini = WriteProgramFile("SYS/host.ini", kHostIni);
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        DWORD size;
        std::string expected;
    };
    // A matching pair of quotes is dropped and the blanks inside it stay, while a lone quote is
    // part of the value. A semicolon hides a line only at its start. Long has 40 characters: size
    // 10 leaves room for 9 and the NUL, and size 1024 takes them all. A null default reads as
    // empty.
    const Case cases[] = {
        { "General", "Name", "-", 255, "Veltrane Node" },
        { " general ", " NAME ", "-", 255, "Veltrane Node" },
        { "General", "Quoted", "-", 255, "  padded  " },
        { "General", "Single", "-", 255, "x" },
        { "General", "Half", "-", 255, "\"open" },
        { "General", "ipAddr", "-", 255, "1.2.3.4 ;x" },
        { "General", "Hidden", "dflt", 255, "dflt" },
        { "General", "Dup", "-", 255, "first" },
        { "General", "Late", "dflt", 255, "dflt" }, // only the first [general] counts
        { "Missing", "Name", "abc   ", 255, "abc" }, // the default loses its trailing blanks
        { "General", "Long", "-", 10, "012345678" },
        { "General", "Long", "-", 20, "0123456789012345678" },
        { "General", "Long", "-", 32, "0123456789012345678901234567890" },
        { "General", "Long", "-", 35, "0123456789012345678901234567890123" },
        { "General", "Long", "-", 1024, "0123456789012345678901234567890123456789" },
        { "General", "Missing", nullptr, 10, "" },
    };
    for (const Case& c : cases) {
        DWORD n = 0;
        EXPECT_EQ(Get(c.section, c.key, c.def, c.size, ini, &n), c.expected) << c.section << "/" << c.key;
        EXPECT_EQ(n, c.expected.size()) << c.section << "/" << c.key << " size " << c.size;
    }
    EXPECT_EQ(Get("General", "Name", "gone", 255, ini + ".missing"), "gone");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// Names are equal when only the case of ASCII letters differs: not across the neighbours of the letters, not for
// bytes from 0x80 up, and not past the first eight bytes of a long name.
TEST(Profile, NamesMatchWithoutCaseOfAsciiLettersOnly)
{
    const std::string ini = WriteProgramFile("SYS/names.ini",
        "[Longer Section Name]\r\n"
        "ParameterValue17=a\r\n"
        "ParameterValue18=b\r\n"
        "At@=c\r\n"
        "Br[=d\r\n"
        "Tilde^=e\r\n"
        "\xC3\x84nderung=f\r\n"
        "Gr\xC4\xDF=h\r\n"
        "[\xC3\xA4]\r\n"
        "k=g\r\n"
        "[Empty]\r\n");
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    };
    // The near misses differ from the real names by the bit 0x20 alone, as upper and lower case
    // letters do: '@' is 0x40 and '`' is 0x60, and likewise '[' and '{', '^' and '~', 0xC4 and
    // 0xE4. Folding that bit without first checking for a letter would match them. The long keys
    // share 15 bytes and differ in the last, and the section names one letter shorter or longer
    // must not match either.
    const Case cases[] = {
        { "LONGER SECTION NAME", "parametervalue17", "a" },
        { "longer section nAME", "PARAMETERVALUE18", "b" },
        { "Longer Section Name", "ParameterValue19", "-" },
        { "Longer Section Nam", "ParameterValue17", "-" },
        { "Longer Section Names", "ParameterValue17", "-" },
        { "Longer Section Name", "at@", "c" },
        { "Longer Section Name", "At`", "-" },
        { "Longer Section Name", "BR[", "d" },
        { "Longer Section Name", "Br{", "-" },
        { "Longer Section Name", "Tilde~", "-" },
        { "Longer Section Name", "\xC3\x84NDERUNG", "f" },
        { "Longer Section Name", "\xC3\xA4nderung", "-" },
        { "Longer Section Name", "gR\xC4\xDF", "h" },
        { "Longer Section Name", "Gr\xE4\xDF", "-" },
        { "Longer Section Name", "Gr\xC4\xFF", "-" },
        { "\xC3\xA4", "K", "g" },
        { "\xC3\x84", "k", "-" },
        { "Empty", "k", "-" },
    };
    // One view serves all rows, so lookups through it are checked against fresh calls on the same
    // file.
    const win::ProfileFileView view(ini.c_str());
    for (const Case& c : cases) {
        EXPECT_EQ(Get(c.section, c.key, "-", 255, ini), c.expected) << c.section << "/" << c.key;
        char viewed[16] = {};
        view.GetString(view.FindSection(c.section), c.key, "-", viewed, sizeof viewed);
        EXPECT_EQ(viewed, c.expected) << c.section << "/" << c.key;
    }
}

// A file of many sections, each with many keys and names repeated across sections (as a station's work file has):
// every key reads its own section's value, and a name repeated within a section reads the first.
TEST(Profile, LargeFilesReadEveryKeyOfItsOwnSection)
{
    // Values are s * 1000 + k with k below 40, so no two sections share one: section 299, key 39
    // holds 299039. A value read from the wrong section is therefore noticed.
    constexpr int kSections = 300;
    constexpr int kKeys = 40;
    std::string text;
    for (int s = 0; s < kSections; ++s) {
        text += "[Module" + std::to_string(s / 10) + "~Parameter" + std::to_string(s % 10) + "]\r\n";
        for (int k = 0; k < kKeys; ++k)
            text += "listValue" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + "\r\n";
        // This repeat comes after the numbered keys. If it won, GetInt would read letters as 0,
        // for section 1 in place of 1000.
        text += "LISTVALUE0=repeated\r\n";
    }
    const std::string ini = WriteProgramFile("SYS/large.ini", text);
    const win::ProfileFileView view(ini.c_str());
    for (int s = 0; s < kSections; ++s) {
        // The case differs from the file's in both the section and the key names, so the lookups
        // cannot rest on equal bytes.
        const std::string name = "module" + std::to_string(s / 10) + "~PARAMETER" + std::to_string(s % 10);
        const win::ProfileFileView::Section section = view.FindSection(name.c_str());
        ASSERT_TRUE(section) << name;
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "ListValue" + std::to_string(k);
            EXPECT_EQ(view.GetInt(section, key.c_str(), -1), static_cast<UINT>(s * 1000 + k)) << name << "/" << key;
        }
        // Key 40 was never written, although listValue4 is the start of its name, so the default
        // comes back.
        EXPECT_EQ(view.GetInt(section, ("listValue" + std::to_string(kKeys)).c_str(), -1), UINT(-1)) << name;
    }
    EXPECT_EQ(GetPrivateProfileInt("Module29~Parameter9", "listvalue39", -1, ini.c_str()), 299039u);
    // Sections end at 299, which is Module29~Parameter9, so Module30 is the first name past the
    // end.
    EXPECT_FALSE(view.FindSection("Module30~Parameter0"));
}

TEST(Profile, ListsAreTruncatedAsWindowsTruncatesThem)
{
    const std::string ini = WriteProgramFile("SYS/host.ini", kHostIni);
    using namespace std::string_literals;
    struct Case {
        const char* section;
        DWORD size;
        std::string expected;
        DWORD returned;
    };
    // A list that fits ends in two NULs and the count leaves out the last: 8 + 8 + 8 = 24 for the
    // sections, which needs a size of 25. One that does not fit is cut to size - 2 characters and
    // closed with two NULs, so size 24 returns 22 and loses the last letter of "general". A
    // repeated section is listed twice.
    const Case cases[] = {
        { nullptr, 1024, "General\0Network\0general\0\0"s, 24 },
        { nullptr, 25, "General\0Network\0general\0\0"s, 24 },
        { nullptr, 24, "General\0Network\0genera\0\0"s, 22 },
        { nullptr, 10, "General\0\0\0"s, 8 },
        { nullptr, 20, "General\0Network\0ge\0\0"s, 18 },
        { "Network", 255, "Port\0\0"s, 5 },
        { "General", 32, "Name\0Quoted\0Single\0Half\0ipAddr\0\0"s, 30 },
        { "Nowhere", 10, "\0\0"s, 0 },
    };
    for (const Case& c : cases) {
        DWORD n = 0;
        const std::string got = Get(c.section, nullptr, "unused", c.size, ini, &n);
        // The comparison stops at the expected length, since the rest of the buffer is still
        // filling.
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << (c.section ? c.section : "(sections)") << c.size;
        EXPECT_EQ(n, c.returned) << (c.section ? c.section : "(sections)") << " size " << c.size;
    }

    char buffer[64];
    EXPECT_EQ(GetPrivateProfileSection("network", buffer, sizeof buffer, ini.c_str()), 10u);
    // The count of 10 is the nine characters of the line and its NUL; the eleventh byte is the NUL
    // that closes the list.
    EXPECT_EQ(std::string(buffer, 11), "Port=0x1F\0\0"s);
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer, 10, ini.c_str()), 8u);
}

TEST(Profile, IntegersFollowTheSystemConversion)
{
    const std::string ini = WriteProgramFile("SYS/int.ini",
        "[I]\nhex=0x1F\nHEX2=0X10\nmixed=12abc\nletters=abc\nneg=-1\nplus=+7\nquoted=\"42\"\nempty=\n"
        "quotedEmpty=\"\"\nhuge=99999999999\n");
    struct Case {
        const char* key;
        UINT expected;
    };
    // Conversion stops at the first character that does not fit, so 12abc gives 12 and abc gives
    // 0. An empty value, quoted or not, takes the default instead. The huge value wraps at 32
    // bits: 99999999999 - 23 * 4294967296 = 1215752191.
    const Case cases[] = { { "hex", 31 }, { "hex2", 16 }, { "mixed", 12 }, { "letters", 0 }, { "neg", 0xFFFFFFFFu },
        { "plus", 7 }, { "quoted", 42 }, { "empty", 5 }, { "quotedEmpty", 5 }, { "missing", 5 },
        { "huge", 1215752191u } };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("I", c.key, 5, ini.c_str()), c.expected) << c.key;
    // A negative default comes back as its unsigned pattern: -3 is 0xFFFFFFFD.
    EXPECT_EQ(GetPrivateProfileInt("I", "missing", -3, ini.c_str()), 0xFFFFFFFDu);
}

TEST(Profile, WritesEditTheFileInPlace)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string before; // replaced in kHostIni ...
        std::string after;  // ... by this
    };
    // A replaced line keeps the file's spelling of the key but loses the blanks around the equals
    // sign. A new key goes behind the section's last one, before the blank line, and into the
    // first of two sections with the same name. A null value deletes the key, and a null key
    // deletes the section with its header. A value ends at its first line break.
    const Case cases[] = {
        { "general", "NAME", "New", " Name = Veltrane Node \r\n", "Name=New\r\n" },
        { "Network", "Timeout", "5", "Port=0x1F\r\n", "Port=0x1F\r\nTimeout=5\r\n" },
        { "General", "Added", "a b", "Long=0123456789012345678901234567890123456789\r\n",
            "Long=0123456789012345678901234567890123456789\r\nAdded=a b\r\n" },
        { "Extra", "k", "v", "Late=never\r\n", "Late=never\r\n[Extra]\r\nk=v\r\n" },
        { "General", "Single", nullptr, "Single='x'\r\n", "" },
        { "Network", nullptr, nullptr, "[Network]\r\nPort=0x1F\r\n", "" },
        { "General", "Dup", "only", "Dup=first\r\n", "Dup=only\r\n" },
        { "Network", "Port", "two\r\nlines", "Port=0x1F\r\n", "Port=two\r\n" },
        { "Network", "Port", "0x1F", "", "" },        // same value: nothing changes
        { "Nowhere", "k", nullptr, "", "" },           // deleting what is not there
        { "Nowhere", nullptr, nullptr, "", "" },
    };
    for (const Case& c : cases) {
        // Every row starts from the same bytes, so the rows do not depend on their order.
        const std::string ini = WriteProgramFile("SYS/host.ini", kHostIni);
        std::string expected = kHostIni;
        // A row with no before text expects the file to stay as it was, byte for byte, though the
        // call still reports success.
        if (!c.before.empty())
            expected.replace(expected.find(c.before), c.before.size(), c.after);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, ini.c_str())) << c.section;
        EXPECT_EQ(ReadHostFile(ini), expected) << c.section << "/" << (c.key ? c.key : "(null)");
    }
}

TEST(Profile, WritesKeepLineEndsAndMissingFinalBreak)
{
    // The file uses bare LF and has no final break. A key added at the end takes over both habits,
    // but a new section closes its last line.
    const std::string ini = WriteProgramFile("a.ini", "[a]\nx=1");
    ASSERT_TRUE(WritePrivateProfileString("a", "y", "2", ini.c_str()));
    EXPECT_EQ(ReadHostFile(ini), "[a]\nx=1\ny=2");
    ASSERT_TRUE(WritePrivateProfileString("b", "z", "3", ini.c_str()));
    EXPECT_EQ(ReadHostFile(ini), "[a]\nx=1\ny=2\n[b]\nz=3\n");

    const std::string fresh = testsupport::Folders().program + "/fresh.ini";
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", fresh.c_str()));
    // A new file has no line ends to follow, so it gets CR LF.
    EXPECT_EQ(ReadHostFile(fresh), "[s]\r\nk=v\r\n");

    const std::string sections = WriteProgramFile("b.ini", "[s]\r\nold=1\r\n;note\r\nold2=2\r\n\r\n; next\r\n[t]\r\n");
    // The literal's own NUL follows the written one, which gives the double NUL that ends the
    // list. Replacing the section drops the comment between the old keys, while the blank line and
    // comment after the last key stay.
    ASSERT_TRUE(WritePrivateProfileSection("S", "n=1\0m=2\0", sections.c_str()));
    EXPECT_EQ(ReadHostFile(sections), "[s]\r\nn=1\r\nm=2\r\n\r\n; next\r\n[t]\r\n");
    ASSERT_TRUE(WritePrivateProfileSection("t", "q=9\0", sections.c_str()));
    EXPECT_EQ(ReadHostFile(sections), "[s]\r\nn=1\r\nm=2\r\n\r\n; next\r\n[t]\r\nq=9\r\n");
}

TEST(Profile, ReadsSeeWritesAndExternalRewrites)
{
    const std::string ini = WriteProgramFile("SYS/node.ini", "[Node]\r\nKey=AAAA\r\n");
    // This first read gives a cache the old contents, which the later reads must not return.
    EXPECT_EQ(Get("Node", "Key", "", 255, ini), "AAAA");
    ASSERT_TRUE(WritePrivateProfileString("Node", "Key", "BBBB", ini.c_str()));
    EXPECT_EQ(Get("Node", "Key", "", 255, ini), "BBBB");

    // Rewritten in place behind the cache: same size, same inode, and the old time stamp put back.
    const auto stamp = std::filesystem::last_write_time(ini);
    const auto inode = win::hostfs::Stat(ini).inode;
    {
        // Truncating keeps the inode, and a value of the same length keeps the size. The block
        // closes the stream before the time stamp is put back, as a later flush would change the
        // stamp again.
        std::ofstream out(ini, std::ios::binary | std::ios::trunc);
        out << "[Node]\r\nKey=CCCC\r\n";
    }
    std::filesystem::last_write_time(ini, stamp);
    // Without the same inode the last check would prove less, so the test stops here if it
    // changed.
    ASSERT_EQ(win::hostfs::Stat(ini).inode, inode);
    EXPECT_EQ(Get("Node", "Key", "", 255, ini), "CCCC");
}

TEST(Profile, WriteFailsInMissingFolderAndBareNamesLiveInTheWindowsFolder)
{
    const std::string folder = testsupport::Folders().program + "/nofolder";
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", (folder + "/x.ini").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    // The failed write must not create the folder on the way.
    EXPECT_FALSE(std::filesystem::exists(folder));

    // A name without a folder means the Windows folder, so the file is looked up there by its host
    // path. The reads then reach it in another letter case and through drive Z:, which stands
    // before the host's absolute path.
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", "veltrane.ini"));
    std::string host;
    ASSERT_TRUE(win::hostfs::ToHostPath("C:\\Windows\\veltrane.ini", host));
    EXPECT_EQ(ReadHostFile(host), "[s]\r\nk=v\r\n");
    EXPECT_EQ(Get("S", "K", "", 255, "VELTRANE.INI"), "v");
    EXPECT_EQ(Get("s", "k", "", 255, "Z:" + host), "v");
}

// Builds the file's bytes: the mark FF FE, then each unit with its low byte first, so U+20AC
// becomes AC 20. Units are copied unchecked, which lets a lone surrogate through.
std::string Utf16(const std::u16string& text)
{
    std::string out = "\xFF\xFE";
    for (const char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

TEST(Profile, Utf16FilesAreReadAndWrittenBackInUtf16)
{
    const std::string ini = WriteProgramFile("u.ini", Utf16(u"[s]\r\nk=\u00e9t\u00e9\r\n"));
    // Values cross the API as UTF-8: U+00E9 arrives as C3 A9, and the bytes E2 82 AC written next
    // are stored as U+20AC.
    EXPECT_EQ(Get("s", "k", "", 255, ini), "\xC3\xA9t\xC3\xA9");
    ASSERT_TRUE(WritePrivateProfileString("s", "n", "\xE2\x82\xAC", ini.c_str()));
    EXPECT_EQ(ReadHostFile(ini), Utf16(u"[s]\r\nk=\u00e9t\u00e9\r\nn=\u20ac\r\n"));

    // A lone surrogate and an odd last byte survive an edit elsewhere in the file.
    const std::string damaged = Utf16(u"[s]\r\nbad=\xD800!\r\n") + "\x41";
    const std::string odd = WriteProgramFile("odd.ini", damaged);
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", odd.c_str()));
    // The odd byte stays last, behind the newly added line.
    EXPECT_EQ(ReadHostFile(odd), Utf16(u"[s]\r\nbad=\xD800!\r\nk=1\r\n") + "\x41");
}

TEST(Profile, DamagedFilesReadSafelyAndStayWritable)
{
    using namespace std::string_literals;
    std::string binary(65536, '\0');
    // A fixed seed gives the same 65536 bytes in every run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (char& c : binary)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    struct Case {
        const char* name;
        std::string bytes;
        const char* key;
        std::string expected;
    };
    // A NUL spoils the line it stands in, so k reads as its default, but the next line is still
    // found. The long line is 10 << 20 = 10485760 bytes, and the key behind it must be reached.
    const Case cases[] = {
        { "NUL in a line", "[s]\r\nk=a\0b\r\nj=2\r\n"s, "k", "dflt" },
        { "NUL elsewhere", "[s]\r\nk=a\0b\r\nj=2\r\n"s, "j", "2" },
        { "no final break", "[s]\r\nk=v", "k", "v" },
        { "10 MB line", "[s]\n" + std::string(10 << 20, 'x') + "\nk=v\n", "k", "v" },
        { "binary", binary, "k", "dflt" },
    };
    for (const Case& c : cases) {
        const std::string ini = WriteProgramFile("d.ini", c.bytes);
        EXPECT_EQ(Get("s", c.key, "dflt", 255, ini), c.expected) << c.name;
        char list[64];
        // The result is not compared; the call just has to return on such contents.
        GetPrivateProfileSectionNames(list, sizeof list, ini.c_str());
        ASSERT_TRUE(WritePrivateProfileString("new", "w", "1", ini.c_str())) << c.name;
        EXPECT_EQ(Get("new", "w", "", 255, ini), "1") << c.name;
    }
    const std::string big = WriteProgramFile("big.ini", "[s]\nbig=" + std::string(10 << 20, 'y') + "\n");
    DWORD n = 0;
    // Size 255 holds 254 characters and the NUL, however long the line is.
    EXPECT_EQ(Get("s", "big", "", 255, big, &n), std::string(254, 'y'));
    EXPECT_EQ(n, 254u);
}

// Four threads add 20 keys each to one file. Each reads its own key back at once, while the others
// are still editing.
TEST(Profile, ConcurrentWritersLoseNothing)
{
    const std::string ini = WriteProgramFile("t.ini", "[t]\r\n");
    std::vector<std::thread> threads;
    // The thread's number is captured by value, since the loop goes on changing t while the
    // threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                WritePrivateProfileString("t", key.c_str(), key.c_str(), ini.c_str());
                EXPECT_EQ(Get("t", key.c_str(), "", 64, ini), key);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // After the joins all 80 keys are read again, because a key seen right after its write could
    // still be lost to another thread's later rewrite.
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 20; ++i) {
            const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
            EXPECT_EQ(Get("t", key.c_str(), "", 64, ini), key);
        }
}

} // namespace

namespace {

TEST(ProfileFileView, AnswersAsTheProfileCallsDo)
{
    const std::string ini = WriteProgramFile("SYS/view.ini",
        kHostIni + "[I]\r\nhex=0x1F\r\nneg=-1\r\nmixed=12abc\r\nquoted=\"42\"\r\nempty=\r\n");
    const win::ProfileFileView view(ini.c_str());
    ASSERT_TRUE(view.Exists());
    const struct {
        const char* section;
        const char* key;
        const char* def;
        DWORD size;
    } strings[] = { { "General", "Name", "-", 255 }, { " general ", " NAME ", "-", 255 }, { "General", "Quoted", "-", 255 },
        { "General", "Half", "-", 255 }, { "General", "Hidden", "dflt", 255 }, { "General", "Dup", "-", 255 },
        { "General", "Late", "dflt", 255 }, { "Missing", "Name", "abc   ", 255 }, { "General", "Long", "-", 10 },
        { "General", "Missing", nullptr, 10 } };
    for (const auto& c : strings) {
        DWORD expectedCount = 0;
        // The expected values come from the calls themselves, not from literals, so the view is
        // held to whatever they answer, counts included.
        const std::string expected = Get(c.section, c.key, c.def, c.size, ini, &expectedCount);
        char viewed[300] = {};
        const DWORD n = view.GetString(c.section, c.key, c.def, viewed, c.size);
        EXPECT_EQ(std::string(viewed), expected) << c.section << "/" << c.key;
        EXPECT_EQ(n, expectedCount) << c.section << "/" << c.key;
        char foundOnce[300] = {};
        // The same lookup goes through a section found beforehand, which must give what a lookup
        // by name gives.
        const DWORD m = view.GetString(view.FindSection(c.section), c.key, c.def, foundOnce, c.size);
        EXPECT_EQ(std::string(foundOnce), expected) << "section found once: " << c.section << "/" << c.key;
        EXPECT_EQ(m, expectedCount) << "section found once: " << c.section << "/" << c.key;
    }
    const win::ProfileFileView::Section numbers = view.FindSection("I");
    for (const char* key : { "hex", "neg", "mixed", "quoted", "empty", "missing" }) {
        EXPECT_EQ(view.GetInt("I", key, 5), GetPrivateProfileInt("I", key, 5, ini.c_str())) << key;
        EXPECT_EQ(view.GetInt(numbers, key, 5), GetPrivateProfileInt("I", key, 5, ini.c_str())) << key;
    }
    // A section that was not found can still be passed on, and reading from it gives the default.
    EXPECT_EQ(view.GetInt(view.FindSection("Nowhere"), "hex", 5), 5u);
    EXPECT_TRUE(view.HasSection(" NETWORK "));
    EXPECT_TRUE(view.FindSection(" NETWORK "));
    EXPECT_FALSE(view.HasSection("Nowhere"));
    EXPECT_FALSE(view.FindSection("Nowhere"));
}

TEST(ProfileFileView, KeepsTheFileAsItWasReadAndTellsAMissingFile)
{
    const std::string ini = WriteProgramFile("SYS/view.ini", "[A]\r\nKey=1\r\n");
    // The view is made before the write, so it must go on answering 1. The default of 7 would show
    // a failed lookup as a third answer.
    const win::ProfileFileView view(ini.c_str());
    ASSERT_TRUE(WritePrivateProfileString("A", "Key", "2", ini.c_str()));
    EXPECT_EQ(view.GetInt("A", "Key", 7), 1u);
    EXPECT_EQ(win::ProfileFileView(ini.c_str()).GetInt("A", "Key", 7), 2u) << "a new view sees the write";
    char value[16] = {};

    const win::ProfileFileView missing((ini + ".gone").c_str());
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.HasSection("A"));
    // A view of a missing file gives defaults like any failed lookup, with the count 4 for "dflt";
    // Exists is what tells the two apart.
    EXPECT_EQ(missing.GetString("A", "Key", "dflt", value, sizeof value), 4u);
    EXPECT_STREQ(value, "dflt");
}

} // namespace
