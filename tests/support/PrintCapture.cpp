/*
 * Collects printed pages and inspects PDF files for tests. The per-test hook sets the test printer
 * and installs Keep as the page sink, which fills the static list behind Pages. The text, render
 * and image helpers run command-line tools through popen and read what they print, so a tool that
 * fails shows up as empty or short output. InkMismatch and Reduced work on rasters from any
 * source.
 */
#include "support/PrintCapture.h"

#include "support/Harness.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

namespace testsupport {
namespace {

std::vector<CapturedPage>& Captured()
{
    static std::vector<CapturedPage> pages;
    return pages;
}

// What a command writes on its standard output.
std::string Output(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Page 3 gives " -f 3 -l 3"; zero or less gives nothing, which leaves the tool at its default
// range.
std::string PageRange(int page)
{
    return page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : std::string();
}

void Keep(const win::printer::PrintedPage& page)
{
    CapturedPage copy;
    copy.output = page.output;
    copy.docName = page.docName;
    copy.pageNumber = page.pageNumber;
    copy.dpiX = page.dpiX;
    copy.dpiY = page.dpiY;
    if (page.image)
        copy.image = std::move(*page.image); // the printer is done with it: no copy of a 600 dpi sheet
    Captured().push_back(std::move(copy));
}

// Setting the test printer again before each test undoes a SetPrinter made by an earlier one.
const PerTestHook g_hook(
    [] {
        Captured().clear();
        win::printer::SetPrinterSetup(PrintCapture::TestPrinter());
        win::printer::SetPageSink(&Keep);
    },
    [] {
        win::printer::SetPageSink(nullptr);
        Captured().clear();
    });

} // namespace

// The offsets are added to x and y to reach image pixels: At(0, 0, 10, 5) reads pixel (10, 5).
COLORREF CapturedPage::At(int x, int y, int offsetX, int offsetY) const
{
    const int px = x + offsetX, py = y + offsetY;
    if (!image.Contains(px, py))
        return CLR_INVALID;
    const uint32_t p = image.At(px, py);
    return RGB(display::RedOf(p), display::GreenOf(p), display::BlueOf(p));
}

void PrintCapture::SetPrinter(const win::printer::PrinterSetup& setup) { win::printer::SetPrinterSetup(setup); }

win::printer::PrinterSetup PrintCapture::TestPrinter()
{
    win::printer::PrinterSetup setup;
    setup.dpiX = setup.dpiY = kTestDpi;
    return setup;
}

// Refers to the live list: a page printed later can move the elements, and the hook clears them.
const std::vector<CapturedPage>& PrintCapture::Pages() { return Captured(); }

// Scans the raw bytes, so page objects inside compressed streams are not counted. A file that does
// not start with the PDF marker gives -1.
int PrintCapture::CountPdfPages(const std::string& hostPath)
{
    const std::string bytes = ReadHostFile(hostPath);
    if (bytes.compare(0, 5, "%PDF-") != 0)
        return -1;
    int pages = 0;
    for (size_t at = bytes.find("/Type"); at != std::string::npos; at = bytes.find("/Type", at + 5)) {
        size_t v = at + 5;
        while (v < bytes.size() && bytes[v] == ' ')
            ++v;
        // The letter test counts "/Type /Page" but not the tree node "/Type /Pages"; the length
        // test before it covers a file ending right after the name.
        if (bytes.compare(v, 5, "/Page") == 0 && (v + 5 >= bytes.size() || !std::isalpha(static_cast<unsigned char>(bytes[v + 5]))))
            ++pages;
    }
    return pages;
}

std::string PrintCapture::PdfText(const std::string& hostPath, int page, bool layout)
{
    return Output(std::string("pdftotext -q -enc UTF-8") + (layout ? " -layout" : "") + PageRange(page) + " "
        + Quoted(hostPath) + " - 2>/dev/null");
}

display::Raster PrintCapture::RenderPdfPage(const std::string& hostPath, int page, int dpi)
{
    // A binary portable pixmap: "P6", width, height, 255, then RGB bytes.
    const std::string ppm = Output("pdftoppm -q -r " + std::to_string(dpi) + PageRange(page) + " " + Quoted(hostPath)
        + " 2>/dev/null");
    std::istringstream in(ppm);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Takes exactly the one whitespace byte that ends the header. Skipping whitespace with >>
    // could swallow pixel bytes that happen to equal a space or newline.
    in.get();
    const size_t start = static_cast<size_t>(in.tellg());
    if (magic != "P6" || maxValue != 255 || width <= 0 || height <= 0
        || ppm.size() < start + static_cast<size_t>(width) * height * 3)
        return {};
    display::Raster out(width, height);
    const auto* bytes = reinterpret_cast<const unsigned char*>(ppm.data() + start);
    for (size_t k = 0; k < out.pixels.size(); ++k)
        out.pixels[k] = display::Argb(255, bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2]);
    return out;
}

std::vector<PrintCapture::PdfImage> PrintCapture::PdfImages(const std::string& hostPath)
{
    std::vector<PdfImage> images;
    std::istringstream lines(Output("pdfimages -list " + Quoted(hostPath) + " 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        std::istringstream fields(line);
        PdfImage image;
        std::string num, type, color, comp, bpc, enc, interp, object, id, xppi, yppi, size;
        // The heading and the dashes fail at the numeric page field, and rows of another type,
        // such as smask, are dropped.
        if (!(fields >> image.page >> num >> type >> image.width >> image.height >> color >> comp >> bpc >> enc
                >> interp >> object >> id >> xppi >> yppi >> size)
            || type != "image" || size.empty())
            continue;
        // atof stops at the unit letter: "12.5K" gives 12.5 * 1024 = 12800 bytes, "812B" gives
        // 812.
        const char unit = size.back();
        const double value = std::atof(size.c_str());
        image.bytes = static_cast<long>(value * (unit == 'K' ? 1024 : unit == 'M' ? 1024 * 1024 : 1));
        images.push_back(image);
    }
    return images;
}

namespace {

// The weights add up to 100, so the result stays within 0 to 255; pure red gives 76.
int Grey(uint32_t p) { return (display::RedOf(p) * 30 + display::GreenOf(p) * 59 + display::BlueOf(p) * 11) / 100; }

// Pixels of a whose grey is unlike every pixel near the same place in b; inked counts those dark in a.
void Unmatched(const display::Raster& a, const display::Raster& b, int tolerance, long& unmatched, long& inked)
{
    const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int g = Grey(a.At(x, y));
            // Anything lighter than 224 counts as paper, neither inked nor unmatched.
            if (g > 224)
                continue;
            ++inked;
            bool near = false;
            // Looks at the same place and its eight neighbours, so a shift of one pixel is no
            // mismatch.
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.Contains(x + dx, y + dy) && std::abs(Grey(b.At(x + dx, y + dy)) - g) <= tolerance;
            unmatched += !near;
        }
}

} // namespace

// Counts in both directions, so ink missing from either raster shows: 10 unmatched of 200 and 30
// of 200 give 40 / 400 = 0.1. Sizes more than one pixel apart give 1.0, two blank rasters 0.0.
double PrintCapture::InkMismatch(const display::Raster& a, const display::Raster& b, int tolerance)
{
    if (std::abs(a.width - b.width) > 1 || std::abs(a.height - b.height) > 1)
        return 1.0;
    long unmatched = 0, inked = 0;
    Unmatched(a, b, tolerance, unmatched, inked);
    Unmatched(b, a, tolerance, unmatched, inked);
    return inked == 0 ? 0.0 : static_cast<double>(unmatched) / static_cast<double>(inked);
}

// Averages squares of factor by factor pixels, rounding down: reds 0, 0, 255, 255 give 127.
// Columns and rows that do not fill a square are dropped, so 1001 columns at factor 4 become 250.
// factor must be positive.
display::Raster PrintCapture::Reduced(const display::Raster& raster, int factor)
{
    display::Raster out(raster.width / factor, raster.height / factor);
    const int n = factor * factor;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const uint32_t p = raster.At(x * factor + dx, y * factor + dy);
                    r += display::RedOf(p);
                    g += display::GreenOf(p);
                    b += display::BlueOf(p);
                }
            out.At(x, y) = display::Argb(255, r / n, g / n, b / n);
        }
    return out;
}

} // namespace testsupport
