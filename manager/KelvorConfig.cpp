/*
 * Turns configuration JSON into a KelvorConfig, checking ranges and the relations between values
 * on the way. LoadConfigFile passes a file's text to ParseConfig, which parses it and runs ReadAll
 * inside ReadChecked; ReadAll sets the top-level fields and descends through drivers, PLCs, units,
 * scanners and nodes. The readers report a bad value through Refuse and return no error of their
 * own, so they have to run inside ReadChecked. ParseConfig and ApplyPlcValues fill local copies
 * and move them out only on success, so a refused input leaves the caller's values as they were.
 */
#include "manager/KelvorConfig.h"

#include "manager/RtuAdapter.h"
#include "manager/RemoteIoAdapter.h"

#include "manager/FaultRules.h"

#include <fstream>
#include <limits>
#include <sstream>

namespace kelvor {
namespace {

using nlohmann::json;

// The whole range of int, for numbers that are passed on without a narrower limit of their own.
constexpr long long kIntMin = std::numeric_limits<int>::min();
constexpr long long kIntMax = std::numeric_limits<int>::max();

// Dotted IPv4 text into four bytes; false for anything else.
bool ParseIpv4(const std::string& text, uint8_t out[4])
{
    std::istringstream in(text);
    for (int i = 0; i < 4; ++i) {
        int part = -1;
        if (!(in >> part) || part < 0 || part > 255)
            return false;
        out[i] = static_cast<uint8_t>(part);
        if (i < 3 && in.get() != '.')
            return false;
    }
    return in.peek() == std::char_traits<char>::eof();
}

std::array<uint8_t, 6> ReadTarget(const ConfigReader& t)
{
    std::array<uint8_t, 6> out {};
    if (!ParseIpv4(t.String("ip", ""), out.data()))
        Refuse(t.Name("ip"), "not a dotted IPv4 address");
    const int port = t.Int("port", 0, 65535, 502);
    // The port goes in high byte first: the default 502 is 0x01F6, which gives the bytes 1 and
    // 246.
    out[4] = static_cast<uint8_t>(port >> 8);
    out[5] = static_cast<uint8_t>(port);
    return out;
}

} // namespace

void ReadScanListBlocks(const ConfigReader& r, bool command, std::optional<std::vector<uint8_t>>& settings,
    std::optional<std::map<int, std::vector<uint8_t>>>& entries)
{
    const size_t settingsBytes = command ? 20 : 14;
    const size_t entryBytes = command ? 40 : 36;
    if (r.Has("settings")) {
        settings = r.ByteList("settings", settingsBytes);
        settings->resize(settingsBytes, 0);
    }
    if (r.Has("entries")) {
        // The map is created before the loop, so an empty "entries" list yields a present but
        // empty scan list, distinct from an absent key.
        entries.emplace();
        for (const ConfigReader::Element& e : r.Array("entries", 256)) {
            std::vector<uint8_t> bytes = ByteListValue(e.value, e.name, entryBytes);
            // Padding comes before the lookup of byte 2, the entry's key, so a list shorter than
            // three bytes is still indexed within bounds and lands under key 0. Of two entries
            // with the same byte 2, the later replaces the earlier.
            bytes.resize(entryBytes, 0);
            (*entries)[bytes[2]] = bytes;
        }
    }
}

namespace {

ScannerConfig ReadScanner(const ConfigReader& r, bool command)
{
    ScannerConfig sc;
    sc.mode = r.Int("mode", 0, 1, 0);
    sc.moduleId = r.Int("moduleId", 1, 0xFFFF, 0x58C1);
    sc.macId = r.Int("macId", 0, 63, 0);
    sc.probeReplyType = r.Int("probeReplyType", 0, 255, 0);
    // The fallback lies outside the accepted range 0 to 255, so no given number can be mistaken
    // for it.
    sc.cannotGoOnline = r.Int("cannotGoOnline", 0, 255, -1);
    sc.checkRequestCrc = r.Choice("checkRequestCrc", "log", { "log", "reject", "off" });
    sc.crcSupport = r.Bool("crcSupport", true);
    sc.requireCoil = r.Bool("requireCoil", false);
    sc.validateEntries = r.Bool("validateEntries", false);
    const ConfigReader latency = r.Object("latency");
    // "blockPolls" is read ahead of the rest because it also serves as the default of the other
    // two counts: 5 given alone yields 5, 5 and 5, while an explicit "presentPolls" or
    // "absentPolls" replaces only its own.
    LatencyConfig defaults;
    defaults.blockPolls = latency.Int("blockPolls", 0, 100000, 0);
    defaults.presentPolls = defaults.absentPolls = defaults.blockPolls;
    sc.latency = ReadLatency(latency, defaults);
    // The scanner's own identity when "identity" leaves a value out; the product code differs
    // between the two PLC families.
    NodeIdentity own;
    own.vendor = 68;
    own.deviceType = 12;
    own.productCode = command ? 66 : 64;
    own.name = "Scanner";
    sc.identity = ReadIdentity(r.Object("identity"), own);
    for (const ConfigReader& node : r.Objects("nodes", 64))
        sc.nodes.push_back(ReadNode(node));
    ReadScanListBlocks(r, command, sc.settings, sc.entries);
    // Mode is read a second time, now with byte 2 of the settings block as its fallback, so this
    // has to follow ReadScanListBlocks. A "mode" that is given still wins: 0 beside a block whose
    // byte 2 is 1 stays 0. The padding there guarantees that byte 2 exists.
    if (sc.settings)
        sc.mode = r.Int("mode", 0, 1, (*sc.settings)[2]);
    return sc;
}

// A slot is either a bare number, the id of a plain unit, or an object with a "scanner" member.
// For a scanner the id stays at its default 0 here.
UnitConfig ReadUnit(const ConfigReader::Element& u, bool command)
{
    UnitConfig out;
    if (u.value.is_number()) {
        out.id = static_cast<int>(IntegerValue(u.value, u.name, 0, 0xFFFF));
        return out;
    }
    if (!u.value.is_object() || !u.value.contains("scanner"))
        Refuse(u.name, "neither a unit id nor {\"scanner\": {...}}");
    out.scanner = ReadScanner(ConfigReader(u.value, u.name).Object("scanner"), command);
    return out;
}

std::vector<PlcConfig> ReadPlcs(const ConfigReader& driver)
{
    std::vector<PlcConfig> out;
    for (const ConfigReader& plc : driver.Objects("plcs", 256)) {
        PlcConfig p;
        p.station = plc.Int("station", 0, 255, 0);
        p.family = plc.Choice("family", "modbus", { "modbus", "command" });
        const bool command = p.family == "command";
        p.cpuWord = plc.Int("cpuWord", 0, 0xFFFF, command ? 0xE001 : 0x3C01);
        // The high byte has to agree with the family in both directions: 0xE001 >> 8 is 0xE0,
        // accepted for "command" and refused for "modbus"; 0x3C01 >> 8 is 0x3C, which is the
        // reverse.
        if (((p.cpuWord >> 8) == 0xE0) != command)
            Refuse(plc.Name("cpuWord"), command ? "the command family's high byte is E0" : "high byte E0 marks the other family");
        p.run = plc.Bool("run", false);
        p.strictAddresses = plc.Bool("strictAddresses", true);
        p.cpuType = plc.Int("cpuType", 0, 0xFFFF, 0);
        p.tableStatus = plc.Int("tableStatus", 0, 0xFFFF, 1);
        p.refuseInRun = plc.Bool("refuseInRun", false);
        const ConfigReader memory = plc.Object("dMemory");
        p.dMemory.addressInit = memory.Choice("init", "zero", { "zero", "address" }) == "address";
        for (const ConfigReader::Element& range : memory.Array("counting", 64)) {
            if (!range.value.is_array() || range.value.size() != 2)
                Refuse(range.name, "not [first, last]");
            // The two numbers are given names so that the range checks of ConfigReader apply to
            // them. The lower limit of "last" is "first", so [10, 5] is refused and [5, 5] counts
            // a single register.
            const json holder { { "first", range.value[0] }, { "last", range.value[1] } };
            const ConfigReader pair(holder, range.name);
            const int first = pair.Int("first", 0, 65535, 0);
            const int last = pair.Int("last", first, 65535, first);
            p.dMemory.counting.emplace_back(first, last);
        }
        // The two families keep their slots under different keys; the other family's key is
        // refused instead of being ignored, so a table under the wrong key does not go unnoticed.
        const char* tableKey = command ? "moduleTable" : "units";
        const char* otherKey = command ? "units" : "moduleTable";
        const size_t slots = command ? 12 : 8;
        if (plc.Has(otherKey))
            Refuse(plc.Name(otherKey), "belongs to the other family");
        for (const ConfigReader::Element& u : plc.Array(tableKey, slots))
            p.units.push_back(ReadUnit(u, command));
        // A unit's position in the list is its slot. Slots not listed become plain units with id
        // 0, so the table has its full 8 or 12 entries whatever was given.
        p.units.resize(slots);
        // Stations have to differ within one driver only, since the list starts empty for each
        // driver. Two PLCs that both omit "station" collide on the default 0.
        for (const PlcConfig& other : out)
            if (other.station == p.station)
                Refuse(plc.Name("station"), "duplicate station " + std::to_string(p.station));
        out.push_back(std::move(p));
    }
    return out;
}

// The ComInfo attributes of the driver list: the defaults, each replaced by the value given (a number, or text
// written as it is), and left out when given as null.
std::vector<std::pair<std::string, std::string>> ReadComInfo(const ConfigReader& com)
{
    // The order of this table is the order of the attributes in the result, whatever order the
    // JSON has.
    static const std::pair<const char*, int> keys[] = {
        { "PortNumber", 1 }, { "PLCStationNum", 0 }, { "BaudRate", 19200 }, { "DataBits", 8 }, { "StopBit", 1 },
        { "ParityBit", 0 }, { "BroadcastMode", 0 }, { "BroadcastIntervalTime", 0 },
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, fallback] : keys) {
        if (com.GivenAsNull(key))
            continue;
        const json* v = com.Member(key);
        // Text is taken over unchanged with no numeric check, whereas a number has to fit an int
        // and is written in decimal; an absent key takes the same path with its fallback.
        if (v && v->is_string())
            out.emplace_back(key, com.String(key, ""));
        else
            out.emplace_back(key, std::to_string(com.Long(key, kIntMin, kIntMax, fallback)));
    }
    return out;
}

DriverConfig ReadDriver(const ConfigReader& d)
{
    DriverConfig out;
    // 0 is a valid id, so the marker for a missing one is -1, which the range does not admit.
    out.id = d.Int("id", 0, 65535, -1);
    if (out.id < 0)
        Refuse(d.Name("id"), "missing");
    // The default name is built from the id, so the id is read first; id 3 gives "DRIVER-3".
    out.name = d.String("name", "DRIVER-" + std::to_string(out.id));
    out.commInterface = d.Int("commInterface", 0, 255, 1);
    out.status = d.Int("status", 0, 255, 1);
    out.error = d.Bool("error", false);
    out.commType = d.Int("commType", kIntMin, kIntMax, 0);
    out.timeOutRetryTime = d.Int("timeOutRetryTime", kIntMin, kIntMax, 3);
    out.timeOutInterval = d.Int("timeOutInterval", kIntMin, kIntMax, 1000);
    const ConfigReader net = d.Object("netInfo");
    // The fallbacks here are the values the new DriverConfig already holds, so these defaults are
    // changed in the struct and not in this function.
    out.macAddr = net.String("MACAddr", out.macAddr);
    out.ethCardName = net.String("EthCardName", out.ethCardName);
    out.localIpAddr = net.String("LocalIPAddr", out.localIpAddr);
    out.comInfo = ReadComInfo(d.Object("comInfo"));
    for (const ConfigReader& t : d.Objects("targets", 1024))
        out.targets.push_back(ReadTarget(t));
    out.plcs = ReadPlcs(d);
    return out;
}

void ReadDrivers(const ConfigReader& root, KelvorConfig& out)
{
    for (const ConfigReader& d : root.Objects("drivers", 1024)) {
        DriverConfig driver = ReadDriver(d);
        // Compared before the driver is appended, so it is never matched against itself.
        for (const DriverConfig& other : out.drivers)
            if (other.id == driver.id)
                Refuse(d.Name("id"), "duplicate DriverID " + std::to_string(driver.id));
        out.drivers.push_back(std::move(driver));
    }
}

// "a.b.c.d:port" or "a.b.c.d" (port fallback), inside 127.0.0.0/8.
void ReadLoopbackEndpoint(const std::string& text, const std::string& name, int fallbackPort, std::string& ip, int& port)
{
    const size_t colon = text.find(':');
    ip = text.substr(0, colon);
    port = fallbackPort;
    uint8_t bytes[4];
    if (!ParseIpv4(ip, bytes))
        Refuse(name, "'" + text + "' is not a dotted IPv4 address");
    if (bytes[0] != 127)
        Refuse(name, "'" + text + "' is outside 127.0.0.0/8; kelvor answers on loop-back only");
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        // The order of these tests matters: std::stoi throws on empty text and on overflow, so it
        // runs only on one to five digits. 99999 gets that far and fails the last test; a sign or
        // a space fails the digit test.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos
            || std::stoi(digits) > 65535)
            Refuse(name, "'" + text + "' has no valid port");
        port = std::stoi(digits);
    }
}

UdpConfig ReadUdp(const ConfigReader& u)
{
    UdpConfig out;
    out.optional = u.Bool("optional", false);
    out.port = u.Int("port", 0, 65535, 20006);
    ReadLoopbackEndpoint(u.String("listen", "127.0.0.1:" + std::to_string(out.port)), u.Name("listen"), out.port,
                         out.listenIp, out.listenPort);
    const std::vector<ConfigReader> modules = u.Objects("modules", 256);
    for (size_t i = 0; i < modules.size(); ++i) {
        const ConfigReader& m = modules[i];
        UdpModuleConfig module;
        int unusedPort = 0;
        // The endpoint parser is used for its loop-back check; a module keeps only the address, so
        // the port goes into a throwaway variable.
        ReadLoopbackEndpoint(m.String("ip", ""), m.Name("ip"), 0, module.ip, unusedPort);
        module.name = m.String("name", "MODULE-" + std::to_string(i + 1), 32);
        module.code = m.Int("code", 0, 0xFFFF, 0);
        module.status = m.Int("status", 0, 0xFFFF, 1);
        module.delayMs = m.Int("delayMs", 0, 60000, 0);
        module.seqOffset = m.Int("seqOffset", -0x7FFFFFFF, 0x7FFFFFFF, 0);
        module.replyLength = m.Int("replyLength", 0, 1024, 72);
        for (const UdpModuleConfig& other : out.modules)
            if (other.ip == module.ip)
                Refuse(m.Name("ip"), "duplicate module address " + module.ip);
        out.modules.push_back(std::move(module));
    }
    return out;
}

// Expects out freshly constructed: several reads use its current members as their fallbacks, and
// drivers are appended to its list.
void ReadAll(const json& document, KelvorConfig& out)
{
    const ConfigReader root(document, "");
    const ConfigReader window = root.Object("window");
    const ConfigReader handshake = root.Object("handshake");
    const ConfigReader listen = root.Object("listen");
    const ConfigReader reply = root.Object("reply");
    const ConfigReader routing = root.Object("routing");

    out.windowTitle = window.String("title", out.windowTitle, 255);
    out.createWindow = window.Bool("create", true);
    out.announce = handshake.Bool("announce", true);
    out.answerAfterGreetings = handshake.Int("answerAfterGreetings", 1, 1000000, 1);
    out.handshakeDelayMs = handshake.Int("delayMs", 0, 600000, 0);
    // Set only when the key is there, so an override of 0 stays distinct from no override.
    if (handshake.Has("portOverride"))
        out.portOverride = handshake.Int("portOverride", 0, 65535, 0);
    out.listenAddress = listen.String("address", out.listenAddress);
    uint8_t ip[4];
    if (!ParseIpv4(out.listenAddress, ip))
        Refuse("listen.address", "'" + out.listenAddress + "' is not a dotted IPv4 address");
    if (ip[0] != 127)
        Refuse("listen.address", "'" + out.listenAddress + "' is outside 127.0.0.0/8; kelvor listens on loop-back only");
    out.listenPort = listen.Int("port", 0, 65535, 0);
    out.singleConnection = root.Object("connections").Bool("single", false);
    out.normalStatus = reply.Int("normalStatus", 0, 255, 0);
    out.errorStatus = reply.Int("errorStatus", 0x80, 0x81, 0x80);
    out.pad = reply.Bool("pad", true);
    out.noPlcDelayMs = routing.Int("noPlcDelayMs", 0, 4000, 0);
    out.unsupportedAsManagerError = routing.Bool("unsupportedAsManagerError", false);
    ReadDrivers(root, out);
    if (root.Has("driverListText"))
        out.driverListText = root.String("driverListText", "", 1 << 24);
    if (root.Has("udp"))
        out.udp = ReadUdp(root.Object("udp"));
    // The probe exists only to check the rules: each is added to it in order, and the first one it
    // rejects stops the reading with its reason. The probe is then discarded, and the rules are
    // kept as JSON.
    FaultRules probe;
    for (const ConfigReader::Element& rule : root.Array("faults", 4096)) {
        int id = 0;
        std::string why;
        if (!probe.Add(rule.value, why, id))
            Refuse(rule.name, why);
    }
    if (const json* faults = root.Member("faults"))
        out.faults = *faults;
}

} // namespace

NodeIdentity ReadIdentity(const ConfigReader& r, const NodeIdentity& fallback)
{
    // Starts from a copy, so each key left out keeps the fallback's value. Attributes merge key by
    // key: a given one replaces its namesake and the others stay.
    NodeIdentity n = fallback;
    n.vendor = r.Int("vendor", 0, 0xFFFF, n.vendor);
    n.deviceType = r.Int("deviceType", 0, 0xFFFF, n.deviceType);
    n.productCode = r.Int("productCode", 0, 0xFFFF, n.productCode);
    // A revision has to give both numbers; major and minor cannot be set separately.
    if (const json* revision = r.Member("revision")) {
        if (!revision->is_array() || revision->size() != 2)
            Refuse(r.Name("revision"), "not [major, minor]");
        n.major = static_cast<int>(IntegerValue((*revision)[0], r.Name("revision[0]"), 0, 255));
        n.minor = static_cast<int>(IntegerValue((*revision)[1], r.Name("revision[1]"), 0, 255));
    }
    n.status = r.Int("status", 0, 0xFFFF, n.status);
    n.serial = static_cast<uint32_t>(r.Long("serial", 0, 0xFFFFFFFFLL, n.serial));
    n.name = r.String("name", n.name, 255); // its length is one byte of the reply
    n.polls = r.Int("polls", -1, 100000, n.polls);
    for (const ConfigReader::Element& a : r.Object("attributes").Members())
        n.attributes[a.key] = ByteListValue(a.value, a.name, 255);
    if (r.Has("rtuAdapter")) {
        n.rtuAdapter = true;
        // Runs after the loop above, so it is handed a map that already holds the given
        // attributes.
        rtu::ReadBlock(r.Object("rtuAdapter"), n.attributes);
    }
    if (r.Has("adapter")) {
        // The copy above shares its model with the fallback, so a new one is made here; reading
        // into the shared model would change the fallback's too.
        n.adapter = std::make_shared<RemoteIoAdapter>();
        n.adapter->Read(r.Object("adapter"));
    }
    return n;
}

NodeConfig ReadNode(const ConfigReader& r)
{
    NodeConfig node;
    if (!r.Has("mac"))
        Refuse(r.Name("mac"), "missing");
    node.mac = r.Int("mac", 0, 63, 0);
    // A node's identity keys stand beside "mac" in the same object, unlike a scanner's, which have
    // an "identity" object of their own.
    node.identity = ReadIdentity(r, NodeIdentity {});
    node.eds = r.Bool("eds", true);
    if (r.GivenAsNull("icon"))
        node.icon.reset();
    else
        node.icon = r.Int("icon", 0, 99999, 1);
    node.input = r.Int("input", 0, 0xFFFF, 2);
    node.output = r.Int("output", 0, 0xFFFF, 2);
    return node;
}

LatencyConfig ReadLatency(const ConfigReader& r, const LatencyConfig& fallback)
{
    // Each value falls back on its own counterpart: a new "blockPolls" here does not carry over to
    // the other two counts, as it does in ReadScanner.
    LatencyConfig out;
    out.blockPolls = r.Int("blockPolls", 0, 100000, fallback.blockPolls);
    out.presentPolls = r.Int("presentPolls", 0, 100000, fallback.presentPolls);
    out.absentPolls = r.Int("absentPolls", 0, 100000, fallback.absentPolls);
    out.staleWindow = r.Choice("staleWindow", fallback.staleWindow, { "distinct", "previous", "zero" });
    return out;
}

bool ParseConfig(const std::string& text, KelvorConfig& out, std::string& error)
{
    json document;
    if (!ParseJson(text, document, error))
        return false;
    KelvorConfig parsed;
    if (!ReadChecked([&] { ReadAll(document, parsed); }, error))
        return false;
    // The old contents of out are replaced as a whole and not merged, so a key left out returns to
    // its default.
    out = std::move(parsed);
    return true;
}

bool LoadConfigFile(const std::string& path, KelvorConfig& out, std::string& error)
{
    // Binary mode hands the bytes to the parser as they are, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    if (ParseConfig(text.str(), out, why))
        return true;
    error = path + ": " + why;
    return false;
}

bool ApplyPlcValues(const nlohmann::json& values, PlcConfig& config, bool& run,
                    const std::function<void(const ConfigReader&, PlcConfig&)>& familyValues, std::string& error)
{
    // Both copies start from the current values, so a key left out changes nothing.
    PlcConfig read = config;
    bool readRun = run;
    const bool valid = ReadChecked(
        [&] {
            const ConfigReader r(values, "");
            readRun = r.Bool("run", readRun);
            read.cpuWord = r.Int("cpuWord", 0, 0xFFFF, read.cpuWord);
            // Runs inside the same check, so a refusal by the family's own reader also discards
            // the "run" and "cpuWord" read just before.
            familyValues(r, read);
        },
        error);
    if (!valid)
        return false;
    config = std::move(read);
    run = readRun;
    return true;
}

} // namespace kelvor
