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
};

} // namespace testsupport
