// Printing the canvas: the layout on printers of several sizes and resolutions, the printed pages (every node once,
// page numbers, trunks), the refresh printing runs first, a printer that cannot be reached, and the preview.
#include "CanvasFixture.h"

#include "afx/PreviewView.h"
#include "afx/PrintDialog.h"
#include "afx/PrintInfo.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/PrintCapture.h"
#include "support/Pump.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace {

using namespace apptest;
using testsupport::CapturedPage;
using testsupport::PrintCapture;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Node m gets an identity and icon of its own: a 48 x 48 square in a colour no other node has.
COLORREF NodeColour(int macId) { return RGB(20 + 3 * macId, 220 - 3 * macId, 90 + 2 * macId); }

void GiveNodesOwnIcons(CNetworkConfig& net, int count)
{
    std::string table;
    for (int m = 0; m < count; ++m) {
        CNodeConfig& node = net.m_nodes[m];
        node.m_nProductCode = 0x100 + m;
        char line[64];
        std::snprintf(line, sizeof line, "%04X%04X%04X%04X%04X     %05d\r\n", node.m_nVendorId, node.m_nDeviceType,
            node.m_nProductCode, node.m_nMajorRev, node.m_nMinorRev, 10000 + m);
        table += line;
        WriteIcon(std::to_string(10000 + m), NodeColour(m));
    }
    testsupport::WriteProgramFile("SYS/deviceicon.cfg", table);
}

int Offset(int mils, int dpi) { return (mils * dpi + 500) / 1000; }

// Device pixel of a logical point on a page printed at dpi (the view's 1/96-inch mapping, extents 800 x 560).
CPoint Device(int x, int y, int dpi) { return CPoint(x * (800 * dpi / 96) / 800, y * (560 * dpi / 96) / 560); }

COLORREF PageAt(const CapturedPage& page, int x, int y)
{
    const int off = Offset(250, page.dpiX);
    const CPoint p = Device(x, y, page.dpiX);
    return page.At(p.x, p.y, off, off);
}

// Black pixels in a logical rectangle of a page.
int BlackIn(const CapturedPage& page, CRect logical)
{
    const int off = Offset(250, page.dpiX);
    const CPoint a = Device(logical.left, logical.top, page.dpiX);
    const CPoint b = Device(logical.right, logical.bottom, page.dpiX);
    int n = 0;
    for (int y = a.y; y < b.y; ++y)
        for (int x = a.x; x < b.x; ++x)
            n += page.At(x, y, off, off) == kBlack;
    return n;
}

class CanvasPrintTest : public CanvasTest {
protected:
    // File > Print through the print dialog; the PDF's host path.
    std::string PrintToPdf()
    {
        testsupport::DialogScript::Expect("Print", [](testsupport::DialogScript& d) { d.Ok(); });
        m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        testsupport::Pump();
        return PrintCapture::Pages().empty() ? std::string() : PrintCapture::Pages().front().output;
    }

    // A network of count nodes at addresses 0 up, each with an icon of its own, open on a 600 x 400 canvas.
    void OpenNetworkOf(int count)
    {
        CNetworkConfig& net = AddNetwork();
        for (int m = 0; m < count; ++m)
            PlaceNode(net, m, m);
        GiveNodesOwnIcons(net, count);
        Open(600, 400);
    }

    // File > Print Preview: the preview in the view's place.
    CPreviewView* OpenPreview()
    {
        m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        testsupport::Pump();
        return dynamic_cast<CPreviewView*>(m_pFrame->GetActiveView());
    }
    // A click on a button of the preview's bar.
    void ClickPreviewButton(UINT id)
    {
        CWnd* pBar = m_pFrame->GetDlgItem(AFX_IDW_PREVIEW_BAR);
        ASSERT_NE(pBar, nullptr);
        const HWND button = ::GetDlgItem(pBar->m_hWnd, static_cast<int>(id));
        ASSERT_NE(button, nullptr);
        CRect rect;
        ::GetClientRect(button, &rect);
        testsupport::Input::Click(testsupport::Input::At(button, rect.Width() / 2, rect.Height() / 2));
        testsupport::Pump();
    }

    // The layout on the configured printer: width, height, rows, rows per page, pages.
    std::vector<int> Layout(const win::printer::PrinterSetup& setup)
    {
        PrintCapture::SetPrinter(setup);
        CDC dc;
        EXPECT_TRUE(dc.Attach(::CreateDC(win::printer::kDriverName, win::printer::kDeviceName, nullptr, nullptr)));
        dc.m_bPrinting = TRUE;
        CPrintInfo info;
        m_pView->m_print.nRowsPerPage = 0;
        m_pView->ComputePrintLayout(&dc, &info);
        ::DeleteDC(dc.Detach());
        EXPECT_EQ(info.GetMinPage(), 1u);
        return { m_pView->m_print.nPageWidth, m_pView->m_print.nPageHeight, m_pView->m_print.nRows,
            m_pView->m_print.nRowsPerPage, static_cast<int>(info.GetMaxPage()) };
    }
};

TEST_F(CanvasPrintTest, LayoutOnConfiguredPrinters)
{
    CNetworkConfig& net = AddNetwork();
    Open(600, 400);
    auto place = [&](int count) {
        for (int p = 0; p < CNetworkConfig::kNodeCount; ++p)
            net.m_canvasOrder[p] = p < count ? static_cast<BYTE>(p) : CNetworkConfig::kEmpty;
    };
    struct Case {
        const char* what;
        int paper, orientation, dpi, offXMils, offYMils, nodes;
        std::vector<int> expected; // width, height, rows, rows per page, pages
    };
    // A4 is 8.27 x 11.69 inches, Letter 8.5 x 11.
    const Case cases[] = {
        // (4961 - 300) x 96 / 600 = 745 wide: six nodes a row; (7016 - 300) x 96 / 600 - 20 = 1054 high: five rows.
        { "A4 600 dpi with offsets", DMPAPER_A4, DMORIENT_PORTRAIT, 600, 250, 250, 64, { 745, 1054, 11, 5, 3 } },
        { "96 dpi", DMPAPER_A4, DMORIENT_PORTRAIT, 96, 0, 0, 20, { 794, 1103, 3, 0, 1 } },
        // 72 dpi: the whole-number ratio of dpi to 96 would be 0.
        { "72 dpi", DMPAPER_LETTER, DMORIENT_LANDSCAPE, 72, 0, 0, 30, { 1056, 796, 4, 3, 2 } },
        { "no node: one page", DMPAPER_A4, DMORIENT_PORTRAIT, 600, 250, 250, 0, { 745, 1054, 1, 0, 1 } },
        // 192 dpi, 18 px offsets: (1587 - 36) / 2 = 775 = 100 x 7 + 75 wide, so seven nodes still fit.
        { "width at a row boundary", DMPAPER_A4, DMORIENT_PORTRAIT, 192, 94, 0, 14, { 775, 1102, 2, 0, 1 } },
        { "one node past the boundary", DMPAPER_A4, DMORIENT_PORTRAIT, 192, 94, 0, 15, { 775, 1102, 3, 0, 1 } },
        // (2245 - 104) / 2 - 20 = 1050 = 200 x 5 + 50 high: five rows still fit on the page.
        { "height at a page boundary", DMPAPER_A4, DMORIENT_PORTRAIT, 192, 94, 271, 35, { 775, 1050, 5, 0, 1 } },
        { "one row past it", DMPAPER_A4, DMORIENT_PORTRAIT, 192, 94, 271, 36, { 775, 1050, 6, 5, 2 } },
        // A sheet narrower and lower than one row: a node a row, a row a page, nothing lost.
        { "page below one row", DMPAPER_A4, DMORIENT_PORTRAIT, 96, 4200, 6000, 3, { 2, -19, 3, 1, 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.nodes);
        win::printer::PrinterSetup setup = PrintCapture::TestPrinter();
        setup.paper = c.paper;
        setup.orientation = c.orientation;
        setup.dpiX = setup.dpiY = c.dpi;
        setup.offsetXMils = c.offXMils;
        setup.offsetYMils = c.offYMils;
        EXPECT_EQ(Layout(setup), c.expected);
    }
    // No network selected while networks exist: one empty page.
    g_selectedNetwork = -1;
    place(64);
    EXPECT_EQ(Layout(PrintCapture::TestPrinter())[4], 1);
}

TEST_F(CanvasPrintTest, EmptyNetworkPrintsOnePageWithItsNumberAndTrunk)
{
    AddNetwork();
    Open(600, 400);
    const std::string pdf = PrintToPdf();
    EXPECT_EQ(PrintCapture::CountPdfPages(pdf), 1);
    ASSERT_EQ(PrintCapture::Pages().size(), 1u);
    const CapturedPage& page = PrintCapture::Pages().front();
    // The drawing rectangle of an A4 page at 100 dpi, in 1/96 inch: 746 x 1075.
    EXPECT_EQ(PageAt(page, 60, 50), kBlack);   // trunk of row 0
    EXPECT_EQ(PageAt(page, 700, 50), kBlack);
    EXPECT_EQ(PageAt(page, 30, 50), kWhite);   // it starts at x = 45
    EXPECT_EQ(PageAt(page, 701, 150), kBlack); // the connector down on the right
    EXPECT_EQ(PageAt(page, 300, 100), kWhite); // no node
    // " 1 /  1" at (right - 70, bottom - 25), and nothing else near it.
    EXPECT_GT(BlackIn(page, CRect(676, 1050, 746, 1075)), 20);
    EXPECT_EQ(BlackIn(page, CRect(560, 1040, 670, 1075)), 0);
}

TEST_F(CanvasPrintTest, PrintingClosesGapsSortsAndKeepsTheSelection)
{
    CNetworkConfig& net = AddNetwork();
    PlaceNode(net, 0, 7);
    PlaceNode(net, 2, 3);
    PlaceNode(net, 5, 5);
    net.m_selection[2] = 2; // MAC ID 3
    Open(600, 400);
    ASSERT_FALSE(m_pDoc->IsModified());
    PrintToPdf();
    EXPECT_EQ(PrintCapture::Pages().size(), 1u);
    EXPECT_EQ(net.m_canvasOrder[0], 3);
    EXPECT_EQ(net.m_canvasOrder[1], 5);
    EXPECT_EQ(net.m_canvasOrder[2], 7);
    EXPECT_EQ(net.m_canvasOrder[3], CNetworkConfig::kEmpty);
    EXPECT_EQ(net.m_selection[0], 0);
    EXPECT_EQ(net.m_selection[2], CNetworkConfig::kEmpty);
    EXPECT_TRUE(m_pDoc->IsModified());
}

TEST_F(CanvasPrintTest, PrinterWithoutDCShowsItsBoxAndPrintsNothing)
{
    CNetworkConfig& net = AddNetwork();
    PlaceNode(net, 0, 1);
    Open(600, 400);
    win::printer::PrinterSetup setup = PrintCapture::TestPrinter();
    setup.failCreateDC = true;
    PrintCapture::SetPrinter(setup);
    testsupport::MessageBoxScript::ExpectText("Could not create printer DC.", IDOK);
    CPrintInfo info;
    EXPECT_FALSE(m_pView->OnPreparePrinting(&info));
    testsupport::MessageBoxScript::ExpectText("Could not create printer DC.", IDOK);
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    testsupport::Pump();
    EXPECT_TRUE(PrintCapture::Pages().empty());
    EXPECT_FALSE(std::filesystem::exists(testsupport::Folders().home + "/drive_c/Documents"))
        << "no PDF is written";
}

// 64 nodes on A4 at 100 dpi: six a row, five rows a page, 11 rows on three pages.
TEST_F(CanvasPrintTest, LargeNetworkPrintsEveryNodeOnceOverThreePages)
{
    OpenNetworkOf(64);
    const std::string pdf = PrintToPdf();
    EXPECT_EQ(PrintCapture::CountPdfPages(pdf), 3);
    const auto& pages = PrintCapture::Pages();
    ASSERT_EQ(pages.size(), 3u);
    // Each node's icon where its place in canvas order puts it, and its colour nowhere else.
    std::map<COLORREF, int> pixels;
    for (const CapturedPage& page : pages)
        for (int y = 0; y < page.image.height; ++y)
            for (int x = 0; x < page.image.width; ++x)
                ++pixels[page.At(x, y, 0, 0)];
    const int iconArea = 50 * 50; // 48 x 48 logical at 100/96
    for (int m = 0; m < 64; ++m) {
        SCOPED_TRACE(m);
        const int pageIndex = m / 30, row = (m % 30) / 6, column = m % 6 + 1;
        EXPECT_EQ(PageAt(pages[pageIndex], 100 * column - 12, 200 * row + 50 + 74), NodeColour(m));
        EXPECT_NEAR(pixels[NodeColour(m)], iconArea, iconArea / 5);
    }
    // The last page holds one row of nodes and trunks for all five.
    EXPECT_EQ(PageAt(pages[2], 300, 850), kBlack);
    EXPECT_EQ(PageAt(pages[2], 500, 124), kWhite);
    // " p /  3": the page numbers differ, each stands at the corner.
    for (const CapturedPage& page : pages)
        EXPECT_GT(BlackIn(page, CRect(676, 1050, 746, 1075)), 20) << page.pageNumber;
    auto corner = [](const CapturedPage& page) {
        std::vector<bool> bits;
        for (int y = 1050; y < 1075; ++y)
            for (int x = 676; x < 746; ++x)
                bits.push_back(PageAt(page, x, y) == kBlack);
        return bits;
    };
    EXPECT_NE(corner(pages[0]), corner(pages[1]));
    EXPECT_NE(corner(pages[1]), corner(pages[2]));
}

TEST_F(CanvasPrintTest, NoSelectedNetworkPrintsOneEmptyPage)
{
    CNetworkConfig& net = AddNetwork();
    for (int m = 0; m < 10; ++m)
        PlaceNode(net, m, m);
    Open(600, 400);
    g_selectedNetwork = -1;
    PrintToPdf();
    ASSERT_EQ(PrintCapture::Pages().size(), 1u);
    const CapturedPage& page = PrintCapture::Pages().front();
    EXPECT_EQ(PageAt(page, 60, 50), kBlack);
    EXPECT_EQ(PageAt(page, 60, 250), kWhite); // the first trunk only
    EXPECT_EQ(PageAt(page, 100, 80), kWhite); // no node
    EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(CanvasPrintTest, PreviewShowsOnePageAtATime)
{
    OpenNetworkOf(64);
    CPreviewView* pPreview = OpenPreview();
    ASSERT_NE(pPreview, nullptr);
    EXPECT_EQ(pPreview->GetPrintInfo()->GetMaxPage(), 3u);
    EXPECT_EQ(pPreview->GetPagesShown(), 1u);
    EXPECT_EQ(pPreview->GetCurrentPage(), 1u);
    EXPECT_FALSE(m_pView->IsWindowVisible());
    m_pFrame->SendMessage(WM_COMMAND, ID_PREVIEW_NEXT);
    testsupport::Pump();
    EXPECT_EQ(pPreview->GetCurrentPage(), 2u);
    m_pFrame->SendMessage(WM_COMMAND, ID_PREVIEW_CLOSE);
    testsupport::Pump();
    EXPECT_EQ(m_pFrame->GetActiveView(), m_pView);
    EXPECT_TRUE(m_pView->IsWindowVisible());
    EXPECT_TRUE(PrintCapture::Pages().empty());
}

// Keys reach the preview as a person's keys do, through the focus: from its opening, after its bar's buttons and
// after clicks on the page or its bars. Zoomed past the window, the page gets scroll bars and moves with them, the
// wheel, Page Up/Down, Home and the arrows: what shows after each step is what showed before, moved by the step.
// Unzoomed the bars go, and the wheel and the up and down keys turn the pages.
TEST_F(CanvasPrintTest, ZoomedPreviewScrollsThePage)
{
    OpenNetworkOf(40);
    CPreviewView* pPreview = OpenPreview();
    ASSERT_NE(pPreview, nullptr);
    ASSERT_EQ(pPreview->GetPrintInfo()->GetMaxPage(), 2u);
    const HWND hWnd = pPreview->m_hWnd;
    const auto bars = [&] { return pPreview->GetStyle() & (WS_HSCROLL | WS_VSCROLL); };
    EXPECT_EQ(bars(), 0u);
    testsupport::Input::Key(VK_NEXT);
    testsupport::Pump();
    EXPECT_EQ(pPreview->GetCurrentPage(), 2u) << "Page Down as the preview opens";
    ClickPreviewButton(ID_PREVIEW_PREV);
    EXPECT_EQ(pPreview->GetCurrentPage(), 1u);
    for (int i = 0; i < 2; ++i)
        ClickPreviewButton(ID_PREVIEW_ZOOMIN);
    ASSERT_EQ(pPreview->GetZoomState(), CPreviewView::ZOOM_IN);
    EXPECT_EQ(bars(), static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL));
    CRect client;
    pPreview->GetClientRect(&client);
    EXPECT_GT(pPreview->PageRect(0).Width(), client.Width());
    EXPECT_GT(pPreview->PageRect(0).Height(), client.Height());

    CRect window;
    pPreview->GetWindowRect(&window);
    const int sbX = ::GetSystemMetrics(SM_CXVSCROLL), sbY = ::GetSystemMetrics(SM_CYHSCROLL);
    const CPoint onPage(window.left + 100, window.top + 100);
    const CPoint vBarDown(window.right - sbX / 2, window.bottom - sbY - sbY / 2);
    const CPoint hBarRight(window.right - sbX - sbX / 2, window.bottom - sbY / 2);
    const auto key = [](UINT vk) { return [vk] { testsupport::Input::Key(static_cast<int>(vk)); }; };
    const auto click = [](CPoint at, UINT vk) {
        return [at, vk] {
            testsupport::Input::Click(at);
            testsupport::Pump();
            if (vk)
                testsupport::Input::Key(static_cast<int>(vk));
        };
    };
    const struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        { "Down after the Zoom In button", key(VK_DOWN) },
        { "Page Down", key(VK_NEXT) },
        { "right arrow", key(VK_RIGHT) },
        { "wheel down", [&] { testsupport::Input::Wheel(onPage, -1); } },
        { "the vertical bar's lower arrow", click(vBarDown, 0) },
        { "Down after a click on the vertical bar", key(VK_DOWN) },
        { "a click on the page, then Page Up", click(onPage, VK_PRIOR) },
        { "the horizontal bar's right arrow", click(hBarRight, 0) },
        { "Home after a click on the horizontal bar", key(VK_HOME) },
        { "End", key(VK_END) },
        { "left arrow", key(VK_LEFT) },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const CPoint from(pPreview->GetScrollPos(SB_HORZ), pPreview->GetScrollPos(SB_VERT));
        const display::Raster before = testsupport::GrabWindow(hWnd);
        step.act();
        testsupport::Pump();
        const display::Raster after = testsupport::GrabWindow(hWnd);
        const CPoint to(pPreview->GetScrollPos(SB_HORZ), pPreview->GetScrollPos(SB_VERT));
        const int dx = to.x - from.x, dy = to.y - from.y;
        EXPECT_TRUE(dx != 0 || dy != 0) << "the page did not scroll";
        // Every pixel still in view shows what showed where it was before.
        int same = 0, differ = 0, inked = 0;
        for (int y = std::max(0, -dy); y < client.Height() - std::max(0, dy); y += 2)
            for (int x = std::max(0, -dx); x < client.Width() - std::max(0, dx); x += 2) {
                const COLORREF now = testsupport::PixelOf(after, x, y);
                (now == testsupport::PixelOf(before, x + dx, y + dy) ? same : differ)++;
                inked += now != kWhite;
            }
        EXPECT_EQ(differ, 0) << same << " the same";
        EXPECT_GT(inked, 0) << "the page shows its network";
        EXPECT_FALSE(testsupport::SamePixels(before, after)) << "the pixels moved";
    }

    // The whole page again: no bars; the wheel and the up and down keys turn the pages.
    for (int i = 0; i < 2; ++i)
        ClickPreviewButton(ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(bars(), 0u);
    testsupport::Input::Wheel(onPage, -1);
    testsupport::Pump();
    EXPECT_EQ(pPreview->GetCurrentPage(), 2u);
    testsupport::Input::Key(VK_UP);
    testsupport::Pump();
    EXPECT_EQ(pPreview->GetCurrentPage(), 1u);
    testsupport::Input::Key(VK_DOWN);
    testsupport::Pump();
    EXPECT_EQ(pPreview->GetCurrentPage(), 2u);
}

} // namespace
