// Each online operation against a kelvor that damages a seeded random share of its replies. The runs must end (or
// stay cancellable), report what failed with a known text, never show a completion after a failure, and leave a
// state in which the same operation then succeeds. A failing seed is named in the failure, to be replayed alone.
#include "FaultMatrixSupport.h"

#include <random>

namespace {

using namespace faultmatrix;

// The seeds CI runs; a seed that found a fault stays in the list.
constexpr unsigned kSeeds[] = { 1, 2, 3 };

json HostileAction(std::mt19937& random)
{
    switch (random() % 9) {
    case 0: return { { "garbage", 1 + static_cast<int>(random() % 40) }, { "seed", static_cast<int>(random() % 1000) } };
    case 1: return { { "truncate", static_cast<int>(random() % 16) } };
    case 2: return { { "extraBytes", 1 + static_cast<int>(random() % 12) } };
    case 3: return { { "split", { { "sizes", json::array({ 1 + static_cast<int>(random() % 8) }) }, { "gapMs", static_cast<int>(random() % 10) } } } };
    case 4: return { { "duplicate", true } };
    case 5: return { { "lengthField", 0xFF } };
    case 6: return { { "macField", 200 } };
    case 7: return { { "entryCount", 255 } };
    default: return { { "noReply", true } };
    }
}

struct HostileCase {
    Family family;
    Op op;
    unsigned seed;
};

std::vector<HostileCase> HostileCases()
{
    std::vector<HostileCase> cases;
    for (const Family family : { Family::Modbus, Family::Command })
        for (const Op op : MatrixOps())
            for (const unsigned seed : kSeeds) {
                cases.push_back({ family, op, seed });
                if (!FullMatrix())
                    break;
            }
    return cases;
}

class HostileRun : public MatrixTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileRun, EndsReportsAndLeavesACleanState)
{
    const HostileCase& c = GetParam();
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    std::mt19937 random(c.seed);
    // Odd seeds: the scanner's window shows the previous reply until the new one is ready.
    StartFamily(c.family, c.op, [&](json& config) {
        if (c.seed % 2 == 0)
            return;
        json& units = c.family == Family::Modbus ? config["drivers"][0]["plcs"][0]["units"]
                                                 : config["drivers"][0]["plcs"][0]["moduleTable"];
        units[0]["scanner"]["latency"] = { { "blockPolls", 2 }, { "staleWindow", "previous" } };
    });
    if (HasFatalFailure())
        return;
    // Damage to about one request in six, spread over the operation.
    for (int i = 0; i < 6; ++i) {
        const json rule { { "match", json::object() }, { "action", HostileAction(random) },
                          { "times", 1 + static_cast<int>(random() % 2) }, { "skip", static_cast<int>(random() % 30) } };
        ASSERT_NE(kelvor.Fault(rule), 0) << rule.dump();
    }
    const Outcome outcome = Run(c.op);
    CheckInvariants(c.op, outcome, false);
    CheckCleanRun(c.op);
}

std::string HostileName(const testing::TestParamInfo<HostileCase>& info)
{
    return std::string(FamilyName(info.param.family)) + OpName(info.param.op) + "_seed" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileRun, testing::ValuesIn(HostileCases()), HostileName);

} // namespace
