/*
 * Checks fault rules given as JSON, finds the one that hits a request or a module-search datagram,
 * and turns its action into a refusal or a damaged reply. Add tests names and values against the
 * tables MatchFields and Actions, so the code that applies an action reads its values without
 * checking them again. MatchRequest and MatchDatagram walk the rules in arming order and let Count
 * keep each rule's counters. The action of the resulting hit is read by FaultRefusal, which builds
 * a reply in place of the normal one, and by FaultCorruptReply, which edits a finished reply in
 * its buffer.
 */
#include "manager/FaultRules.h"

#include "manager/CommandPlc.h"
#include "manager/ConfigReader.h"
#include "manager/ExplicitCodes.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace kelvor {
namespace {

using nlohmann::json;

const std::set<std::string>& MatchFields()
{
    static const std::set<std::string> fields { "driver", "station", "plc", "scanner", "fc", "command", "address",
                                                "count", "blockType", "part", "service", "mac", "class", "instance",
                                                "attribute", "nth" };
    return fields;
}

// Only the verdict is used; the reader's message is dropped because each check words its own.
bool IsInt(const json& v, long long min, long long max)
{
    std::string unused;
    return ReadChecked([&] { IntegerValue(v, "", min, max); }, unused);
}

bool IsIntArray(const json& v, size_t size, long long max)
{
    if (!v.is_array() || v.size() != size)
        return false;
    return std::all_of(v.begin(), v.end(), [&](const json& e) { return IsInt(e, 0, max); });
}

// Each action's check of its value; "" when fine, else what is wrong.
using Check = std::function<std::string(const json&)>;

// Only the literal true passes. Flags such as badCrc are later tested by presence alone, so an
// accepted false would still switch the fault on.
Check Flag()
{
    return [](const json& v) { return v == true ? "" : "is given as true"; };
}

// The returned text is a predicate that Add puts after the action's name, as in "fault: action
// garbage is an integer 1..4096". The bounds are captured by value because the lambda outlives
// this call.
Check Int(long long min, long long max)
{
    return [=](const json& v) {
        return IsInt(v, min, max) ? std::string() : "is an integer " + std::to_string(min) + ".." + std::to_string(max);
    };
}

// Kinds lists the keys of this table, so an entry added here shows up there by itself.
const std::map<std::string, Check>& Actions()
{
    static const std::map<std::string, Check> actions {
        { "noReply", Flag() }, { "hold", Flag() }, { "delayMs", Int(0, 60000) }, { "managerError", Int(0, 255) },
        { "status", Int(0x80, 0x81) }, { "modbusException", Int(0, 255) }, { "plcError", Int(0, 0xFFFF) },
        { "close",
          [](const json& v) {
              // contains must come before the index: operator[] on a const json object with a
              // missing key is undefined.
              if (v == "before" || (v.is_object() && v.size() == 1 && v.contains("afterBytes")
                                    && IsInt(v["afterBytes"], 0, 1 << 16)))
                  return std::string();
              return std::string("is \"before\" or {\"afterBytes\": k}");
          } },
        { "truncate", Int(0, 1 << 16) }, { "extraBytes", Int(0, 4096) },
        { "split",
          [](const json& v) {
              // Sizes start at 1, so no piece is empty. gapMs may be left out, and a key other
              // than these two is refused rather than ignored.
              const bool ok = v.is_object() && v.contains("sizes") && v["sizes"].is_array() && !v["sizes"].empty()
                  && std::all_of(v["sizes"].begin(), v["sizes"].end(), [](const json& e) { return IsInt(e, 1, 1 << 16); })
                  && (!v.contains("gapMs") || IsInt(v["gapMs"], 0, 60000))
                  && std::all_of(v.items().begin(), v.items().end(),
                                 [](const auto& item) { return item.key() == "sizes" || item.key() == "gapMs"; });
              return ok ? std::string() : std::string("is {\"sizes\": [a, b ...], \"gapMs\": g}");
          } },
        { "duplicate", Flag() }, { "garbage", Int(1, 4096) }, { "seed", Int(0, 0xFFFFFFFFLL) },
        { "wrongStation", Int(0, 255) }, { "wrongFc", Int(0, 255) }, { "wrongCommand", Int(0, 0xFFFF) },
        { "badCrc", Flag() }, { "wrongSeq", Flag() }, { "wrongType", Int(0, 255) }, { "wrongIndex", Int(0, 255) },
        { "wrongMac", Int(0, 255) }, { "statusNeverReady", Flag() },
        { "explicitStatus",
          [](const json& v) { return IsIntArray(v, 2, 255) ? std::string() : std::string("is [general, additional]"); } },
        { "lengthField", Int(0, 255) }, { "macField", Int(0, 255) }, { "entryCount", Int(0, 255) },
        { "identity",
          [](const json& v) { return IsIntArray(v, 3, 0xFFFF) ? std::string() : std::string("is [w0, w1, w2]"); } },
        { "tableStatus", Int(0, 0xFFFF) }, { "cpuType", Int(0, 0xFFFF) }, { "refuseRunSwitch", Int(0, 0xFFFF) },
        { "udp",
          [](const json& v) {
              // Allowed range of each numeric udp field; hold is a flag and is handled apart in
              // the loop. Kinds spells out the udp fields by hand, so a field added here has to be
              // added there too.
              static const std::map<std::string, std::pair<long long, long long>> keys {
                  { "status", { 0, 0xFFFF } }, { "seqOffset", { -0x7FFFFFFFLL, 0x7FFFFFFFLL } },
                  { "replyLength", { 0, 1024 } }, { "delayMs", { 0, 60000 } } };
              if (!v.is_object())
                  return std::string("is an object");
              for (const auto& [key, value] : v.items()) {
                  if (key == "hold") {
                      if (value != true)
                          return std::string("udp.hold is given as true");
                      continue;
                  }
                  const auto it = keys.find(key);
                  if (it == keys.end())
                      return "has the unknown field udp." + key;
                  if (!IsInt(value, it->second.first, it->second.second))
                      return "udp." + key + " is out of range";
              }
              return std::string();
          } },
        { "crash", Flag() },
    };
    return actions;
}

// The value a match field compares with, or null when the request has none.
json FieldOf(const std::string& field, const Request& r, const json& classified)
{
    if (field == "driver")
        return r.driver;
    if (field == "station")
        return r.station;
    // A command yields null here. Add lets only integers through for fc, and null equals no
    // integer, so a rule on fc cannot match a command; the command field works the same way round.
    if (field == "fc")
        return r.isCommand ? json() : json(r.function);
    if (field == "command")
        return r.isCommand ? json(r.command) : json();
    // A register request carries address and count itself. For a command both fall through to the
    // classified object, as do the remaining fields.
    if ((field == "address" || field == "count") && !r.isCommand)
        return field == "address" ? r.address : r.countOrValue;
    return classified.contains(field) ? classified[field] : json();
}

// Where the CRC of a Modbus-code reply block sits (the bytes it covers), by block type; 0 when it has none.
size_t CrcCoverage(const Bytes& reply, size_t at)
{
    // The caller has made sure that four bytes of the block exist, so the type byte at offset 1
    // can be read.
    switch (reply[at + 1]) {
    case 100: return 4;
    case 101: return 36;
    case 102: case 103: return 14;
    case 104: return 12;
    case 105: return 2;
    // Type 112 has a variable length: the byte at offset 4 counts the data after five leading
    // bytes, so a value of 6 gives 11 covered bytes. That offset lies just past the four bytes the
    // caller checked, hence the size test.
    case 112: return reply.size() > at + 4 ? reply[at + 4] + 5u : 0;
    default: return 0;
    }
}

// Writes the high byte first. If both bytes do not fit, nothing is written, so callers can aim at
// fixed offsets in a short reply.
void Put16(Bytes& b, size_t at, unsigned v)
{
    if (at + 1 < b.size()) {
        b[at] = static_cast<uint8_t>(v >> 8);
        b[at + 1] = static_cast<uint8_t>(v);
    }
}

// Edits the block inside a reply, then renews its CRC. Field edits must come before the CRC step,
// or the receiver would see a CRC error instead of the intended fault.
void CorruptBlock(const json& action, const json& classified, Bytes& reply, json& applied)
{
    const bool command = classified.value("plc", "") == "command";
    // In a command reply the block follows three header bytes and the eight bytes that
    // CommandReplyBody puts before the payload, hence 11.
    const size_t at = command ? 11 : 5;
    if (reply.size() < at + 4)
        return;
    const bool crc = classified.value("crc", false);
    // Taken before any edit, because wrongType and lengthField may overwrite the very bytes it is
    // derived from. A type 103 block turned into another type thus keeps its CRC after byte 14.
    size_t coverage = crc ? CrcCoverage(reply, at) : 0;
    // Offsets count from the start of the block; a write past the end of the reply is dropped, and
    // only the low byte of the value is kept.
    const auto set = [&](size_t offset, int value) {
        if (at + offset < reply.size())
            reply[at + offset] = static_cast<uint8_t>(value);
    };
    // Rewrites an explicit-message block (0x70 is type 112) as an error reply. The old content is
    // zeroed first, up to offset 40 or the end of the reply, so no data of the normal answer
    // remains behind the two status bytes.
    if (action.contains("explicitStatus") && reply[at + 1] == 0x70) {
        const size_t data = command ? 6 : 5;
        std::fill(reply.begin() + static_cast<long>(at + 2), reply.begin() + static_cast<long>(std::min(reply.size(), at + 40)), 0);
        set(2, explicitcode::kErrorReply);
        set(data - 1, 2);
        set(data, action["explicitStatus"][0].get<int>());
        set(data + 1, action["explicitStatus"][1].get<int>());
        // The shortened block moves its CRC. With data at 5 the coverage is 7, the same as
        // CrcCoverage would give for a length byte of 2 (2 + 5).
        coverage = crc ? data + 2 : 0;
    }
    // The sum is cut to a byte, so 255 becomes 0 and the result always differs from the right
    // number.
    if (action.contains("wrongSeq"))
        set(0, reply[at] + 1);
    if (action.contains("wrongType"))
        set(1, action["wrongType"].get<int>());
    if (action.contains("wrongIndex"))
        set(2, action["wrongIndex"].get<int>());
    // Both names set the same byte; if a rule has both, macField is written last and stays.
    for (const char* key : { "wrongMac", "macField" })
        if (action.contains(key))
            set(3, action[key].get<int>());
    if (action.contains("lengthField"))
        set(command ? 5 : 4, action["lengthField"].get<int>());
    if (action.contains("entryCount"))
        set(11, action["entryCount"].get<int>());
    // The other corruptions keep a valid CRC, so each fault shows on its own; badCrc spoils it.
    if (coverage > 0 && at + coverage + 2 <= reply.size()) {
        // Computed over the edited bytes and stored high byte first, replacing the CRC that the
        // reply came with.
        const uint16_t value = Crc16(&reply[at], coverage);
        Put16(reply, at + coverage, value);
        if (action.contains("badCrc")) {
            // Inverting both bytes guarantees a mismatch, which a fixed wrong value could not.
            reply[at + coverage] ^= 0xFF;
            reply[at + coverage + 1] ^= 0xFF;
        }
    } else if (action.contains("badCrc")) {
        applied["badCrc"] = "the block carries no CRC";
    }
}

} // namespace

// Validates the whole rule before it touches any state: on failure rules_, nextId_ and id keep
// their values, and error names the first problem found.
bool FaultRules::Add(const json& rule, std::string& error, int& id)
{
    if (!rule.is_object()) {
        error = "fault: add takes an object {match, action, times, skip}";
        return false;
    }
    for (const auto& [key, value] : rule.items())
        if (key != "match" && key != "action" && key != "times" && key != "skip") {
            error = "fault: unknown field '" + key + "'";
            return false;
        }
    Rule r;
    // Without a match the object is empty, and such a rule matches every request.
    r.match = rule.value("match", json::object());
    if (!r.match.is_object()) {
        error = "fault: match is an object";
        return false;
    }
    for (const auto& [key, value] : r.match.items()) {
        if (!MatchFields().count(key)) {
            error = "fault: unknown match field '" + key + "'";
            return false;
        }
        // Matching compares JSON values for equality, so a number written as a string would never
        // match; the type is therefore enforced here.
        const bool text = key == "plc" || key == "part";
        if (text ? !value.is_string() : !value.is_number_integer()) {
            error = "fault: match." + key + (text ? " is a string" : " is an integer");
            return false;
        }
    }
    const json given = rule.value("action", json());
    // A bare string is shorthand: "noReply" becomes {"noReply": true} and then passes through the
    // same checks as a full object.
    r.action = given.is_string() ? json { { given.get<std::string>(), true } } : given;
    if (!r.action.is_object() || r.action.empty()) {
        error = "fault: action is an object such as {\"noReply\": true}";
        return false;
    }
    for (const auto& [key, value] : r.action.items()) {
        const auto it = Actions().find(key);
        if (it == Actions().end()) {
            error = "fault: unknown action '" + key + "'";
            return false;
        }
        if (const std::string why = it->second(value); !why.empty()) {
            error = "fault: action " + key + " " + why;
            return false;
        }
    }
    // Companions alone would change nothing: refused rather than armed to no effect.
    for (const auto& [companion, owner] : { std::pair<const char*, const char*> { "status", "managerError" },
                                            std::pair<const char*, const char*> { "seed", "garbage" } })
        if (r.action.contains(companion) && !r.action.contains(owner)) {
            error = std::string("fault: action ") + companion + " goes with " + owner;
            return false;
        }
    // MatchDatagram does not look at match fields, so any field but nth would be silently ignored
    // there.
    if (r.action.contains("udp") && std::any_of(r.match.items().begin(), r.match.items().end(),
                                                [](const auto& item) { return item.key() != "nth"; })) {
        error = "fault: a udp action matches module-search datagrams, which have no fields but nth";
        return false;
    }
    // Checked as raw JSON first, since the typed reads below would throw on a value that is not a
    // number.
    if (!IsInt(rule.value("times", json(1)), 0, 1LL << 40) || !IsInt(rule.value("skip", json(0)), 0, 1LL << 40)) {
        error = "fault: times and skip are integers from 0";
        return false;
    }
    r.times = rule.value("times", 1LL);
    r.skip = rule.value("skip", 0LL);
    // Clear leaves the counter alone, so an id is not used again after the rules have been
    // cleared.
    r.id = nextId_++;
    id = r.id;
    rules_.push_back(std::move(r));
    return true;
}

// Updates the counters of one rule and decides whether it applies. With skip 1 and times 2, the
// first match passes, the second and third hit, and the fourth passes again.
std::optional<FaultHit> FaultRules::Count(Rule& rule, bool matches)
{
    ++rule.requests;
    // nth is compared with the number of requests seen, not of matches: with station 2 and nth 3,
    // the rule hits only if the third request is also for station 2.
    if (matches && rule.match.contains("nth"))
        matches = rule.match["nth"].get<long long>() == rule.requests;
    if (!matches)
        return std::nullopt;
    ++rule.matched;
    if (rule.matched <= rule.skip || (rule.times != 0 && rule.applied >= rule.times))
        return std::nullopt;
    ++rule.applied;
    return FaultHit { rule.id, rule.action };
}

// A later rule that would also have applied gets its applied count back but keeps its matched
// count. With two identical rules of times 1, the first answers request 1 and the second still has
// its turn at request 2.
std::optional<FaultHit> FaultRules::MatchRequest(const Request& request, const json& classified)
{
    std::optional<FaultHit> hit;
    for (Rule& rule : rules_) {
        // Skipped before Count, so the nth of a udp rule counts datagrams only.
        if (rule.action.contains("udp"))
            continue;
        bool matches = true;
        for (const auto& [field, wanted] : rule.match.items()) {
            if (field == "nth")
                continue;
            const json actual = FieldOf(field, request, classified);
            // In the command family one write is both block write and trigger. Its part can name
            // only one of them, so the trigger flag lets a rule on "trigger" match as well.
            const bool trigger = field == "part" && wanted == "trigger" && classified.value("trigger", false);
            matches = matches && (actual == wanted || trigger);
        }
        // Every rule counts the request; the first that applies wins.
        if (const auto h = Count(rule, matches); h && !hit)
            hit = h;
        else if (h)
            --rule.applied;
    }
    return hit;
}

// Works like MatchRequest for the udp rules, but passes a plain true to Count: nth is the only
// condition left.
std::optional<FaultHit> FaultRules::MatchDatagram()
{
    std::optional<FaultHit> hit;
    for (Rule& rule : rules_) {
        if (!rule.action.contains("udp"))
            continue;
        if (const auto h = Count(rule, true); h && !hit)
            hit = h;
        else if (h)
            --rule.applied;
    }
    return hit;
}

// Lists the rules in arming order, which is also the order in which they compete for a request,
// with their current counters.
json FaultRules::Describe() const
{
    json out = json::array();
    for (const Rule& r : rules_)
        out.push_back(json { { "id", r.id }, { "match", r.match }, { "action", r.action }, { "times", r.times },
                             { "skip", r.skip }, { "matched", r.matched }, { "applied", r.applied } });
    return out;
}

json FaultRules::Kinds()
{
    json actions = json::array();
    for (const auto& [name, check] : Actions()) {
        if (name == "status" || name == "seed")
            continue;
        if (name == "udp") {
            for (const char* field : { "udp.status", "udp.seqOffset", "udp.replyLength", "udp.delayMs", "udp.hold" })
                actions.push_back(field);
            continue;
        }
        actions.push_back(name);
    }
    // Unlike the actions, these names come from no table here and have to be kept up by hand.
    const json modes = {
        "window.create",          "handshake.announce",         "handshake.answerAfterGreetings",
        "handshake.delayMs",      "handshake.portOverride",     "listener.close",
        "connections.close",      "route.unknownDriver",        "route.driverStopped",
        "route.driverError",      "route.unknownTarget",        "route.unknownStation",
        "reply.pad",              "latency.staleWindow.previous", "latency.staleWindow.zero",
        "plc.refuseInRun",        "scanner.cannotGoOnline",     "scanner.checkRequestCrc.reject",
        "scanner.validateEntries", "driverListText",
    };
    return json { { "actions", actions }, { "modes", modes } };
}

// The order of the tests is the precedence: managerError wins over modbusException, that over
// plcError, and refuseRunSwitch comes last. An empty result means that no refusal applies.
std::optional<Bytes> FaultRefusal(const json& action, const Request& request, const ReplyForm& form)
{
    if (action.contains("managerError")) {
        // Works on a copy, so the changed error status stays with this one reply.
        ReplyForm f = form;
        f.errorStatus = static_cast<uint8_t>(action.value("status", 0x80));
        return ManagerErrorReply(request, static_cast<uint8_t>(action["managerError"].get<int>()), f);
    }
    for (const char* key : { "modbusException", "plcError" }) {
        if (!action.contains(key))
            continue;
        const int code = action[key].get<int>();
        // The request's kind picks the reply form, not the action's name. A command carries the
        // full 16-bit code, a register request only its low byte: plcError 0x1234 arrives there as
        // 0x34.
        return request.isCommand ? CommandErrorReply(request, static_cast<uint16_t>(code), form)
                                 : ExceptionReply(request, static_cast<uint8_t>(code), form);
    }
    if (action.contains("refuseRunSwitch") && request.isCommand && request.command == 0x4224)
        return CommandErrorReply(request, static_cast<uint16_t>(action["refuseRunSwitch"].get<int>()), form);
    return std::nullopt;
}

// The steps build on each other: header and body fields first, then the block, then garbage,
// truncation and appended bytes. Each edit checks the reply's length or does nothing, because a
// reply may be shorter than the offsets used.
void FaultCorruptReply(const json& action, const Request& request, const json& classified, Bytes& reply,
                       json& applied)
{
    if (action.contains("wrongStation") && reply.size() > 2)
        reply[2] = static_cast<uint8_t>(action["wrongStation"].get<int>());
    if (action.contains("wrongFc") && reply.size() > 3)
        reply[3] = static_cast<uint8_t>(action["wrongFc"].get<int>());
    if (action.contains("wrongCommand"))
        Put16(reply, 3, action["wrongCommand"].get<unsigned>());
    // The three identity words follow each other at bytes 5, 7 and 9 of a function 103 reply.
    if (action.contains("identity") && !request.isCommand && request.function == 103)
        for (size_t i = 0; i < 3; ++i)
            Put16(reply, 5 + 2 * i, action["identity"][i].get<unsigned>());
    if (request.isCommand && request.command == 0x4255) {
        if (action.contains("tableStatus"))
            Put16(reply, 11, action["tableStatus"].get<unsigned>());
        if (action.contains("cpuType")) {
            const unsigned code = action["cpuType"].get<unsigned>();
            Put16(reply, 13, code);
            // Records of ten bytes start at byte 19, twelve at most. Those beyond what the new CPU
            // code has are cleared so that the table agrees with it: with 4 records, bytes 59 to
            // 138 become zero.
            for (size_t at = 19 + 10u * static_cast<size_t>(CommandPlc::RecordsOfCpu(static_cast<int>(code))); at < reply.size() && at < 19 + 120; ++at)
                reply[at] = 0;
        }
    }
    const std::string part = classified.value("part", "");
    if (action.contains("statusNeverReady") && part == "statusPoll") {
        if (classified.value("plc", "") == "command") {
            Put16(reply, 11, 0);
        } else if (reply.size() > 5) {
            // Adding 128 modulo 256 always misses the awaited value: 5 gives 133, 200 gives 72.
            // Without an awaited value the two steps cancel out and the byte stays as it was.
            reply[5] = static_cast<uint8_t>(classified.value("awaited", reply[5] ^ 0x80) + 128);
        }
    }
    // The block faults, such as wrongSeq or badCrc, have an effect only on this part.
    if (part == "replyRead")
        CorruptBlock(action, classified, reply, applied);
    if (action.contains("garbage")) {
        const uint32_t seed = action.value("seed", 1u);
        // The output of mt19937 is fixed by the C++ standard, so a seed gives the same bytes on
        // every platform; noting it in applied lets a run be repeated.
        std::mt19937 generator(seed);
        reply.resize(action["garbage"].get<size_t>());
        for (uint8_t& b : reply)
            b = static_cast<uint8_t>(generator());
        applied["seed"] = seed;
    }
    // Only ever shortens. It runs after garbage, so garbage 100 with truncate 10 leaves ten random
    // bytes and a cutFrom of 100.
    if (action.contains("truncate") && reply.size() > action["truncate"].get<size_t>()) {
        applied["cutFrom"] = reply.size();
        reply.resize(action["truncate"].get<size_t>());
    }
    // Appended last, so truncation cannot remove it: truncate 8 with extraBytes 4 turns a longer
    // reply into 12 bytes ending in four 0xEE.
    if (action.contains("extraBytes"))
        reply.insert(reply.end(), action["extraBytes"].get<size_t>(), 0xEE);
}

} // namespace kelvor
