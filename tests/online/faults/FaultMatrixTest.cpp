// Every rule action of kelvor against going online, browse, download and upload in both request families. Each
// case arms its variants one after the other in one program: the operation runs under the fault and keeps the
// invariants; its outcome is the table's; then, the fault cleared, the same operation succeeds in the same program.
#include "FaultMatrixSupport.h"

#include "support/MessageBoxScript.h"

#include <cstdlib>
#include <iostream>
#include <algorithm>
#include <chrono>
#include <map>

namespace {

using namespace apptest;
using namespace faultmatrix;

// What each case ends in: "<ok|F> <on|off> boxes=<names> <hit|miss>", by "family/operation/kind/variant".
const std::map<std::string, std::string>& Expected()
{
    static const std::map<std::string, std::string> expected {
#include "FaultMatrixExpected.inc"
    };
    return expected;
}

// A case: one program's share of the grid in one family.
struct Case {
    Family family;
    Shares shares;
};

// A program's budget in row weights (see GridShares).
constexpr size_t kProgramBudget = 200;

// Every pair of the grid, in both families.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Family family : { Family::Modbus, Family::Command })
        for (const Shares& shares : GridShares(Kinds().size(), kProgramBudget))
            cases.push_back({ family, shares });
    return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return SharesName(info.param.family, info.param.shares, [](size_t k) { return Kinds()[k].name; });
}

bool Survey() { return std::getenv("VELTRANE_FAULT_SURVEY") != nullptr; }

class FaultMatrix : public MatrixTest, public testing::WithParamInterface<Case> {
protected:
    // The rules as kelvor takes them. A truncation given below 0 ends that many bytes short of the reply the rule's
    // first request gets: the operation runs once clean, and kelvor's log gives that reply's length.
    json ArmedRules(Op op, const json& rules)
    {
        json armed = rules;
        for (json& rule : armed) {
            json& action = rule["action"];
            if (!action.contains("truncate") || action["truncate"].get<int>() >= 0)
                continue;
            Requests();
            Run(op);
            const std::vector<json> requests = Requests();
            // The first request answered (a request of the row before, late, may stand first without one).
            size_t length = 0;
            for (const json& request : requests) {
                length = (request.value("reply", std::string()).size() + 1) / 3;
                if (length > 0)
                    break;
            }
            // An operation that sends no frame (the setting) has no reply to cut: the rule cuts at one byte.
            if (op == Op::Setting) {
                EXPECT_TRUE(requests.empty());
                length = 2;
            }
            EXPECT_GT(length, 1u) << "no reply to measure the truncation by";
            action["truncate"] = std::max<long long>(0, static_cast<long long>(length) + action["truncate"].get<int>());
        }
        return armed;
    }
};

TEST_P(FaultMatrix, EndsReportsAndLeavesACleanState)
{
    const Case& c = GetParam();
    RunShares(c.family, c.shares, true, [&](Op op, size_t k) {
        const Kind& kind = Kinds()[k];
        for (const Variant& variant : kind.variants) {
            const std::string key = std::string(FamilyName(c.family)) + "/" + OpName(op) + "/" + kind.name + "/" + variant.label;
            const json rules = ArmedRules(op, variant.rules);
            SCOPED_TRACE(key + " " + rules.dump());
            for (const json& rule : rules)
                ASSERT_NE(kelvor.Fault(rule), 0);
            const auto started = std::chrono::steady_clock::now();
            const Outcome outcome = Run(op);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
            const json status = kelvor.Command("status");
            long long applied = 0;
            for (const json& rule : status.value("faults", json::array()))
                applied += rule.value("applied", 0LL);
            // A crashed kelvor answers nothing: its rule applied. It starts again, on a new port.
            if (kind.name == "crash" && !status.value("ok", false)) {
                applied = 1;
                ASSERT_TRUE(kelvor.RestartAfterCrash());
            }
            kelvor.ClearFaults();
            if (kind.name == "hold")
                kelvor.Release();
            const std::string actual = outcome.Summary() + (applied > 0 ? " hit" : " miss");
            if (Survey()) {
                std::cout << "SURVEY { \"" << key << "\", \"" << actual << "\" }, // " << ms << " ms" << std::endl;
            } else {
                const auto it = Expected().find(key);
                EXPECT_NE(it, Expected().end()) << "the table has no outcome for " << key << ": it ends in " << actual;
                if (it != Expected().end()) {
                    EXPECT_EQ(actual, it->second) << outcome.Describe();
                }
            }
            CheckInvariants(op, outcome, variant.data);
            // A case that failed or left the document offline shows the state it left: the same operation again.
            // The tolerated ones are followed by the next case, which starts from what they left.
            if (outcome.failed || !outcome.online)
                CheckCleanRun(op);
            if (HasFatalFailure())
                return;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Grid, FaultMatrix, testing::ValuesIn(Cases()), CaseName);

// The closing exchanges of the transfers (the Modbus-code family's command register and request coil off, the
// command-code family's return of the PLC to RUN): a fault there ends the transfer with the failure alone, never a
// completion text before it, and a failed upload leaves the project as it was.
struct ClosingRow {
    const char* name;
    json action;
    int times; // 0: every closing request
    std::map<std::string, std::string> expected; // by "family/operation"
};

const std::vector<ClosingRow>& ClosingRows()
{
    static const std::vector<ClosingRow> rows {
        { "noReply", { { "noReply", true } }, 0,
          { { "Modbus/Download", "F off boxes=TRANSFER_LINK_FAILED hit" },
            { "Modbus/Upload", "F off boxes=TRANSFER_LINK_FAILED hit" },
            { "Command/Download", "F off boxes=TRANSFER_LINK_FAILED hit" },
            { "Command/Upload", "ok on boxes= miss" } } },
        { "shortReply", { { "truncate", 1 } }, 0,
          { { "Modbus/Download", "F off boxes=TRANSFER_LINK_FAILED hit" },
            { "Modbus/Upload", "F off boxes=TRANSFER_LINK_FAILED hit" },
            { "Command/Download", "F off boxes=TRANSFER_LINK_FAILED hit" },
            { "Command/Upload", "ok on boxes= miss" } } },
        { "managerError", { { "managerError", 4 }, { "status", 0x80 } }, 1,
          { { "Modbus/Download", "F off boxes=MGR_COMM_TIMEOUT hit" },
            { "Modbus/Upload", "F off boxes=MGR_COMM_TIMEOUT hit" },
            { "Command/Download", "F off boxes=MGR_COMM_TIMEOUT hit" },
            { "Command/Upload", "ok on boxes= miss" } } },
    };
    return rows;
}

class ClosingExchange : public MatrixTest, public testing::WithParamInterface<Family> {};

TEST_P(ClosingExchange, FailsWithoutACompletionAndAFailedUploadTakesNothing)
{
    const Family family = GetParam();
    std::vector<size_t> all(ClosingRows().size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    RunShares(family, { { Op::Download, all }, { Op::Upload, all } }, true, [&](Op op, size_t k) {
        const ClosingRow& row = ClosingRows()[k];
        const std::string key = std::string(FamilyName(family)) + "/" + OpName(op);
        SCOPED_TRACE(key + "/" + row.name);
        // The closing request: the command register written 0, or the second RUN/STOP command (the first stops).
        const json match
            = family == Family::Modbus ? json { { "fc", 6 }, { "count", 0 } } : json { { "command", 0x4224 } };
        const int skip = family == Family::Command && op == Op::Download ? 1 : 0;
        ASSERT_NE(kelvor.Fault(json { { "match", match }, { "action", row.action }, { "times", row.times },
                                      { "skip", skip } }),
                  0);
        const Outcome outcome = Run(op);
        long long applied = 0;
        for (const json& rule : kelvor.Command("status").value("faults", json::array()))
            applied += rule.value("applied", 0LL);
        kelvor.ClearFaults();
        EXPECT_EQ(outcome.Summary() + (applied > 0 ? " hit" : " miss"), row.expected.at(key)) << outcome.Describe();
        CheckInvariants(op, outcome);
        if (op == Op::Upload && outcome.failed) {
            // Run emptied the scan list before the upload: the failed upload put no entry back into it.
            EXPECT_FALSE(Network().m_nodes[4].m_bInScanList || Network().m_nodes[12].m_bInScanList)
                << "a failed upload left what it read in the project";
        }
        if (outcome.failed || !outcome.online)
            CheckCleanRun(op);
    });
}

INSTANTIATE_TEST_SUITE_P(Families, ClosingExchange, testing::Values(Family::Modbus, Family::Command),
    [](const testing::TestParamInfo<Family>& info) { return std::string(FamilyName(info.param)); });

// kelvor's own list of what it can break: the table has a row for every action, in every operation.
class FaultMatrixCompleteness : public onlinetest::OnlineTest {};

TEST_F(FaultMatrixCompleteness, EveryActionOfTheStandInHasItsRow)
{
    ASSERT_TRUE(kelvor.Start(MatrixConfig(Family::Modbus)));
    const json kinds = kelvor.Call(json { { "cmd", "fault" }, { "list", true } });
    ASSERT_TRUE(kinds.value("ok", false)) << kinds.dump();
    ASSERT_FALSE(kinds["actions"].empty());
    std::set<std::string> rows;
    for (const Kind& k : Kinds())
        rows.insert(k.name);
    for (const json& action : kinds["actions"])
        EXPECT_TRUE(rows.count(action.get<std::string>())) << "the matrix has no row for " << action;
    for (const std::string& row : rows) {
        bool known = false;
        for (const json& action : kinds["actions"])
            known = known || action == row;
        EXPECT_TRUE(known) << "the matrix has a row for " << row << ", which kelvor does not know";
    }
    // Every pair of the grid has its outcome in the table, and a program takes it.
    for (const Case& c : Cases())
        for (const Share& share : c.shares)
            for (const size_t k : share.rows)
                for (const Variant& v : Kinds()[k].variants) {
                    const std::string key = std::string(FamilyName(c.family)) + "/" + OpName(share.op) + "/"
                        + Kinds()[k].name + "/" + v.label;
                    EXPECT_TRUE(Expected().count(key)) << "no outcome for " << key;
                }
    ExpectEveryRowAndOperationTaken(GridShares(Kinds().size(), kProgramBudget), Kinds().size(),
                                    [](size_t k) { return Kinds()[k].name; });
}

} // namespace
