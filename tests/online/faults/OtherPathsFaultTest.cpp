// The paths that do not go through the manager's request frames, against every rule action of kelvor: the Ethernet
// module search (Search at a typed address and Broadcast Search, the broadcast setting at 127.0.0.1), whose datagrams
// only the udp actions reach, and the PC interface unit, which no rule reaches. The actions that cannot reach a path
// are armed all at once in one run of it, since none of them may apply: the run ends as a clean one does, and each
// rule's applied count stays 0. The udp actions each take a search of their own.
#include "FaultMatrixSupport.h"

#include "app/EthernetSettingDlg.h"
#include "online/OnlineOperationState.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/VirtualClock.h"
#include "win/ipaddress.h"
#include "win/listview.h"

#include <iostream>
#include <map>
#include <set>

namespace {

using namespace apptest;
using namespace faultmatrix;
using testsupport::VirtualClock;

const std::map<std::string, std::string>& Expected()
{
    static const std::map<std::string, std::string> expected {
#include "OtherPathsExpected.inc"
    };
    return expected;
}

bool Survey() { return std::getenv("VELTRANE_FAULT_SURVEY") != nullptr; }

bool IsUdp(const Kind& kind) { return kind.name.rfind("udp.", 0) == 0; }

// A rule armed for a path it cannot reach: a truncation counted back from a reply's length has no reply to count
// from, and cuts at one byte.
json Unreachable(json rule)
{
    json& action = rule["action"];
    if (action.contains("truncate") && action["truncate"].get<int>() < 0)
        action["truncate"] = 1;
    return rule;
}

// One row of a run: its key and the rule ids armed for it.
struct Row {
    std::string key;
    std::vector<int> ids;
};

class OtherPathsFaults : public MatrixTest {
protected:
    // Arms the rows of the kinds that pass the test (for path), each variant's rules.
    std::vector<Row> Arm(const std::string& path, const std::function<bool(const Kind&)>& which)
    {
        std::vector<Row> rows;
        for (const Kind& kind : Kinds()) {
            if (!which(kind))
                continue;
            for (const Variant& variant : kind.variants) {
                Row row { path + "/" + kind.name + "/" + variant.label, {} };
                for (const json& rule : variant.rules) {
                    row.ids.push_back(kelvor.Fault(Unreachable(rule)));
                    EXPECT_NE(row.ids.back(), 0) << row.key;
                }
                rows.push_back(row);
            }
        }
        return rows;
    }
    // Each row's outcome ("<what the run showed> <hit|miss>") against the table, then the rules cleared.
    void Check(const std::vector<Row>& rows, const std::string& shown)
    {
        std::map<int, long long> applied;
        for (const json& rule : kelvor.Command("status").value("faults", json::array()))
            applied[rule.value("id", 0)] = rule.value("applied", 0LL);
        for (const Row& row : rows) {
            long long hits = 0;
            for (const int id : row.ids)
                hits += applied[id];
            const std::string actual = shown + (hits > 0 ? " hit" : " miss");
            if (Survey()) {
                std::cout << "SURVEY { \"" << row.key << "\", \"" << actual << "\" }," << std::endl;
                continue;
            }
            const auto it = Expected().find(row.key);
            EXPECT_NE(it, Expected().end()) << "the table has no outcome for " << row.key << ": it ends in " << actual;
            if (it != Expected().end()) {
                EXPECT_EQ(actual, it->second) << row.key;
            }
        }
        kelvor.ClearFaults();
        kelvor.Release();
    }
};

// One search to its end in the open Ethernet Setting dialog: "rows=<modules listed> boxes=<names>".
std::string RunSearch(HWND dialog, int button, testsupport::KelvorFixture& kelvor)
{
    auto* dlg = DYNAMIC_DOWNCAST(CEthernetSettingDlg, CWnd::FromHandlePermanent(dialog));
    if (dlg == nullptr)
        return "no dialog";
    const size_t before = testsupport::MessageBoxScript::Shown().size();
    if (button == IDC_ETHERNET_SEARCH)
        SendDlgItemMessage(dialog, IDC_ETHERNET_IP, IPM_SETADDRESS, 0, MAKEIPADDRESS(127, 0, 0, 1));
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    // The request goes at tick 101; kelvor sends its undelayed answers before it reports the request, and reports
    // each delayed one as it goes, so the search's time runs on only once every answer is on its way.
    while (dlg->m_bSearching && dlg->m_nTicks < 101)
        VirtualClock::Advance(CEthernetSettingDlg::kSearchMs);
    const auto request = kelvor.WaitEvent("datagram");
    EXPECT_TRUE(request.has_value()) << "the search's request reached kelvor";
    if (const json status = kelvor.Command("status"); request && status.value("faults", json::array()).size() == 1) {
        const json& action = status["faults"][0].value("action", json::object());
        if (action.contains("udp") && action["udp"].contains("delayMs")) {
            for (size_t left = request->value("answers", size_t(0)); left > 0; --left) {
                EXPECT_TRUE(kelvor.WaitEvent("delayedAnswer"));
            }
        }
    }
    const size_t found = [&] {
        while (dlg->m_bSearching && dlg->m_nTicks < 399)
            VirtualClock::Advance(CEthernetSettingDlg::kSearchMs);
        return static_cast<size_t>(ListView_GetItemCount(GetDlgItem(dialog, IDC_ETHERNET_LIST)));
    }();
    while (dlg->m_bSearching)
        VirtualClock::Advance(CEthernetSettingDlg::kSearchMs);
    std::string boxes = "boxes=";
    const std::vector<testsupport::ShownMessageBox> shown = testsupport::MessageBoxScript::Shown();
    for (size_t i = before; i < shown.size(); ++i)
        boxes += (i > before ? "|" : "") + ShortName(shown[i].text);
    return "rows=" + std::to_string(found) + " " + boxes;
}

TEST_F(OtherPathsFaults, ModuleSearchMeetsOnlyTheUdpActions)
{
    json config = MatrixConfig(Family::Modbus);
    config["udp"] = { { "port", 0 },
                      { "listen", "127.0.0.1:0" },
                      { "modules", json::array({ { { "ip", "127.0.0.2" }, { "name", "Module A" }, { "code", 0x0720 } },
                                                 { { "ip", "127.0.0.3" }, { "name", "Module B" }, { "code", 0x0721 } } }) } };
    StartFamily(Family::Modbus, Op::Online, [&](json& c) { c = config; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AfxGetApp()->WriteProfileString("Online", "BroadcastAddress", "127.0.0.1"));
    GiveSearchPorts();
    bool ran = false;
    ownDialog_ = [&](HWND dialog) {
        if (!GetDlgItem(dialog, IDC_ETHERNET_LIST))
            return false;
        for (const auto& [path, button] : { std::pair { "Search", IDC_ETHERNET_SEARCH }, std::pair { "Broadcast", IDC_ETHERNET_BROADCAST } }) {
            SCOPED_TRACE(path);
            // Every action but the udp ones at once: the search lists both modules, and none applied.
            std::vector<Row> rows = Arm(path, [](const Kind& k) { return !IsUdp(k); });
            Check(rows, RunSearch(dialog, button, kelvor));
            // Each udp action in a search of its own.
            for (const Kind& kind : Kinds()) {
                if (!IsUdp(kind))
                    continue;
                rows = Arm(path, [&](const Kind& k) { return &k == &kind; });
                Check(rows, RunSearch(dialog, button, kelvor));
                // The clean state: the next search lists both modules again.
                EXPECT_EQ(RunSearch(dialog, button, kelvor), "rows=2 boxes=") << "the search after " << kind.name;
            }
        }
        ran = true;
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    };
    Frame()->SendMessage(WM_COMMAND, ID_SETUP_ETHERNET, 0);
    ownDialog_ = nullptr;
    EXPECT_TRUE(ran);
    // The program's own link is untouched by the search: going online still works.
    CheckCleanRun(Op::Online);
}

TEST_F(OtherPathsFaults, InterfaceUnitPathMeetsNoAction)
{
    // A manager whose only driver is a PC interface unit: going online again walks the unit, through the program's
    // own transport (no unit to reach), never through the manager.
    StartFamily(Family::Modbus, Op::Online, [](json& c) {
        c = json { { "drivers", { { { "id", 3 }, { "name", "SIM-LKB" }, { "commInterface", 5 } } } } };
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Doc()->m_nInterfaceType, 3);
    for (const bool armed : { true, false }) {
        SCOPED_TRACE(armed ? "every action armed" : "no action armed");
        const std::vector<Row> rows = armed ? Arm("Unit", [](const Kind&) { return true; }) : std::vector<Row> {};
        const Outcome outcome = Run(Op::Update);
        CheckInvariants(Op::Update, outcome);
        const std::string shown = outcome.Summary();
        // With or without rules, the same end: the unit cannot be reached, said once.
        EXPECT_EQ(shown, "F off boxes=UNIT_COMM_FAILED");
        Check(rows, shown);
        EXPECT_TRUE(Requests().empty()) << "nothing goes to the manager";
    }
}

// Every rule action has its rows on both search paths and the unit's, and every row is an action's.
TEST(OtherPathsFaultTable, EveryActionHasItsRows)
{
    std::set<std::string> keys;
    for (const Kind& kind : Kinds())
        for (const Variant& variant : kind.variants)
            for (const char* path : { "Search", "Broadcast", "Unit" })
                keys.insert(std::string(path) + "/" + kind.name + "/" + variant.label);
    for (const std::string& key : keys)
        EXPECT_TRUE(Expected().count(key)) << "no outcome for " << key;
    for (const auto& [key, outcome] : Expected())
        EXPECT_TRUE(keys.count(key)) << "an outcome for " << key << ", which is no action's row";
}

} // namespace
