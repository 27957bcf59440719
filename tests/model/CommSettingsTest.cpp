// Communication settings: the defaults every new document reads from SYS\comcfg.ini, and the Ethernet write-back.
#include "ModelTestSupport.h"
#include "devices/DevicesTestSupport.h"
#include "model/TessarinDoc.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

using devicestest::FixtureBytes;
using devicestest::HostBytes;
using devicestest::Install;

namespace {

// Prints the settings as one line, so a table row compares them with a single string and a failure
// names the field that differs. The code takes at least four upper-case hex digits: 0x1A2 reads
// code=01A2. Field order and spacing must agree with kNoPath and Serial.
std::string Describe(const CCommSettings& c)
{
    CString text;
    text.Format("port=%d baud=%d data=%d parity=%d stop=%d mode=%d station=%d legacy=%d ip=%s dev=%s mod=%d path=%d "
                "code=%04X",
        c.m_nComPort, c.m_nBaudRate, c.m_nDataBits, c.m_nParity, c.m_nStopBits, c.m_nMode, c.m_nStation,
        c.m_nLegacySlot, static_cast<LPCTSTR>(c.m_strIpAddress), static_cast<LPCTSTR>(c.m_strDeviceName),
        c.m_nModuleAddress, c.m_bHasPath, c.m_nCode);
    return std::string(text);
}

// The settings a new document reads from the given file bytes (none: no file).
std::string ReadFrom(const std::string* bytes)
{
    if (bytes)
        Install("SYS/comcfg.ini", *bytes);
    CTessarinDoc doc;
    // Both members start at 9 so that the "station=0 legacy=0" that Serial expects proves
    // OnNewDocument resets them, with or without a file.
    doc.m_comm.m_nStation = 9;
    doc.m_comm.m_nLegacySlot = 9;
    // EXPECT rather than ASSERT: gtest's fatal checks return without a value, which a function
    // returning a string cannot do.
    EXPECT_TRUE(doc.OnNewDocument());
    return Describe(doc.m_comm);
}

// What a confirmed Ethernet Setting leaves in the settings.
void ChooseModule(CCommSettings& comm)
{
    // The module address is left out here because it reaches the settings as the argument of
    // WriteEthernetSettings. The code has only three hex digits, so the write-back must pad it to
    // code=01A2.
    comm.m_bHasPath = 1;
    comm.m_strDeviceName = "Line-PLC";
    comm.m_nCode = 0x1A2;
    comm.m_strIpAddress = "10.0.0.7";
}

const char* const kNoPath = "ip=0.0.0.0 dev= mod=1 path=0 code=0000";

std::string Serial(const char* serial, const char* ethernet = kNoPath)
{
    return std::string(serial) + " station=0 legacy=0 " + ethernet;
}

} // namespace

TEST(CommSettings, DefaultsFromTheSettingsFile)
{
    const char* const kDefaultSerial = "port=1 baud=9600 data=8 parity=0 stop=2 mode=0";
    struct Row {
        const char* fixture; // nullptr: no file
        std::string expected;
    };
    const Row rows[] = {
        { nullptr, Serial(kDefaultSerial) },
        { "full.ini", Serial(kDefaultSerial) },
        { "keys-missing.ini",
            Serial("port=1 baud=38400 data=8 parity=0 stop=2 mode=0",
                "ip=192.168.0.1 dev=default mod=1 path=1 code=0000") },
        { "havepath-256.ini", Serial(kDefaultSerial) },
        { "bad-code.ini", Serial(kDefaultSerial, "ip=10.0.0.2 dev=Line mod=2 path=1 code=0000") },
        // Values longer than their buffers are cut; a five-digit code keeps its first four digits.
        { "five-digit-code.ini",
            Serial(kDefaultSerial,
                "ip=192.168.100.200:502 dev=DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD0123 mod=1 path=1 code=1A2B") },
        // Text values keep an inline comment (profile rules); numbers stop at the first non-digit.
        { "inline-comments.ini",
            Serial("port=1 baud=38400 data=7 parity=0 stop=2 mode=0",
                "ip=10.0.0.5 ;lab dev=plc ;main mod=4 path=1 code=001F") },
        { "other-case.ini",
            Serial("port=3 baud=115200 data=8 parity=2 stop=0 mode=3", "ip=10.1.2.3 dev=Line mod=9 path=1 code=00FF") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fixture ? row.fixture : "no file");
        const std::string bytes = row.fixture ? FixtureBytes(std::string("sys/comcfg/") + row.fixture) : "";
        if (row.fixture) {
            // Several rows expect the same text as the row without a file, so an empty fixture
            // could pass unnoticed without this check.
            ASSERT_FALSE(bytes.empty());
        }
        EXPECT_EQ(ReadFrom(row.fixture ? &bytes : nullptr), row.expected);
    }
}

TEST(CommSettings, ValueConversions)
{
    struct Row {
        const char* lines;
        const char* serial;
    };
    // Each file holds only the row's own lines, so the other fields show their defaults. bdRate is
    // an index: 0 to 5 choose 4800 to 115200, while 6 and -1 lie outside and give 9600. Parity and
    // mode keep their low byte: 258 - 256 = 2 and 513 - 512 = 1. A dataBit of "x" reads as 0 and
    // so gives 7 data bits, as dataBit=0 does.
    const Row rows[] = {
        { "bdRate=0", "port=1 baud=4800 data=8 parity=0 stop=2 mode=0" },
        { "bdRate=1", "port=1 baud=9600 data=8 parity=0 stop=2 mode=0" },
        { "bdRate=2", "port=1 baud=19200 data=8 parity=0 stop=2 mode=0" },
        { "bdRate=3", "port=1 baud=38400 data=8 parity=0 stop=2 mode=0" },
        { "bdRate=4", "port=1 baud=57600 data=8 parity=0 stop=2 mode=0" },
        { "bdRate=5", "port=1 baud=115200 data=8 parity=0 stop=2 mode=0" },
        { "bdRate=6", "port=1 baud=9600 data=8 parity=0 stop=2 mode=0" },
        { "bdRate=-1", "port=1 baud=9600 data=8 parity=0 stop=2 mode=0" },
        { "dataBit=0", "port=1 baud=9600 data=7 parity=0 stop=2 mode=0" },
        { "stopBit=2", "port=1 baud=9600 data=8 parity=0 stop=0 mode=0" },
        // The port is a byte: 255 + 1 wraps to 0, kept as the file is hand-edited.
        { "comPortNur=255", "port=0 baud=9600 data=8 parity=0 stop=2 mode=0" },
        { "parity=258\r\nmode=513", "port=1 baud=9600 data=8 parity=2 stop=2 mode=1" },
        // An empty value reads as the default, letters as 0.
        { "bdRate=\r\ndataBit=x", "port=1 baud=9600 data=7 parity=0 stop=2 mode=0" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        const std::string bytes = std::string("[com config info]\r\n") + row.lines + "\r\n";
        EXPECT_EQ(ReadFrom(&bytes), Serial(row.serial));
    }
}

TEST(CommSettings, EthernetWriteBackKeepsEveryOtherLineAndIsReadByTheNextNewDocument)
{
    // The added comment line belongs to no key and must survive the write-back.
    const std::string full = FixtureBytes("sys/comcfg/full.ini") + "; kept\r\n";
    const std::string path = Install("SYS/comcfg.ini", full);
    CTessarinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ChooseModule(doc.m_comm);
    // The argument is the module address, found again as modAddr=3 in the file.
    EXPECT_TRUE(doc.WriteEthernetSettings(3));
    EXPECT_EQ(doc.m_nInterfaceType, 2);

    std::string expected = full;
    // Each replacement changes the first match in the original bytes, so the comparison below also
    // covers the lines, order and line ends that must stay. The first element spells out std::pair
    // because the list's element type is deduced from it.
    for (const auto& [from, to] : { std::pair { "comType=1", "comType=2" }, { "isHavepath=0", "isHavepath=1" },
             { "modAddr=1", "modAddr=3" }, { "code=0", "code=01A2" }, { "devName=default", "devName=Line-PLC" },
             { "ipAddr=192.168.0.1", "ipAddr=10.0.0.7" } })
        expected.replace(expected.find(from), std::string(from).size(), to);
    EXPECT_EQ(HostBytes("SYS/comcfg.ini"), expected);

    // File > New reads the path back; the interface type is this session's choice and stays.
    doc.m_comm.m_strIpAddress = "changed";
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(Describe(doc.m_comm),
        Serial("port=1 baud=9600 data=8 parity=0 stop=2 mode=0", "ip=10.0.0.7 dev=Line-PLC mod=3 path=1 code=01A2"));
    EXPECT_EQ(doc.m_nInterfaceType, 2);
}

TEST(CommSettings, EthernetKeysMissingFromTheFileAreAddedInTheirOrder)
{
    Install("SYS/comcfg.ini", "[com config info]\r\ncomPortNur=1\r\n");
    CTessarinDoc doc;
    // OnNewDocument is not run here, so the test sets the fields it expects in the file. The
    // missing sections go after the existing one, an empty device name still gets its key, and a
    // code of 0 is written as 0000.
    doc.m_comm.m_bHasPath = 0;
    doc.m_comm.m_strDeviceName = "";
    doc.m_comm.m_nCode = 0;
    doc.m_comm.m_strIpAddress = "0.0.0.0";
    EXPECT_TRUE(doc.WriteEthernetSettings(1));
    EXPECT_EQ(HostBytes("SYS/comcfg.ini"),
        "[com config info]\r\ncomPortNur=1\r\n[com type]\r\ncomType=2\r\n[com ethernet info]\r\nisHavepath=0\r\n"
        "devName=\r\ncode=0000\r\nipAddr=0.0.0.0\r\nmodAddr=1\r\n");
}

TEST(CommSettings, EthernetWriteBackToAReadOnlyFileFailsAndKeepsTheValues)
{
    const std::string full = FixtureBytes("sys/comcfg/full.ini");
    Install("SYS/comcfg.ini", full);
    ASSERT_EQ(chmod((testsupport::Folders().program + "/SYS/comcfg.ini").c_str(), 0444), 0);
    CTessarinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ChooseModule(doc.m_comm);
    // Taken after ChooseModule, so the failed write must keep the chosen values and not return to
    // those of the file. The module address is still 1 here; a 3 taken over despite the failure
    // would show as a difference.
    const std::string before = Describe(doc.m_comm);
    EXPECT_FALSE(doc.WriteEthernetSettings(3));
    EXPECT_EQ(Describe(doc.m_comm), before);
    EXPECT_EQ(HostBytes("SYS/comcfg.ini"), full);
}
