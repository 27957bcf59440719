// The online engine against kelvor: a PLC behind the driver SIM-SYS-1 (station 1) or an Ethernet driver, the program
// started after it, a driver chosen, and operations run under their progress dialog one 10 ms tick at a time.
#pragma once

#include "StartupFixture.h"

#include "app/TessarinView.h"
#include "model/NetworkConfig.h"
#include "support/KelvorFixture.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace onlinetest {

using nlohmann::json;

constexpr int kMasterUnit = 0x4131;
constexpr int kSlaveUnit = 0x4130;

// Until the frame holds a port the manager announced (port 0: any), pumping meanwhile: a real-time wait on the
// announcement, bounded generously for a loaded machine.
bool AwaitManagerPort(int port = 0, int timeoutMs = 30000);

// Bytes as kelvor logs them: two hexadecimal digits each, separated by blanks ("04 05 00 01").
std::string HexBytes(const BYTE* p, size_t n);

// A node on a scanner's network as kelvor's configuration gives it.
json Node(int mac, int vendor, int productCode, const std::string& name, int minor = 1);
// A scanner unit with its own MAC ID and the nodes of its network.
json Scanner(int mode, int macId, const json& nodes = json::array(), bool crcSupport = true);
// kelvor's configuration: SIM-SYS-1 with a Modbus-code PLC of station 1 holding the units (8 unit slots: an int is a
// plain unit identifier, an object a scanner).
json Config(const json& units);
// A scanner module of the command-code family (module id 0x58C1 for a master, 0x58C2 for a slave).
json ModuleScanner(int mode, int macId, const json& nodes = json::array());
// kelvor's configuration: the Ethernet driver SIM-ETH-1 reaching a command-code PLC of station 1 at 127.0.0.11, CPU
// type 2, in RUN, with the module table given (an int is a plain module id, an object a scanner).
json CommandPlcConfig(const json& moduleTable);

// A node of type 7 placed on the network's canvas whose parameters the user stored (the flag, parameter 1 = 550),
// and whether it still holds them.
void PlaceStoredNode(CNetworkConfig& network, int mac, int vendor, int productCode, int minor = 1);
// A polled node of the network's scan list owned by the scanner at MAC ID owner, as a download writes it: a type-7
// device of vendor 1001 whose product code is its MAC ID, revision 1.1, its sizes given.
void AddScanListEntry(CNetworkConfig& network, int mac, int owner, int pollIn, int pollOut);
bool HoldsStoredParams(const CNetworkConfig& network, int mac);

// One entry of a scanner's scan list as a test preloads it: a type-7 device of vendor 1001 whose product code is its
// MAC ID, its connection flags and sizes.
struct PlantEntry {
    int mac;
    int flags;
    int strobeIn;
    int pollIn;
    int pollOut;
    int cosIn;
    int cosOut;
};
// Each connection kind alone and two pairs of them, as a scan list in MAC ID order.
const std::vector<PlantEntry>& PlantScanList();
// The entry at index as a download writes it into the scanner (sequence 0): 36 bytes in the Modbus-code family,
// 40 with the sizes in words in the command-code family; starts and timings of its own.
std::vector<int> PlantEntryBytes(bool commandFamily, int index, const PlantEntry& e);
// The position of the open progress dialog's bar; -1 when no progress dialog is open.
int ProgressBarPos();
// The nodes of PlantScanList on the network's canvas, mapped to the scanner at MAC ID owner, each with every
// connection on and sizes of its own: connections the scanner's entries do not have.
void PlaceWithOtherConnections(CNetworkConfig& network, int owner);
// Each entry of a scanner's answer from byte 1 on (byte 0 is the sequence of the download that wrote it).
std::vector<std::string> EntriesPastSequence(const json& entries);
// The node as an upload of e must leave it: e's connections exactly, every size of the entry ("" when it is).
std::string ConnectionsDifferFrom(const CNodeConfig& node, const PlantEntry& e);

class OnlineTest : public apptest::StartupTest {
protected:
    // kelvor (with --write-eds into the program folder; a null config runs its demo), the program, the
    // configuration's first driver chosen (SIM-SYS-1 for the demo, or the demo's driver named by demoDriver with the
    // Ethernet target demoTarget) with the station given, or an Ethernet driver with its first target.
    void Start(const json& config, const std::string& station = "1", const std::string& demoDriver = {},
               const std::string& demoTarget = {});
    // Network > Online: the connect tick, then the progress dialog with the engine run to its end (at most
    // maxTicks ticks), or its OK pressed after pressOkAt ticks. The ticks the engine ran while the dialog was open.
    int GoOnline(int maxTicks = 2000, int pressOkAt = -1);
    // A browse of the selected network armed as the Scan command arms it, under its progress dialog, run as GoOnline
    // runs it. Ends as the command does (the browse is switched off).
    int Browse(int maxTicks = 5000, int pressOkAt = -1);
    // The next dialog is a progress dialog, run as GoOnline runs it; its ticks go to *pTicks when given. Scripts
    // of the questions asked under it follow.
    void ExpectProgress(int maxTicks = 5000, int pressOkAt = -1, int* pTicks = nullptr);
    // A command that runs a progress dialog (Download, Upload ...), the dialog run as GoOnline runs it. The ticks.
    int RunUnderProgress(UINT id, int maxTicks = 5000, int pressOkAt = -1);
    // Advances one engine tick outside any dialog.
    void Tick();

    // Every request kelvor logged since the last call (their decoded fields, "request" as hex).
    std::vector<json> Requests();
    void Fault(const json& match, const json& action, int times = 1);
    // The line a failed download adds about the first network's scanner: "Download not completed (<the network's
    // caption to its last word>): " and what; head replaces "Download not completed".
    std::string LeftLine(const std::string& what, const std::string& head = "Download not completed");
    // The Message Output window's lines as "code text".
    std::vector<std::string> OutputLines();
    // The module search's ports given to the program's profile, as its broadcast address is: the port kelvor's
    // responder took (its configuration's udp port 0: any free one) and a free local port for the search's socket,
    // so that a search runs beside a demo holding the protocol's own. The local port.
    UINT GiveSearchPorts();

    testsupport::KelvorFixture kelvor;
    CTessarinView* view = nullptr;
    long long logNext_ = 0;
    int dialogs = 0;
};

} // namespace onlinetest
