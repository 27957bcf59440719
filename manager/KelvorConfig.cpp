#include "manager/KelvorConfig.h"

#include "manager/FaultRules.h"

#include <fstream>
#include <sstream>

namespace kelvor {
namespace {

using nlohmann::json;

struct ConfigError {
    std::string message;
};

[[noreturn]] void Refuse(const std::string& name, const std::string& why)
{
    throw ConfigError { name + ": " + why };
}

const json* Member(const json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

int ReadInt(const json& object, const char* key, const std::string& path, int min, int max, int fallback)
{
    const json* v = Member(object, key);
    if (!v)
        return fallback;
    const std::string name = path + key;
    if (!v->is_number_integer())
        Refuse(name, "not an integer");
    const long long n = v->get<long long>();
    if (n < min || n > max)
        Refuse(name, std::to_string(n) + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
    return static_cast<int>(n);
}

bool ReadBool(const json& object, const char* key, const std::string& path, bool fallback)
{
    const json* v = Member(object, key);
    if (!v)
        return fallback;
    if (!v->is_boolean())
        Refuse(path + key, "not true or false");
    return v->get<bool>();
}

std::string ReadString(const json& object, const char* key, const std::string& path, const std::string& fallback)
{
    const json* v = Member(object, key);
    if (!v)
        return fallback;
    if (!v->is_string())
        Refuse(path + key, "not a string");
    return v->get<std::string>();
}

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

std::array<uint8_t, 6> ReadTarget(const json& t, const std::string& path)
{
    std::array<uint8_t, 6> out {};
    if (!ParseIpv4(ReadString(t, "ip", path, ""), out.data()))
        Refuse(path + "ip", "not a dotted IPv4 address");
    const int port = ReadInt(t, "port", path, 0, 65535, 502);
    out[4] = static_cast<uint8_t>(port >> 8);
    out[5] = static_cast<uint8_t>(port);
    return out;
}

UnitConfig ReadUnit(const json& u, const std::string& path)
{
    UnitConfig out;
    if (u.is_number_integer()) {
        const long long id = u.get<long long>();
        if (id < 0 || id > 0xFFFF)
            Refuse(path, std::to_string(id) + " is out of range 0..65535");
        out.id = static_cast<int>(id);
        return out;
    }
    const json* scanner = Member(u, "scanner");
    if (!scanner)
        Refuse(path, "neither a unit id nor {\"scanner\": {...}}");
    ScannerConfig sc;
    const std::string at = path + ".scanner.";
    sc.mode = ReadInt(*scanner, "mode", at, 0, 1, 0);
    sc.moduleId = ReadInt(*scanner, "moduleId", at, 1, 0xFFFF, 0x58C1);
    ReadInt(*scanner, "macId", at, 0, 63, 0);
    ReadInt(*scanner, "probeReplyType", at, 0, 255, 0);
    ReadInt(*scanner, "cannotGoOnline", at, 0, 255, 0);
    const std::string check = ReadString(*scanner, "checkRequestCrc", at, "log");
    if (check != "log" && check != "reject" && check != "off")
        Refuse(at + "checkRequestCrc", "'" + check + "' is not log, reject or off");
    if (const json* latency = Member(*scanner, "latency")) {
        ReadInt(*latency, "blockPolls", at + "latency.", 0, 100000, 0);
        ReadInt(*latency, "presentPolls", at + "latency.", 0, 100000, 0);
        ReadInt(*latency, "absentPolls", at + "latency.", 0, 100000, 0);
        const std::string stale = ReadString(*latency, "staleWindow", at + "latency.", "distinct");
        if (stale != "distinct" && stale != "previous" && stale != "zero")
            Refuse(at + "latency.staleWindow", "'" + stale + "' is not distinct, previous or zero");
    }
    if (const json* nodes = Member(*scanner, "nodes")) {
        if (!nodes->is_array() || nodes->size() > 64)
            Refuse(at + "nodes", "not an array of at most 64 nodes");
        for (size_t i = 0; i < nodes->size(); ++i) {
            const std::string n = at + "nodes[" + std::to_string(i) + "].";
            ReadInt((*nodes)[i], "mac", n, 0, 63, 0);
            for (const char* key : { "vendor", "deviceType", "productCode" })
                ReadInt((*nodes)[i], key, n, 0, 0xFFFF, 0);
        }
    }
    sc.raw = *scanner;
    out.scanner = sc;
    return out;
}

std::vector<PlcConfig> ReadPlcs(const json& driver, const std::string& path)
{
    std::vector<PlcConfig> out;
    const json* plcs = Member(driver, "plcs");
    if (!plcs)
        return out;
    if (!plcs->is_array())
        Refuse(path + "plcs", "not an array");
    for (size_t i = 0; i < plcs->size(); ++i) {
        const json& plc = (*plcs)[i];
        const std::string at = path + "plcs[" + std::to_string(i) + "].";
        PlcConfig p;
        p.station = ReadInt(plc, "station", at, 0, 255, 0);
        p.family = ReadString(plc, "family", at, "modbus");
        if (p.family != "modbus" && p.family != "command")
            Refuse(at + "family", "unknown family '" + p.family + "'");
        const bool command = p.family == "command";
        p.cpuWord = ReadInt(plc, "cpuWord", at, 0, 0xFFFF, command ? 0xE001 : 0x3C01);
        if (((p.cpuWord >> 8) == 0xE0) != command)
            Refuse(at + "cpuWord", command ? "the command family's high byte is E0" : "high byte E0 marks the other family");
        p.run = ReadBool(plc, "run", at, false);
        p.strictAddresses = ReadBool(plc, "strictAddresses", at, true);
        p.cpuType = ReadInt(plc, "cpuType", at, 0, 0xFFFF, 0);
        p.tableStatus = ReadInt(plc, "tableStatus", at, 0, 0xFFFF, 1);
        p.refuseInRun = ReadBool(plc, "refuseInRun", at, false);
        const char* tableKey = command ? "moduleTable" : "units";
        const size_t slots = command ? 12 : 8;
        if (Member(plc, command ? "units" : "moduleTable"))
            Refuse(at + (command ? "units" : "moduleTable"), "belongs to the other family");
        if (const json* units = Member(plc, tableKey)) {
            if (!units->is_array() || units->size() > slots)
                Refuse(at + tableKey, "not an array of at most " + std::to_string(slots) + " entries");
            for (size_t u = 0; u < units->size(); ++u)
                p.units.push_back(ReadUnit((*units)[u], at + tableKey + "[" + std::to_string(u) + "]"));
        }
        p.units.resize(slots);
        for (const PlcConfig& other : out)
            if (other.station == p.station)
                Refuse(at + "station", "duplicate station " + std::to_string(p.station));
        out.push_back(std::move(p));
    }
    return out;
}

DriverConfig ReadDriver(const json& d, const std::string& path)
{
    if (!d.is_object())
        Refuse(path, "not an object");
    DriverConfig out;
    out.id = ReadInt(d, "id", path + ".", 0, 65535, -1);
    if (out.id < 0)
        Refuse(path + ".id", "missing");
    out.name = ReadString(d, "name", path + ".", "DRIVER-" + std::to_string(out.id));
    out.commInterface = ReadInt(d, "commInterface", path + ".", 0, 255, 1);
    out.status = ReadInt(d, "status", path + ".", 0, 255, 1);
    out.error = ReadBool(d, "error", path + ".", false);
    if (const json* targets = Member(d, "targets")) {
        if (!targets->is_array())
            Refuse(path + ".targets", "not an array");
        for (size_t i = 0; i < targets->size(); ++i)
            out.targets.push_back(ReadTarget((*targets)[i], path + ".targets[" + std::to_string(i) + "]."));
    }
    out.plcs = ReadPlcs(d, path + ".");
    out.raw = d;
    return out;
}

void ReadDrivers(const json& root, KelvorConfig& out)
{
    const json* drivers = Member(root, "drivers");
    if (!drivers)
        return;
    if (!drivers->is_array())
        Refuse("drivers", "not an array");
    for (size_t i = 0; i < drivers->size(); ++i) {
        DriverConfig d = ReadDriver((*drivers)[i], "drivers[" + std::to_string(i) + "]");
        for (const DriverConfig& other : out.drivers)
            if (other.id == d.id)
                Refuse("drivers[" + std::to_string(i) + "].id", "duplicate DriverID " + std::to_string(d.id));
        out.drivers.push_back(std::move(d));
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
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos
            || std::stoi(digits) > 65535)
            Refuse(name, "'" + text + "' has no valid port");
        port = std::stoi(digits);
    }
}

UdpConfig ReadUdp(const json& u)
{
    if (!u.is_object())
        Refuse("udp", "not an object");
    UdpConfig out;
    out.optional = ReadBool(u, "optional", "udp.", false);
    out.port = ReadInt(u, "port", "udp.", 1, 65535, 20006);
    ReadLoopbackEndpoint(ReadString(u, "listen", "udp.", "127.0.0.1:" + std::to_string(out.port)), "udp.listen",
                         out.port, out.listenIp, out.listenPort);
    const json* modules = Member(u, "modules");
    if (modules && !modules->is_array())
        Refuse("udp.modules", "not an array");
    for (size_t i = 0; modules && i < modules->size(); ++i) {
        const json& m = (*modules)[i];
        const std::string at = "udp.modules[" + std::to_string(i) + "].";
        UdpModuleConfig module;
        int unusedPort = 0;
        ReadLoopbackEndpoint(ReadString(m, "ip", at, ""), at + "ip", 0, module.ip, unusedPort);
        module.name = ReadString(m, "name", at, "MODULE-" + std::to_string(i + 1));
        if (module.name.size() > 32)
            Refuse(at + "name", "longer than 32 characters");
        module.code = ReadInt(m, "code", at, 0, 0xFFFF, 0);
        module.status = ReadInt(m, "status", at, 0, 0xFFFF, 1);
        module.delayMs = ReadInt(m, "delayMs", at, 0, 60000, 0);
        module.seqOffset = ReadInt(m, "seqOffset", at, -0x7FFFFFFF, 0x7FFFFFFF, 0);
        module.replyLength = ReadInt(m, "replyLength", at, 0, 1024, 72);
        for (const UdpModuleConfig& other : out.modules)
            if (other.ip == module.ip)
                Refuse(at + "ip", "duplicate module address " + module.ip);
        out.modules.push_back(std::move(module));
    }
    return out;
}

void ReadAll(const json& root, KelvorConfig& out)
{
    if (!root.is_object())
        Refuse("(root)", "not an object");
    static const json empty = json::object();
    const json* window = Member(root, "window");
    const json* handshake = Member(root, "handshake");
    const json* listen = Member(root, "listen");
    const json* connections = Member(root, "connections");
    const json* reply = Member(root, "reply");
    const json* routing = Member(root, "routing");
    const json& w = window ? *window : empty;
    const json& h = handshake ? *handshake : empty;
    const json& l = listen ? *listen : empty;
    const json& c = connections ? *connections : empty;
    const json& r = reply ? *reply : empty;
    const json& ro = routing ? *routing : empty;

    out.windowTitle = ReadString(w, "title", "window.", out.windowTitle);
    out.createWindow = ReadBool(w, "create", "window.", true);
    out.announce = ReadBool(h, "announce", "handshake.", true);
    out.answerAfterGreetings = ReadInt(h, "answerAfterGreetings", "handshake.", 1, 1000000, 1);
    out.handshakeDelayMs = ReadInt(h, "delayMs", "handshake.", 0, 600000, 0);
    if (Member(h, "portOverride"))
        out.portOverride = ReadInt(h, "portOverride", "handshake.", 0, 65535, 0);
    out.listenAddress = ReadString(l, "address", "listen.", out.listenAddress);
    uint8_t ip[4];
    if (!ParseIpv4(out.listenAddress, ip))
        Refuse("listen.address", "'" + out.listenAddress + "' is not a dotted IPv4 address");
    if (ip[0] != 127)
        Refuse("listen.address", "'" + out.listenAddress + "' is outside 127.0.0.0/8; kelvor listens on loop-back only");
    out.listenPort = ReadInt(l, "port", "listen.", 0, 65535, 0);
    out.singleConnection = ReadBool(c, "single", "connections.", false);
    out.normalStatus = ReadInt(r, "normalStatus", "reply.", 0, 255, 0);
    out.errorStatus = ReadInt(r, "errorStatus", "reply.", 0x80, 0x81, 0x80);
    out.pad = ReadBool(r, "pad", "reply.", true);
    out.noPlcDelayMs = ReadInt(ro, "noPlcDelayMs", "routing.", 0, 4000, 0);
    out.unsupportedAsManagerError = ReadBool(ro, "unsupportedAsManagerError", "routing.", false);
    ReadDrivers(root, out);
    if (Member(root, "driverListText"))
        out.driverListText = ReadString(root, "driverListText", "", "");
    if (const json* udp = Member(root, "udp"))
        out.udp = ReadUdp(*udp);
    if (const json* faults = Member(root, "faults")) {
        if (!faults->is_array())
            Refuse("faults", "not an array of rules");
        FaultRules probe;
        for (size_t i = 0; i < faults->size(); ++i) {
            int id = 0;
            std::string why;
            if (!probe.Add((*faults)[i], why, id))
                Refuse("faults[" + std::to_string(i) + "]", why);
        }
        out.faults = *faults;
    }
    out.raw = root;
}

} // namespace

bool ParseConfig(const std::string& text, KelvorConfig& out, std::string& error)
{
    try {
        const json root = json::parse(text);
        KelvorConfig parsed;
        ReadAll(root, parsed);
        out = std::move(parsed);
        return true;
    } catch (const json::exception& e) {
        error = e.what();
    } catch (const ConfigError& e) {
        error = e.message;
    }
    return false;
}

bool LoadConfigFile(const std::string& path, KelvorConfig& out, std::string& error)
{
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

} // namespace kelvor
