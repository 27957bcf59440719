// The PDF a printer DC writes, read back as a viewer reads it: text that can be found, shapes as drawings, bitmaps at
// their own size, a call without a vector form as an image of its own area only, and the page as the GDI drew it.
#include "support/Harness.h"
#include "support/PrintCapture.h"
#include "win/hostfs.h"
#include "win/printer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using testsupport::Folders;
using testsupport::PrintCapture;

namespace {

constexpr int kDpi = 600;

HDC PrinterAt(int dpi)
{
    win::printer::PrinterSetup setup = PrintCapture::TestPrinter();
    setup.dpiX = setup.dpiY = dpi;
    PrintCapture::SetPrinter(setup);
    return CreateDC(win::printer::kDriverName, win::printer::kDeviceName, nullptr, nullptr);
}

// One page in 1/96-inch units an inch from the printable area's corner: text, shapes, a bitmap, clipped fills, and
// an inverted block, which only the raster can draw.
void DrawSamplePage(HDC dc)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 96, 96, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
    SetViewportOrgEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);

    HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    const auto text = [&](int x, int y, const char* s) { TextOut(dc, x, y, s, static_cast<int>(std::strlen(s))); };
    text(0, 0, "Searchable caption \xC3\x9C" "ber 42");
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 160));
    text(0, 30, "Second line");

    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, 0, 100, 200, 200);
    Ellipse(dc, 300, 100, 500, 200);
    const POINT triangle[3] = { { 0, 250 }, { 200, 250 }, { 100, 350 } };
    Polygon(dc, triangle, 3);
    Pie(dc, 380, 0, 500, 80, 500, 40, 440, 0); // the quarter from three to twelve o'clock
    SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 300, 300, nullptr);
    LineTo(dc, 500, 300);

    // A 16 x 8 bitmap stretched over 64 x 32 units.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 8);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            SetPixelV(mem, x, y, (x + y) % 2 ? RGB(0, 128, 0) : RGB(255, 255, 0));
    StretchBlt(dc, 300, 350, 64, 32, mem, 0, 0, 16, 8, SRCCOPY);
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);

    // A fill clipped to its left half.
    SaveDC(dc);
    IntersectClipRect(dc, 0, 400, 100, 500);
    const RECT clipped { 0, 400, 200, 450 };
    FillRect(dc, &clipped, brush);
    RestoreDC(dc, -1);

    const RECT inverted { 300, 450, 350, 500 };
    InvertRect(dc, &inverted);

    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(font);
}

std::string PrintSample(HDC dc)
{
    const std::string pdf = Folders().home + "/sample.pdf";
    const std::string output = win::hostfs::ToWindowsPath(pdf);
    DOCINFO info {};
    info.cbSize = sizeof info;
    info.lpszDocName = "Sample";
    info.lpszOutput = output.c_str();
    EXPECT_GT(StartDoc(dc, &info), 0);
    EXPECT_GT(StartPage(dc), 0);
    DrawSamplePage(dc);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    return pdf;
}

} // namespace

TEST(PrinterPdf, PagesHoldTextShapesAndImagesOfTheirOwnSize)
{
    HDC dc = PrinterAt(kDpi);
    ASSERT_NE(dc, nullptr);
    const std::string pdf = PrintSample(dc);
    ASSERT_EQ(PrintCapture::CountPdfPages(pdf), 1);

    const std::string text = PrintCapture::PdfText(pdf);
    EXPECT_NE(text.find("Searchable caption \xC3\x9C" "ber 42"), std::string::npos) << text;
    EXPECT_NE(text.find("Second line"), std::string::npos) << text;

    // The bitmap at its own 16 x 8 pixels and the inverted block at its 313 device pixels; no picture of the page.
    const auto images = PrintCapture::PdfImages(pdf);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].width, 16);
    EXPECT_EQ(images[0].height, 8);
    EXPECT_NEAR(images[1].width, 50 * kDpi / 96, 2);
    EXPECT_NEAR(images[1].height, 50 * kDpi / 96, 2);
    EXPECT_LT(std::filesystem::file_size(pdf), 40u * 1024) << "drawings and a font subset, not a page picture";
    EXPECT_TRUE(DeleteDC(dc));
}

// What a viewer shows at 150 dpi is what the GDI drew at 600, but for anti-aliasing.
TEST(PrinterPdf, TheRenderedPageMatchesThePrintersRaster)
{
    HDC dc = PrinterAt(kDpi);
    ASSERT_NE(dc, nullptr);
    const std::string pdf = PrintSample(dc);
    ASSERT_EQ(PrintCapture::Pages().size(), 1u);
    const display::Raster drawn = PrintCapture::Reduced(PrintCapture::Pages().front().image, kDpi / 150);
    const display::Raster shown = PrintCapture::RenderPdfPage(pdf, 1, 150);
    ASSERT_FALSE(shown.IsEmpty()) << "pdftoppm (poppler-utils) renders the file";
    EXPECT_LT(PrintCapture::InkMismatch(drawn, shown), 0.02);
    // The text band alone, where the shapes' ink cannot hide a difference.
    const int bandTop = (GetDeviceCaps(dc, PHYSICALOFFSETY) + kDpi) * 150 / kDpi;
    const auto band = [&](const display::Raster& page) {
        display::Raster out(page.width, 60 * 150 / 96);
        display::CopyRect(out, 0, 0, page, 0, bandTop, out.width, out.height);
        return out;
    };
    EXPECT_LT(PrintCapture::InkMismatch(band(drawn), band(shown)), 0.05);

    // The clipped fill stops at its clip; the shapes have their colours inside.
    const auto at = [&](double unitsX, double unitsY) {
        const int off = GetDeviceCaps(dc, PHYSICALOFFSETX) * 150 / kDpi;
        return shown.At(off + static_cast<int>((96 + unitsX) * 150 / 96), off + static_cast<int>((96 + unitsY) * 150 / 96));
    };
    EXPECT_EQ(at(50, 425) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(at(150, 425) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(at(100, 150) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(at(400, 150) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(at(470, 25) & 0xFFFFFF, 0xFF0000u); // inside the pie's quarter
    EXPECT_EQ(at(410, 55) & 0xFFFFFF, 0xFFFFFFu); // the rest of its ellipse
    EXPECT_EQ(at(325, 475) & 0xFFFFFF, 0x000000u); // inverted white
    EXPECT_TRUE(DeleteDC(dc));
}
