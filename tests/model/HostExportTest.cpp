// The host ini export: word counts of the scanner slots, the SYNC list of export ids and the racks and modules of
// each exported network.
#include "DocumentApp.h"
#include "devices/DevicesTestSupport.h"
#include "model/TessarinDoc.h"
#include "support/Harness.h"
#include "support/WriteGuard.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using devicestest::FixtureBytes;
using devicestest::HostBytes;
using devicestest::Install;
using devicestest::ProgramPath;
using modeltest::AddNetwork;
using modeltest::SetHostLaunch;

namespace {

// Launched by the host with the project "<program>\host\line_a_b": the ini is host\line_a.ini.
std::string LaunchWithHostIni(const std::string* fixture)
{
    // The last underscore and the text after it are dropped to form the ini's name.
    SetHostLaunch(1, ProgramPath("host/line_a_b").c_str());
    if (fixture)
        return Install("host/line_a.ini", *fixture);
    // Writing a placeholder file creates the folder while the ini itself stays absent; in a
    // missing folder the export could not create it.
    testsupport::WriteProgramFile("host/.keep", "");
    return ProgramPath("host/line_a.ini");
}

// The lines of a section as "key=value" joined by " | "; "(none)" when the section is missing.
std::string Section(const std::string& path, const char* section)
{
    std::vector<char> buffer(65536);
    const DWORD length = GetPrivateProfileSection(section, buffer.data(), static_cast<DWORD>(buffer.size()),
        path.c_str());
    std::string text;
    // The buffer holds zero-terminated lines back to back, so each step skips a line and its zero.
    // For "Count=1" and "id=5" the length is 13 and i runs 0, 8, 13.
    for (DWORD i = 0; i < length;) {
        const std::string line(buffer.data() + i);
        text += (text.empty() ? "" : " | ") + line;
        i += static_cast<DWORD>(line.size()) + 1;
    }
    // No lines can mean an empty section or a missing one, so the list of section names decides,
    // compared without regard to case.
    if (text.empty()) {
        char names[65536] = {};
        const DWORD n = GetPrivateProfileSectionNames(names, sizeof names, path.c_str());
        bool found = false;
        for (DWORD i = 0; i < n && !found; i += static_cast<DWORD>(strlen(names + i)) + 1)
            found = _stricmp(names + i, section) == 0;
        return found ? "" : "(none)";
    }
    return text;
}

// Puts a remote-I/O adapter with MAC ID nMacId at a canvas position; its station has rack 0 (id 1, power 1).
CRemoteIoStation& PlaceAdapter(CNetworkConfig& network, int nMacId, int nPosition)
{
    // The canvas array is indexed by position and holds MAC IDs, while the node array is indexed
    // by MAC ID. The export needs both entries: the product code that makes the node an adapter
    // and a position that holds its MAC ID.
    network.m_canvasOrder[nPosition] = static_cast<BYTE>(nMacId);
    network.m_nodes[nMacId].m_nProductCode = 0x3010;
    return network.m_nodes[nMacId].m_station;
}

void SetRack(CRemoteIoStation& station, int index, int id, int power)
{
    // The index decides the kind of the exported rack, M for index 0 and E for the others; the id
    // and power id become the numbers in its Rack and P entries.
    station.racks[index].nRackId = id;
    station.racks[index].nPowerId = power;
}

void PutInScanList(CNetworkConfig& network, int mac, int inBytes, int outBytes)
{
    network.m_nodes[mac].m_bInScanList = 1;
    network.m_nodes[mac].m_nPollInSize = inBytes;
    network.m_nodes[mac].m_nPollOutSize = outBytes;
}

} // namespace

TEST(HostExport, OneAdapterWithAnExtensionRackInAFreshIni)
{
    const std::string ini = LaunchWithHostIni(nullptr);
    CTessarinDoc doc;
    CNetworkConfig* pNetwork = AddNetwork(doc, 3, 5);
    CRemoteIoStation& station = PlaceAdapter(*pNetwork, 2, 0);
    SetRack(station, 1, 2, 2);
    station.modules[0].nConfigModuleId = 0x1401;
    station.modules[5].nConfigModuleId = 0x5841;

    // Two power entries, one C entry for the adapter and two filled slots make ModuleInst=5. Each
    // rack's power entry comes before that rack's modules, and empty slots take no number.
    doc.ExportRemoteIoInfo(pNetwork);
    EXPECT_EQ(HostBytes("host/line_a.ini"),
        "[SYNC]\r\nCount=1\r\nid=5\r\n[RIOINFO_5]\r\nRackInst=2\r\nRack1=M,0x0001\r\nRack2=E,0x0002\r\n"
        "ModuleInst=5\r\nModule1=P,0x0001\r\nModule2=C,0x6841\r\nModule3=P,0x0002\r\nModule4=M,0x1401\r\n"
        "Module5=M,0x5841\r\n");
}

TEST(HostExport, WordCountsOfEveryMarkedScannerSlot)
{
    const std::string fixture = FixtureBytes("host/line_a.ini");
    const std::string ini = LaunchWithHostIni(&fixture);
    CTessarinDoc doc;
    CNetworkConfig* pEmpty = AddNetwork(doc, 3, 7); // SLOT13, 0X58C1
    CNetworkConfig* pFilled = AddNetwork(doc, 4, -1); // SLOT14, 0x58c2 in lower case
    pFilled->m_nScannerAddress = 0;
    PutInScanList(*pFilled, 0, 100, 100); // the scanner itself does not count
    // The scan list adds up to 3 + 4 = 7 bytes in and 8 + 0 = 8 bytes out. An odd byte takes a
    // whole word, so both are 4 words, and with the 5 that an empty network gives, SLOT14 expects
    // 9 and 9.
    PutInScanList(*pFilled, 5, 3, 8);
    PutInScanList(*pFilled, 9, 4, 0);
    pFilled->m_nodes[12].m_nPollInSize = 50; // not in the scan list
    AddNetwork(doc, 5, -1); // SLOT15: another module
    AddNetwork(doc, 6, -1); // SLOT16: no section

    // The call names only pEmpty, yet the counts of pFilled's slot are expected too.
    doc.ExportRemoteIoInfo(pEmpty);
    EXPECT_EQ(Section(ini, "SLOT13"), "MODULE_ID=0X58C1 | SYNCH_ID=7 | InputAddr=100 | OutputAddr=300 | "
                                      "InputCount=5 | OutputCount=5");
    EXPECT_EQ(Section(ini, "SLOT14"), "MODULE_ID=0x58c2 | SYNCH_ID=3 | InputCount=9 | OutputCount=9");
    EXPECT_EQ(Section(ini, "SLOT15"), "MODULE_ID=0X1234");
    EXPECT_EQ(Section(ini, "SLOT16"), "(none)");
}

TEST(HostExport, SyncListsEachIdOnceAndTheSectionIsWrittenAfresh)
{
    struct Row {
        const char* what;
        std::optional<std::string> sync; // the SYNC section's lines; none: the fixture's
        int id;
        std::string expected;
    };
    // 70 ids from 1000 to 1069 make a text of 418 characters, to show that a long list is neither
    // cut nor searched only in part.
    const std::string longIds = [] {
        std::string ids;
        for (int i = 0; i < 70; ++i)
            ids += (i ? ", " : "") + std::to_string(1000 + i);
        return ids;
    }();
    // A new id raises the file's Count by one, whatever the list really holds: Count=2 with an
    // empty list becomes 3. A Count of 0 makes the old list void, so id=4 disappears. Only whole
    // items match: 106 is not found in 1060, and 4294967303, which is 2^32 + 7, must not wrap
    // round to 7.
    const std::vector<Row> rows = {
        { "listed id, found behind the blank", std::nullopt, 7, "Count=2 | id=3, 7" },
        { "new id appended as read", std::nullopt, 9, "Count=3 | id=3, 7,9" },
        { "count 0", "Count=0\r\nid=4", 9, "Count=1 | id=9" },
        { "no section", "", 9, "Count=1 | id=9" },
        { "empty list does not match 0", "Count=2\r\nid=", 0, "Count=3 | id=0" },
        { "empty items do not match 0", "Count=2\r\nid=4, ,", 0, "Count=3 | id=4, ,,0" },
        { "malformed items match nothing", "Count=3\r\nid=x7, 7a, 4294967303, 99999999999999999999", 7,
            "Count=4 | id=x7, 7a, 4294967303, 99999999999999999999,7" },
        { "negative id", "Count=1\r\nid= - 2", -2, "Count=1 | id=- 2" },
        { "long list, id at its end", "Count=70\r\nid=" + longIds, 1069, "Count=70 | id=" + longIds },
        { "long list, new id", "Count=70\r\nid=" + longIds, 1, "Count=71 | id=" + longIds + ",1" },
        { "long list, a prefix of a listed id", "Count=70\r\nid=" + longIds, 106,
            "Count=71 | id=" + longIds + ",106" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string fixture = FixtureBytes("host/line_a.ini");
        if (row.sync) {
            // The 8 skips "[SYNC]" and its line end. The replaced range runs up to and including
            // the last line's end, so the blank line before the next section stays. An empty
            // replacement leaves the header without lines.
            const size_t start = fixture.find("[SYNC]\r\n") + 8;
            fixture.replace(start, fixture.find("\r\n\r\n", start) + 2 - start,
                *row.sync + (row.sync->empty() ? "" : "\r\n"));
        }
        const std::string ini = LaunchWithHostIni(&fixture);
        CTessarinDoc doc;
        CNetworkConfig* pNetwork = AddNetwork(doc, 3, row.id);
        PlaceAdapter(*pNetwork, 1, 0);
        doc.ExportRemoteIoInfo(pNetwork);
        EXPECT_EQ(Section(ini, "SYNC"), row.expected);
        const std::string section = "RIOINFO_" + std::to_string(row.id);
        // The whole section is compared, so keys left over from an earlier export would show here.
        EXPECT_EQ(Section(ini, section.c_str()),
            "RackInst=1 | Rack1=M,0x0001 | ModuleInst=2 | Module1=P,0x0001 | Module2=C,0x6841");
    }
}

TEST(HostExport, AdaptersAreNumberedOnAndFoundAtAnyCanvasPosition)
{
    const std::string ini = LaunchWithHostIni(nullptr);
    CTessarinDoc doc;
    CNetworkConfig* pNetwork = AddNetwork(doc, 3, 8);
    // MAC 20 drawn first, MAC 10 at position 40: both stand on the network, exported in MAC ID order.
    CRemoteIoStation& second = PlaceAdapter(*pNetwork, 20, 0);
    SetRack(second, 0, 3, 4);
    second.modules[2].nConfigModuleId = 0xABC;
    CRemoteIoStation& first = PlaceAdapter(*pNetwork, 10, 40);
    SetRack(first, 2, 2, 5);
    first.modules[67].nConfigModuleId = 0x1401;
    // An adapter record whose MAC ID no canvas position holds is not on the network.
    pNetwork->m_nodes[30].m_nProductCode = 0x3010;
    // Position 30 holds 31, so a lookup that took the MAC ID for a position would wrongly find
    // node 30 in use.
    pNetwork->m_canvasOrder[30] = 31;

    doc.ExportRemoteIoInfo(pNetwork);
    EXPECT_EQ(Section(ini, "RIOINFO_8"),
        "RackInst=3 | Rack1=M,0x0001 | Rack2=E,0x0002 | Rack3=M,0x0003 | ModuleInst=7 | Module1=P,0x0001 | "
        "Module2=C,0x6841 | Module3=P,0x0005 | Module4=M,0x1401 | Module5=P,0x0004 | Module6=C,0x6841 | "
        "Module7=M,0xABC");
    // The counting methods must agree with the RackInst and ModuleInst just written.
    EXPECT_EQ(doc.CountRemoteIoRacks(pNetwork), 3);
    EXPECT_EQ(doc.CountRemoteIoModules(pNetwork), 7);
}

TEST(HostExport, ModuleCountIsTheNumberOfKeysWithoutRackZero)
{
    const std::string ini = LaunchWithHostIni(nullptr);
    CTessarinDoc doc;
    CNetworkConfig* pNetwork = AddNetwork(doc, 3, 8);
    CRemoteIoStation& station = PlaceAdapter(*pNetwork, 4, 4);
    // Without rack 0 its power entry and the adapter's C entry drop out too, so numbering starts
    // with the extension rack: P and M alone give ModuleInst=2.
    SetRack(station, 0, CRackRecord::kNone, CRackRecord::kNone); // only from a damaged or hand-made file
    SetRack(station, 1, 2, 2);
    station.modules[0].nConfigModuleId = 0x1401;

    doc.ExportRemoteIoInfo(pNetwork);
    EXPECT_EQ(Section(ini, "RIOINFO_8"),
        "RackInst=1 | Rack1=E,0x0002 | ModuleInst=2 | Module1=P,0x0002 | Module2=M,0x1401");
}

TEST(HostExport, NothingWithoutAHostIniPathOrItsFolder)
{
    CTessarinDoc doc;
    CNetworkConfig* pNetwork = AddNetwork(doc, 3, 8);
    PlaceAdapter(*pNetwork, 4, 4);
    // No underscore means no ini path. The folder does exist, so the name alone is what stops the
    // export.
    SetHostLaunch(1, ProgramPath("host/line").c_str());
    testsupport::WriteProgramFile("host/.keep", "");
    doc.ExportRemoteIoInfo(pNetwork);
    // A folder that does not exist: the writes fail without a word.
    SetHostLaunch(1, ProgramPath("missing/line_a_b").c_str());
    doc.ExportRemoteIoInfo(pNetwork);
    // Only ini files are looked for, because the placeholder file is itself a written path.
    for (const std::string& written : testsupport::WrittenPaths())
        EXPECT_EQ(written.find(".ini"), std::string::npos) << written;
}
