// Painting the network canvas: a 1280 x 800 view with all 64 positions holding nodes (16 selected, names of three
// lines), whose icon numbers stand near the end of a 2,000-line icon table, against the file reads the drawing must
// make anyway (one table lookup and one 48 x 48 icon load per node drawn and per selected highlight). Layout,
// image-list work, text and the off-screen copy should add little to those reads. The empty canvas of the same
// network is measured beside them.
#include "afx/afx.h"
#include "afx/FrameWnd.h"
#include "app/TessarinApp.h"
#include "app/TessarinView.h"
#include "devices/EdsReader.h"
#include "model/TessarinDoc.h"
#include "support/IconFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kNodes = 64;
constexpr int kSelected = 16;
constexpr int kTableLines = 2000;
constexpr int kIconFiles = 8;

CString NodeKey(int macId)
{
    CString key;
    key.Format("%04X%04X%04X%04X%04X", 0x0F0F, 0x0C, 0x100 + macId, 1, 1);
    return key;
}

// Dated an hour back, as installed files are: the reader trusts only settled stamps.
void WriteSettled(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

struct Fixture {
    std::filesystem::path folder;
    CTessarinDoc* doc = nullptr;
    CFrameWnd* frame = nullptr;
    CTessarinView* view = nullptr;
    CNetworkConfig* network = nullptr;
    CString appDir;

    Fixture()
    {
        std::random_device device;
        folder = std::filesystem::temp_directory_path() / ("veltrane-bench-canvas-" + std::to_string(device()));
        setenv("VELTRANE_PROGRAM_DIR", (folder / "program").c_str(), 1);
        setenv("VELTRANE_HOME", (folder / "home").c_str(), 1);
        std::filesystem::create_directories(folder / "home");
        std::string table;
        for (int i = 0; i < kTableLines - kNodes; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "03E9%04X000100010001     %05d\r\n", i, i % 500);
            table += line;
        }
        for (int m = 0; m < kNodes; ++m) {
            char number[8];
            std::snprintf(number, sizeof number, "%05d", 1 + m % kIconFiles);
            table += std::string(static_cast<LPCTSTR>(NodeKey(m))) + "     " + number + "\r\n";
        }
        WriteSettled(folder / "program" / "SYS" / "deviceicon.cfg", table);
        for (int i = 1; i <= kIconFiles; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%05d.ICO", i);
            WriteSettled(folder / "program" / "ICON" / name,
                testsupport::IconFileBytes({ 48, 32, 16 }, RGB(20 * i, 160, 60), 4));
        }

        AfxWinInit();
        doc = new CTessarinDoc;
        doc->m_bAutoDelete = FALSE;
        network = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(network);
        network->m_strName = "Bench line";
        network->m_strScannerName = "Scanner";
        doc->m_networks.push_back(network);
        FillNetwork(true);

        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CTessarinView);
        context.m_pCurrentDoc = doc;
        frame = new CFrameWnd;
        frame->Create(nullptr, "Canvas", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1400, 900), nullptr, nullptr, 0, &context);
        theApp.m_pMainWnd = frame;
        view = static_cast<CTessarinView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        CRect outer;
        CRect client;
        frame->GetWindowRect(&outer);
        view->GetClientRect(&client);
        frame->MoveWindow(0, 0, outer.Width() + 1280 - client.Width(), outer.Height() + 800 - client.Height());
        frame->InitialUpdateFrame(doc, TRUE);
        g_selectedNetwork = 0;
        Paint(); // the scroll sizes settle
        Paint();
        appDir = CEdsReader().GetAppDir();
    }

    ~Fixture()
    {
        frame->DestroyWindow();
        delete doc;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void FillNetwork(bool withNodes)
    {
        for (int i = 0; i < kNodes; ++i) {
            network->m_canvasOrder[i] = withNodes ? static_cast<BYTE>(i) : CNetworkConfig::kEmpty;
            network->m_selection[i] = i % 4 == 0 ? static_cast<BYTE>(i) : CNetworkConfig::kEmpty;
            CNodeConfig& node = network->m_nodes[i];
            node.m_nVendorId = 0x0F0F;
            node.m_nDeviceType = 0x0C;
            node.m_nProductCode = 0x100 + i;
            node.m_nMajorRev = 1;
            node.m_nMinorRev = 1;
            node.m_strName = "Analog Input Module X";
        }
    }

    // The view's paint: OnDraw through its off-screen bitmap onto the view's DC.
    void Paint()
    {
        CClientDC dc(view);
        view->OnPrepareDC(&dc);
        view->OnDraw(&dc);
    }
};

// Destroyed in main, not at exit: the frame's windows must go while the layer's thread queue still exists.
std::unique_ptr<Fixture> g_fixture;

Fixture& Shared()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_CanvasPaint(benchmark::State& state)
{
    Fixture& f = Shared();
    f.FillNetwork(true);
    for (auto _ : state)
        f.Paint();
}
BENCHMARK(BM_CanvasPaint)->Unit(benchmark::kMillisecond);

// The reads alone: a lookup and a 48 x 48 icon load for each of the 64 nodes and the 16 highlights.
void BM_CanvasPaintFileReads(benchmark::State& state)
{
    Fixture& f = Shared();
    const CString table = f.appDir + "\\SYS\\deviceicon.cfg";
    for (auto _ : state) {
        for (int k = 0; k < kNodes + kSelected; ++k) {
            const int m = k < kNodes ? k : (k - kNodes) * 4;
            CEdsReader reader;
            const CString number = reader.GetIconConfigEntry(table, NodeKey(m));
            const HICON icon = static_cast<HICON>(
                ::LoadImage(nullptr, f.appDir + "\\ICON\\" + number + ".ICO", IMAGE_ICON, 48, 48, LR_LOADFROMFILE));
            benchmark::DoNotOptimize(icon);
            ::DestroyIcon(icon);
        }
    }
}
BENCHMARK(BM_CanvasPaintFileReads)->Unit(benchmark::kMillisecond);

void BM_CanvasPaintEmpty(benchmark::State& state)
{
    Fixture& f = Shared();
    f.FillNetwork(false);
    for (auto _ : state)
        f.Paint();
    f.FillNetwork(true);
}
BENCHMARK(BM_CanvasPaintEmpty)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    return 0;
}
