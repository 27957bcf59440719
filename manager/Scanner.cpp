/*
 * Simulates a network scanner that takes request blocks and shows each answer in a reply area
 * after a set number of polls. Trigger checks and processes a block at once, but parks the answer
 * in pending_; StatusWord, or a one-word ReadWindow, counts the polls down and then moves it to
 * reply_. Blocks download and read back the settings and the scan list, or carry explicit messages
 * to the simulated nodes in nodes_. Two block families share this state, chosen at construction,
 * with different sizes and with CRCs in only one of them. Apply, SetNode and RemoveNode change the
 * simulation while it runs.
 */
#include "manager/Scanner.h"

#include "manager/ExplicitCodes.h"
#include "manager/RtuAdapter.h"
#include "manager/RemoteIoAdapter.h"

#include <optional>

namespace kelvor {
namespace {

using nlohmann::json;

using namespace explicitcode;

void PutLe16(Bytes& b, int v)
{
    // The cast keeps the low 8 bits: 0x0102 goes out as 0x02, 0x01.
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// An identity attribute of Identity 1/1 (1..7), LSB first; false when it is none of them.
bool IdentityAttribute(const NodeIdentity& n, int attribute, Bytes& out)
{
    // Most cases append to out while attribute 4 replaces it, so callers pass an empty buffer.
    switch (attribute) {
    case 1: PutLe16(out, n.vendor); return true;
    case 2: PutLe16(out, n.deviceType); return true;
    case 3: PutLe16(out, n.productCode); return true;
    case 4: out = { static_cast<uint8_t>(n.major), static_cast<uint8_t>(n.minor) }; return true;
    case 5: PutLe16(out, n.status); return true;
    case 6:
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(n.serial >> (8 * i)));
        return true;
    case 7:
        // The name goes out as a length byte followed by its characters.
        out.push_back(static_cast<uint8_t>(n.name.size()));
        out.insert(out.end(), n.name.begin(), n.name.end());
        return true;
    default:
        return false;
    }
}

} // namespace

void DescribeBlock(const Bytes& block, json& notes)
{
    if (block.size() < 2)
        return;
    notes["sequence"] = block[0];
    notes["blockType"] = block[1];
    // Ten bytes are needed because the attribute at offset 9 is read: sequence, type, service,
    // MAC, class (4-5), instance (6-7), data length (8), then the data.
    if (block[1] == 0x70 && block.size() >= 10) {
        notes["service"] = block[2];
        notes["mac"] = block[3];
        notes["class"] = Word(&block[4]);
        notes["instance"] = Word(&block[6]);
        notes["attribute"] = block[9];
        // The message's data bytes, the attribute id first.
        const size_t end = std::min(block.size(), static_cast<size_t>(9 + block[8]));
        notes["data"] = Bytes(block.begin() + 9, block.begin() + static_cast<long>(end));
    } else if (block[1] == 100 && block.size() >= 4) {
        notes["entry"] = block[2];
        notes["mac"] = block[3];
    }
}

Scanner::Scanner(const ScannerConfig& config, bool commandFamily)
    : command_(commandFamily), mode_(config.mode), macId_(config.macId), own_(config.identity),
      crcSupport_(!commandFamily && config.crcSupport), probeReplyType_(config.probeReplyType),
      latency_(config.latency), checkRequestCrc_(config.checkRequestCrc), cannotGoOnline_(config.cannotGoOnline),
      requireCoil_(config.requireCoil), validateEntries_(config.validateEntries)
{
    // Sizes in bytes. The reply area never gets shorter than windowBytes_, so ReadWindow can write
    // its first byte without a check.
    windowBytes_ = command_ ? 256 : 40;
    entryBytes_ = command_ ? 40 : 36;
    settings_ = config.settings.value_or(Bytes(command_ ? 20 : 14, 0));
    entries_ = config.entries.value_or(std::map<int, Bytes> {});
    reply_.assign(windowBytes_, 0);
    for (const NodeConfig& node : config.nodes)
        nodes_[node.mac] = node.identity;
    // Set after the configured nodes, so it replaces one configured with the same MAC ID.
    nodes_[macId_] = own_; // the scanner answers for its own MAC ID
}

// Cuts the reply to its first covered bytes and puts their CRC behind them; without CRC support
// the reply stays as it is. The reply must already hold that many bytes, since the CRC is computed
// before the resize.
void Scanner::AppendCrc(Bytes& reply, size_t covered) const
{
    if (!crcSupport_)
        return;
    const uint16_t crc = Crc16(reply.data(), covered);
    reply.resize(covered);
    PutWord(reply, crc);
}

bool Scanner::RequestCrcOk(const Bytes& block, size_t at) const
{
    // A block too short to hold the CRC's two bytes counts as a mismatch.
    if (block.size() < at + 2)
        return false;
    return Crc16(block.data(), at) == Word(&block[at]);
}

// Hands a violation out once. A moved-from string has no guaranteed content, hence the explicit
// clear. Only the latest violation is kept, as Trigger overwrites an earlier one.
bool Scanner::TakeViolation(std::string& what)
{
    if (violation_.empty())
        return false;
    what = std::move(violation_);
    violation_.clear();
    return true;
}

void Scanner::Trigger(const Bytes& block)
{
    notes_ = json::object();
    if (block.size() < 2)
        return;
    const uint8_t seq = block[0];
    const uint8_t type = block[1];
    lastBlock_ = block;
    DescribeBlock(block, notes_);
    // Where the request CRC sits, by block type (the command-code family carries none).
    const size_t at = type == 0x70 ? (block.size() > 8 ? 9u + block[8] : block.size())
        : type == 100 ? 36 : type == 101 ? 4 : type == 102 ? 14 : 2;
    if (!command_ && checkRequestCrc_ != "off" && !RequestCrcOk(block, at)) {
        violation_ = "bad request CRC in block type " + std::to_string(type);
        notes_["crcError"] = true;
        // A rejected block is not processed and the reply area stays as it was, but lastBlock_ and
        // the notes already describe it.
        if (checkRequestCrc_ == "reject")
            return;
    }
    // Settings, entries and attributes change here, before the first poll; only the sight of the
    // answer is delayed. A block triggered while another answer waits replaces that answer.
    pending_ = command_ ? ProcessCommand(block) : Process(block);
    pending_.resize(std::max(pending_.size(), windowBytes_), 0);
    pendingSeq_ = seq;
    hasPending_ = true;
    pollsLeft_ = latency_.blockPolls;
    if (type == 0x70 && block.size() > 3) {
        // An explicit message waits on the network: a present node answers sooner than an absent one times out.
        const auto node = nodes_.find(block[3]);
        // A node's own poll count wins when it is 0 or more; a negative one means the general
        // presentPolls.
        pollsLeft_ = node == nodes_.end() ? latency_.absentPolls
            : node->second.polls >= 0     ? node->second.polls
                                          : latency_.presentPolls;
    }
    // With no polls to wait for, the answer is published at once. Otherwise a later poll does it.
    if (pollsLeft_ == 0) {
        reply_ = pending_;
        hasPending_ = false;
        everReady_ = true;
    }
}

uint16_t Scanner::StatusWord()
{
    // Each call while an answer waits is one poll. With pollsLeft_ at 2 the first call returns 0,
    // and the second publishes the answer and returns 1.
    if (hasPending_ && --pollsLeft_ <= 0) {
        reply_ = pending_;
        hasPending_ = false;
        everReady_ = true;
    }
    // everReady_ keeps the word at 0 until a first answer has been published, though nothing is
    // pending then either.
    return !hasPending_ && everReady_ ? 1 : 0;
}

// Counts no poll, so while an answer waits this still shows the previous one. The count is in
// 16-bit words: 20 gives 40 bytes, cut or filled with zeros.
Bytes Scanner::ReadArea(int count) const
{
    Bytes area = reply_;
    area.resize(static_cast<size_t>(2 * count), 0);
    return area;
}

void Scanner::DescribeAnswered(json& notes) const
{
    // Takes the waiting answer if there is one, so the notes describe the latest answer even
    // before it can be read.
    const Bytes& block = hasPending_ ? pending_ : reply_;
    if (block.size() >= 2)
        notes["blockType"] = block[1];
    notes["crc"] = crcSupport_;
    if (!lastBlock_.empty())
        notes["awaited"] = lastBlock_[0];
    // The explicit message's fields are those of the request it answers.
    json asked = json::object();
    DescribeBlock(lastBlock_, asked);
    // The reply itself carries no class, instance or attribute, so they come from lastBlock_, and
    // only when both blocks are explicit messages.
    if (block.size() >= 2 && block[1] == 0x70 && asked.value("blockType", 0) == 0x70)
        for (const char* key : { "service", "mac", "class", "instance", "attribute" })
            notes[key] = asked[key];
    if (block.size() >= 4 && (block[1] == 100 || block[1] == 101 || block[1] == 104))
        notes["mac"] = block[3];
}

Bytes Scanner::ReadWindow(int count)
{
    // Only a one-word read counts as a poll; longer reads leave the countdown alone, so fetching
    // the whole window does not bring the answer nearer.
    if (hasPending_ && count == 1 && --pollsLeft_ <= 0) {
        reply_ = pending_;
        hasPending_ = false;
        everReady_ = true;
    }
    Bytes window = reply_;
    if (hasPending_) {
        if (latency_.staleWindow == "zero")
            window.assign(windowBytes_, 0);
        else if (latency_.staleWindow == "distinct")
            window[0] = static_cast<uint8_t>(pendingSeq_ + 128); // never the awaited echo
    }
    window.resize(static_cast<size_t>(2 * count), 0);
    return window;
}

// Builds 12 bytes, the length that Process then covers with the CRC.
Bytes Scanner::Identity(uint8_t seq) const
{
    Bytes r { seq, 104, 0, static_cast<uint8_t>(macId_) };
    PutWord(r, static_cast<uint16_t>(own_.vendor));
    PutWord(r, static_cast<uint16_t>(own_.deviceType));
    PutWord(r, static_cast<uint16_t>(own_.productCode));
    r.push_back(static_cast<uint8_t>(own_.major));
    r.push_back(static_cast<uint8_t>(own_.minor));
    return r;
}

Bytes Scanner::Process(const Bytes& block)
{
    const uint8_t seq = block[0];
    const uint8_t type = block[1];
    switch (type) {
    case 105: {
        // The probe's reply type tells whether CRCs are in use: 105 with them, the configured type
        // without.
        Bytes r { seq, static_cast<uint8_t>(crcSupport_ ? 105 : probeReplyType_) };
        AppendCrc(r, 2);
        return r;
    }
    case 104: {
        Bytes r = Identity(seq);
        AppendCrc(r, 12);
        return r;
    }
    case 0x70:
        return Explicit(block);
    case 102:
        return Settings(block);
    case 103:
        return SettingsRead(seq);
    case 100:
        return EntryWrite(block);
    case 101:
        return EntryRead(block);
    default:
        // Type 0xFF marks a refused block and goes out without a CRC.
        return Bytes { seq, 0xFF };
    }
}

// Reads fixed offsets, so the entry must have its full length; EntryWrite pads to entryBytes_ for
// this. The command family holds its sizes as 16-bit words, the other as single bytes.
json Scanner::DescribeEntry(const Bytes& e) const
{
    json d { { "mac", e[3] }, { "vendor", Word(&e[4]) }, { "deviceType", Word(&e[6]) },
             { "productCode", Word(&e[8]) }, { "revision", { e[10], e[11] } }, { "flags", e[12] },
             { "bytes", Hex(e.data(), e.size()) } };
    if (command_) {
        d.update(json { { "pollIn", Word(&e[20]) }, { "pollOut", Word(&e[22]) }, { "cosIn", Word(&e[28]) },
                        { "cosOut", Word(&e[30]) }, { "heartbeat", Word(&e[32]) } });
    } else {
        d.update(json { { "pollIn", e[20] }, { "pollOut", e[21] }, { "cosIn", e[26] }, { "cosOut", e[27] } });
    }
    return d;
}

json Scanner::Describe() const
{
    json entries = json::array();
    for (const auto& [index, e] : entries_) {
        json d = DescribeEntry(e);
        d["index"] = index;
        entries.push_back(std::move(d));
    }
    json nodes = json::array();
    for (const auto& [mac, n] : nodes_)
        nodes.push_back(mac);
    return json { { "mode", mode_ }, { "macId", macId_ }, { "settings", Hex(settings_.data(), settings_.size()) },
                  { "entries", entries }, { "crcSupport", crcSupport_ },
                  { "latency", { { "blockPolls", latency_.blockPolls }, { "staleWindow", latency_.staleWindow } } },
                  { "nodes", nodes } };
}

bool Scanner::Apply(const json& v, std::string& error)
{
    // Everything is read and checked before anything changes.
    int mode = mode_;
    bool crcSupport = crcSupport_;
    LatencyConfig latency;
    std::optional<Bytes> settings;
    std::optional<std::map<int, Bytes>> entries;
    std::string checkRequestCrc = checkRequestCrc_;
    int cannotGoOnline = cannotGoOnline_;
    bool validateEntries = validateEntries_;
    const bool read = ReadChecked(
        [&] {
            const ConfigReader r(v, "");
            // The failure modes of its configuration, taken up or dropped while it runs.
            checkRequestCrc = r.Choice("checkRequestCrc", checkRequestCrc_, { "log", "reject", "off" });
            cannotGoOnline = r.Int("cannotGoOnline", -1, 255, cannotGoOnline_);
            validateEntries = r.Bool("validateEntries", validateEntries_);
            const bool crc = r.Bool("crcSupport", crcSupport_);
            crcSupport = !command_ && crc; // the command family's blocks carry no CRC
            latency = ReadLatency(r.Object("latency"), latency_);
            // Preloaded settings and entries, for uploads; the mode follows the settings.
            ReadScanListBlocks(r, command_, settings, entries);
            // Byte 2 of the settings is the mode. It serves as the default for the next read, so a
            // "mode" member wins over it.
            if (settings)
                mode = (*settings)[2];
            mode = r.Int("mode", 0, 1, mode);
        },
        error);
    if (!read)
        return false;
    mode_ = mode;
    crcSupport_ = crcSupport;
    latency_ = latency;
    checkRequestCrc_ = checkRequestCrc;
    cannotGoOnline_ = cannotGoOnline;
    validateEntries_ = validateEntries;
    // Unlike a download through Settings, new settings here leave the entries in place unless new
    // ones are given as well.
    if (settings)
        settings_ = *settings;
    if (entries)
        entries_ = *entries;
    return true;
}

bool Scanner::SetNode(const json& node, std::string& error)
{
    NodeConfig read;
    if (!ReadChecked([&] { read = ReadNode(ConfigReader(node, "node")); }, error))
        return false;
    // Replaces the node as a whole, so attribute values written to it by earlier Sets are lost.
    nodes_[read.mac] = read.identity;
    return true;
}

// True when the node was there. Explicit messages to it are refused with 0x20 from then on and
// wait absentPolls.
bool Scanner::RemoveNode(int mac) { return nodes_.erase(mac) > 0; }

json Scanner::DescribeNode(int mac) const
{
    const auto it = nodes_.find(mac);
    // An unknown MAC ID gives a JSON null.
    if (it == nodes_.end())
        return json();
    const NodeIdentity& n = it->second;
    json attributes = json::object();
    for (const auto& [key, bytes] : n.attributes)
        attributes[key] = bytes;
    json out { { "mac", mac }, { "vendor", n.vendor }, { "deviceType", n.deviceType }, { "productCode", n.productCode },
               { "revision", { n.major, n.minor } }, { "status", n.status }, { "serial", n.serial }, { "name", n.name },
               { "attributes", attributes } };
    if (n.rtuAdapter)
        out["rtuAdapter"] = rtu::DescribeBlock(n.attributes);
    return out;
}

Bytes Scanner::Settings(const Bytes& block)
{
    // A download starts with its settings: the node entries of the previous one go.
    Bytes r(block.begin(), block.begin() + static_cast<long>(std::min<size_t>(block.size(), 14)));
    r.resize(14, 0);
    // Stored before the CRC is appended, so settings_ stays at 14 bytes without one.
    settings_ = r;
    mode_ = r[2];
    entries_.clear();
    AppendCrc(r, 14);
    return r;
}

Bytes Scanner::SettingsRead(uint8_t seq) const
{
    // Builds 14 bytes: the first 11 stored ones with sequence, type and mode put in, the entry
    // count at offset 11, then stored bytes 11 and 12 moved up by one. With three entries, offset
    // 11 reads 3.
    Bytes r(settings_.begin(), settings_.begin() + 11);
    r[0] = seq;
    r[1] = 103;
    r[2] = static_cast<uint8_t>(mode_);
    r.push_back(static_cast<uint8_t>(entries_.size()));
    r.push_back(settings_[11]);
    r.push_back(settings_[12]);
    AppendCrc(r, 14);
    return r;
}

Bytes Scanner::EntryWrite(const Bytes& block)
{
    Bytes entry(block.begin(), block.begin() + static_cast<long>(std::min(block.size(), entryBytes_)));
    entry.resize(entryBytes_, 0);
    const int index = entry[2];
    const int mac = entry[3];
    notes_["entry"] = index;
    notes_["mac"] = mac;
    if (validateEntries_) {
        bool duplicate = false;
        for (const auto& [i, e] : entries_)
            duplicate = duplicate || (i != index && e[3] == mac);
        if (mac > 63 || duplicate)
            return Bytes { block[0], 0xFF };
    }
    entries_[index] = entry;
    Bytes r { block[0], block[1], static_cast<uint8_t>(index), static_cast<uint8_t>(mac) };
    AppendCrc(r, 4);
    return r;
}

Bytes Scanner::EntryRead(const Bytes& block) const
{
    const int index = block.size() > 2 ? block[2] : 0;
    const auto it = entries_.find(index);
    // An index without an entry reads as zeros rather than as an error. A stored entry still
    // carries the sequence and type of the block that wrote it, so both are replaced below.
    Bytes r = it != entries_.end() ? it->second : Bytes(36, 0);
    r[0] = block[0];
    r[1] = 101;
    AppendCrc(r, 36);
    return r;
}

Bytes Scanner::Explicit(const Bytes& block)
{
    const uint8_t seq = block[0];
    if (block.size() < 9)
        return Bytes { seq, 0xFF };
    const uint8_t service = block[2];
    const uint8_t mac = block[3];
    const int cls = Word(&block[4]);
    const int instance = Word(&block[6]);
    const size_t n = block[8];
    // The length byte keeps a trailing CRC out of the data, and the block's size limits a length
    // that claims more than arrived.
    const Bytes data(block.begin() + 9, block.begin() + static_cast<long>(std::min(block.size(), 9 + n)));
    // -1 matches no attribute, since real numbers come from one byte.
    const int attribute = data.empty() ? -1 : data[0];
    notes_["service"] = service;
    notes_["mac"] = mac;
    notes_["class"] = cls;
    notes_["instance"] = instance;
    notes_["attribute"] = attribute;
    // A serial module's objects are written in chunks: the log shows what each carried.
    if (cls == 0x9F && data.size() > 1)
        notes_["data"] = Hex(data.data() + 1, data.size() - 1);

    // Starts as a successful Get, so the branches that find a value only need to fill it in.
    uint8_t status = kGetReply;
    Bytes value;
    const auto node = nodes_.find(mac);
    const std::string key = std::to_string(cls) + "/" + std::to_string(instance) + "/" + std::to_string(attribute);
    // The order of the tests decides the answer: a scanner that cannot go online refuses even for
    // nodes that exist, and an absent node is refused before class or service are looked at.
    if (cannotGoOnline_ >= 0) {
        status = Refused(0x21, value, static_cast<uint8_t>(cannotGoOnline_));
    } else if (mac > 63 || node == nodes_.end()) {
        status = Refused(0x20, value, 0x00);
    } else if (node->second.adapter && RemoteIoAdapter::Handles(cls)) {
        // The adapter takes any service on its classes. Other classes on the same node, such as
        // its identity, fall through to the general handling below.
        status = node->second.adapter->Answer(service, cls, instance, data, value);
    } else if (service == kGetAttributeSingle) {
        const bool identity = cls == 1 && instance == 1 && IdentityAttribute(node->second, attribute, value);
        if (!identity) {
            const auto it = node->second.attributes.find(key);
            if (it != node->second.attributes.end())
                value = it->second;
            else if (!(node->second.rtuAdapter && rtu::AnswerMissing(cls, instance, attribute, status, value))) {
                status = Refused(kNoAttribute, value);
            }
        }
    } else if (service == kSetAttributeSingle) {
        Bytes probe;
        // probe is thrown away; the call only tells whether this is an identity attribute, which
        // no Set may change.
        if (cls == 1 && instance == 1 && IdentityAttribute(node->second, attribute, probe)) {
            status = Refused(kAttributeNotSettable, value);
        } else {
            // Keeps the data after the attribute number and creates the attribute if it is new.
            // The check for empty data stops begin() + 1 from passing the end.
            node->second.attributes[key] = Bytes(data.begin() + (data.empty() ? 0 : 1), data.end());
            status = kSetReply;
            if (node->second.rtuAdapter && rtu::IsReset(cls, instance, data))
                notes_["rtuReset"] = mac;
        }
    } else {
        status = Refused(kServiceNotSupported, value);
    }
    // What the reply area carries: the Modbus-code window 40 bytes less the five of the header and the CRC's two;
    // the command-code area its 256 less a header of six (seq, type, service, MAC, 0, length).
    const size_t room = command_ ? windowBytes_ - 6 : windowBytes_ - 5 - (crcSupport_ ? 2 : 0);
    if (value.size() > room)
        value.resize(room);
    Bytes r { seq, 0x70, status, mac };
    if (command_)
        r.push_back(0);
    r.push_back(static_cast<uint8_t>(value.size()));
    r.insert(r.end(), value.begin(), value.end());
    // r.size() is taken before the call changes r, so the CRC covers header and value and lands
    // right behind them.
    AppendCrc(r, r.size());
    return r;
}

} // namespace kelvor
