// Opening the Scanner Module Configuration dialog on a full modular scanner (1,960 labelled table rows, 63 placed
// nodes) against inserting the same rows with two texts into a plain report list with redraw off: filling the
// tables must cost little beyond the inserts themselves.
#include "afx/afx.h"

#include "model/NetworkConfig.h"
#include "scanner/ScannerModuleConfigDlg.h"
#include "win/commctrl.h"
#include "win/listview.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The slaves take MACs 1 to 63, which together with the scanner at 0 fill the 64 addresses of a
// DeviceNet network.
constexpr int kSlaves = 63;
constexpr BYTE kScannerMac = 0;

// A modular scanner at MAC 0 whose 63 slaves (Poll 8 in, 8 out) are placed in its scan list.
struct FullNetwork {
    // The dialog receives a raw pointer to this object, so a FullNetwork must outlive every dialog
    // it fills.
    std::unique_ptr<CNetworkConfig> network = std::make_unique<CNetworkConfig>();

    FullNetwork()
    {
        network->m_nModel = 0;
        network->m_nScannerAddress = kScannerMac;
        network->m_nSlaveOutStart = 1500;
        network->m_nSlaveInStart = 1000;
        // Every slot is marked empty first, so any position not assigned below does not read as a
        // node.
        for (BYTE& mac : network->m_canvasOrder)
            mac = CNetworkConfig::kEmpty;
        network->m_canvasOrder[0] = kScannerMac;
        network->m_nodes[kScannerMac].m_bIsScanner = 1;
        network->m_nodes[kScannerMac].m_nProductCode = ScanListWorkingCopy::kLargeScannerProduct;
        for (int i = 0; i < kSlaves; ++i) {
            const BYTE n = static_cast<BYTE>(i + 1);
            network->m_canvasOrder[n] = n;
            CNodeConfig& node = network->m_nodes[n];
            node.m_strName.Format("Drive %d", n);
            node.m_bPolled = 1;
            node.m_nPollInSize = node.m_nPollOutSize = 8;
            node.m_bInScanList = 1;
            node.m_nOwnerScanner = kScannerMac;
            // Ranges follow each other without gaps: node 1 starts at 0, node 2 at 8 and node 63
            // at 496, so bytes 0 to 503 are used. Input and output can share the offsets because
            // they are separate tables.
            node.m_nPollInStart = node.m_nPollOutStart = 8 * i;
        }
    }

    // Copies the network into the dialog's own working fields. It has to run before Create, so
    // that the dialog opens with the full scan list.
    void Fill(CScannerModuleConfigDlg& dlg) const
    {
        dlg.m_pNetwork = network.get();
        dlg.m_nScannerMac = kScannerMac;
        for (int j = 0; j < CNetworkConfig::kNodeCount; ++j) {
            const BYTE mac = network->m_canvasOrder[j];
            // Keeps canvas positions and does not close gaps: slot 0, the scanner, becomes kEmpty
            // while slot 5 stays 5. A value outside the node range also becomes kEmpty.
            dlg.m_availableMacs[j] = mac < CNetworkConfig::kNodeCount && mac != kScannerMac ? mac : CNetworkConfig::kEmpty;
        }
        for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
            const CNodeConfig& node = network->m_nodes[k];
            // Entries are indexed by MAC, unlike m_availableMacs above, which is indexed by canvas
            // position.
            CScanListEntry& e = dlg.m_entries[k];
            dlg.m_inScanList[k] = node.m_bInScanList;
            e.strName = node.m_strName;
            e.nOwnerScanner = node.m_nOwnerScanner;
            e.bPolled = node.m_bPolled;
            e.nPollInStart = node.m_nPollInStart;
            e.nPollInSize = node.m_nPollInSize;
            e.nPollOutStart = node.m_nPollOutStart;
            e.nPollOutSize = node.m_nPollOutSize;
        }
        dlg.m_nOutStart = network->m_nSlaveOutStart;
        dlg.m_nInStart = network->m_nSlaveInStart;
    }
};

// Dispatches messages still queued after a window is destroyed, so they are not left for the next
// timed pass.
void Drain()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

void BM_ScanDialogOpenFullNetwork(benchmark::State& state)
{
    const FullNetwork full;
    for (auto _ : state) {
        // Constructing and filling the dialog are timed along with Create.
        auto dlg = std::make_unique<CScannerModuleConfigDlg>();
        full.Fill(*dlg);
        dlg->Create(CScannerModuleConfigDlg::IDD);
        benchmark::DoNotOptimize(dlg->m_listInput.GetItemCount());
        state.PauseTiming();
        // The window is destroyed while its C++ object still exists, then the object is freed;
        // both happen with the clock stopped.
        dlg->DestroyWindow();
        dlg.reset();
        Drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScanDialogOpenFullNetwork)->Unit(benchmark::kMillisecond);

// The same 1,960 rows, label and text, into a plain report list.
void BM_ScanDialogBaselinePlainRows(benchmark::State& state)
{
    const FullNetwork full;
    // Texts are formatted before the loop, so the baseline times the list work and not the
    // formatting.
    std::vector<CString> labels, texts;
    for (int row = 0; row < 980; ++row) {
        CString label;
        // Two rows share a register, high byte first: rows 0 and 1 are D1505_H and D1505_L, and
        // row 979 is D1994_L.
        label.Format("D%d_%s", 1505 + row / 2, row % 2 == 0 ? "H" : "L");
        labels.push_back(label);
        CString text;
        // Only the first 504 rows belong to a node; row 8, for example, reads [Poll]02-Drive 2.
        // The remaining 476 keep an empty text but are still inserted.
        if (row < 8 * kSlaves)
            text.Format("[Poll]%02d-%s", row / 8 + 1, static_cast<LPCTSTR>(full.network->m_nodes[row / 8 + 1].m_strName));
        texts.push_back(text);
    }
    for (auto _ : state) {
        const HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_POPUP | WS_VISIBLE | LVS_REPORT, 0, 0, 280, 150,
                                         nullptr, nullptr, nullptr, nullptr);
        const char* titles[] = { "Register", "Device Image" };
        for (int c = 0; c < 2; ++c) {
            LVCOLUMN column {};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            // The structure takes a non-const pointer because it also serves for reading texts
            // back; inserting does not write through it.
            column.pszText = const_cast<char*>(titles[c]);
            column.cx = c == 0 ? 70 : 190;
            ListView_InsertColumn(list, c, &column);
        }
        // Without this the visible list could repaint during the inserts, and the baseline would
        // measure drawing too.
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        for (int table = 0; table < 2; ++table) {
            for (int row = 0; row < 980; ++row) {
                LVITEM item {};
                item.mask = LVIF_TEXT;
                // The second table follows the first, taking items 980 to 1959 with the same
                // labels and texts.
                item.iItem = table * 980 + row;
                item.pszText = const_cast<char*>(static_cast<LPCTSTR>(labels[row]));
                // The second column can be set only once the item exists, and it uses the index
                // the control returned.
                const int at = ListView_InsertItem(list, &item);
                ListView_SetItemText(list, at, 1, const_cast<char*>(static_cast<LPCTSTR>(texts[row])));
            }
        }
        // Redraw is restored before the clock stops, so its cost counts towards the baseline.
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        state.PauseTiming();
        DestroyWindow(list);
        Drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScanDialogBaselinePlainRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
