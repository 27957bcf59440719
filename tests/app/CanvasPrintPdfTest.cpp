// The printed network as a PDF file, read back as a viewer reads it: 36 nodes on two A4 pages at 600 dpi, whose
// MAC IDs and names can be found in the text, whose pages are drawings (only the icons are pictures), and whose
// pages look as the preview shows them.
#include "CanvasFixture.h"

#include "afx/PreviewDC.h"
#include "afx/PrintInfo.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/PrintCapture.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "win/printer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

using namespace apptest;
using testsupport::PrintCapture;

constexpr int kPrinterDpi = 600;
constexpr int kViewDpi = 150;
constexpr int kNodes = 36; // six to a row, five rows to an A4 page: two pages

// Names of ten characters at most, so each stays on one line under its node.
std::string NodeName(int macId)
{
    static const char* const kinds[] = { "Pump", "Fan", "Lamp", "Gate", "Horn", "Belt" };
    static const char* const words[] = { "Alpha", "Bravo", "Delta", "Echo", "Kilo", "Lima" };
    return std::string(kinds[macId / 6]) + " " + words[macId % 6];
}

// The program's own icon table and the icons of the devices below, from the program folder the build installs.
void InstallIcons()
{
    const std::string data = testsupport::DataDir();
    testsupport::WriteProgramFile("SYS/deviceicon.cfg", testsupport::ReadHostFile(data + "/SYS/deviceicon.cfg"));
    for (const char* icon : { "00001", "00002", "00007", "00017", "99999" })
        testsupport::WriteProgramFile(std::string("ICON/") + icon + ".ICO",
            testsupport::ReadHostFile(data + "/ICON/" + icon + ".ICO"));
}

// Identities the icon table knows, so the nodes show their devices' icons.
void GiveIdentity(CNodeConfig& node, int macId)
{
    struct Identity {
        int vendor, type, product;
    } const identities[] = { { 0x03E9, 7, 1 }, { 0x03E9, 7, 3 }, { 0x03EA, 6, 1 }, { 0x0044, 0x0C, 0x42 } };
    const Identity& id = identities[macId % 4];
    node.m_nVendorId = static_cast<WORD>(id.vendor);
    node.m_nDeviceType = static_cast<WORD>(id.type);
    node.m_nProductCode = static_cast<WORD>(id.product);
    node.m_nMajorRev = id.vendor == 0x03E9 && id.product == 3 ? 2 : 1;
}

std::string Squeezed(const std::string& text)
{
    std::istringstream in(text);
    std::string word, out = " ";
    while (in >> word)
        out += word + " ";
    return out;
}

class CanvasPrintPdfTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        win::printer::PrinterSetup setup = PrintCapture::TestPrinter();
        setup.dpiX = setup.dpiY = kPrinterDpi;
        PrintCapture::SetPrinter(setup);
        InstallIcons();
        CNetworkConfig& net = AddNetwork("Packaging line");
        for (int m = 0; m < kNodes; ++m)
            GiveIdentity(PlaceNode(net, m, m, NodeName(m).c_str()), m);
        Open(600, 400);
    }

    void TearDown() override
    {
        // The application keeps the printer's settings, resolution included, for its session: the next test starts
        // from the printer's own.
        CWinApp* pApp = AfxGetApp();
        for (HANDLE* h : { &pApp->m_hDevMode, &pApp->m_hDevNames }) {
            if (*h)
                ::GlobalFree(*h);
            *h = nullptr;
        }
        CanvasTest::TearDown();
    }

    std::string PrintToPdf()
    {
        testsupport::DialogScript::Expect("Print", [](testsupport::DialogScript& d) { d.Ok(); });
        m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        testsupport::Pump();
        return PrintCapture::Pages().empty() ? std::string() : PrintCapture::Pages().front().output;
    }

    // The page as the preview draws it on a sheet of kViewDpi: the view's own printing on a preview DC whose
    // attribute DC is the printer's.
    display::Raster PreviewPage(UINT page)
    {
        CDC printer;
        EXPECT_TRUE(printer.Attach(::CreateDC(win::printer::kDriverName, win::printer::kDeviceName, nullptr, nullptr)));
        printer.m_bPrinting = TRUE;
        const int width = printer.GetDeviceCaps(PHYSICALWIDTH) * kViewDpi / kPrinterDpi;
        const int height = printer.GetDeviceCaps(PHYSICALHEIGHT) * kViewDpi / kPrinterDpi;
        HDC screen = ::GetDC(nullptr);
        HDC mem = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(mem, bitmap);
        const RECT sheet { 0, 0, width, height };
        ::FillRect(mem, &sheet, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        CPrintInfo info;
        m_pView->ComputePrintLayout(&printer, &info);
        info.m_nCurPage = page;
        {
            CPreviewDC dc(mem, printer.m_hDC, CRect(sheet));
            m_pView->OnPrepareDC(&dc, &info);
            info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
            dc.DPtoLP(&info.m_rectDraw);
            m_pView->OnPrint(&dc, &info);
        }
        display::Raster out(width, height);
        std::vector<uint32_t> bits(static_cast<size_t>(width) * height);
        ::GetBitmapBits(bitmap, static_cast<LONG>(bits.size() * 4), bits.data());
        for (size_t k = 0; k < bits.size(); ++k)
            out.pixels[k] = bits[k] | 0xFF000000u;
        ::SelectObject(mem, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(mem);
        ::DeleteDC(printer.Detach());
        return out;
    }
};

TEST_F(CanvasPrintPdfTest, EveryNodesMacIdAndNameCanBeFound)
{
    const std::string pdf = PrintToPdf();
    ASSERT_EQ(PrintCapture::CountPdfPages(pdf), 2);
    std::set<std::string> words;
    std::string text;
    for (int page = 1; page <= 2; ++page) {
        const std::string pageText = PrintCapture::PdfText(pdf, page);
        text += Squeezed(pageText);
        std::istringstream in(pageText);
        for (std::string word; in >> word;)
            words.insert(word);
        std::string bare = pageText;
        bare.erase(std::remove_if(bare.begin(), bare.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
            bare.end());
        EXPECT_NE(bare.find(std::to_string(page) + "/2"), std::string::npos) << "its number";
    }
    for (int m = 0; m < kNodes; ++m) {
        char macId[16];
        std::snprintf(macId, sizeof macId, "%02d", m);
        EXPECT_TRUE(words.count(macId)) << macId << " in:" << text;
        EXPECT_NE(text.find(" " + NodeName(m) + " "), std::string::npos) << NodeName(m) << " in:" << text;
    }
}

// Ten characters fit a node's column only as wide as the screen draws ordinary letters: names of ten wide capitals,
// printed side by side, still stand apart on paper, each read back as a word of its own.
TEST_F(CanvasPrintPdfTest, NamesOfTenWideLettersStandApartOnPaper)
{
    CNetworkConfig& net = *m_pView->GetSelectedNetwork();
    std::vector<std::string> names;
    for (int m = 0; m < kNodes; ++m) {
        std::string name = "KDHN";
        for (int bit = 5; bit >= 0; --bit)
            name += (m >> bit) & 1 ? 'U' : 'X';
        net.m_nodes[m].m_strName = name.c_str();
        names.push_back(name);
    }
    const std::string pdf = PrintToPdf();
    ASSERT_EQ(PrintCapture::CountPdfPages(pdf), 2);
    std::set<std::string> words;
    std::string text;
    for (int page = 1; page <= 2; ++page) {
        const std::string pageText = PrintCapture::PdfText(pdf, page, true);
        text += pageText;
        std::istringstream in(pageText);
        for (std::string word; in >> word;)
            words.insert(word);
    }
    for (const std::string& name : names)
        EXPECT_TRUE(words.count(name)) << name << " in:\n" << text;
}

TEST_F(CanvasPrintPdfTest, PagesAreSmallDrawingsWithTheIconsAsTheirOnlyPictures)
{
    const std::string pdf = PrintToPdf();
    ASSERT_EQ(PrintCapture::CountPdfPages(pdf), 2);
    long imageBytes = 0;
    for (const PrintCapture::PdfImage& image : PrintCapture::PdfImages(pdf)) {
        EXPECT_LE(image.width, 48) << "an icon at its own size, never a picture of the page";
        EXPECT_LE(image.height, 48);
        imageBytes += image.bytes;
    }
    const long size = static_cast<long>(std::filesystem::file_size(pdf));
    EXPECT_LT(size - imageBytes, 2 * 100 * 1024) << size << " bytes, " << imageBytes << " of them images";
}

TEST_F(CanvasPrintPdfTest, EachPageLooksAsThePreviewShowsIt)
{
    const std::string pdf = PrintToPdf();
    ASSERT_EQ(PrintCapture::CountPdfPages(pdf), 2);
    for (UINT page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const display::Raster shown = PrintCapture::RenderPdfPage(pdf, static_cast<int>(page), kViewDpi);
        ASSERT_FALSE(shown.IsEmpty()) << "pdftoppm (poppler-utils) renders the file";
        const display::Raster preview = PreviewPage(page);
        EXPECT_LT(PrintCapture::InkMismatch(preview, shown), 0.05);
    }
}

} // namespace
