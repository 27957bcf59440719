/*
 * Gives the tests a running kelvor, a started program and a clock they move by hand, along with
 * the plant data and expected values they compare against. Start brings up kelvor, then the
 * program, and fills in the communication dialog; GoOnline, Browse or Tick then move the engine on
 * virtual time, and Requests returns what kelvor logged since the previous call. Dialogs are
 * answered by scripts registered before the dialog opens, so each method must register its script
 * before the clock advance or command that opens the dialog. The JSON builders describe the
 * simulated units, while the plant helpers build one scan list as raw bytes and as node records,
 * so both sides of a transfer can be checked.
 */
#include "OnlineFixture.h"

#include "afx/AsyncSocket.h"
#include "afx/ListCtrl.h"
#include "online/OnlineOperationState.h"
#include "online/OnlineProgressDlg.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "win/windowimpl.h"

namespace onlinetest {

using namespace apptest;
using testsupport::DialogScript;
using testsupport::VirtualClock;

namespace {

// One advance of this length counts as one engine tick here and in Tick, which keeps the tick
// counts of the two ways of running comparable.
constexpr int kEngineMs = 10;

// Runs the engine under the open progress dialog until the operation finished and the dialog's poll closed it, or
// OK is pressed after pressOkAt ticks (never when negative) or maxTicks.
int RunEngine(DialogScript& d, int maxTicks, int pressOkAt)
{
    int ticks = 0;
    // The conditions are tested before each advance, so pressOkAt 0 presses OK without a single
    // tick, and pressOkAt 12 presses it after exactly 12.
    while (ticks < maxTicks && !OnlineOperationState.finished && (pressOkAt < 0 || ticks < pressOkAt)) {
        VirtualClock::Advance(kEngineMs);
        ++ticks;
    }
    // A finished operation gets one more poll period so that the dialog closes by itself; this
    // advance is not in the returned count.
    if (OnlineOperationState.finished)
        VirtualClock::Advance(COnlineProgressDlg::kPollMs);
    else
        d.Ok();
    return ticks;
}

} // namespace

bool AwaitManagerPort(int port, int timeoutMs)
{
    // Woken by the announcement's arrival itself (the group socket's datagram posts it to the frame); the bound only
    // ends a wait for a manager that never answers.
    return testsupport::PumpUntil(
        [&] {
            // The port reads -1 until a manager has announced itself. With port 0 any announced
            // port will do, otherwise the wait goes on until that very port is stored.
            const int now = Frame()->m_commLink.m_drivers.nManagerPort;
            return port != 0 ? now == port : now != -1;
        },
        std::chrono::milliseconds(timeoutMs));
}

// Makes a node look configured earlier: identity, node flag 1 and one parameter whose value 550 is
// the mark HoldsStoredParams looks for afterwards.
void PlaceStoredNode(CNetworkConfig& network, int mac, int vendor, int productCode, int minor)
{
    CNodeConfig& node = network.m_nodes[mac];
    node.m_nVendorId = vendor;
    node.m_nDeviceType = 7;
    node.m_nProductCode = productCode;
    node.m_nMajorRev = 1;
    node.m_nMinorRev = static_cast<BYTE>(minor);
    node.m_nNodeFlag = 1;
    node.m_params[0].m_strText = "Maximum Frequency";
    node.m_params[0].m_nValue = 550;
    // A node already on the canvas keeps its place. Otherwise it takes the first free slot, one
    // holding a value of kNodeCount or more; with no free slot it stays off the canvas.
    if (network.FindCanvasPosition(static_cast<BYTE>(mac)) < 0)
        for (BYTE& position : network.m_canvasOrder)
            if (position >= CNetworkConfig::kNodeCount) {
                position = static_cast<BYTE>(mac);
                break;
            }
}

// Fills a polled node as a scan list member of the given owner. Product code and input start
// follow from the MAC ID, so entries differ from each other and their inputs start two apart: MAC
// ID 7 starts at 14. The canvas is not touched.
void AddScanListEntry(CNetworkConfig& network, int mac, int owner, int pollIn, int pollOut)
{
    CNodeConfig& node = network.m_nodes[mac];
    node.m_nVendorId = 1001;
    node.m_nDeviceType = 7;
    node.m_nProductCode = mac;
    node.m_nMajorRev = 1;
    node.m_nMinorRev = 1;
    node.m_bPolled = 1;
    node.m_nPollInSize = pollIn;
    node.m_nPollOutSize = pollOut;
    node.m_nPollInStart = 2 * mac;
    node.m_nHeartbeat = 500;
    node.m_bInScanList = 1;
    node.m_nOwnerScanner = static_cast<BYTE>(owner);
}

// Both marks left by PlaceStoredNode must survive; a reset flag alone is enough to count as lost.
bool HoldsStoredParams(const CNetworkConfig& network, int mac)
{
    const CNodeConfig& node = network.m_nodes[mac];
    return node.m_nNodeFlag == 1 && node.m_params[0].m_nValue == 550;
}

std::string HexBytes(const BYTE* p, size_t n)
{
    std::string out;
    // Room for a space, two digits and the terminator.
    char hex[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", p[i]);
        out += hex;
    }
    return out;
}

// The columns are MAC ID, connection flags, strobe input size, poll input and output sizes, then
// change-of-state input and output sizes. Flags combine by OR: 0x12 is 0x02 for Poll with 0x10 for
// Change of State.
const std::vector<PlantEntry>& PlantScanList()
{
    static const std::vector<PlantEntry> list {
        { 3, 0x02, 0, 2, 2, 0, 0 },  // Poll
        { 7, 0x04, 1, 0, 0, 0, 0 },  // Bit-Strobe
        { 9, 0x10, 0, 0, 0, 3, 1 },  // Change of State
        { 12, 0x20, 0, 0, 0, 8, 2 }, // Cyclic
        { 15, 0x12, 0, 4, 4, 6, 0 }, // Poll and Change of State
        { 20, 0x06, 2, 1, 0, 0, 0 }, // Poll and Bit-Strobe
    };
    return list;
}

// Lays out one plant entry as the bytes expected in a block, high byte first. The identity matches
// what PlaceWithOtherConnections stores: 0x03E9 is vendor 1001, then device type 7 and the MAC ID
// as product code.
std::vector<int> PlantEntryBytes(bool commandFamily, int index, const PlantEntry& e)
{
    std::vector<int> b { 0, 0x64, index, e.mac, 0x03, 0xE9, 0, 7, 0, e.mac, 1, 1, e.flags, e.strobeIn };
    const auto word = [&b](int v) {
        b.push_back((v >> 8) & 0xFF);
        b.push_back(v & 0xFF);
    };
    // The two families differ only in the width of the four size fields: one byte each, or a word
    // each in the command family.
    const auto size = [&](int v, bool wide) { wide ? word(v) : b.push_back(v); };
    word(40 + index);  // strobe input start
    word(80 + 2 * index);  // poll input start
    word(120 + 2 * index); // poll output start
    size(e.pollIn, commandFamily);
    size(e.pollOut, commandFamily);
    word(160 + 2 * index); // COS input start
    word(200 + 2 * index); // COS output start
    size(e.cosIn, commandFamily);
    size(e.cosOut, commandFamily);
    // The MAC ID makes the heartbeat differ per entry: MAC ID 3 gives 103, the bytes 00 67.
    word(100 + e.mac); // heartbeat
    word(16);          // acknowledge time-out
    word(3);           // inhibit time
    b.push_back(0x01); // key mask
    // The fields take 35 bytes, or 39 with the four wide sizes, so one zero byte completes either
    // length.
    b.resize(commandFamily ? 40 : 36, 0);
    return b;
}

// Reads the position from the open progress dialog, or gives -1 when there is none.
int ProgressBarPos()
{
    HWND bar = nullptr;
    // The dialog is recognised by having both the bar and the text control. Returning FALSE ends
    // the enumeration at the first match.
    EnumWindows(
        [](HWND window, LPARAM found) {
            const HWND item = GetDlgItem(window, IDC_PROGRESS_BAR);
            if (item == nullptr || GetDlgItem(window, IDC_PROGRESS_TEXT) == nullptr)
                return TRUE;
            *reinterpret_cast<HWND*>(found) = item;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&bar));
    return bar != nullptr ? static_cast<int>(SendMessage(bar, PBM_GETPOS, 0, 0)) : -1;
}

// Places the plant's devices with connections that disagree with the plant list: all four kinds
// are on, which no plant entry has, and the poll and change-of-state sizes are 5, which no entry
// uses. ConnectionsDifferFrom therefore reports every node until the plant's values have been
// taken over.
void PlaceWithOtherConnections(CNetworkConfig& network, int owner)
{
    for (const PlantEntry& e : PlantScanList()) {
        PlaceStoredNode(network, e.mac, 1001, e.mac);
        CNodeConfig& node = network.m_nodes[e.mac];
        node.m_bPolled = node.m_bStrobed = node.m_bCosCyclic = node.m_bCyclic = 1;
        node.m_nPollInSize = node.m_nPollOutSize = node.m_nCosInSize = node.m_nCosOutSize = 5;
        node.m_nStrobeInSize = 1;
        node.m_bInScanList = 1;
        node.m_nOwnerScanner = static_cast<BYTE>(owner);
    }
}

std::vector<std::string> EntriesPastSequence(const json& entries)
{
    std::vector<std::string> out;
    // Cutting three characters drops the first byte and its space, so "05 64 00" of MAC ID 3
    // becomes "3: 64 00". The text must have at least three characters, as substr throws past the
    // end.
    for (const json& e : entries)
        out.push_back(std::to_string(e.value("mac", -1)) + ": " + e.value("bytes", std::string()).substr(3));
    return out;
}

// Returns an empty string when all fields agree, otherwise each difference, such as "poll in 5 not
// 2; ".
std::string ConnectionsDifferFrom(const CNodeConfig& node, const PlantEntry& e)
{
    // Both 0x10 and 0x20 set the shared cos/cyclic field, but only 0x20 sets cyclic: flags 0x12
    // expect 1 and 0, flags 0x20 expect 1 and 1.
    const std::vector<std::pair<const char*, std::pair<int, int>>> fields {
        { "polled", { node.m_bPolled, (e.flags & 0x02) ? 1 : 0 } },
        { "strobed", { node.m_bStrobed, (e.flags & 0x04) ? 1 : 0 } },
        { "cos/cyclic", { node.m_bCosCyclic, (e.flags & 0x30) ? 1 : 0 } },
        { "cyclic", { node.m_bCyclic, (e.flags & 0x20) ? 1 : 0 } },
        { "strobe in", { node.m_nStrobeInSize, e.strobeIn } },
        { "poll in", { node.m_nPollInSize, e.pollIn } },
        { "poll out", { node.m_nPollOutSize, e.pollOut } },
        { "cos in", { node.m_nCosInSize, e.cosIn } },
        { "cos out", { node.m_nCosOutSize, e.cosOut } },
    };
    std::string out;
    for (const auto& [name, values] : fields)
        if (values.first != values.second)
            out += std::string(name) + " " + std::to_string(values.first) + " not " + std::to_string(values.second) + "; ";
    return out;
}

json Node(int mac, int vendor, int productCode, const std::string& name, int minor)
{
    return json { { "mac", mac }, { "vendor", vendor }, { "deviceType", 7 }, { "productCode", productCode },
                  { "revision", { 1, minor } }, { "serial", 1000 + mac }, { "name", name } };
}

json Scanner(int mode, int macId, const json& nodes, bool crcSupport)
{
    return json { { "scanner",
                    { { "mode", mode }, { "macId", macId }, { "crcSupport", crcSupport }, { "nodes", nodes },
                      { "identity",
                        { { "vendor", 3855 }, { "deviceType", 12 }, { "productCode", mode == 0 ? 66 : 64 },
                          { "revision", { 1, 1 } }, { "name", "scanner" } } } } } };
}

json Config(const json& units)
{
    // A braced list made up of name and value pairs becomes an object, other lists become arrays;
    // the extra braces around the driver and the PLC thus make arrays of one element.
    return json { { "drivers",
                    { { { "id", 2 },
                        { "name", "SIM-SYS-1" },
                        { "commInterface", 1 },
                        { "plcs", { { { "station", 1 }, { "family", "modbus" }, { "run", true }, { "units", units } } } } } } } };
}

// Reuses Scanner and changes only what differs for a module table entry: it carries a module id
// chosen by mode and has no crcSupport.
json ModuleScanner(int mode, int macId, const json& nodes)
{
    json s = Scanner(mode, macId, nodes);
    s["scanner"]["moduleId"] = mode == 0 ? 0x58C1 : 0x58C2;
    s["scanner"].erase("crcSupport");
    return s;
}

json CommandPlcConfig(const json& moduleTable)
{
    return json { { "drivers",
                    { { { "id", 2 },
                        { "name", "SIM-ETH-1" },
                        { "commInterface", 3 },
                        { "netInfo", { { "MACAddr", "02:00:00:00:00:01" }, { "LocalIPAddr", "127.0.0.1" } } },
                        { "targets", { { { "ip", "127.0.0.11" }, { "port", 502 } } } },
                        { "plcs",
                          { { { "station", 1 }, { "family", "command" }, { "run", true }, { "cpuType", 2 },
                              { "moduleTable", moduleTable } } } } } } } };
}

// A null config runs kelvor's demo, where demoDriver and demoTarget choose the connection. A
// failed ASSERT leaves only this method, so the calling test still runs on.
void OnlineTest::Start(const json& config, const std::string& station, const std::string& demoDriver,
                       const std::string& demoTarget)
{
    std::vector<std::string> args { "--register-app-path", "--write-driver-list", "--write-eds",
                                    testsupport::Folders().program };
    // The demo's search responder takes a free port: the protocol's own ports belong to the module-search tests,
    // which may run at the same time.
    if (config.is_null())
        args.insert(args.end(), { "--demo", "--udp-port", "0" });
    // kelvor has to be up before the program, because the frame greets the manager while it is
    // being created.
    ASSERT_TRUE(kelvor.Start(config, args));
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    view = DYNAMIC_DOWNCAST(CTessarinView, Frame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    VirtualClock::Advance(3000);
    // The frame greeted as it was created.
    ASSERT_TRUE(AwaitManagerPort());
    // The configuration's first driver; an Ethernet driver (interface 3) with its first target.
    std::string driver = demoDriver.empty() ? "SIM-SYS-1" : demoDriver;
    std::string target = demoTarget;
    // Type 1 is a driver without a target, 2 one with a target address, 3 the PC interface unit. A
    // configured commInterface of 3 fills in the target and so ends as type 2.
    int interfaceType = target.empty() ? 1 : 2;
    if (!config.is_null() && !config.value("drivers", json::array()).empty()) {
        const json& first = config["drivers"][0];
        driver = first.value("name", driver);
        if (first.value("commInterface", 1) == 3)
            target = first["targets"][0].value("ip", "");
        // The PC interface unit's driver (5) takes no station.
        interfaceType = first.value("commInterface", 1) == 5 ? 3 : target.empty() ? 1 : 2;
    }
    Frame()->SendMessage(WM_COMMAND, ID_SETUP_COMMUNICATION, 0);
    const auto fill = [&](DialogScript& d) {
        if (interfaceType != 3)
            d.Type(IDC_STATION_EDIT, station);
        if (!target.empty())
            d.Pick(IDC_IP_COMBO, target);
        d.Ok();
    };
    DialogScript::Expect("Communication Setting", [&](DialogScript& d) {
        d.Pick(IDC_DRIVER_COMBO, driver);
        // Another driver than the first is taken once the keys of its choice have come: the rest is filled then.
        if (demoDriver.empty())
            fill(d);
    });
    if (!demoDriver.empty())
        DialogScript::Expect(fill);
    // The dialog opens and its scripts run during this advance, while the locals they capture by
    // reference still exist.
    VirtualClock::Advance(100);
    if (interfaceType != 3) {
        ASSERT_EQ(Doc()->m_comm.m_nStation, std::stoi(station));
    }
    ASSERT_EQ(Doc()->m_nInterfaceType, interfaceType);
    // Discards what was logged during the start, so a test's first Requests call returns only its
    // own traffic.
    Requests();
}

int OnlineTest::GoOnline(int maxTicks, int pressOkAt)
{
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
    // After the driver list was reloaded the first connect tick only greets.
    if (Frame()->m_commLink.m_drivers.nManagerPort == -1) {
        // Greeting and connecting need separate advances: this one greets, and the one at the end
        // of the method opens the progress dialog.
        VirtualClock::Advance(100);
        EXPECT_TRUE(AwaitManagerPort());
    }
    // Stays -1 if the progress dialog never opened, which differs from 0, a dialog closed before
    // the first tick.
    int ticks = -1;
    DialogScript::Expect([&](DialogScript& d) {
        ++dialogs;
        ticks = RunEngine(d, maxTicks, pressOkAt);
    });
    VirtualClock::Advance(100);
    return ticks;
}

int OnlineTest::Browse(int maxTicks, int pressOkAt) { return RunUnderProgress(ID_NETWORK_SCAN, maxTicks, pressOkAt); }

// The script runs later, so pTicks must still be valid when the dialog opens; it may be null when
// the count is not wanted.
void OnlineTest::ExpectProgress(int maxTicks, int pressOkAt, int* pTicks)
{
    DialogScript::Expect([this, maxTicks, pressOkAt, pTicks](DialogScript& d) {
        ++dialogs;
        const int ticks = RunEngine(d, maxTicks, pressOkAt);
        if (pTicks != nullptr)
            *pTicks = ticks;
    });
}

int OnlineTest::RunUnderProgress(UINT id, int maxTicks, int pressOkAt)
{
    int ticks = -1;
    // Registered before the command, because the dialog opens and ends inside SendMessage and the
    // count is returned straight after it.
    ExpectProgress(maxTicks, pressOkAt, &ticks);
    Frame()->SendMessage(WM_COMMAND, id, 0);
    return ticks;
}

void OnlineTest::Tick() { VirtualClock::Advance(kEngineMs); }

std::vector<json> OnlineTest::Requests()
{
    // Each call moves the log position on, so a request is returned once and a second call without
    // a tick between gives an empty list. Entries without a request are skipped.
    const json answer = kelvor.Call(json { { "cmd", "log" }, { "since", logNext_ } });
    logNext_ = answer.value("next", logNext_);
    std::vector<json> out;
    for (const json& entry : answer.value("entries", json::array()))
        if (entry.contains("request"))
            out.push_back(entry);
    return out;
}

void OnlineTest::Fault(const json& match, const json& action, int times)
{
    ASSERT_NE(kelvor.Fault(json { { "match", match }, { "action", action }, { "times", times } }), 0);
}

// Must be called before the search starts, since the program takes both ports from its profile
// settings. Returns the local port.
UINT OnlineTest::GiveSearchPorts()
{
    const int modulePort = kelvor.Command("status")["udp"].value("port", 0);
    EXPECT_GT(modulePort, 0) << "kelvor answers the search";
    // A port free now, for the search's socket; the program binds it as the search starts.
    CAsyncSocket probe;
    UINT localPort = 0;
    CString address;
    // Port 0 lets the system choose a free port, and GetSockName tells which. The probe is closed
    // so that the program can bind the same port.
    EXPECT_TRUE(probe.Create(0, SOCK_DGRAM, 0) && probe.GetSockName(address, localPort));
    probe.Close();
    EXPECT_TRUE(AfxGetApp()->WriteProfileInt("Online", "SearchPort", modulePort));
    EXPECT_TRUE(AfxGetApp()->WriteProfileInt("Online", "SearchLocalPort", static_cast<int>(localPort)));
    return localPort;
}

std::string OnlineTest::LeftLine(const std::string& what, const std::string& head)
{
    std::string name = Doc()->m_networks[0]->m_strName.GetString();
    // Trailing spaces and dots are removed: "Net 1. " becomes "Net 1". A name of nothing else
    // becomes empty, because npos + 1 is 0.
    name.erase(name.find_last_not_of(" .") + 1);
    return head + " (" + name + "): " + what;
}

// Joins the second and third columns of the output list, the message number and its text, one
// string per row.
std::vector<std::string> OnlineTest::OutputLines()
{
    CListCtrl& list = Frame()->m_listOutput;
    std::vector<std::string> lines;
    for (int i = 0; i < list.GetItemCount(); ++i)
        lines.push_back(std::string(list.GetItemText(i, 1).GetString()) + " " + list.GetItemText(i, 2).GetString());
    return lines;
}

} // namespace onlinetest
