#include "support/PrintCapture.h"

#include "support/Harness.h"

#include <cctype>
#include <cstring>

namespace testsupport {
namespace {

std::vector<CapturedPage>& Captured()
{
    static std::vector<CapturedPage> pages;
    return pages;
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
        copy.image = *page.image;
    Captured().push_back(std::move(copy));
}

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

const std::vector<CapturedPage>& PrintCapture::Pages() { return Captured(); }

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
        if (bytes.compare(v, 5, "/Page") == 0 && (v + 5 >= bytes.size() || !std::isalpha(static_cast<unsigned char>(bytes[v + 5]))))
            ++pages;
    }
    return pages;
}

} // namespace testsupport
