// What stands behind kelvor: its window, handshake, listener, reply form and drivers, read from the JSON file
// given with --config. Values out of range are refused at start, by name, so a test's mistake shows at once.
#pragma once

#include "manager/ConfigReader.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kelvor {

// A DeviceNet node's identity (Identity 1/1) and the other attributes it answers with.
class RemoteIoAdapter;

struct NodeIdentity {
    int vendor = 0;
    int deviceType = 0;
    int productCode = 0;
    int major = 1;
    int minor = 1;
    int status = 0;
    uint32_t serial = 0;
    std::string name;
    std::map<std::string, std::vector<uint8_t>> attributes; // "class/instance/attribute" -> value
    int polls = -1; // status reads before an explicit reply is ready; -1: the scanner's presentPolls
    bool rtuAdapter = false; // answers as the RTU adapter (manager/RtuAdapter.h)
    // A remote-I/O adapter answers its classes from this model ("adapter" in the node's entry).
    std::shared_ptr<RemoteIoAdapter> adapter;
};

// A node on a scanner's network, and what --write-eds writes for it.
struct NodeConfig {
    int mac = 0;
    NodeIdentity identity;
    bool eds = true;             // a description file is written for it
    std::optional<int> icon = 1; // its line in the icon table (none when given as null)
    int input = 2;               // the polled sizes of its description
    int output = 2;
};

// How many status reads a scanner's reply takes, and what its window shows meanwhile.
struct LatencyConfig {
    int blockPolls = 0;
    int presentPolls = 0; // an explicit message to a node that is there
    int absentPolls = 0;  // one to a node that is not, until it times out
    std::string staleWindow = "distinct"; // or "previous", "zero"
};

// A scanner module in a unit slot of a Modbus-code PLC or a module slot of a command-code PLC.
struct ScannerConfig {
    int mode = 0;          // 0 master (unit id 0x4131), 1 slave (0x4130)
    int moduleId = 0x58C1; // its id in a command-code PLC's module table
    int macId = 0;
    NodeIdentity identity;
    bool crcSupport = true;
    int probeReplyType = 0;
    LatencyConfig latency;
    std::string checkRequestCrc = "log"; // or "reject", "off"
    int cannotGoOnline = -1;             // the additional code of its refusal to go online; -1: it goes online
    bool requireCoil = false;
    bool validateEntries = false;
    std::vector<NodeConfig> nodes;
    // A scan list held from the start, as an upload reads it: the settings block (its mode byte sets the mode) and
    // the node entries, each in the layout of its write.
    std::optional<std::vector<uint8_t>> settings;
    std::optional<std::map<int, std::vector<uint8_t>>> entries;
};

// A scanner's "settings" and "entries" (of its configuration, or of a control-channel set) in the family's block
// sizes (14 and 36 bytes, or the command-code family's 20 and 40); shorter lists are padded with zeros. Each is left
// empty when its key is absent.
void ReadScanListBlocks(const ConfigReader& r, bool command, std::optional<std::vector<uint8_t>>& settings,
    std::optional<std::map<int, std::vector<uint8_t>>>& entries);

struct UnitConfig {
    int id = 0;                           // the unit identifier of a plain unit
    std::optional<ScannerConfig> scanner; // a scanner: its id follows its current mode
};

// A PLC's D registers at start: zeros, or each word its register number's low 16 bits ("address", so a test sees
// which registers were read); the counting ranges (first and last D, inclusive) count up once a second.
struct DMemoryConfig {
    bool addressInit = false;
    std::vector<std::pair<int, int>> counting;
};

struct PlcConfig {
    int station = 0;
    std::string family = "modbus"; // or "command"
    int cpuWord = 0x3C01;          // 0xE001 in the command family
    bool run = false;
    bool strictAddresses = true;
    std::vector<UnitConfig> units; // the eight slots of the unit table, or the twelve of the module table
    int cpuType = 0;               // command family: CPU code of the module table (sets its number of records)
    int tableStatus = 1;
    bool refuseInRun = false;      // command family: entry and settings writes refused while in RUN
    DMemoryConfig dMemory;
};

// A module that answers the Ethernet module search, from its own loop-back address.
struct UdpModuleConfig {
    std::string ip;
    std::string name;
    int code = 0;
    int status = 1;
    int delayMs = 0;
    long long seqOffset = 0;
    int replyLength = 72;
};

struct UdpConfig {
    bool optional = false; // a port that cannot be bound leaves kelvor without the responder instead of stopping it
    int port = 20006;      // the search's port, fixed by its protocol; 0 takes a free one (tests beside a demo)
    std::string listenIp = "127.0.0.1";
    int listenPort = 20006;
    std::vector<UdpModuleConfig> modules;
};

struct DriverConfig {
    int id = 0;                // DriverID, bytes 2-3 of every request
    std::string name;
    int commInterface = 1;     // 3 = Ethernet: requests must name a configured target
    int status = 1;            // 0 = stopped: manager error 9
    bool error = false;        // manager error 10
    std::vector<std::array<uint8_t, 6>> targets; // Ethernet remotes: four address bytes and the port, high first
    std::vector<PlcConfig> plcs;
    // What the driver list says of it besides.
    int commType = 0;
    int timeOutRetryTime = 3;
    int timeOutInterval = 1000;
    std::string macAddr = "00:00:00:00:00:00"; // NetInfo of an Ethernet driver
    std::string ethCardName = "Loopback";
    std::string localIpAddr = "127.0.0.1";
    std::vector<std::pair<std::string, std::string>> comInfo; // ComInfo attributes of the others, in their order
};

struct KelvorConfig {
    std::string windowTitle = "KELVOR";
    bool createWindow = true;
    bool announce = true;
    int answerAfterGreetings = 1; // the first greeting answered is the Nth
    int handshakeDelayMs = 0;
    std::optional<int> portOverride;
    std::string listenAddress = "127.0.0.1";
    int listenPort = 0;
    bool singleConnection = false;
    int normalStatus = 0;
    int errorStatus = 0x80;
    bool pad = true;
    int noPlcDelayMs = 0;
    bool unsupportedAsManagerError = false;
    std::vector<DriverConfig> drivers;
    std::optional<std::string> driverListText;
    std::optional<UdpConfig> udp;  // the module-search responder, only when configured
    nlohmann::json faults = nlohmann::json::array();
};

// The parts of a scanner's configuration that the control channel changes too (inside ReadChecked).
NodeIdentity ReadIdentity(const ConfigReader& r, const NodeIdentity& fallback);
NodeConfig ReadNode(const ConfigReader& r);
LatencyConfig ReadLatency(const ConfigReader& r, const LatencyConfig& fallback);

// A PLC's values from the control channel: "run" and "cpuWord", which both families take, then the family's own.
// config and run change only when every value is valid; otherwise error names the value at fault.
bool ApplyPlcValues(const nlohmann::json& values, PlcConfig& config, bool& run,
                    const std::function<void(const ConfigReader&, PlcConfig&)>& familyValues, std::string& error);

// Parses the text of a configuration file; on failure returns false with a message naming the value at fault.
bool ParseConfig(const std::string& text, KelvorConfig& out, std::string& error);

// Reads and parses a file; the message names the file.
bool LoadConfigFile(const std::string& path, KelvorConfig& out, std::string& error);

} // namespace kelvor
