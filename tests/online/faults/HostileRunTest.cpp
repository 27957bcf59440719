// Each online operation against a kelvor that damages a seeded random share of its replies. The runs must end (or
// stay cancellable), report what failed with a known text, never show a completion after a failure, and leave a
// state in which the same operation then succeeds. A failing seed is named in the failure, to be replayed alone.
#include "FaultMatrixSupport.h"

#include <cstdlib>
#include <iterator>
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
    Shares shares; // the rows are indexes into Seeds()
};

// The seeds a run takes: every one of the list, or the one VELTRANE_HOSTILE_SEED names, to replay it.
std::vector<unsigned> Seeds()
{
    if (const char* seed = std::getenv("VELTRANE_HOSTILE_SEED"); seed && *seed)
        return { static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) };
    return std::vector<unsigned>(std::begin(kSeeds), std::end(kSeeds));
}

// A program's budget in row weights (see GridShares).
constexpr size_t kProgramBudget = 48;

// Every operation with every seed, in both families.
std::vector<HostileCase> HostileCases()
{
    std::vector<HostileCase> cases;
    for (const Family family : { Family::Modbus, Family::Command })
        for (const Shares& shares : GridShares(Seeds().size(), kProgramBudget))
            cases.push_back({ family, shares });
    return cases;
}

json StaleWindow(const std::string& window)
{
    return json { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 }, { "slot", 0 }, { "action", "set" },
                  { "latency", { { "blockPolls", window == "previous" ? 2 : 0 }, { "staleWindow", window } } } };
}

class HostileRun : public MatrixTest, public testing::WithParamInterface<HostileCase> {};

// The seeds run in turn in one program: each must leave the clean state the next one starts from.
TEST_P(HostileRun, EndsReportsAndLeavesACleanState)
{
    const HostileCase& c = GetParam();
    RunShares(c.family, c.shares, false, [&](Op op, size_t index) {
        const unsigned seed = Seeds()[index];
        SCOPED_TRACE(std::string(OpName(op)) + " seed " + std::to_string(seed) + " (VELTRANE_HOSTILE_SEED="
                     + std::to_string(seed) + " replays it)");
        std::mt19937 random(seed);
        // Odd seeds: the scanner's window shows the previous reply until the new one is ready.
        if (seed % 2 != 0) {
            ASSERT_TRUE(kelvor.Call(StaleWindow("previous")).value("ok", false));
        }
        // Damage to about one request in six, spread over the operation.
        for (int i = 0; i < 6; ++i) {
            const json rule { { "match", json::object() }, { "action", HostileAction(random) },
                              { "times", 1 + static_cast<int>(random() % 2) }, { "skip", static_cast<int>(random() % 30) } };
            ASSERT_NE(kelvor.Fault(rule), 0) << rule.dump();
        }
        const Outcome outcome = Run(op);
        CheckInvariants(op, outcome, false);
        CheckCleanRun(op);
        ASSERT_TRUE(kelvor.Call(StaleWindow("distinct")).value("ok", false));
    });
}

std::string HostileName(const testing::TestParamInfo<HostileCase>& info)
{
    return SharesName(info.param.family, info.param.shares, [](size_t i) { return "seed" + std::to_string(Seeds()[i]); });
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileRun, testing::ValuesIn(HostileCases()), HostileName);

} // namespace
