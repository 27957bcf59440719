// The wizard's device grids: filling a folder grid of 2,000 rows, each with its vendor and product texts and a
// 32 x 32 picture of one of ten sample icons, against loading the same 2,000 icons and drawing each into a 32 x 32
// memory bitmap with nothing else. The grid may cost at most twice that: its rows, cells and owned bitmaps must not
// add more than the pictures themselves cost. CI's brief run takes 200 rows.
#include "edswizard/EdsMultiIconGrid.h"

#include "support/SourcePaths.h"
#include "support/WindowsPath.h"

#include "BriefRun.h"
#include "ParentWindow.h"

#include "afx/WinApp.h"
#include "win/image.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include <memory>
#include <string>
#include <vector>

namespace {

const int kRows = FullOrBrief(2000, 200);

std::vector<std::string> IconPaths()
{
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d.ICO", i);
        paths.push_back(testsupport::WindowsPath(testsupport::DataDir() + "/ICON/" + name));
    }
    return paths;
}

void BM_WizardGridFill2000(benchmark::State& state)
{
    const std::vector<std::string> icons = IconPaths();
    for (auto _ : state) {
        auto grid = std::make_unique<CEdsMultiIconGrid>();
        grid->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 420, 200), &BenchParentWindow(), 10);
        grid->OnSetup();
        grid->SetRowCount(kRows);
        for (int row = 0; row < kRows; ++row) {
            grid->SetRowTexts(row, "Sample Vendor Incorporated", "Sample Product Name 24V DC");
            grid->SetRowIconFile(row, icons[static_cast<size_t>(row % 10)].c_str());
        }
        benchmark::DoNotOptimize(grid->GetRowBitmap(kRows - 1));
        grid->DestroyWindow();
    }
}
BENCHMARK(BM_WizardGridFill2000)->Unit(benchmark::kMillisecond);

void BM_IconsIntoBitmaps2000(benchmark::State& state)
{
    const std::vector<std::string> icons = IconPaths();
    for (auto _ : state) {
        std::vector<HBITMAP> bitmaps;
        bitmaps.reserve(kRows);
        HDC screen = ::GetDC(nullptr);
        for (int row = 0; row < kRows; ++row) {
            HICON icon = static_cast<HICON>(::LoadImage(nullptr, icons[static_cast<size_t>(row % 10)].c_str(),
                                                        IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
            HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 32, 32);
            HDC memory = ::CreateCompatibleDC(screen);
            HGDIOBJ old = ::SelectObject(memory, bitmap);
            ::DrawIconEx(memory, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
            ::SelectObject(memory, old);
            ::DeleteDC(memory);
            ::DestroyIcon(icon);
            bitmaps.push_back(bitmap);
        }
        ::ReleaseDC(nullptr, screen);
        for (HBITMAP bitmap : bitmaps)
            ::DeleteObject(bitmap);
    }
}
BENCHMARK(BM_IconsIntoBitmaps2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
