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
    std::vector<Op> ops;
};

// The seeds a run takes: the first in a plain run, all in the whole grid, one named by VELTRANE_HOSTILE_SEED to
// replay it.
std::vector<unsigned> Seeds()
{
    if (const char* seed = std::getenv("VELTRANE_HOSTILE_SEED"); seed && *seed)
        return { static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) };
    if (!FullMatrix())
        return { kSeeds[0] };
    return std::vector<unsigned>(std::begin(kSeeds), std::end(kSeeds));
}

// The whole grid: each operation in its own program. A plain run: the operations shared between the families,
// each family's in one program.
std::vector<HostileCase> HostileCases()
{
    std::vector<HostileCase> cases;
    for (const Family family : { Family::Modbus, Family::Command }) {
        if (FullMatrix()) {
            for (const Op op : AllOps())
                cases.push_back({ family, { op } });
            continue;
        }
        HostileCase shared { family, {} };
        for (size_t i = family == Family::Modbus ? 0 : 1; i < AllOps().size(); i += 2)
            shared.ops.push_back(AllOps()[i]);
        cases.push_back(shared);
    }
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
    StartFamily(c.family, c.ops.front());
    if (HasFatalFailure())
        return;
    for (const Op op : c.ops) {
        if (op != c.ops.front()) {
            ASSERT_NO_FATAL_FAILURE(Prepare(op));
        }
        for (const unsigned seed : Seeds()) {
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
            if (HasFatalFailure())
                return;
        }
    }
}

std::string HostileName(const testing::TestParamInfo<HostileCase>& info)
{
    std::string name = FamilyName(info.param.family);
    for (const Op op : info.param.ops)
        name += OpName(op);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileRun, testing::ValuesIn(HostileCases()), HostileName);

} // namespace
