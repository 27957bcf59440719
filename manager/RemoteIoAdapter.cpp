/*
 * Plays a remote I/O adapter that is read and configured through single-attribute get and set
 * services. Answer decodes a request and routes it by object class to the adapter, module,
 * parameter, handshake, monitor or serial part. Hardware facts come from Read, while the
 * configuration lives in stored_. A download opens with a handshake that copies stored_ into
 * pending_, collects its writes there, and replaces stored_ only when it is closed with 0x55.
 * Reads keep showing stored_ until then, and Describe reports the whole state.
 */
#include "manager/RemoteIoAdapter.h"

#include "manager/ExplicitCodes.h"

#include <algorithm>

using nlohmann::json;

namespace kelvor {

namespace {

using namespace explicitcode;

// One past the last of the 68 slots, so in class 0x9D it cannot be mistaken for a slot's
// parameters.
constexpr int kHandshakeInstance = 69;
constexpr int kReady = 0x55;
constexpr int kBusy = 0x54;
constexpr int kCloseAttribute = 255;
// Run commands (attribute 6) and the module status codes they lead to.
constexpr int kRun = 1;
constexpr int kStop = 2;
constexpr int kOffline = 3;

uint8_t Word(int value, Bytes& reply)
{
    // Low byte first: 300 (0x012C) becomes 2C 01. The get-reply service code is returned so that
    // callers can pass it straight on.
    reply = { static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF) };
    return kGetReply;
}

// The adapter attributes a download may write; outside an open download a set of them is refused.
bool IsConfigurationAttribute(int a) { return a == 8 || a == 9 || a == 10 || a == 14 || (a >= 16 && a <= 32); }

// The readable attributes. 12 and 13 are missing because they act only as commands when written.
bool IsLiveAttribute(int a) { return (a >= 1 && a <= 10) || a == 14 || (a >= 16 && a <= 32); }

} // namespace

void RemoteIoAdapter::Read(const ConfigReader& r)
{
    // The present value is passed as the fallback, so a later Read that names only some keys
    // leaves the others as they were. The lists below are instead replaced as a whole when their
    // key is present.
    inputSize = r.Int("inputSize", 0, 0xFFFF, inputSize);
    outputSize = r.Int("outputSize", 0, 0xFFFF, outputSize);
    firmware = r.Int("firmware", 0, 0xFFFF, firmware);
    status = r.Int("status", 0, 0xFF, status);
    handshakeBusyPolls = r.Int("handshakeBusyPolls", 0, 100000, handshakeBusyPolls);
    monitorAnswer = r.Int("monitorAnswer", 0, 0xFF, monitorAnswer);
    if (r.Has("serialAnswers")) {
        serialAnswers.clear();
        for (const ConfigReader& entry : r.Objects("serialAnswers", 256)) {
            SerialAnswer a;
            a.instance = entry.Int("instance", 0, 0xFFFF, 0);
            a.attribute = entry.Int("attribute", 0, 0xFF, 0);
            a.set = entry.Choice("service", "set", { "set", "get" }) == "set";
            for (const uint8_t code : entry.ByteList("codes", 100000))
                a.codes.push_back(code);
            serialAnswers.push_back(a);
        }
    }
    if (r.Has("racks")) {
        racks = {};
        mounted.clear();
        // Slots are numbered from 1 straight through the racks: after a first rack of 8, the
        // second begins at slot 9, whether or not the first is full.
        int slot = 1;
        int index = 0;
        for (const ConfigReader& rack : r.Objects("racks", kRacks)) {
            Rack& out = racks[static_cast<size_t>(index++)];
            out.slots = rack.Int("slots", 4, 12, 8);
            // The range check above still lets 5, 7, 9, 10 and 11 through.
            if (out.slots != 12 && out.slots != 8 && out.slots != 6 && out.slots != 4)
                Refuse(rack.Name("slots"), "not 12, 8, 6 or 4");
            out.power = rack.Int("power", 0, 0xFFFF, 1);
            const auto modules = rack.Array("modules", static_cast<size_t>(out.slots));
            for (int k = 0; k < out.slots; ++k, ++slot) {
                if (slot > kSlots)
                    Refuse(rack.Name("slots"), "more than 68 slots in all");
                // A list shorter than the rack leaves its remaining slots empty, but the loop
                // still counts them.
                if (k >= static_cast<int>(modules.size()))
                    continue;
                const ConfigReader::Element& e = modules[static_cast<size_t>(k)];
                Module m;
                // A module is either an object with details or a bare id, which gets firmware
                // 0x0100. Null leaves id 0.
                if (e.value.is_object()) {
                    const ConfigReader module(e.value, e.name);
                    m.id = module.Int("id", 0, 0xFFFF, 0);
                    m.word2 = module.Int("word2", 0, 0xFFFF, 0);
                    m.word3 = module.Int("word3", 0, 0xFFFF, 0);
                    m.firmware = module.Int("firmware", 0, 0xFFFF, 0x0100);
                    m.status = module.Int("status", 0, 0xFF, 0);
                    m.error = module.Int("error", 0, 0xFFFF, 0);
                } else if (!e.value.is_null()) {
                    m.id = static_cast<int>(IntegerValue(e.value, e.name, 0, 0xFFFF));
                    m.firmware = 0x0100;
                }
                // Id 0 means an empty slot and is not entered, so a lookup in mounted also tells
                // whether a module is there.
                if (m.id != 0)
                    mounted[slot] = m;
            }
        }
    }
    // This has to follow the racks, since the defaults are derived from them. It happens once
    // only, so a later change of racks leaves the stored configuration alone and the two can
    // differ, as on a unit whose hardware was changed.
    if (!storedSet_) {
        Defaults(stored_);
        storedSet_ = true;
    }
    if (r.Has("stored"))
        ReadStored(r.Object("stored"));
}

namespace {

// {"<n>": v} with n in 1..maxKey and 16-bit values.
std::map<int, int> NumberedWords(const ConfigReader& r, int maxKey)
{
    std::map<int, int> out;
    for (const ConfigReader::Element& e : r.Members())
        out[KeyNumber(e, 1, maxKey)] = static_cast<int>(IntegerValue(e.value, e.name, 0, 0xFFFF));
    return out;
}

// {"<slot>": {"<n>": v}} of the slots 1..68.
std::map<int, std::map<int, int>> SlotWords(const ConfigReader& r, int maxKey)
{
    std::map<int, std::map<int, int>> out;
    for (const ConfigReader::Element& e : r.Members())
        out[KeyNumber(e, 1, RemoteIoAdapter::kSlots)] = NumberedWords(ConfigReader(e.value, e.name), maxKey);
    return out;
}

} // namespace

void RemoteIoAdapter::ReadStored(const ConfigReader& r)
{
    // The shape the control channel's view gives ("stored"), so a configuration can hold what a download left.
    Configuration c;
    // Everything is read into a local first and moved over at the end, so stored_ is never half
    // replaced. The limits match the attributes: 32 is the last rack power, 46 the last module
    // attribute, and 255 the largest number an attribute byte holds.
    c.adapter = NumberedWords(r.Object("adapter"), 32);
    c.modules = SlotWords(r.Object("modules"), 46);
    c.params = SlotWords(r.Object("params"), 255);
    stored_ = std::move(c);
    storedSet_ = true;
}

int RemoteIoAdapter::SlotCount() const
{
    int slots = 0;
    // 255 slots marks a rack that is not there, so it must not be added to the sum.
    for (const Rack& rack : racks)
        slots += rack.slots == 255 ? 0 : rack.slots;
    return std::min(slots, kSlots);
}

void RemoteIoAdapter::Defaults(Configuration& c) const
{
    c = {};
    int present = 0;
    for (int r = 0; r < kRacks; ++r) {
        const Rack& rack = racks[static_cast<size_t>(r)];
        present += rack.slots != 255 ? 1 : 0;
        // Attributes 17 to 24 hold the slot counts and 25 to 32 the power values. An absent rack
        // is stored as 255 slots and power 0, the same values LiveAdapter reports, so defaults
        // agree with the hardware they were made from.
        c.adapter[17 + r] = rack.slots;
        c.adapter[25 + r] = rack.slots != 255 ? rack.power : 0;
    }
    c.adapter[16] = present;
    for (const int a : { 8, 9, 10, 14 })
        c.adapter[a] = 0;
}

int RemoteIoAdapter::LiveAdapter(int a) const
{
    // An attribute that was never stored reads as 0.
    const auto stored = [this](int k) {
        const auto it = stored_.adapter.find(k);
        return it != stored_.adapter.end() ? it->second : 0;
    };
    switch (a) {
    case 1: return inputSize;
    case 2: return outputSize;
    case 3: return firmware;
    case 5: return status;
    case 6: return runCommand_;
    default: break;
    }
    // These come from the racks actually fitted, not from stored_. Class 0x9C reads the same
    // numbers from stored_, so comparing the two shows whether the configuration fits the
    // hardware.
    if (a >= 16 && a <= 32) {
        if (a == 16)
            return static_cast<int>(std::count_if(racks.begin(), racks.end(), [](const Rack& r) { return r.slots != 255; }));
        // The modulo folds both ranges onto the rack index: 18 and 26 both give rack 1, the first
        // for its slots and the second for its power.
        const Rack& rack = racks[static_cast<size_t>((a - 17) % kRacks)];
        return a <= 24 ? rack.slots : (rack.slots != 255 ? rack.power : 0);
    }
    return stored(a);
}

uint8_t RemoteIoAdapter::Answer(uint8_t service, int cls, int instance, const Bytes& data, Bytes& reply)
{
    reply.clear();
    if (service != kGetAttributeSingle && service != kSetAttributeSingle)
        return Refused(kServiceNotSupported, reply);
    const bool get = service == kGetAttributeSingle;
    // The first data byte is the attribute and the next two the value, low byte first: 06 01 00
    // sets attribute 6 to 1. Without data the attribute is -1, which the classes other than the
    // serial one refuse.
    const int attribute = data.empty() ? -1 : data[0];
    // A missing value also reads as 0, so this flag is what tells the two apart.
    const bool hasValue = data.size() > 1;
    const int value = (data.size() > 1 ? data[1] : 0) | (data.size() > 2 ? data[2] << 8 : 0);
    switch (cls) {
    case 0x9A:
        if (instance != 1)
            return Refused(kNoObject, reply);
        return AnswerAdapter(get, attribute, value, hasValue, reply);
    case 0x9B:
        if (instance < 1 || instance > kSlots)
            return Refused(kNoObject, reply);
        return AnswerModule(get, instance, attribute, value, reply);
    case 0x9C: {
        if (instance != 1)
            return Refused(kNoObject, reply);
        if (!get)
            return Refused(kServiceNotSupported, reply);
        if (!IsLiveAttribute(attribute))
            return Refused(kNoAttribute, reply);
        // Sizes and firmware are facts of the hardware and are not part of a download, so even
        // this view of the stored configuration takes them live.
        if (attribute <= 3)
            return Word(LiveAdapter(attribute), reply);
        const auto it = stored_.adapter.find(attribute);
        return Word(it != stored_.adapter.end() ? it->second : 0, reply);
    }
    case 0x9D:
        if (instance == kHandshakeInstance)
            return AnswerHandshake(get, attribute, value, hasValue, reply);
        if (instance < 1 || instance > kSlots)
            return Refused(kNoObject, reply);
        return AnswerParameters(get, instance, attribute, value, reply);
    case 0x9E:
        if (instance != kHandshakeInstance || !get || attribute != 1)
            return Refused(kNoAttribute, reply);
        reply = { static_cast<uint8_t>(monitorAnswer) };
        return kGetReply;
    case 0x9F: return AnswerSerial(get, instance, data, reply);
    default: return Refused(kNoObject, reply);
    }
}

int RemoteIoAdapter::SerialSlot(int instance) const
{
    // The high byte names the place: its upper digit is the rack counted from 1, its lower digit
    // the slot counted from 0. For 0x2301 that is rack index 1 and slot 3; behind a first rack of
    // 12 the result is 12 + 3 + 1 = 16.
    const int high = (instance >> 8) & 0xFF;
    const int rack = (high >> 4) - 1;
    const int slot = high & 0x0F;
    if (rack < 0 || rack >= kRacks || racks[static_cast<size_t>(rack)].slots == 255
        || slot >= racks[static_cast<size_t>(rack)].slots)
        return 0;
    // The result is numbered like the keys of mounted, which start at 1, so the 0 returned for a
    // bad place finds no module.
    int before = 0;
    for (int r = 0; r < rack; ++r)
        before += racks[static_cast<size_t>(r)].slots == 255 ? 0 : racks[static_cast<size_t>(r)].slots;
    return before + slot + 1;
}

uint8_t RemoteIoAdapter::AnswerSerial(bool get, int instance, const Bytes& data, Bytes& reply)
{
    const auto module = mounted.find(SerialSlot(instance));
    if (module == mounted.end() || module->second.id != kSerialModuleId) {
        reply = { kNoObject, 0x00 };
        return kErrorReply;
    }
    const int attribute = data.empty() ? -1 : data[0];
    // Unless a script says otherwise, a get reports ready (0x55) and a set reports 0.
    int code = get ? kReady : 0;
    // Each matching request uses up one code of the first script that still has any. With codes 84
    // and 85 the first poll gets 84, the second 85, and later ones the default again.
    for (SerialAnswer& scripted : serialAnswers)
        if (scripted.instance == instance && scripted.attribute == attribute && scripted.set != get
            && !scripted.codes.empty()) {
            code = scripted.codes.front();
            scripted.codes.erase(scripted.codes.begin());
            break;
        }
    if (get) {
        reply = { static_cast<uint8_t>(code) };
        return kGetReply;
    }
    // Closing an object is only recorded and is answered with 0, though a scripted code for it has
    // been used up by now.
    if ((instance & 0xFF) == 0xFF && attribute == kCloseAttribute) {
        closedObjects_.push_back(instance);
        reply = { 0 };
        return kSetReply;
    }
    // The bytes after the attribute are kept even when the scripted code reports a failure, so
    // Describe shows what was sent. With no data at all there is no attribute byte to skip.
    serialObjects_[instance][attribute] = Bytes(data.begin() + (data.empty() ? 0 : 1), data.end());
    reply = { static_cast<uint8_t>(code) };
    return kSetReply;
}

uint8_t RemoteIoAdapter::AnswerAdapter(bool get, int attribute, int value, bool hasValue, Bytes& reply)
{
    if (get)
        return IsLiveAttribute(attribute) ? Word(LiveAdapter(attribute), reply) : Refused(kNoAttribute, reply);
    if (IsConfigurationAttribute(attribute)) {
        if (!open_)
            return Refused(kNotInThisState, reply, 0);
        // Nothing takes effect yet: reads go on showing stored_ until the handshake closes with
        // 0x55.
        pending_.adapter[attribute] = value;
        downloadWrites_.push_back(json { { "class", 0x9A }, { "instance", 1 }, { "attribute", attribute }, { "value", value } });
        return kSetReply;
    }
    // The run command is no part of the configuration, so it is accepted with or without an open
    // download and acts at once through ReportedStatus.
    if (attribute == 6) {
        runCommand_ = value;
        return kSetReply;
    }
    if (attribute == 12 && hasValue && value == 10) {
        // A reset: the volatile state goes, the stored configuration stays.
        runCommand_ = 0;
        moduleRunCommands_.clear();
        open_ = false;
        busyLeft_ = 0;
        ++resets_;
        return kSetReply;
    }
    if (attribute == 13 && hasValue && value == 11) {
        // Resets the stored configuration to what the racks imply and drops all module and
        // parameter entries. An open download keeps its own copy, so closing it with 0x55 still
        // overwrites this.
        Defaults(stored_);
        return kSetReply;
    }
    return Refused(kNoAttribute, reply);
}

int RemoteIoAdapter::ReportedStatus(int slot, int hardwareStatus) const
{
    // A module offline or not fitting its table (3, 4 and above) stays so whatever it is told.
    if (hardwareStatus >= kOffline)
        return hardwareStatus;
    // A module's own command beats the adapter's, and 0 means it has none: with the adapter at run
    // (1), a module told 2 reports 2 and one told 0 reports 1. Any other command leaves the
    // hardware status showing.
    const auto own = moduleRunCommands_.find(slot);
    const int command = own != moduleRunCommands_.end() && own->second != 0 ? own->second : runCommand_;
    return command == kRun || command == kStop ? command : hardwareStatus;
}

uint8_t RemoteIoAdapter::AnswerModule(bool get, int slot, int attribute, int value, Bytes& reply)
{
    const auto live = mounted.find(slot);
    // An empty slot is answered from a default Module instead of being refused, so a scan can walk
    // all 68 slots.
    const Module module = live != mounted.end() ? live->second : Module {};
    const auto config = stored_.modules.find(slot);
    const auto storedValue = [&](int a) {
        if (config == stored_.modules.end())
            return 0;
        const auto it = config->second.find(a);
        return it != config->second.end() ? it->second : 0;
    };
    if (get) {
        switch (attribute) {
        case 1: return Word(module.id, reply);
        case 2: return Word(module.word2, reply);
        case 3: return Word(module.word3, reply);
        case 9: return Word(module.id != 0 ? ReportedStatus(slot, module.status) : module.status, reply);
        case 11: return Word(module.error, reply);
        case 8:
            // A stored attribute 8 wins even when it is 0, which is why its presence is tested and
            // not its value.
            return Word(config != stored_.modules.end() && config->second.count(8) ? storedValue(8) : module.firmware,
                reply);
        // The present lengths are written in bytes and reported in words, as the rest of the configuration counts.
        case 12:
        // 16 bytes written read back as 8 words.
        case 13: return Word(storedValue(attribute) / 2, reply);
        default: break;
        }
        if (attribute >= 4 && attribute <= 46)
            return Word(storedValue(attribute), reply);
        return Refused(kNoAttribute, reply);
    }
    if (attribute < 4 || attribute > 46)
        return Refused(kNoAttribute, reply);
    // Attribute 6 depends on the state: with no download open it is an immediate run command for
    // this slot, while in a download it is stored like any other attribute. The rest can only be
    // written in a download.
    if (!open_) {
        if (attribute != 6)
            return Refused(kNotInThisState, reply, 0);
        moduleRunCommands_[slot] = value;
        return kSetReply;
    }
    pending_.modules[slot][attribute] = value;
    downloadWrites_.push_back(json { { "class", 0x9B }, { "instance", slot }, { "attribute", attribute }, { "value", value } });
    return kSetReply;
}

uint8_t RemoteIoAdapter::AnswerParameters(bool get, int slot, int attribute, int value, Bytes& reply)
{
    if (attribute < 1)
        return Refused(kNoAttribute, reply);
    if (get) {
        const auto words = stored_.params.find(slot);
        // Word 1 holds how many parameter words follow, so they occupy attributes 2 to count + 1.
        // With a count of 3, attributes 2, 3 and 4 can be read and 5 is refused.
        const int count = words != stored_.params.end() && words->second.count(1) ? words->second.at(1) : 0;
        if (attribute == 1)
            return Word(count, reply);
        if (attribute > count + 1)
            return Refused(kNoAttribute, reply);
        // Getting here needs a count of at least 1, which only a slot found in params can have, so
        // words is a valid iterator. A word within the count that was not written reads as 0.
        const int word = words->second.count(attribute) ? words->second.at(attribute) : 0;
        // The words themselves read back high byte first.
        reply = { static_cast<uint8_t>((word >> 8) & 0xFF), static_cast<uint8_t>(word & 0xFF) };
        return kGetReply;
    }
    if (!open_)
        return Refused(kNotInThisState, reply, 0);
    pending_.params[slot][attribute] = value;
    downloadWrites_.push_back(json { { "class", 0x9D }, { "instance", slot }, { "attribute", attribute }, { "value", value } });
    return kSetReply;
}

uint8_t RemoteIoAdapter::AnswerHandshake(bool get, int attribute, int value, bool hasValue, Bytes& reply)
{
    if (get) {
        if (attribute != 1)
            return Refused(kNoAttribute, reply);
        int state = 0;
        // Polling itself moves the state on: with handshakeBusyPolls at 2, the reads after opening
        // give 0x54, 0x54 and then 0x55. With no download open the answer is 0.
        if (open_) {
            state = busyLeft_ > 0 ? kBusy : kReady;
            if (busyLeft_ > 0)
                --busyLeft_;
        }
        reply = { static_cast<uint8_t>(state) };
        return kGetReply;
    }
    if (attribute == 1) {
        if (value != kReady)
            return Refused(kNotInThisState, reply, 0);
        open_ = true;
        // Starting from stored_ lets adapter attributes that the download does not write keep
        // their values. Opening again while one is open starts afresh and loses the writes made so
        // far.
        pending_ = stored_;
        // A new download replaces each slot it writes; slots it leaves keep nothing stale.
        pending_.modules.clear();
        pending_.params.clear();
        busyLeft_ = handshakeBusyPolls;
        downloadWrites_.clear();
        return kSetReply;
    }
    if (attribute == kCloseAttribute) {
        if (!open_)
            return Refused(kNotInThisState, reply, 0);
        // Only 0x55 commits. Any other value, or none, still closes the download but drops it, and
        // lastDownload_ goes on showing the last one committed.
        if (hasValue && value == kReady) {
            stored_ = pending_;
            lastDownload_ = downloadWrites_;
        }
        open_ = false;
        return kSetReply;
    }
    return Refused(kNoAttribute, reply);
}

json RemoteIoAdapter::Describe() const
{
    json hardware { { "inputSize", inputSize }, { "outputSize", outputSize }, { "firmware", firmware },
        { "status", status }, { "handshakeBusyPolls", handshakeBusyPolls }, { "monitorAnswer", monitorAnswer } };
    json rackList = json::array();
    int slot = 1;
    for (const Rack& rack : racks) {
        // Read fills the racks from the first on, so none can follow an absent one.
        if (rack.slots == 255)
            break;
        json modules = json::array();
        for (int k = 0; k < rack.slots && slot <= kSlots; ++k, ++slot) {
            const auto it = mounted.find(slot);
            // An empty slot is written as 0, which Read takes as no module, so this list can serve
            // as a configuration again.
            modules.push_back(it == mounted.end() ? json(0)
                                                  : json { { "id", it->second.id }, { "firmware", it->second.firmware },
                                                        { "word2", it->second.word2 }, { "word3", it->second.word3 },
                                                        { "status", it->second.status }, { "error", it->second.error } });
        }
        rackList.push_back(json { { "slots", rack.slots }, { "power", rack.power }, { "modules", modules } });
    }
    hardware["racks"] = rackList;
    // Numbers become string keys because JSON objects allow no others; ReadStored parses the same
    // three-part shape back.
    const auto decode = [](const Configuration& c) {
        json adapter = json::object();
        for (const auto& [a, v] : c.adapter)
            adapter[std::to_string(a)] = v;
        json modules = json::object();
        for (const auto& [s, attributes] : c.modules) {
            json m = json::object();
            for (const auto& [a, v] : attributes)
                m[std::to_string(a)] = v;
            modules[std::to_string(s)] = m;
        }
        json params = json::object();
        for (const auto& [s, words] : c.params) {
            json p = json::object();
            for (const auto& [a, v] : words)
                p[std::to_string(a)] = v;
            params[std::to_string(s)] = p;
        }
        return json { { "adapter", adapter }, { "modules", modules }, { "params", params } };
    };
    json serial = json::object();
    for (const auto& [instance, attributes] : serialObjects_) {
        json o = json::object();
        for (const auto& [a, bytes] : attributes)
            o[std::to_string(a)] = Hex(bytes);
        serial[std::to_string(instance)] = o;
    }
    return json { { "hardware", hardware }, { "stored", decode(stored_) }, { "handshakeOpen", open_ },
        { "lastDownload", lastDownload_ }, { "runCommand", runCommand_ }, { "moduleRunCommands", moduleRunCommands_ },
        { "resets", resets_ }, { "serial", serial }, { "closedObjects", closedObjects_ } };
}

} // namespace kelvor
