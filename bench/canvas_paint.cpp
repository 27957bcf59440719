// Painting the network canvas: a 1280 x 800 view with all 64 positions holding nodes (16 selected, names of three
// lines), each node with an icon file of its own, whose lines stand at the end of an icon table of 1,000 or 5,000
// lines. The paint is judged against the floor of any program painting the same canvas: clearing an off-screen
// bitmap of the view's size, drawing the same 64 icons, held in memory, at their places and copying the result to
// the window; the table's lookups, the checks that the files are unchanged, lines and texts should add little to
// that, whatever the table's size. Reading the 64 icon files once with plain reads (the floor the paint was first
// judged against) is measured beside it for comparison, and the empty canvas of the same network.
#include "afx/afx.h"
#include "afx/FrameWnd.h"
#include "app/CanvasLayout.h"
#include "app/TessarinApp.h"
#include "app/TessarinView.h"
#include "model/TessarinDoc.h"
#include "support/IconFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kNodes = 64;
constexpr int kSelected = 16;
constexpr int kFirstIcon = 100;

CString NodeKey(int macId)
{
    CString key;
    key.Format("%04X%04X%04X%04X%04X", 0x0F0F, 0x0C, 0x100 + macId, 1, 1);
    return key;
}

std::string IconName(int macId)
{
    char name[16];
    std::snprintf(name, sizeof name, "%05d.ICO", kFirstIcon + macId);
    return name;
}

// Dated an hour back, as installed files are: the reader trusts only settled stamps.
void WriteSettled(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

// The icon table: lines of other devices first, the nodes' own lines last, where a scan finds them latest.
std::string IconTable(int lines)
{
    std::string table;
    for (int i = 0; i < lines - kNodes; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "03E9%04X000100010001     %05d\r\n", i, i % 500);
        table += line;
    }
    for (int m = 0; m < kNodes; ++m)
        table += std::string(static_cast<LPCTSTR>(NodeKey(m))) + "     " + IconName(m).substr(0, 5) + "\r\n";
    return table;
}

struct Fixture {
    std::filesystem::path folder;
    CTessarinDoc* doc = nullptr;
    CFrameWnd* frame = nullptr;
    CTessarinView* view = nullptr;
    CNetworkConfig* network = nullptr;
    std::vector<std::string> iconPaths;
    int tableLines = 0;

    Fixture()
    {
        std::random_device device;
        folder = std::filesystem::temp_directory_path() / ("veltrane-bench-canvas-" + std::to_string(device()));
        setenv("VELTRANE_PROGRAM_DIR", (folder / "program").c_str(), 1);
        setenv("VELTRANE_HOME", (folder / "home").c_str(), 1);
        std::filesystem::create_directories(folder / "home");
        for (int m = 0; m < kNodes; ++m) {
            const std::filesystem::path icon = folder / "program" / "ICON" / IconName(m);
            WriteSettled(icon, testsupport::IconFileBytes({ 48, 32, 16 }, RGB(3 * m, 160, 255 - 3 * m), 4));
            iconPaths.push_back(icon.string());
        }
        UseTable(1000);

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
    }

    ~Fixture()
    {
        frame->DestroyWindow();
        delete doc;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Rewritten only when the size changes, so the timed paints find a settled table.
    void UseTable(int lines)
    {
        if (lines == tableLines)
            return;
        WriteSettled(folder / "program" / "SYS" / "deviceicon.cfg", IconTable(lines));
        tableLines = lines;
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

void CanvasPaint(benchmark::State& state, int tableLines)
{
    Fixture& f = Shared();
    f.UseTable(tableLines);
    f.FillNetwork(true);
    f.Paint();
    for (auto _ : state)
        f.Paint();
}

void BM_CanvasPaint1000(benchmark::State& state) { CanvasPaint(state, 1000); }
BENCHMARK(BM_CanvasPaint1000)->Unit(benchmark::kMillisecond);

void BM_CanvasPaint5000(benchmark::State& state) { CanvasPaint(state, 5000); }
BENCHMARK(BM_CanvasPaint5000)->Unit(benchmark::kMillisecond);

// The floor: each of the 64 icon files read once, with plain reads and nothing of the program's own.
void BM_CanvasBaselineRead(benchmark::State& state)
{
    Fixture& f = Shared();
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string& path : f.iconPaths) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            if (fd < 0) {
                state.SkipWithError("an icon file cannot be opened");
                return;
            }
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
                total += static_cast<size_t>(n);
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_CanvasBaselineRead)->Unit(benchmark::kMillisecond);

// The floor of the same paint: the off-screen bitmap of the view's size (made once, as the view keeps its own)
// cleared, the 64 icons drawn at their places from an image list they were loaded into once, the result copied to
// the view.
void BM_CanvasBaselineDraw(benchmark::State& state)
{
    Fixture& f = Shared();
    const HIMAGELIST list = ::ImageList_Create(48, 48, ILC_MASK, kNodes, 1);
    for (const std::string& path : f.iconPaths) {
        const HICON icon = static_cast<HICON>(::LoadImage(nullptr, path.c_str(), IMAGE_ICON, 48, 48, LR_LOADFROMFILE));
        const int added = icon != nullptr ? ::ImageList_AddIcon(list, icon) : -1;
        if (icon != nullptr)
            ::DestroyIcon(icon);
        if (added < 0) {
            ::ImageList_Destroy(list);
            state.SkipWithError("an icon file cannot be loaded");
            return;
        }
    }
    CRect client;
    f.view->GetClientRect(&client);
    const CanvasLayout layout = CanvasLayout::Compute(client.Width());
    const HWND window = f.view->GetSafeHwnd();
    const HDC screen = ::GetDC(window);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    const RECT all { 0, 0, client.Width(), client.Height() };
    for (auto _ : state) {
        ::SetBkColor(memory, RGB(255, 255, 255));
        ::ExtTextOut(memory, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
        for (int i = 0; i < kNodes; ++i) {
            const POINT anchor = layout.anchors[i];
            ::ImageList_Draw(list, i, memory, anchor.x - 24, anchor.y + 50, ILD_NORMAL);
        }
        ::BitBlt(screen, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    ::ImageList_Destroy(list);
}
BENCHMARK(BM_CanvasBaselineDraw)->Unit(benchmark::kMillisecond);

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
