// The GDI's costs against the work it wraps: a font made on every paint must cost little more than one kept, and
// the network view's double-buffered paint (over the bitmap it keeps between paints of one size) little more than
// the same drawing done straight on the window's raster.
#include "afx/afx.h"

#include "app/OffscreenDC.h"
#include "display/Raster.h"
#include "display/Text.h"
#include "win/gdi.h"
#include "win/gdiinternal.h"
#include "win/region.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The benchmarks form two pairs. The first draws one label a thousand times per iteration into a
// small memory bitmap, with the font either created and deleted around each draw or created once
// before the loop. The second paints the same large scene through GDI calls on an off-screen DC,
// or through rectangle fills and glyph drawing on a raster. Both scene painters take box positions
// and labels from the same helpers, and a change to what one draws must be made in the other, or
// their times no longer compare.
constexpr int kFonts = 1000;
const char kNodeName[] = "Node 12: Photoelectric Sensor";

struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(400, 40, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ~Canvas()
    {
        // The bitmap has to leave the DC before it is deleted, since GDI does not delete a bitmap
        // that is still selected.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// A negative height asks for the character height, without internal leading; the direct painter
// requests the same face with the same -11.
HFONT NodeFont() { return CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif"); }

void BM_FontCreateSelectDelete(benchmark::State& state)
{
    Canvas c;
    for (auto _ : state) {
        for (int i = 0; i < kFonts; ++i) {
            HFONT font = NodeFont();
            HGDIOBJ old = SelectObject(c.dc, font);
            TextOut(c.dc, 2, 2, kNodeName, sizeof kNodeName - 1);
            // Putting the old font back first leaves the new one free to be deleted, and the next
            // round again starts from the DC's original font.
            SelectObject(c.dc, old);
            DeleteObject(font);
        }
    }
}
BENCHMARK(BM_FontCreateSelectDelete)->Unit(benchmark::kMillisecond);

void BM_FontKept(benchmark::State& state)
{
    Canvas c;
    HFONT font = NodeFont();
    for (auto _ : state) {
        for (int i = 0; i < kFonts; ++i) {
            HGDIOBJ old = SelectObject(c.dc, font);
            TextOut(c.dc, 2, 2, kNodeName, sizeof kNodeName - 1);
            SelectObject(c.dc, old);
        }
    }
    DeleteObject(font);
}
BENCHMARK(BM_FontKept)->Unit(benchmark::kMillisecond);

// The scene of a network view: a background, a grid, 64 node boxes with their names.
constexpr int kWidth = 1280, kHeight = 1024;
constexpr COLORREF kBack = RGB(255, 255, 255), kGrid = RGB(220, 220, 220), kBox = RGB(212, 208, 200);

std::string NodeLabel(int i)
{
    char text[48];
    std::snprintf(text, sizeof text, "Node %02d: Photoelectric Sensor", i);
    return text;
}

// Boxes of 140 by 60 stand eight to a row, 155 apart across and 125 down. The last, i = 63, is in
// column 7 of row 7 and spans 1105 to 1245 by 895 to 955, still inside the 1280 by 1024 area.
RECT NodeBox(int i) { return RECT { 20 + (i % 8) * 155, 20 + (i / 8) * 125, 20 + (i % 8) * 155 + 140, 20 + (i / 8) * 125 + 60 }; }

// Without the background, which the view's off-screen DC fills as it opens.
void PaintWithGdi(HDC dc, HFONT font)
{
    HBRUSH box = CreateSolidBrush(kBox);
    HPEN grid = CreatePen(PS_SOLID, 1, kGrid);
    HGDIOBJ oldPen = SelectObject(dc, grid);
    for (int x = 0; x < kWidth; x += 32) {
        MoveToEx(dc, x, 0, nullptr);
        // LineTo leaves out its end point, so this covers y from 0 to kHeight - 1, the same pixels
        // as the one-pixel-wide fill in the direct painter.
        LineTo(dc, x, kHeight);
    }
    for (int y = 0; y < kHeight; y += 32) {
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, kWidth, y);
    }
    SelectObject(dc, oldPen);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < 64; ++i) {
        const RECT r = NodeBox(i);
        FillRect(dc, &r, box);
        // FrameRect draws its one-pixel border inside the rectangle, and the stock brush is not
        // ours to delete.
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        const std::string label = NodeLabel(i);
        TextOut(dc, r.left + 4, r.top + 4, label.c_str(), static_cast<int>(label.size()));
    }
    SelectObject(dc, oldFont);
    DeleteObject(grid);
    DeleteObject(box);
}

struct Window {
    // The raster must stay declared before dc, because members are initialised in declaration
    // order and dc's initialiser uses it.
    std::shared_ptr<display::Raster> raster = std::make_shared<display::Raster>(kWidth, kHeight);
    HDC dc = win::gdi::CreateSurfaceDC(nullptr, raster, POINT { 0, 0 }, win::Region(RECT { 0, 0, kWidth, kHeight }));
    ~Window() { win::gdi::ReleaseSurfaceDC(dc); }
};

// The network view's double buffering: the scene drawn into a memory DC over the bitmap the view keeps between paints
// of one size, filled with the target's background colour as it opens, then copied to the window.
void BM_DoubleBufferedPaint(benchmark::State& state)
{
    Window window;
    HFONT font = NodeFont();
    CDC target;
    target.Attach(window.dc);
    target.SetBkColor(kBack);
    const CRect area(0, 0, kWidth, kHeight);
    // Declared outside the loop so that the bitmap can last from one iteration to the next; inside
    // it, every paint would start with an empty CBitmap.
    CBitmap kept;
    for (auto _ : state) {
        COffscreenDC memory(&target, &area, &kept);
        PaintWithGdi(memory.m_hDC, font);
    }
    // Without the detach, the CDC destructor would delete a handle that Window releases itself.
    target.Detach();
    DeleteObject(font);
    benchmark::DoNotOptimize(window.raster->pixels.data());
}
BENCHMARK(BM_DoubleBufferedPaint)->Unit(benchmark::kMillisecond);

// A COLORREF keeps red in its lowest byte, while a raster pixel has blue there and opaque alpha on
// top: kBox, 0x00C8D0D4 as a COLORREF, becomes 0xFFD4D0C8.
uint32_t Pixel(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

void BM_DirectRasterPaint(benchmark::State& state)
{
    display::Raster raster(kWidth, kHeight);
    display::FontRequest request;
    request.face = "MS Sans Serif";
    request.height = -11;
    std::shared_ptr<display::Font> font = display::FindFont(request);
    const std::vector<display::RasterRect> clip { raster.Bounds() };
    // Both buffers live outside the loop, so codes keeps its capacity across labels instead of
    // allocating for each one.
    std::vector<display::TextChar> chars;
    std::vector<char32_t> codes;
    for (auto _ : state) {
        display::FillRect(raster, raster.Bounds(), Pixel(kBack));
        for (int x = 0; x < kWidth; x += 32)
            display::FillRect(raster, { x, 0, x + 1, kHeight }, Pixel(kGrid));
        for (int y = 0; y < kHeight; y += 32)
            display::FillRect(raster, { 0, y, kWidth, y + 1 }, Pixel(kGrid));
        for (int i = 0; i < 64; ++i) {
            const RECT r = NodeBox(i);
            display::FillRect(raster, { r.left, r.top, r.right, r.bottom }, Pixel(kBox));
            const uint32_t black = 0xFF000000u;
            // Right and bottom edges are exclusive, hence the - 1 in the strips: box 0 spans 20 to
            // 160 by 20 to 80, so its bottom strip is row 79 and its right strip column 159.
            display::FillRect(raster, { r.left, r.top, r.right, r.top + 1 }, black);
            display::FillRect(raster, { r.left, r.bottom - 1, r.right, r.bottom }, black);
            display::FillRect(raster, { r.left, r.top, r.left + 1, r.bottom }, black);
            display::FillRect(raster, { r.right - 1, r.top, r.right, r.bottom }, black);
            const std::string label = NodeLabel(i);
            display::DecodeText(label.c_str(), static_cast<int>(label.size()), chars);
            codes.clear();
            for (const display::TextChar& c : chars)
                codes.push_back(c.code);
            font->Draw(raster, r.left + 4, r.top + 4, codes.data(), static_cast<int>(codes.size()), nullptr, black, clip);
        }
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}
BENCHMARK(BM_DirectRasterPaint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
