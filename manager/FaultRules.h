// Fault rules: what a test arms so that chosen requests (or module-search datagrams) get a wrong, late, missing or
// damaged answer. A rule matches on fields of the request and of what it addresses; it lets `skip` matches pass and
// then applies to `times` of them (0: to all). A rule with an unknown field or action is refused, by name, so a test
// never believes a fault armed that is not.
//
// Match fields (all optional, AND-ed): driver, station, fc, command, address, count (of a register request, or the
// word address and count of a word command), plc ("modbus" or "command"), scanner (its slot in the unit or module
// table), part ("blockWrite", "trigger", "statusPoll", "replyRead"; in the command family the block write is the
// trigger too), blockType (of the block written or answered), service, mac, class, instance, attribute, and nth (the nth request
// since the rule was armed). A rule whose action is "udp" matches module-search datagrams, with nth only.
#pragma once

#include "manager/FrameCodec.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kelvor {

struct FaultHit {
    int rule = 0;
    nlohmann::json action; // the rule's action object
};

class FaultRules {
public:
    // Validates and arms a rule ({match, action, times, skip}); false with a message naming what is wrong.
    bool Add(const nlohmann::json& rule, std::string& error, int& id);
    void Clear() { rules_.clear(); }
    // The rule that applies to this request, if any (counting the request for every rule). classified holds what
    // the request addresses (Plc::Classify) and the PLC family under "plc".
    std::optional<FaultHit> MatchRequest(const Request& request, const nlohmann::json& classified);
    // The rule with a "udp" action that applies to this module-search datagram, if any.
    std::optional<FaultHit> MatchDatagram();
    nlohmann::json Describe() const;
    // The fault kinds kelvor knows, so a test can check it covers every one: "actions" (each rule action; a udp
    // action by its fields, "udp.status" ...; the companions "status" and "seed" belong to managerError and garbage)
    // and "modes" (the configured failure modes and the control calls that break the manager on purpose). A new
    // action or failure mode is added to these lists with it.
    static nlohmann::json Kinds();

private:
    struct Rule {
        int id = 0;
        nlohmann::json match;
        nlohmann::json action;
        long long times = 1;
        long long skip = 0;
        long long requests = 0; // requests (or datagrams) seen since the rule was armed
        long long matched = 0;
        long long applied = 0;
    };
    std::optional<FaultHit> Count(Rule& rule, bool matches);

    std::vector<Rule> rules_;
    int nextId_ = 1;
};

// Actions that answer in the PLC's or the manager's place: the request is not processed. The reply, or nothing.
std::optional<Bytes> FaultRefusal(const nlohmann::json& action, const Request& request, const ReplyForm& form);
// Corrupts the composed reply as the action says (fields, blocks, CRC, garbage, length); notes what was done.
void FaultCorruptReply(const nlohmann::json& action, const Request& request, const nlohmann::json& classified,
                       Bytes& reply, nlohmann::json& applied);

} // namespace kelvor
