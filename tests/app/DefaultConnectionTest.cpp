// A device joins a network with its EDS file's default connection and that connection's sizes, whichever way it comes
// onto the canvas (a drop from the Device List, Edit > Add, a scan of the network, Paste, an upload) and into the
// scanner's scan list (">" in the Scanner Module Configuration): the scanner holds the same entry after a Download,
// and the scan time counts the same data.
#include "CatalogFixture.h"
#include "OnlineFixture.h"

#include "model/NetworkConfig.h"
#include "online/OnlineOperationState.h"
#include "scanner/ScanIntervalDlg.h"
#include "scanner/ScannerModuleConfigDlg.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "support/VirtualClock.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace apptest;
using namespace onlinetest;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::VirtualClock;

constexpr int kBitRate = 500000;

// The sample devices by the default connection of their EDS files, with what that connection carries.
struct DefaultDevice {
    const char* key; // identity key of the EDS file
    int vendor;
    int productCode;
    int mac;   // where the plant has it
    int flags; // the entry's connection flags
    int pollIn, pollOut, cosIn, cosOut;
};
const DefaultDevice kDevices[] = {
    { "03E90007000100010001", 1001, 1, 2, 0x02, 2, 2, 0, 0 }, // EX-IO16: Poll, Input1 and Output1 of 2 bytes
    { "03E90007000200010001", 1001, 2, 3, 0x10, 0, 0, 1, 0 }, // EX-IN8: Change of State, Input1 of 1 byte
    { "03EA0007000200010001", 1002, 2, 4, 0x20, 0, 0, 8, 2 }, // SSW-CNT2: Cyclic, Input1 8 and Output1 2 bytes
};

class DefaultConnectionTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        for (const char* folder : { "EDS", "ICON", "SYS" })
            testsupport::CopyIntoProgramFolder(testsupport::DataDir() + "/" + folder, folder);
        json nodes = json::array();
        for (const DefaultDevice& d : kDevices) {
            json node = Node(d.mac, d.vendor, d.productCode, "device");
            node["eds"] = false; // the program folder's sample files stay
            nodes.push_back(node);
        }
        json config = CommandPlcConfig(json { ModuleScanner(0, 0, nodes), 0, 0, 0, 0, 0 });
        config["drivers"][0]["plcs"][0]["run"] = false;
        Start(config);
        GoOnline();
        ASSERT_EQ(Doc()->m_bCommandFamily, 1);
        ASSERT_EQ(Doc()->m_networks.size(), 1u);
        g_selectedNetwork = 0;
        Frame()->m_tabCtrl.SetActiveTab(1);
        testsupport::Pump();
    }

    CNetworkConfig& Network() { return *Doc()->m_networks[0]; }
    CTreeCtrl& Tree() { return Frame()->m_treeDevices; }
    HTREEITEM ItemOf(const CString& key)
    {
        return catalogtest::FindDeviceItem(Tree(), TVI_ROOT, key,
            [this](int serial) { return view->LookupNodeKey(serial); });
    }
    // The network as a new one: only its scanner, placed at MAC ID 0 as the scan or an upload places it.
    void OnlyTheScanner()
    {
        for (int mac = 0; mac < CNetworkConfig::kNodeCount; ++mac)
            CTessarinView::ResetNodeRecord(Network(), static_cast<BYTE>(mac));
        for (BYTE& position : Network().m_canvasOrder)
            position = CNetworkConfig::kEmpty;
        for (BYTE& selected : Network().m_selection)
            selected = CNetworkConfig::kEmpty;
        ScannedNodeInfo& scanner = view->m_scan.nodes[0];
        scanner.nVendorId = 3855;
        scanner.nDeviceType = 12;
        scanner.nProductCode = 66;
        scanner.nMajorRev = 1;
        scanner.nMinorRev = 1;
        scanner.nNodeFlag = 0;
        scanner.strName = "ZR40DNET-3C";
        view->MatchNodeWithEds(0, FALSE);
    }
    void Drop(const DefaultDevice& d)
    {
        const HTREEITEM item = ItemOf(d.key);
        ASSERT_NE(item, nullptr) << d.key;
        Tree().EnsureVisible(item);
        testsupport::Pump();
        CRect label;
        Tree().GetItemRect(item, &label, TRUE);
        Input::Press(Input::At(Tree().m_hWnd, label.CenterPoint().x, label.CenterPoint().y));
        const POINT into = Input::At(view->m_hWnd, 300, 300);
        Input::Move(into);
        testsupport::Pump();
        Input::Release(into);
        testsupport::Pump();
        VirtualClock::Advance(1000);
    }
    void Add(const DefaultDevice& d)
    {
        const HTREEITEM item = ItemOf(d.key);
        ASSERT_NE(item, nullptr) << d.key;
        Tree().SelectItem(item);
        Frame()->SendMessage(WM_COMMAND, ID_EDIT_ADD);
    }
    // Every node on the canvas but the scanner into its scan list, by ">" with automatic placement.
    void MapAll()
    {
        DialogScript::Expect("Scanner Module Configuration...", [](DialogScript& d) {
            auto* dlg = dynamic_cast<CScannerModuleConfigDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->m_bManualAllocation, 0);
            for (int row = 0; row < dlg->m_listAvailable.GetItemCount(); ++row)
                dlg->m_listAvailable.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            d.Click(IDC_ADD_NODES);
        });
        DialogScript::Expect("Scanner Module Configuration...", [](DialogScript& d) { d.Ok(); });
        for (BYTE& selected : Network().m_selection)
            selected = CNetworkConfig::kEmpty;
        Network().m_selection[0] = static_cast<BYTE>(Network().FindCanvasPosition(0));
        view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    }
    void Transfer(UINT id)
    {
        ExpectProgress();
        Frame()->SendMessage(WM_COMMAND, id, 0);
        for (int i = 0; i < 20; ++i)
            Tick();
    }
};

TEST_F(DefaultConnectionTest, EveryWayIntoTheScanListGivesTheScannerTheEdsDefault)
{
    struct Path {
        const char* name;
        std::function<void()> place; // the devices onto the canvas, and into the scan list
    };
    const Path paths[] = {
        { "drop from the Device List",
          [this] {
              for (const DefaultDevice& d : kDevices)
                  Drop(d);
              MapAll();
          } },
        { "Edit > Add",
          [this] {
              for (const DefaultDevice& d : kDevices)
                  Add(d);
              MapAll();
          } },
        { "Scan DeviceNet Network",
          [this] {
              Browse();
              MapAll();
          } },
        { "Cut and Paste",
          [this] {
              for (const DefaultDevice& d : kDevices)
                  Add(d);
              for (int k = 0; k < 3; ++k)
                  Network().m_selection[k] = static_cast<BYTE>(Network().FindCanvasPosition(1 + k));
              view->OnEditCut();
              view->OnEditPaste();
              MapAll();
          } },
        { "Upload of the scanner's entries",
          [this] {
              json entries = json::array();
              for (size_t i = 0; i < std::size(kDevices); ++i) {
                  const DefaultDevice& d = kDevices[i];
                  std::vector<int> e = PlantEntryBytes(
                      true, static_cast<int>(i), PlantEntry { d.mac, d.flags, 0, d.pollIn, d.pollOut, d.cosIn, d.cosOut });
                  e[4] = d.vendor >> 8;
                  e[5] = d.vendor & 0xFF;
                  e[9] = d.productCode;
                  entries.push_back(e);
              }
              // The network's own start addresses: the download after the upload passes the address check.
              std::vector<int> settings(20, 0);
              settings[1] = 0x66;
              settings[15] = (Network().m_nSlaveInStart >> 8) & 0xFF;
              settings[16] = Network().m_nSlaveInStart & 0xFF;
              settings[18] = (Network().m_nSlaveOutStart >> 8) & 0xFF;
              settings[19] = Network().m_nSlaveOutStart & 0xFF;
              ASSERT_TRUE(kelvor
                              .Call(json { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 }, { "slot", 0 },
                                           { "action", "set" }, { "settings", settings }, { "entries", entries } })
                              .value("ok", false));
              Transfer(ID_PROJECT_UPLOAD);
          } },
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        OnlyTheScanner();
        path.place();
        ASSERT_FALSE(HasFatalFailure());
        Transfer(ID_PROJECT_DOWNLOAD);
        ASSERT_EQ(OnlineOperationState.failed, 0);

        const json entries =
            kelvor.Call(json { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 }, { "slot", 0 } })["entries"];
        ASSERT_EQ(entries.size(), std::size(kDevices)) << entries.dump();
        double bits = 0;
        long long input = 0;
        long long output = 0;
        for (const DefaultDevice& d : kDevices) {
            SCOPED_TRACE(d.key);
            const json* entry = nullptr;
            for (const json& e : entries)
                if (e.value("vendor", 0) == d.vendor && e.value("productCode", 0) == d.productCode)
                    entry = &e;
            ASSERT_NE(entry, nullptr) << entries.dump();
            EXPECT_EQ(entry->value("flags", -1), d.flags);
            EXPECT_EQ(entry->value("pollIn", -1), d.pollIn);
            EXPECT_EQ(entry->value("pollOut", -1), d.pollOut);
            EXPECT_EQ(entry->value("cosIn", -1), d.cosIn);
            EXPECT_EQ(entry->value("cosOut", -1), d.cosOut);
            EXPECT_EQ(entry->value("bytes", std::string()).substr(13 * 3, 2), "00") << "no Bit-Strobe input";
            for (int size : { d.pollIn, d.pollOut, 0, d.cosIn, d.cosOut })
                bits += static_cast<double>(CScanIntervalDlg::FrameBits(size));
            input += d.pollIn + d.cosIn;
            output += d.pollOut + d.cosOut;
        }
        // The scan time counts what the connections carry, not sizes the device does not use.
        const CScanIntervalDlg::ScanEstimate estimate = CScanIntervalDlg::Estimate(Network(), kBitRate);
        EXPECT_EQ(estimate.nInput, input);
        EXPECT_EQ(estimate.nOutput, output);
        EXPECT_NEAR(estimate.fTime, bits * 1000.0 / kBitRate, 1e-3);
    }
}

} // namespace
