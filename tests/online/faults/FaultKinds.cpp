// The rule actions of kelvor as the grid arms them: for each, the positions in an operation and the values it takes.
#include "FaultMatrixSupport.h"

namespace faultmatrix {

namespace {

// Builds the catalogue of faults that the grid arms in kelvor, as JSON rules sorted into kinds and
// named variants. Rule puts together one rule from what it matches, what it does and how often;
// Positions and FirstAndEvery spread one action over several places in an operation, and Kinds
// lists the outcome. Nothing is sent from here: the rules are plain data that callers read through
// the reference Kinds returns.
json Rule(const json& match, const json& action, int times = 1, int skip = 0)
{
    // A times of 0 sets no limit, which is how the "every" variants are made. skip lets that many
    // matching requests pass first: with skip 3 and times 1 the fourth is hit, and those after it
    // are left alone.
    return json { { "match", match }, { "action", action }, { "times", times }, { "skip", skip } };
}

// An empty object sets no condition, so the rule counts whatever request comes next. The rules in
// Kinds copy these matches, so its first call must come after the globals of this file have been
// constructed.
const json kAny = json::object();
// For faults inside the block a reply carries, such as its CRC, sequence, type, index or length.
// With kAny a rule that fires once would be used up by the operation's first request, whether or
// not that one reads a reply.
const json kReplyRead = { { "part", "replyRead" } };
// Used with times 0, so that each poll meets the fault; after a single spoiled poll the next one
// could report ready and the operation would go on.
const json kStatusPoll = { { "part", "statusPoll" } };
const json kBlockWrite = { { "part", "blockWrite" } };

// Positions: the first request the operation sends, one in its middle, every one.
std::vector<Variant> Positions(const json& action)
{
    // The middle variant lets three requests through and hits the fourth, so the operation already
    // has work behind it when the fault comes. An operation that sends fewer than four requests
    // never meets it.
    return { { "first", json::array({ Rule(kAny, action) }) },
             { "middle", json::array({ Rule(kAny, action, 1, 3) }) },
             { "every", json::array({ Rule(kAny, action, 0) }) } };
}

// The first request, and every one.
std::vector<Variant> FirstAndEvery(const json& action)
{
    // json::array is spelled out because a variant takes a list of rules, even when there is only
    // one; bare braces leave it to the JSON library to choose between array and object.
    return { { "first", json::array({ Rule(kAny, action) }) }, { "every", json::array({ Rule(kAny, action, 0) }) } };
}

} // namespace

const std::vector<Kind>& Kinds()
{
    // Counts other than one and "every" are chosen per kind: the small delay holds up three
    // requests by 20 ms each, 60 ms in all, and split cuts up five replies with pieces of 3 and 4
    // bytes and gaps of 5 ms. Garbage has a fixed seed, so that a run can be repeated with the
    // same bytes. Identity, tableStatus and cpuType match a certain fc or command value and leave
    // an operation alone that never sends such a request.
    static const std::vector<Kind> kinds {
        { "noReply", Positions({ { "noReply", true } }) },
        { "hold", { { "first", json::array({ Rule(kAny, { { "hold", true } }) }) } } },
        { "delayMs", { { "small", json::array({ Rule(kAny, { { "delayMs", 20 } }, 3) }) } } },
        { "managerError",
          { { "0x80", json::array({ Rule(kAny, { { "managerError", 4 }, { "status", 0x80 } }) }) },
            { "0x81", json::array({ Rule(kAny, { { "managerError", 7 }, { "status", 0x81 } }, 1, 3) }) },
            { "255", json::array({ Rule(kAny, { { "managerError", 255 } }) }) } } },
        { "modbusException", FirstAndEvery({ { "modbusException", 4 } }) },
        { "plcError", FirstAndEvery({ { "plcError", 0x8532 } }) },
        { "close",
          { { "before", json::array({ Rule(kAny, { { "close", "before" } }) }) },
            { "beforeMiddle", json::array({ Rule(kAny, { { "close", "before" } }, 1, 3) }) },
            { "afterBytes", json::array({ Rule(kAny, { { "close", { { "afterBytes", 5 } } } }) }) } } },
        { "truncate",
          { { "0", json::array({ Rule(kAny, { { "truncate", 0 } }) }) },
            { "1", json::array({ Rule(kAny, { { "truncate", 1 } }) }) },
            { "2", json::array({ Rule(kAny, { { "truncate", 2 } }, 1, 3) }) },
            { "3", json::array({ Rule(kAny, { { "truncate", 3 } }) }) },
            { "10", json::array({ Rule(kAny, { { "truncate", 10 } }) }) },
            // A length below 0 is counted back from the reply's full length (see ArmedRules).
            { "oneShort", json::array({ Rule(kAny, { { "truncate", -1 } }) }) } } },
        { "extraBytes", { { "first", json::array({ Rule(kAny, { { "extraBytes", 6 } }) }) } } },
        { "split", { { "five", json::array({ Rule(kAny, json { { "split", { { "sizes", { 3, 4 } }, { "gapMs", 5 } } } }, 5) }) } } },
        { "duplicate", { { "first", json::array({ Rule(kAny, { { "duplicate", true } }) }) } } },
        { "garbage",
          { { "first", json::array({ Rule(kAny, { { "garbage", 24 }, { "seed", 7 } }) }) },
            { "every", json::array({ Rule(kAny, { { "garbage", 24 }, { "seed", 11 } }, 0) }) } } },
        { "wrongStation", FirstAndEvery({ { "wrongStation", 7 } }) },
        { "wrongFc", { { "first", json::array({ Rule(kAny, { { "wrongFc", 99 } }) }) } } },
        { "wrongCommand", { { "first", json::array({ Rule(kAny, { { "wrongCommand", 0x1234 } }) }) } } },
        { "badCrc",
          { { "once", json::array({ Rule(kReplyRead, { { "badCrc", true } }) }) },
            { "every", json::array({ Rule(kReplyRead, { { "badCrc", true } }, 0) }) } } },
        { "wrongSeq",
          { { "once", json::array({ Rule(kReplyRead, { { "wrongSeq", true } }) }) },
            { "every", json::array({ Rule(kReplyRead, { { "wrongSeq", true } }, 0) }) } } },
        { "wrongType",
          { { "once", json::array({ Rule(kReplyRead, { { "wrongType", 0x55 } }) }) },
            { "every", json::array({ Rule(kReplyRead, { { "wrongType", 0x55 } }, 0) }) } } },
        { "wrongIndex", { { "once", json::array({ Rule(kReplyRead, { { "wrongIndex", 7 } }) }) } } },
        { "wrongMac", { { "once", json::array({ Rule(kReplyRead, { { "wrongMac", 9 } }) }) } } },
        { "statusNeverReady", { { "every", json::array({ Rule(kStatusPoll, { { "statusNeverReady", true } }, 0) }) } } },
        { "explicitStatus",
          { { "0x20", json::array({ Rule(kReplyRead, { { "explicitStatus", { 0x20, 0 } } }) }) },
            { "0x21", json::array({ Rule(kReplyRead, { { "explicitStatus", { 0x21, 0x3C } } }) }) },
            { "other", json::array({ Rule(kReplyRead, { { "explicitStatus", { 0x05, 0 } } }, 0) }) } } },
        // Where no CRC covers the block (the command family), a stated length past the data reads the padding.
        { "lengthField", { { "0xFF", json::array({ Rule(kReplyRead, { { "lengthField", 0xFF } }) }), false } } },
        { "macField", { { "200", json::array({ Rule(kReplyRead, { { "macField", 200 } }) }) } } },
        { "entryCount",
          { { "0", json::array({ Rule(kReplyRead, { { "entryCount", 0 } }) }), false },
            { "255", json::array({ Rule(kReplyRead, { { "entryCount", 255 } }) }) } } },
        { "identity", { { "modular", json::array({ Rule({ { "fc", 103 } }, { { "identity", { 2, 0x3C01, 0 } } }) }) } } },
        { "tableStatus", { { "0", json::array({ Rule({ { "command", 0x4255 } }, { { "tableStatus", 0 } }) }) } } },
        { "cpuType", { { "1", json::array({ Rule({ { "command", 0x4255 } }, { { "cpuType", 1 } }) }) } } },
        { "refuseRunSwitch", { { "first", json::array({ Rule(kAny, { { "refuseRunSwitch", 0x1404 } }) }) } } },
        { "udp.status", { { "0", json::array({ Rule(kAny, { { "udp", { { "status", 0 } } } }) }) } } },
        { "udp.seqOffset", { { "1", json::array({ Rule(kAny, { { "udp", { { "seqOffset", 1 } } } }) }) } } },
        { "udp.replyLength", { { "10", json::array({ Rule(kAny, { { "udp", { { "replyLength", 10 } } } }) }) } } },
        { "udp.delayMs", { { "50", json::array({ Rule(kAny, { { "udp", { { "delayMs", 50 } } } }) }) } } },
        { "udp.hold", { { "first", json::array({ Rule(kAny, { { "udp", { { "hold", true } } } }) }) } } },
        { "crash", { { "middle", json::array({ Rule(kAny, { { "crash", true } }, 1, 3) }) } } },
    };
    // The list is built once, on the first call, and is const from then on, so references and
    // indexes into it hold for the rest of the program.
    return kinds;
}

} // namespace faultmatrix
