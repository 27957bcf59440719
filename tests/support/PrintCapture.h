// Printed output in tests: every page the printer writes is kept as an image at the printer's resolution (beside the
// PDF file it went to), and the printer itself is set per test: paper, resolution, offsets, and a CreateDC that
// fails. Each test starts with an A4 portrait printer at kTestDpi and nothing captured.
#pragma once

#include "display/Raster.h"
#include "win/printer.h"

#include <string>
#include <vector>

namespace testsupport {

constexpr int kTestDpi = 100;

struct CapturedPage {
    std::string output; // the PDF's host path
    std::string docName;
    int pageNumber = 0;
    int dpiX = 0;
    int dpiY = 0;
    display::Raster image; // the whole sheet
    // The pixel at (x, y) of the printable area (the printer DC's device coordinates), as a COLORREF.
    COLORREF At(int x, int y, int offsetX, int offsetY) const;
};

class PrintCapture {
public:
    static void SetPrinter(const win::printer::PrinterSetup& setup);
    static win::printer::PrinterSetup TestPrinter(); // the setup each test starts with
    static const std::vector<CapturedPage>& Pages();
    // Pages of a PDF file (its page objects); -1 when the file is missing or is not a PDF.
    static int CountPdfPages(const std::string& hostPath);

    // A PDF read back by poppler-utils, as a user's viewer reads it (page counts from 1; 0: every page).
    // The text a viewer finds and copies; with layout, in the places the page shows it, so that words that run
    // into each other on paper come back as one.
    static std::string PdfText(const std::string& hostPath, int page = 0, bool layout = false);
    // The page rendered at dpi (anti-aliased, as a viewer shows it); empty when it cannot be rendered.
    static display::Raster RenderPdfPage(const std::string& hostPath, int page, int dpi);
    // The images the file holds (soft masks and stencil masks apart): their pixel sizes and stored bytes.
    struct PdfImage {
        int page = 0;
        int width = 0;
        int height = 0;
        long bytes = 0;
    };
    static std::vector<PdfImage> PdfImages(const std::string& hostPath);

    // Two renderings of one page compared as a reader would: the share of inked pixels (dark in either) whose grey
    // differs by more than tolerance from every pixel within one pixel of it in the other image, so that
    // anti-aliasing and a shift of a pixel go unnoticed. 1 when the sizes differ by more than a pixel.
    static double InkMismatch(const display::Raster& a, const display::Raster& b, int tolerance = 96);
    // The raster reduced by factor in each direction, each pixel the mean of its block.
    static display::Raster Reduced(const display::Raster& raster, int factor);
};

} // namespace testsupport
