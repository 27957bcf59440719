// The identity key, the icon table and the catalogue's learned tables.
#include "devices/CatalogTables.h"
#include "devices/DevicesTestSupport.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "devices/EdsReaderIconConfig.h"
#include "resources/resource.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

using devicestest::ExpectFileError;
using devicestest::HostBytes;
using devicestest::Install;
using devicestest::InstallFixture;
using devicestest::ProgramPath;
using testsupport::Folders;
using testsupport::MessageBoxScript;

namespace {

// Twenty digits, the full length of a key. The same value is the expected answer in the identity
// tests and the key of the first line in the normal icon table.
constexpr const char* kKey = "0001000C00010001000A";

TEST(IdentityKey, FromTheDeviceSection)
{
    // An empty expected string means that no key can be made. The vendor field holds four
    // hexadecimal digits, so the five of 0x12345 would push every later field one place to the
    // right.
    const std::vector<std::pair<const char*, std::string>> cases = {
        { "key-example.eds", kKey },
        { "key-hex.eds", kKey },            // hexadecimal and decimal spellings give one key
        { "key-no-minrev.eds", "" },
        { "key-vendor-oversize.eds", "" },  // 0x12345 would make a 21-digit key
        { "key-product-negative.eds", "" },
    };
    CEdsReader reader;
    for (const auto& [fixture, expected] : cases) {
        const std::string path = InstallFixture(std::string("EDS/") + fixture, std::string("eds/") + fixture);
        EXPECT_EQ(std::string(reader.MakeIdentityKey(path.c_str())), expected) << fixture;
    }
    // The missing file answers with the same empty string as an unusable value; only the error box
    // tells the two apart.
    const std::string missing = ProgramPath("EDS/missing.eds");
    ExpectFileError(61858, missing);
    EXPECT_EQ(std::string(reader.MakeIdentityKey(missing.c_str())), "");
    // One box in the whole test: the files above that lack a revision or hold a value out of range
    // give an empty key silently.
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
}

TEST(IconTable, Entries)
{
    struct Case {
        const char* fixture;
        const char* key;
        std::string expected;
    };
    // A line is the 20-digit key, five spaces and the number, which starts at offset 25. The
    // 27-character line therefore still yields its two characters, "12". The last case is the
    // start of an existing key and must not match, since only a whole key counts.
    const std::vector<Case> cases = {
        { "normal.cfg", kKey, "00017" },
        { "normal.cfg", "0F0F000C004200010002", "00006" },
        { "normal.cfg", "0F0F000C004200010001", "" },
        { "duplicate-key.cfg", kKey, "00017" },                 // the first line wins
        { "short-line.cfg", kKey, "12" },                       // a line of 27 characters; the empty line skipped
        { "lowercase-key.cfg", "03E90007000100010001", "" },    // keys compare in their case
        { "normal.cfg", "0001000C", "" },
    };
    CEdsReader reader;
    for (const Case& c : cases) {
        // Every case installs its fixture over the same path while one reader serves them all, so
        // an answer kept from the previous file would show up as a wrong number.
        const std::string path = InstallFixture("SYS/deviceicon.cfg", std::string("sys/deviceicon/") + c.fixture);
        EXPECT_EQ(std::string(reader.GetIconConfigEntry(path.c_str(), c.key)), c.expected) << c.fixture << " " << c.key;
    }
}

TEST(IconTable, SetEntry)
{
    const std::string normal = devicestest::FixtureBytes("sys/deviceicon/normal.cfg");
    const std::string duplicate = devicestest::FixtureBytes("sys/deviceicon/duplicate-key.cfg");
    const std::string unterminated = devicestest::FixtureBytes("sys/deviceicon/no-final-break.cfg");
    // before and after are the whole file, so spacing, line order and line breaks are compared
    // too. A result of 0 goes with unchanged bytes, and a box of 0 means that no message is
    // expected.
    struct Case {
        const char* name;
        std::string before;
        const char* key;
        const char* number;
        int result;
        std::string after;
        UINT box;
    };
    // A present key keeps its place in the table and an absent one goes to the end. Without a
    // final line break one is added first, or the new entry would run on from the last line. A key
    // that occurs twice is refused with a message, while a key or number of the wrong length is
    // refused without one.
    const std::vector<Case> cases = {
        { "absent key", normal, "0F0F000C004200010001", "00005", 1, normal + "0F0F000C004200010001     00005\r\n", 0 },
        { "present once", normal, "03E90007000100010001", "00009", 1,
          "0001000C00010001000A     00017\r\n03E90007000100010001     00009\r\n0F0F000C004200010002     00006\r\n", 0 },
        { "present twice", duplicate, kKey, "00009", 0, duplicate, IDS_ICON_CONFIG_CHANGED },
        { "no final break", unterminated, "0F0F000C004200010001", "00005", 1,
          unterminated + "\r\n0F0F000C004200010001     00005\r\n", 0 },
        { "key of 19", normal, "0001000C00010001000", "00009", 0, normal, 0 },
        { "empty key", normal, "", "00009", 0, normal, 0 },
        { "number of 3", normal, kKey, "123", 0, normal, 0 },
    };
    CEdsReader reader;
    for (const Case& c : cases) {
        const std::string path = Install("SYS/deviceicon.cfg", c.before);
        // The box comes up inside the call, so it has to be expected beforehand.
        if (c.box)
            MessageBoxScript::Expect(c.box);
        EXPECT_EQ(reader.SetIconConfigEntry(path.c_str(), c.key, c.number), c.result) << c.name;
        EXPECT_EQ(HostBytes("SYS/deviceicon.cfg"), c.after) << c.name;
        // Reading back makes sense only after a successful change; in the refused cases the table
        // still holds its old number or none.
        if (c.result) {
            EXPECT_EQ(std::string(reader.GetIconConfigEntry(path.c_str(), c.key)), c.number) << c.name;
        }
    }
    // The folder may hold nothing but the table afterwards, so a change must not leave a temporary
    // or backup copy beside it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folders().program + "/SYS"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { "deviceicon.cfg" });
}

// A run of changes held by one edit and written once gives the answers, boxes and bytes of one call per change,
// whatever the table's shape: duplicated keys, no final line break, a final CR, LF line breaks, data ended by a Ctrl-Z.
TEST(IconTable, ManyChangesWrittenOnceAsOneCallEach)
{
    const std::string normal = devicestest::FixtureBytes("sys/deviceicon/normal.cfg");
    const struct {
        const char* name;
        std::string bytes;
    } tables[] = {
        { "normal", normal },
        { "duplicate", devicestest::FixtureBytes("sys/deviceicon/duplicate-key.cfg") },
        { "no final break", devicestest::FixtureBytes("sys/deviceicon/no-final-break.cfg") },
        { "empty", "" },
        { "final CR", "0001000C00010001000A     00017\r" },
        { "LF breaks", "0001000C00010001000A     00017\n03E90007000100010001     00003\n" },
        { "Ctrl-Z", normal + "\x1A" + "0F0F000C004200010001     00002\r\n" },
    };
    // An absent key added and then changed, a key present once or twice, a refused number, another absent key.
    const std::pair<const char*, const char*> changes[] = {
        { "0F0F000C004200010001", "00005" }, { kKey, "00007" }, { "0F0F000C004200010001", "00006" },
        { "03E90007000100010001", "00009" }, { kKey, "123" }, { "0A0A000C004200010001", "00001" },
    };
    // Predicts the box for a duplicated key: first and last position differ only if the key occurs
    // twice, and in an empty table both are npos and so equal. The number must have five
    // characters because "123" is refused before duplicates matter. Only kKey needs the check,
    // being the one changed key that a table here repeats.
    const auto boxesFor = [&](const std::string& before, const char* key, const char* number) {
        if (std::string(number).size() == 5 && std::string(key) == kKey
            && before.find(std::string(kKey) + "     ") != before.rfind(std::string(kKey) + "     "))
            MessageBoxScript::Expect(IDS_ICON_CONFIG_CHANGED);
    };
    for (const auto& t : tables) {
        const std::string path = Install("SYS/deviceicon.cfg", t.bytes);
        // Boxes are compared as differences between counts: boxes - start for the single calls,
        // and the growth after that for the held edit. The duplicate table should give 1 for each,
        // the others 0.
        const size_t start = MessageBoxScript::Shown().size();
        std::vector<int> oneByOne;
        for (const auto& [key, number] : changes) {
            boxesFor(t.bytes, key, number);
            // A fresh reader for each call, so that only the file carries a change on to the next
            // one.
            oneByOne.push_back(CEdsReader().SetIconConfigEntry(path.c_str(), key, number));
        }
        // The result of the single calls is the reference for the held edit, which spares writing
        // out the expected bytes for each table shape.
        const std::string expected = HostBytes("SYS/deviceicon.cfg");
        const size_t boxes = MessageBoxScript::Shown().size();

        // Puts the starting bytes back, since the single calls have already changed the file.
        Install("SYS/deviceicon.cfg", t.bytes);
        std::vector<int> held;
        {
            CIconConfigEdit edit(path.c_str());
            for (const auto& [key, number] : changes) {
                // The original bytes still predict the box here: a refused change leaves both
                // duplicate lines standing, so the answer is the same at any point in the run.
                boxesFor(t.bytes, key, number);
                // Set has to answer at once and count earlier held changes, although nothing is
                // written until Write: the third change finds the key that the first one added.
                held.push_back(edit.Set(key, number));
            }
            EXPECT_TRUE(edit.Write()) << t.name;
        }
        EXPECT_EQ(held, oneByOne) << t.name;
        EXPECT_EQ(HostBytes("SYS/deviceicon.cfg"), expected) << t.name;
        EXPECT_EQ(MessageBoxScript::Shown().size() - boxes, boxes - start) << t.name;
    }
}

TEST(IconTable, MissingOrReadOnlyTableIsNotWritten)
{
    CEdsReader reader;
    const std::string missing = ProgramPath("SYS/deviceicon.cfg");
    // Setting an entry needs an existing table. A missing one is reported and must not be created.
    ExpectFileError(61858, missing);
    EXPECT_EQ(reader.SetIconConfigEntry(missing.c_str(), kKey, "00001"), 0);
    EXPECT_FALSE(std::filesystem::exists(Folders().program + "/SYS/deviceicon.cfg"));

    const std::string bytes = devicestest::FixtureBytes("sys/deviceicon/normal.cfg");
    const std::string path = Install("SYS/deviceicon.cfg", bytes);
    // The table can still be read but no longer written, which gives a different error number from
    // the missing file.
    ASSERT_EQ(chmod((Folders().program + "/SYS/deviceicon.cfg").c_str(), 0444), 0);
    // One expected box covers both calls below, because only the first has a five-character number
    // and gets as far as the file.
    ExpectFileError(61861, path);
    EXPECT_EQ(reader.SetIconConfigEntry(path.c_str(), "0F0F000C004200010001", "00001"), 0);
    EXPECT_EQ(reader.SetIconConfigEntry(path.c_str(), "0F0F000C004200010001", "0001"), 0); // refused before opening
    EXPECT_EQ(HostBytes("SYS/deviceicon.cfg"), bytes);
}

// What a table holds without the line the catalogue learned: the host's other bytes stay as they were.
std::string Without(std::string text, const std::string& line)
{
    // A missing line returns the text with a marker added, so the caller's comparison fails and
    // names the line, whereas erasing at npos would throw. Only the first occurrence is removed.
    const size_t at = text.find(line);
    return at == std::string::npos ? text + "<missing " + line + ">" : text.erase(at, line.size());
}

TEST(CatalogTables, VendorNamesAreLearned)
{
    const std::string before = devicestest::FixtureBytes("sys/vendName.ini");
    Install("SYS/vendName.ini", before);
    CCatalogTables tables;
    // A name already in the table wins over the one passed in. For 1002 the passed name is
    // returned and stored, which the third call proves by getting the first name back.
    EXPECT_EQ(std::string(tables.GetVendorName(1001, "Other Name")), "Example Devices");
    EXPECT_EQ(std::string(tables.GetVendorName(1002, "Sample Sensor Works")), "Sample Sensor Works");
    EXPECT_EQ(std::string(tables.GetVendorName(1002, "Renamed Works")), "Sample Sensor Works");
    // Taking out the one learned line must give the original bytes, so neither "Other Name" nor
    // "Renamed Works" was written.
    EXPECT_EQ(Without(HostBytes("SYS/vendName.ini"), "1002=Sample Sensor Works\r\n"), before);
}

TEST(CatalogTables, DeviceTypesAreReadFromNewThenObsoleteAndLearned)
{
    const std::string before = devicestest::FixtureBytes("sys/deviceType.ini");
    Install("SYS/deviceType.ini", before);
    const auto eds = [](const char* name, const std::string& device) {
        return Install(std::string("EDS/") + name, "[Device]\r\n" + device);
    };
    CCatalogTables tables;
    // 0x0007 is looked up as 7, and the table's text wins over the file's own ProdTypeStr.
    EXPECT_EQ(std::string(tables.GetDeviceTypeText(eds("a.eds", "ProdType = 0x0007;\r\nProdTypeStr = \"Other\";\r\n").c_str())),
        "General Purpose Discrete I/O");
    EXPECT_EQ(std::string(tables.GetDeviceTypeText(eds("b.eds", "ProdType = 100;\r\nProdTypeStr = \"Other\";\r\n").c_str())),
        "Legacy Discrete Module");
    EXPECT_EQ(HostBytes("SYS/deviceType.ini"), before); // found in [obsolete]: nothing written

    // Type 6 is in neither section, so the file's ProdTypeStr is returned and learned; the next
    // file with type 6 gets that text instead of its own.
    EXPECT_EQ(std::string(tables.GetDeviceTypeText(
                  eds("c.eds", "ProdType = 6;\r\nProdTypeStr = \"Photoelectric Sensor\";\r\n").c_str())),
        "Photoelectric Sensor");
    EXPECT_EQ(std::string(tables.GetDeviceTypeText(eds("d.eds", "ProdType = 6;\r\nProdTypeStr = \"Later\";\r\n").c_str())),
        "Photoelectric Sensor");
    // Without a ProdTypeStr the answer is empty and must not be learned, or the next file with
    // type 99 could not supply its text.
    EXPECT_EQ(std::string(tables.GetDeviceTypeText(eds("e.eds", "ProdType = 99;\r\n").c_str())), "");
    EXPECT_EQ(std::string(tables.GetDeviceTypeText(eds("f.eds", "ProdType = 99;\r\nProdTypeStr = \"Asked again\";\r\n").c_str())),
        "Asked again");
    const std::string after = HostBytes("SYS/deviceType.ini");
    EXPECT_NE(after.find("6=Photoelectric Sensor\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("99=Asked again\r\n"), std::string::npos) << after;
    // The comment, the heading and the first obsolete entry must still follow one another, so
    // learned lines may not land between them.
    EXPECT_NE(after.find("; shipped, never written\r\n[obsolete]\r\n100=Legacy Discrete Module\r\n"), std::string::npos)
        << after;
}

TEST(CatalogTables, NodeKeysRoundTrip)
{
    CCatalogTables tables;
    ASSERT_TRUE(tables.ClearNodeKeyTable());
    // Clearing leaves an empty file in place rather than removing it.
    EXPECT_EQ(HostBytes("SYS/nodeKey.ini"), "");
    // New keys are numbered from 1 in the order they come, and a known key gets its old number
    // back.
    EXPECT_EQ(tables.AssignCatalogKey(kKey), 1);
    // Written through: a plain read sees the line at once, "=" at column 20.
    const std::string afterFirst = HostBytes("SYS/nodeKey.ini");
    EXPECT_NE(afterFirst.find(std::string("\n") + kKey + "=1\r\n"), std::string::npos) << afterFirst;
    EXPECT_EQ(tables.AssignCatalogKey("03E90007000100010001"), 2);
    EXPECT_EQ(tables.AssignCatalogKey(kKey), 1);
    const CString stem = CCatalogTables::CatalogKeyFromPath(ProgramPath("EDS/my device.eds").c_str());
    EXPECT_EQ(std::string(stem), "my device");
    EXPECT_EQ(tables.AssignCatalogKey(stem), 3);
    // None of these could be read back as a key from an ini line: "=" would end the key early, ";"
    // starts a comment and "[" a section heading. They get 0, which is no valid number.
    for (const char* unusable : { "", "a=b", ";x", "[file]" })
        EXPECT_EQ(tables.AssignCatalogKey(unusable), 0) << unusable;
    // Three keys were stored, so the next number is 4: neither the repeated key nor the four
    // refused ones used one up.
    EXPECT_EQ(tables.m_nNextCatalogKey, 4);

    EXPECT_EQ(std::string(tables.LookupCatalogKey(1)), kKey);
    EXPECT_EQ(std::string(tables.LookupCatalogKey(2)), "03E90007000100010001");
    // Called without the object, so this answer can't come from the state held in tables.
    EXPECT_EQ(std::string(CCatalogTables::LookupNodeKey(3)), "my device");
    EXPECT_EQ(std::string(tables.LookupCatalogKey(99)), "");
    EXPECT_EQ(std::string(tables.LookupCatalogKey(0)), "");

    // Clearing also has to drop what the object remembers, or number 1 would still find its old
    // key.
    ASSERT_TRUE(tables.ClearNodeKeyTable());
    EXPECT_EQ(std::string(tables.LookupCatalogKey(1)), "");

    // Folder, trailing blanks and the extension in either case are dropped; in the next path only
    // the last dot counts, so "a.b" survives.
    EXPECT_EQ(std::string(CCatalogTables::CatalogKeyFromPath("Z:\\x\\EDS\\0001000C00010001000A.EDS  ")), kKey);
    EXPECT_EQ(std::string(CCatalogTables::CatalogKeyFromPath("a.b.eds")), "a.b");
}

TEST(CatalogTables, NodeKeyLookupOfDamagedTables)
{
    // Blanks after a value are ignored, so AAA and BBB both hold 5. The line for 7 has an empty
    // key, and "12=3" does not count as 12. Lines without a sign, control bytes and an unfinished
    // last line must not disturb the search.
    Install("SYS/nodeKey.ini", "[file]\r\nAAA=5\r\nno sign here\r\nBBB=5 \t\r\n=7\r\nCCC=12=3\r\n\x01\x02=\xff\r\nDDD");
    EXPECT_EQ(std::string(CCatalogTables::LookupNodeKey(5)), "BBB"); // the later line wins
    EXPECT_EQ(std::string(CCatalogTables::LookupNodeKey(7)), "");
    EXPECT_EQ(std::string(CCatalogTables::LookupNodeKey(12)), "");
    EXPECT_EQ(std::string(CCatalogTables::LookupNodeKey(0)), "");

    std::filesystem::remove(Folders().program + "/SYS/nodeKey.ini");
    ExpectFileError(61858, ProgramPath("SYS/nodeKey.ini"));
    {
        // Both lookups fail on the same missing file, but within one scope the error is shown only
        // once, as the count below confirms.
        CEdsErrorScope scope;
        EXPECT_EQ(std::string(CCatalogTables::LookupNodeKey(1)), "");
        EXPECT_EQ(std::string(CCatalogTables::LookupNodeKey(2)), "");
    }
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
}

} // namespace
