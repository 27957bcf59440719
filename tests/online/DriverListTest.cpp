// The manager's driver list: hand-written files read into the table, the registry lookup of its folder, and the
// files kelvor writes when it registers itself.
#include "afx/afx.h"

#include "online/CommLink.h"

#include "support/Harness.h"
#include "support/KelvorFixture.h"
#include "support/WindowsPath.h"
#include "win/registry.h"
#include "win/winsock.h"
#include "win/xmldoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using nlohmann::json;
using testsupport::KelvorFixture;

// FindManagerFolder is called with "KELVOR.exe", the last part of this key, and reads the key's
// "Path" value. SetAppPath writes that value, so the two names must stay the same.
constexpr const char* kAppPathKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KELVOR.exe";

// A file in the program folder; its host path.
std::string WriteList(const std::string& text) { return testsupport::WriteProgramFile("mgr/DriverInfo.dri", text); }

// Puts the drivers inside the root element the reader accepts. An empty argument still gives a
// well-formed list, one without drivers.
std::string Root(const std::string& drivers) { return "<DriverInfo FileVer=\"2.5\">" + drivers + "</DriverInfo>"; }

// The attributes and children go in as raw XML, so a caller must pass text that is already
// well-formed. Driver(3) alone gives a driver with the ID 3 and the name "D3".
std::string Driver(int id, const std::string& attributes = "", const std::string& children = "")
{
    return "<Driver DriverID=\"" + std::to_string(id) + "\" DriverName=\"D" + std::to_string(id) + "\" "
        + attributes + ">" + children + "</Driver>";
}

// Compares with a freshly constructed record rather than with zeros, because a reset record is not
// all zero: its CommInterface is 1.
bool IsReset(const DriverRecord& d) { return d == DriverRecord {}; }

// inet_addr gives the address in network byte order, so a comparison with it also checks the byte
// order in which the table keeps its addresses.
DWORD Address(const char* dotted) { return inet_addr(dotted); }

// Reads text into a table that already holds other drivers, as a reload does.
DriverTable Read(const std::string& text, BOOL* result = nullptr)
{
    DriverTable table;
    // With the table reset first, whatever a test finds in it afterwards comes either from the
    // text or from the reset values.
    CCommLink::ResetDriverTable(table);
    const BOOL ok = CCommLink::ReadDriverInfo(table, WriteList(text).c_str());
    // The table is returned whether or not the read succeeded. A test that expects reset values
    // should therefore pass result and check it, or a refused file would look like a good one.
    if (result)
        *result = ok;
    return table;
}

// The assertions need a function that returns void, and a failed one leaves only this helper: the
// calling test runs on. Creating a key that exists just opens it, so a later call replaces the
// earlier path.
void SetAppPath(const std::string& value, DWORD type = REG_SZ)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kAppPathKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts the terminator, as the registry expects for a text: "Z:\opt\kelvor" has 13
    // characters and is stored as 14 bytes. An empty value is still one byte long.
    ASSERT_EQ(RegSetValueEx(key, "Path", 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// A table that earlier held a driver, so a failed load shows it reset.
DriverTable Dirty()
{
    DriverTable table;
    // Any port other than -1 would do here. A reset sets -1, so 5000 shows whether the port was
    // touched.
    table.nManagerPort = 5000;
    table.drivers[0].DriverID = 9;
    std::strcpy(table.drivers[0].DriverName, "OLD");
    return table;
}

TEST(DriverListTest, ThreeDriversFillTheirRecordsWithEveryFieldAndLeaveTheRestReset)
{
    // Each driver brings a different child element, ComInfo, NetInfo or ZRSimInfo, so a field
    // filled from the wrong one would show. The second driver is deliberately not called Driver,
    // and the third has a child the reader does not know.
    const std::string text = "<?xml version=\"1.0\"?>"
        "<DriverInfo FileVer=\"2.5\" Build=\"17\">"
        "<Driver DriverID=\"4\" DriverName=\"SERIAL-A\" CommInterface=\"2\" CommType=\"1\" DriverStatus=\"1\""
        " TimeOutRetryTime=\"3\" TimeOutInterval=\"1500\">"
        "<ComInfo PortNumber=\"7\" PLCStationNum=\"99\" BaudRate=\"38400\" DataBits=\"7\" StopBit=\"2\""
        " ParityBit=\"1\" BroadcastMode=\"1\" BroadcastIntervalTime=\"250\"/></Driver>"
        "<Drv DriverID=\"5\" DriverName=\"ETH-B\" CommInterface=\"3\">"
        "<NetInfo MACAddr=\"00:1A:2B:3C:4D:5E\" EthCardName=\"Card one\" LocalIPAddr=\"192.168.0.9\">"
        "<T RemoteIPAddr=\"127.0.0.11\" RemotePort=\"502\"/><T RemoteIPAddr=\"127.0.0.12\" RemotePort=\"503\"/>"
        "</NetInfo></Drv>"
        "<Driver DriverID=\"6\" DriverName=\"SIM\" CommInterface=\"5\"><ZRSimInfo ZRSimPortNumber=\"12\"/>"
        "<Unknown PortNumber=\"1\"/></Driver>"
        "</DriverInfo>";
    // Starting from a used table proves two things at once: the old driver 9 named "OLD" has to
    // give way to the new first record, while the port 5000 has to survive the read.
    DriverTable table = Dirty();
    ASSERT_TRUE(CCommLink::ReadDriverInfo(table, WriteList(text).c_str()));

    EXPECT_FLOAT_EQ(table.fFileVer, 2.5f);
    EXPECT_EQ(table.nSpare, 17);
    EXPECT_EQ(table.nManagerPort, 5000) << "a read alone keeps the port; the load resets it";

    const DriverRecord& serial = table.drivers[0];
    EXPECT_EQ(serial.DriverID, 4);
    EXPECT_STREQ(serial.DriverName, "SERIAL-A");
    EXPECT_EQ(serial.CommInterface, 2);
    EXPECT_EQ(serial.CommType, 1);
    EXPECT_EQ(serial.DriverStatus, 1);
    EXPECT_EQ(serial.TimeOutRetryTime, 3);
    EXPECT_EQ(serial.TimeOutInterval, 1500);
    EXPECT_EQ(serial.PortNumber, 7);
    EXPECT_EQ(serial.PLCStationNum, 0) << "the manager's station is not taken";
    EXPECT_EQ(serial.BaudRate, 38400);
    EXPECT_EQ(serial.DataBits, 7);
    EXPECT_EQ(serial.StopBit, 2);
    EXPECT_EQ(serial.ParityBit, 1);
    EXPECT_EQ(serial.BroadcastMode, 1);
    EXPECT_EQ(serial.BroadcastIntervalTime, 250);

    const DriverRecord& eth = table.drivers[1];
    EXPECT_EQ(eth.DriverID, 5) << "any element name is a driver";
    EXPECT_EQ(eth.CommInterface, 3);
    // The pieces are hexadecimal and are stored in the order they are written, so "00" goes to
    // index 0 and "5E" to index 5.
    const BYTE mac[6] = { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
    EXPECT_EQ(std::memcmp(eth.MACAddr, mac, 6), 0);
    EXPECT_STREQ(eth.EthCardName, "Card one");
    EXPECT_EQ(eth.LocalIPAddr, Address("192.168.0.9"));
    EXPECT_EQ(eth.remotes[0].RemoteIPAddr, Address("127.0.0.11"));
    EXPECT_EQ(eth.remotes[0].RemotePort, 502);
    EXPECT_EQ(eth.remotes[1].RemoteIPAddr, Address("127.0.0.12"));
    EXPECT_EQ(eth.remotes[1].RemotePort, 503);
    EXPECT_EQ(eth.remotes[2].RemoteIPAddr, 0u);

    EXPECT_EQ(table.drivers[2].ZRSimPortNumber, 12);
    EXPECT_EQ(table.drivers[2].PortNumber, 0) << "only ComInfo gives the port";
    // The three drivers fill the indexes 0 to 2, and the rest must equal a reset record.
    // CommInterface is checked by its number as well, since comparing two default records would
    // not notice a changed default.
    for (int i = 3; i < DriverTable::kMaxDrivers; ++i) {
        EXPECT_TRUE(IsReset(table.drivers[i])) << i;
        EXPECT_EQ(table.drivers[i].CommInterface, 1) << i;
    }
}

// Each case puts one odd attribute or child on a single driver and looks at the first record. A
// value outside its set leaves the reset value in place, while a text or list that is too long
// keeps its beginning.
TEST(DriverListTest, ValuesOutOfTheirSetOrSizeAreIgnoredOrCut)
{
    struct Case {
        const char* what;
        std::string attributes;
        std::string children;
        std::function<void(const DriverRecord&)> check;
    };
    const std::string name40(40, 'N');
    const std::string card100(100, 'C');
    // CommInterface is tried on both sides of its limits: 0 and 9 keep the reset value 1, and 8 is
    // taken. A number too large for 32 bits is held at 2147483647 instead of wrapping round to
    // some other value.
    const Case cases[] = {
        { "CommInterface 9", "CommInterface=\"9\"", "", [](const DriverRecord& d) { EXPECT_EQ(d.CommInterface, 1); } },
        { "CommInterface 0", "CommInterface=\"0\"", "", [](const DriverRecord& d) { EXPECT_EQ(d.CommInterface, 1); } },
        { "CommInterface 8", "CommInterface=\"8\"", "", [](const DriverRecord& d) { EXPECT_EQ(d.CommInterface, 8); } },
        { "CommType 2", "CommType=\"2\"", "", [](const DriverRecord& d) { EXPECT_EQ(d.CommType, 0); } },
        { "DriverStatus -1", "DriverStatus=\"-1\"", "", [](const DriverRecord& d) { EXPECT_EQ(d.DriverStatus, 0); } },
        { "not a number", "TimeOutInterval=\"abc\"", "",
          [](const DriverRecord& d) { EXPECT_EQ(d.TimeOutInterval, 0); } },
        { "a number beyond 32 bits", "TimeOutRetryTime=\"99999999999\"", "",
          [](const DriverRecord& d) { EXPECT_EQ(d.TimeOutRetryTime, 2147483647); } },
        { "card name of 100", "", "<NetInfo EthCardName=\"" + card100 + "\"/>",
          [card100](const DriverRecord& d) { EXPECT_EQ(std::string(d.EthCardName), card100.substr(0, 63)); } },
        { "MAC of eight pieces", "", "<NetInfo MACAddr=\"1:2:3:4:5:6:7:8\"/>",
          [](const DriverRecord& d) {
              // The first six pieces fill the address and the pieces 7 and 8 are dropped, so
              // nothing is written past the six bytes.
              const BYTE mac[6] = { 1, 2, 3, 4, 5, 6 };
              EXPECT_EQ(std::memcmp(d.MACAddr, mac, 6), 0);
          } },
        { "MAC of two pieces", "", "<NetInfo MACAddr=\"ff:zz\"/>",
          [](const DriverRecord& d) {
              // "ff" gives 0xFF, "zz" is no hexadecimal number and gives 0, and the four pieces
              // that are not there stay 0. A short address is kept as far as it goes, not refused.
              const BYTE mac[6] = { 0xFF, 0, 0, 0, 0, 0 };
              EXPECT_EQ(std::memcmp(d.MACAddr, mac, 6), 0);
          } },
        { "NetInfo without attributes", "",
          "<NetInfo><T RemoteIPAddr=\"127.0.0.11\" RemotePort=\"502\"/></NetInfo>",
          [](const DriverRecord& d) {
              EXPECT_EQ(d.remotes[0].RemoteIPAddr, 0u);
              EXPECT_EQ(d.remotes[0].RemotePort, 0);
          } },
        { "names compare with their case", "commInterface=\"3\"", "<cominfo PortNumber=\"4\"/>",
          [](const DriverRecord& d) {
              // Both names differ from the known ones only in case. They count as unknown, and the
              // reset values 1 and 0 stay.
              EXPECT_EQ(d.CommInterface, 1);
              EXPECT_EQ(d.PortNumber, 0);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BOOL ok = FALSE;
        const DriverTable table = Read(Root(Driver(3, c.attributes, c.children)), &ok);
        // Several cases expect nothing but reset values, which a failed read would show too.
        // Without this assertion they would pass for the wrong reason.
        ASSERT_TRUE(ok);
        c.check(table.drivers[0]);
    }

    BOOL ok = FALSE;
    const DriverTable named = Read(Root("<Driver DriverID=\"abc\" DriverName=\"" + name40 + "\"/>"), &ok);
    ASSERT_TRUE(ok);
    // An ID that is not a number becomes 0, yet the driver still takes its slot and keeps its
    // name, cut from 40 to 31 characters.
    EXPECT_EQ(named.drivers[0].DriverID, 0);
    EXPECT_EQ(std::string(named.drivers[0].DriverName), name40.substr(0, 31));
}

TEST(DriverListTest, CountsAreCutToTheTablesLimits)
{
    std::string drivers;
    // The IDs start at 1, so the record at index i must hold the ID i + 1. Index 14 is the last
    // that is filled and holds 15.
    for (int i = 0; i < 16; ++i)
        drivers += Driver(i + 1);
    std::string remotes;
    for (int j = 0; j < 65; ++j)
        remotes += "<T RemoteIPAddr=\"127.0.0.1\" RemotePort=\"" + std::to_string(1000 + j) + "\"/>";
    // The 17th driver carries 65 targets, one more than a record takes, so this file goes beyond
    // both limits at once.
    drivers += Driver(17, "", "<NetInfo LocalIPAddr=\"127.0.0.1\">" + remotes + "</NetInfo>");

    BOOL ok = FALSE;
    DriverTable table = Read(Root(drivers), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(table.drivers[14].DriverID, 15) << "the 16th and 17th drivers are left out";

    table = Read(Root(Driver(1, "", "<NetInfo LocalIPAddr=\"127.0.0.1\">" + remotes + "</NetInfo>")), &ok);
    ASSERT_TRUE(ok);
    // Target j has the port 1000 + j, so the last one kept, at index 63, has 1063. The port 1064
    // belongs to the target that is dropped.
    EXPECT_EQ(table.drivers[0].remotes[63].RemotePort, 1063) << "64 targets, the 65th left out";

    // Thousands of drivers with huge names: still fifteen records, each name cut.
    std::string flood;
    const std::string huge(10000, 'x');
    // The IDs start at 0 here, so index 14 holds 14 and not 15 as above. The first 20 names are
    // huge, which covers all fifteen records kept and a few beyond. The whole text must stay
    // within win::kMaxXmlFileBytes, or the read would refuse it.
    for (int i = 0; i < 10000; ++i)
        flood += "<D DriverID=\"" + std::to_string(i) + "\" DriverName=\"" + (i < 20 ? huge : "n") + "\"/>";
    table = Read(Root(flood), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(table.drivers[14].DriverID, 14);
    EXPECT_EQ(std::strlen(table.drivers[14].DriverName), 31u);
}

TEST(DriverListTest, CommentsAndTextBetweenDriversTakeNoSlot)
{
    BOOL ok = FALSE;
    // If the reader counted nodes instead of elements, the leading comment would push driver 1 to
    // index 1. The processing instruction at the end checks the same for the slot after the last
    // driver.
    const DriverTable table
        = Read(Root("<!-- first -->" + Driver(1) + " some text <!-- second -->" + Driver(2) + "<?pi x?>"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(table.drivers[0].DriverID, 1);
    EXPECT_EQ(table.drivers[1].DriverID, 2);
    EXPECT_TRUE(IsReset(table.drivers[2]));
}

TEST(DriverListTest, FilesThatAreNoDriverListLeaveTheTableAsItWas)
{
    // Spaces after the root element are still well-formed XML, so the size is the only reason to
    // refuse this text. It is over the limit by the length of the empty list.
    const std::string tooLarge = Root("") + std::string(win::kMaxXmlFileBytes, ' ');
    // The first two hold a good driver under a wrong root name, the second wrong only in its case.
    // The garbage gets an explicit length because it contains a zero byte, where a plain
    // conversion would stop. The text cut at 30 characters ends inside the Driver tag, as the root
    // tag alone takes 26.
    const std::string cases[] = {
        "<Drivers FileVer=\"1\">" + Driver(1) + "</Drivers>",
        "<driverinfo>" + Driver(1) + "</driverinfo>",
        std::string("\x01\xff\xfe garbage \x00\x13", 15),
        Root(Driver(1)).substr(0, 30),
        "",
        tooLarge,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        // Each text gets its own used table, so the driver 9 found afterwards was left alone by
        // this very read.
        DriverTable table = Dirty();
        EXPECT_FALSE(CCommLink::ReadDriverInfo(table, WriteList(text).c_str()));
        EXPECT_EQ(table.drivers[0].DriverID, 9);
    }
    DriverTable table = Dirty();
    // An empty path and a path to no file fail like a bad text does, by returning FALSE.
    EXPECT_FALSE(CCommLink::ReadDriverInfo(table, ""));
    EXPECT_FALSE(CCommLink::ReadDriverInfo(table, (testsupport::Folders().program + "/none.dri").c_str()));

    // A list without drivers is read, and leaves nothing of the earlier ones.
    const std::string none = WriteList("<DriverInfo FileVer=\"3\"><!-- none --></DriverInfo>");
    // The table still holds driver 9 from the two failed reads above, so the reset record checked
    // next is the work of this read. A list without drivers counts as a success, unlike an empty
    // file.
    ASSERT_TRUE(CCommLink::ReadDriverInfo(table, none.c_str()));
    EXPECT_TRUE(IsReset(table.drivers[0]));
    EXPECT_EQ(table.nManagerPort, -1);
}

TEST(DriverListLookupTest, TheRegisteredFolderNamesTheListAndABadRegistrationNone)
{
    CString path;
    // This has to come before the first SetAppPath, which creates the key for the rest of the
    // test.
    EXPECT_FALSE(CCommLink::FindManagerFolder(path, "KELVOR.exe")) << "no App Paths key";

    SetAppPath("Z:\\opt\\kelvor");
    ASSERT_TRUE(CCommLink::FindManagerFolder(path, "KELVOR.exe"));
    EXPECT_STREQ(path, "Z:\\opt\\kelvor\\DriverInfo.dri");
    SetAppPath("Z:\\opt\\kelvor\\");
    ASSERT_TRUE(CCommLink::FindManagerFolder(path, "KELVOR.exe"));
    EXPECT_STREQ(path, "Z:\\opt\\kelvor\\DriverInfo.dri") << "no second separator";

    const std::string longest = "Z:\\" + std::string(252, 'a'); // 255 characters and the terminator: 256 bytes
    SetAppPath(longest);
    ASSERT_TRUE(CCommLink::FindManagerFolder(path, "KELVOR.exe"));
    // The limit applies to the registered folder and not to the joined path: 255 characters, a
    // separator and the 14 of the file name make 270.
    EXPECT_EQ(std::string(path), longest + "\\DriverInfo.dri");

    struct Case {
        const char* what;
        std::string value;
        DWORD type;
    };
    // The second case is one character over the limit: 3 + 253 = 256, or 257 bytes with the
    // terminator. The third has 299 characters and so 300 bytes. The last is refused for its type,
    // although its bytes would read as a text.
    const Case bad[] = {
        { "empty", "", REG_SZ },
        { "256 characters", "Z:\\" + std::string(253, 'a'), REG_SZ },
        { "300 bytes", "Z:\\" + std::string(296, 'a'), REG_SZ },
        { "not a text", "1234", REG_BINARY },
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        SetAppPath(c.value, c.type);
        // The old text shows that a failed lookup empties the path, so a caller cannot go on with
        // the folder of an earlier call.
        path = "old";
        EXPECT_FALSE(CCommLink::FindManagerFolder(path, "KELVOR.exe"));
        EXPECT_TRUE(path.IsEmpty());
        // LoadDriverTable does the lookup itself. When it fails the table is left reset, whereas a
        // failed ReadDriverInfo leaves the old drivers standing.
        DriverTable table = Dirty();
        EXPECT_FALSE(CCommLink::LoadDriverTable(table));
        EXPECT_TRUE(IsReset(table.drivers[0]));
        EXPECT_EQ(table.nManagerPort, -1);
    }

    // Registered, but the folder holds no list.
    SetAppPath(testsupport::WindowsPath(testsupport::Folders().program + "/nothing"));
    // The lookup succeeds this time and the read fails. Since a failed read keeps the old drivers,
    // the reset seen here has to come from the load.
    DriverTable table = Dirty();
    EXPECT_FALSE(CCommLink::LoadDriverTable(table));
    EXPECT_TRUE(IsReset(table.drivers[0]));
}

// One driver has comInfo, one has netInfo with two targets, and the last has neither, so the list
// written from this exercises each kind of child and the lack of one.
json ThreeDrivers()
{
    return json::parse(R"({ "drivers": [
        { "id": 2, "name": "SIM-SYS-1", "commInterface": 1, "comInfo": { "PortNumber": 3, "BaudRate": 9600 } },
        { "id": 7, "name": "SIM-ETH-1", "commInterface": 3,
          "netInfo": { "MACAddr": "02:00:00:00:00:01", "LocalIPAddr": "127.0.0.1" },
          "targets": [ { "ip": "127.0.0.11", "port": 502 }, { "ip": "127.0.0.12", "port": 503 } ] },
        { "id": 9, "name": "SIM-LKB", "commInterface": 5 } ] })");
}

TEST(DriverListKelvorTest, TheListKelvorRegistersLoads)
{
    KelvorFixture kelvor;
    // The load needs both switches to have done their work: it finds the folder through the
    // registry and then reads the list in it.
    ASSERT_TRUE(kelvor.Start(ThreeDrivers(), { "--register-app-path", "--write-driver-list" }));
    DriverTable table;
    // A real port is set beforehand, so the -1 expected below can only come from the load.
    table.nManagerPort = kelvor.Port();
    ASSERT_TRUE(CCommLink::LoadDriverTable(table));
    EXPECT_EQ(table.nManagerPort, -1) << "a reload makes the next connect attempt greet again";

    const DriverRecord& sys = table.drivers[0];
    EXPECT_EQ(sys.DriverID, 2);
    EXPECT_STREQ(sys.DriverName, "SIM-SYS-1");
    EXPECT_EQ(sys.CommInterface, 1);
    EXPECT_EQ(sys.PortNumber, 3);
    EXPECT_EQ(sys.BaudRate, 9600);
    const DriverRecord& eth = table.drivers[1];
    EXPECT_EQ(eth.DriverID, 7);
    EXPECT_STREQ(eth.DriverName, "SIM-ETH-1");
    EXPECT_EQ(eth.CommInterface, 3);
    // The address is 02:00:00:00:00:01, so its last piece stands at index 5.
    EXPECT_EQ(eth.MACAddr[5], 1);
    EXPECT_EQ(eth.remotes[0].RemoteIPAddr, Address("127.0.0.11"));
    EXPECT_EQ(eth.remotes[0].RemotePort, 502);
    EXPECT_EQ(eth.remotes[1].RemoteIPAddr, Address("127.0.0.12"));
    EXPECT_EQ(eth.remotes[1].RemotePort, 503);
    EXPECT_EQ(eth.remotes[2].RemoteIPAddr, 0u);
    EXPECT_STREQ(table.drivers[2].DriverName, "SIM-LKB");
    EXPECT_EQ(table.drivers[2].CommInterface, 5);
    EXPECT_TRUE(IsReset(table.drivers[3]));
}

TEST(DriverListKelvorTest, AMalformedListFromKelvorLoadsNothing)
{
    json config = ThreeDrivers();
    // The text breaks off inside an attribute value, so it is not well-formed. The one driver it
    // begins must not appear in the table either.
    config["driverListText"] = "<DriverInfo FileVer=\"1.0\"><Driver DriverID=\"2\" DriverName=\"SIM";
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(config, { "--register-app-path", "--write-driver-list" }));
    DriverTable table = Dirty();
    EXPECT_FALSE(CCommLink::LoadDriverTable(table));
    EXPECT_TRUE(IsReset(table.drivers[0]));
}

TEST(DriverListKelvorTest, TheDemoListLoadsItsThreeDrivers)
{
    KelvorFixture kelvor;
    // No configuration is passed and neither of the switches used above, so the demo run by itself
    // has to provide the registered folder and the list.
    ASSERT_TRUE(kelvor.Start(nullptr, { "--demo", "--udp-port", "0" }));
    DriverTable table;
    ASSERT_TRUE(CCommLink::LoadDriverTable(table));
    EXPECT_STREQ(table.drivers[0].DriverName, "SIM-SYS-1");
    EXPECT_STREQ(table.drivers[1].DriverName, "SIM-ETH-1");
    EXPECT_EQ(table.drivers[1].remotes[0].RemotePort, 502);
    EXPECT_STREQ(table.drivers[2].DriverName, "SIM-LKB");
    EXPECT_EQ(table.drivers[2].CommInterface, 5);
    EXPECT_TRUE(IsReset(table.drivers[3]));
}

} // namespace
