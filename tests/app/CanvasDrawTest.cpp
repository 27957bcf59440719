// The canvas as the user sees it: header, band, trunk rows, nodes with their icons, marks and highlights, the
// 1/96-inch mapping and the paints a resize costs.
#include "CanvasFixture.h"

#include "app/CanvasLayout.h"
#include "support/Harness.h"
#include "support/PixelGrab.h"
#include "support/PrintCapture.h"
#include "support/Pump.h"
#include "uikit/skins/ViewSkin.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace {

using namespace apptest;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(210, 210, 210);
constexpr COLORREF kSelected = RGB(32, 96, 192);
constexpr const char* kNodeKey = "0F0F000C004200010001"; // the identity PlaceNode gives

CRect TextCell(CTessarinView* pView, int x, int y, const char* text)
{
    CClientDC dc(pView);
    CFont* pOld = dc.SelectObject(&pView->m_canvas.font);
    const CSize extent = dc.GetTextExtent(text);
    dc.SelectObject(pOld);
    return CRect(x, y, x + extent.cx, y + extent.cy);
}

// The icon square of a node anchored at (x, y), without the drop line's column.
CRect IconLeftHalf(int x, int y) { return CRect(x - 24, y + 50, x, y + 98); }

TEST_F(CanvasTest, HeaderBandTrunkRowsAndTextCells)
{
    CNetworkConfig& net = AddNetwork("Line 1");
    net.m_strScannerName = "SCANNER";
    net.m_nSlaveOutStart = 100;
    net.m_nSlaveInStart = 200;
    PlaceNode(net, 0, 5);
    PlaceNode(net, 9, 7);
    net.m_selection[0] = 0;
    Open(1000, 600);
    const int W = ClientWidth(); // less the vertical bar the eight rows need
    ASSERT_GE(W, 950);
    EXPECT_EQ(m_pView->GetTotalSize(), CSize(200, 200 * 8 + 100));

    EXPECT_EQ(Pixel(W - 30, 50), kGrey);
    EXPECT_EQ(Pixel(50, 100), kBlack);       // trunk of row 0
    EXPECT_EQ(Pixel(100, 105), kBlack);      // drop line of position 0
    EXPECT_EQ(Pixel(W - 20, 200), kBlack);   // connector on the right after row 0
    EXPECT_EQ(Pixel(50, 300), kBlack);       // trunk of row 1
    EXPECT_EQ(Pixel(100, 305), kBlack);      // position 9 starts row 1
    EXPECT_EQ(Pixel(20, 400), kBlack);       // connector on the left after row 1
    EXPECT_EQ(Pixel(200, 105), kWhite);      // position 1 is empty
    EXPECT_EQ(Pixel(15, 90), kWhite);        // a master has no grey background

    const CRect header = TextCell(m_pView, 20, 20, "Line 1The start input: D100 , The start output: D200 .");
    EXPECT_TRUE(AreaHolds(header, RGB(3, 28, 248)));
    // FillSolidRect leaves the band's grey as the text background of the scanner's name.
    const CRect scanner = TextCell(m_pView, 22, 40, "SCANNER");
    EXPECT_FALSE(AreaHolds(scanner, kWhite));
    EXPECT_TRUE(AreaHolds(scanner, RGB(4, 135, 7)));
    const CRect macId = TextCell(m_pView, 80, 125, "05");
    EXPECT_EQ(OtherColours(macId, { kWhite, kSelected }), "");
    EXPECT_TRUE(AreaHolds(macId, kSelected));
    const CRect unselected = TextCell(m_pView, 80, 325, "07");
    EXPECT_FALSE(AreaHolds(unselected, kSelected));

    net.m_nScannerMode = CNetworkConfig::Slave;
    Repaint();
    EXPECT_EQ(Pixel(15, 90), kGrey);
    EXPECT_EQ(Pixel(15, 590), kGrey); // down to the total height the previous paint set
}

TEST_F(CanvasTest, StatusMarksOnlyWhileOnline)
{
    CNetworkConfig& net = AddNetwork();
    CNodeConfig& node = PlaceNode(net, 1, 3);
    Open(800, 500);
    const int x = 200;
    const int y = 100;
    const CRect box(x - 6, y + 9, x + 9, y + 24);
    struct Case {
        BYTE online;
        BYTE status;
        bool red;
        bool yellow;
        bool cyan;
    };
    for (const Case c : { Case { 1, 0, true, true, false }, Case { 1, 1, false, false, true },
             Case { 1, 2, false, false, false }, Case { 0, 0, false, false, false }, Case { 0, 1, false, false, false } }) {
        SCOPED_TRACE(testing::Message() << "online " << int(c.online) << " status " << int(c.status));
        m_pDoc->m_bOnline = c.online;
        node.m_nStatus = c.status;
        Repaint();
        EXPECT_EQ(AreaHolds(box, RGB(255, 0, 0)), c.red);
        EXPECT_EQ(AreaHolds(box, RGB(255, 255, 0)), c.yellow);
        EXPECT_EQ(AreaHolds(box, RGB(0, 236, 236)), c.cyan);
        if (!c.red && !c.cyan) {
            EXPECT_EQ(OtherColours(box, { kWhite, kBlack }), "");
        }
    }
}

TEST_F(CanvasTest, IconsComeFromTheTableWithTheDefaultForUnknownDevices)
{
    CNetworkConfig& net = AddNetwork();
    PlaceNode(net, 0, 1);
    Open(800, 500);
    // No icon at all: the square stays white, and painting shows no box for the missing table.
    EXPECT_EQ(OtherColours(IconLeftHalf(100, 100), { kWhite }), "");

    WriteIcon("99999", kDefaultIconColour);
    Repaint();
    EXPECT_EQ(Pixel(90, 170), kDefaultIconColour);

    WriteIcon("00017", kDeviceIconColour);
    WriteIconTable(kNodeKey, "00017");
    Repaint();
    EXPECT_EQ(Pixel(90, 170), kDeviceIconColour);
    EXPECT_EQ(Pixel(100 - 24, 150), kDeviceIconColour); // top-left at (x - 24, y + 50)
    EXPECT_EQ(Pixel(100 - 25, 150), kWhite);

    // The table without the device's line: the default icon again.
    WriteIconTable("03EB0002000100030002", "00017");
    Repaint();
    EXPECT_EQ(Pixel(90, 170), kDefaultIconColour);
}

// The canvas keeps what it read while the files keep their size and time, so these files are dated before the test
// clock (stamps it trusts), each write an hour after the one before, as real writes would be.
class CanvasDiskChangeTest : public CanvasTest {
protected:
    void Settle(const std::string& relative)
    {
        constexpr time_t k2020 = 1577836800;
        const timespec when { k2020 + 3600 * ++m_hours, 0 };
        const timespec times[2] = { when, when };
        ASSERT_EQ(::utimensat(AT_FDCWD, (testsupport::Folders().program + "/" + relative).c_str(), times, 0), 0);
    }
    void Icon(const std::string& number, COLORREF colour)
    {
        WriteIcon(number, colour);
        Settle("ICON/" + number + ".ICO");
    }
    void Table(const std::string& number)
    {
        WriteIconTable(kNodeKey, number);
        Settle("SYS/deviceicon.cfg");
    }
    void Remove(const std::string& relative) { std::filesystem::remove(testsupport::Folders().program + "/" + relative); }

    int m_hours = 0;
};

TEST_F(CanvasDiskChangeTest, AChangedRemovedOrAddedFileShowsAtTheNextPaint)
{
    constexpr COLORREF kReplaced = RGB(90, 30, 200);
    constexpr COLORREF kOther = RGB(10, 120, 140);
    constexpr COLORREF kOtherAgain = RGB(150, 150, 0);
    Icon("99999", kDefaultIconColour);
    Icon("00017", kDeviceIconColour);
    Icon("00018", kOther);
    Table("00017");
    CNetworkConfig& net = AddNetwork();
    PlaceNode(net, 0, 1);
    Open(800, 500);
    Repaint();
    ASSERT_EQ(Pixel(90, 170), kDeviceIconColour);

    // Each step changes the disk and repaints twice: the first paint must see the change, the second keep it.
    struct Step {
        const char* what;
        std::function<void()> change;
        COLORREF shown;
    };
    const Step steps[] = {
        { "icon file replaced by one of the same size", [&] { Icon("00017", kReplaced); }, kReplaced },
        { "table line changed, same size", [&] { Table("00018"); }, kOther },
        { "icon file removed", [&] { Remove("ICON/00018.ICO"); }, kWhite },
        { "icon file added again", [&] { Icon("00018", kOtherAgain); }, kOtherAgain },
        { "table removed", [&] { Remove("SYS/deviceicon.cfg"); }, kDefaultIconColour },
        { "table back", [&] { Table("00017"); }, kReplaced },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Repaint();
        EXPECT_EQ(Pixel(90, 170), step.shown);
        Repaint();
        EXPECT_EQ(Pixel(90, 170), step.shown);
    }
}

TEST_F(CanvasTest, ASelectedNodeIsTintedAndEmptySelectedPositionsAreLeftAlone)
{
    WriteIcon("00017", kDeviceIconColour);
    WriteIconTable(kNodeKey, "00017");
    CNetworkConfig& net = AddNetwork();
    PlaceNode(net, 0, 1);
    net.m_selection[0] = 0;
    net.m_selection[1] = 1;   // selected but empty
    net.m_selection[2] = 2;
    net.m_canvasOrder[2] = 77; // a damaged entry: empty as well
    Open(800, 500);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const auto half = [](int a, int b) { return (a * 128 + b * 128 + 128) >> 8; };
    const COLORREF blended = RGB(half(GetRValue(kDeviceIconColour), GetRValue(highlight)),
        half(GetGValue(kDeviceIconColour), GetGValue(highlight)), half(GetBValue(kDeviceIconColour), GetBValue(highlight)));
    EXPECT_EQ(Pixel(90, 170), blended);
    for (const int x : { 200, 300 }) {
        EXPECT_EQ(OtherColours(IconLeftHalf(x, 100), { kWhite }), "") << x;
        EXPECT_EQ(Pixel(x, 105), kWhite) << x; // no drop line either
    }
}

TEST_F(CanvasTest, NoNetworkOrABadSelectionDrawsTheEmptyCanvas)
{
    for (const int selection : { -1, 1, 200 }) {
        SCOPED_TRACE(selection);
        AddNetwork();
        PlaceNode(*m_pDoc->m_networks[0], 0, 1);
        g_selectedNetwork = selection;
        if (m_pView == nullptr)
            Open(800, 500);
        Repaint();
        EXPECT_EQ(Pixel(50, 100), kWhite);
        EXPECT_EQ(Pixel(700, 50), kWhite);
        EXPECT_EQ(m_pView->GetTotalSize(), CSize(200, 300));
        m_pDoc->DeleteAllNetworks();
    }
}

// Counts its paints.
class CCountingView : public CTessarinView {
    DECLARE_DYNCREATE(CCountingView)
public:
    static inline int s_draws = 0;
    void OnDraw(CDC* pDC) override
    {
        ++s_draws;
        CTessarinView::OnDraw(pDC);
    }
};
IMPLEMENT_DYNCREATE(CCountingView, CTessarinView)

TEST_F(CanvasTest, AResizeSettlesWithinTwoPaints)
{
    CNetworkConfig& net = AddNetwork();
    for (int i = 0; i < 64; ++i)
        PlaceNode(net, i, i);
    OpenWith(RUNTIME_CLASS(CCountingView), 1000, 900);
    for (const int width : { 500, 300, 1100, 700 }) {
        SCOPED_TRACE(width);
        CCountingView::s_draws = 0;
        CRect frame;
        m_pFrame->GetWindowRect(&frame);
        m_pFrame->MoveWindow(0, 0, width, frame.Height());
        EXPECT_TRUE(testsupport::Pump());
        EXPECT_GE(CCountingView::s_draws, 1);
        EXPECT_LE(CCountingView::s_draws, 2);
        const CanvasLayout layout = CanvasLayout::Compute(ClientWidth());
        EXPECT_EQ(m_pView->GetTotalSize(), CanvasLayout::ScrollSize(layout.lastRow));
    }
}

// A node's changed state repaints only its row's band (as a browse does for each reply): what that shows, with the
// canvas scrolled and rows cut at either edge, is what a repaint of the whole canvas shows.
TEST_F(CanvasTest, ANodesBandRepaintShowsWhatAWholeRepaintShows)
{
    CNetworkConfig& net = AddNetwork();
    for (int i = 0; i < 40; ++i)
        PlaceNode(net, i, i, i % 3 == 0 ? "A long device name that the canvas lays out on several lines" : "Node")
            .m_nStatus = 2;
    Open(800, 500);
    m_pDoc->m_bOnline = 1;
    m_pView->ScrollToPosition(CPoint(0, 310));
    testsupport::Pump();
    const CanvasLayout layout = CanvasLayout::Compute(ClientWidth());
    const int scrolled = m_pView->GetDeviceScrollPosition().y;
    ASSERT_GT(scrolled, 0);
    CRect client;
    m_pView->GetClientRect(&client);
    const int height = client.Height();
    int cutAtTop = -1;
    int whole = -1;
    int cutAtBottom = -1;
    for (int i = 0; i < 40; ++i) {
        const int top = layout.anchors[i].y - scrolled;
        if (top < 0 && top + CanvasLayout::kRowHeight > 0)
            cutAtTop = i;
        else if (top >= 0 && top + CanvasLayout::kRowHeight <= height)
            whole = i;
        else if (top < height && top + CanvasLayout::kRowHeight > height)
            cutAtBottom = i;
    }
    for (const int mac : { cutAtTop, whole, cutAtBottom }) {
        SCOPED_TRACE(mac);
        ASSERT_GE(mac, 0);
        // The mark's box (as StatusMarksOnlyWhileOnline has it) in client coordinates.
        const POINT anchor = layout.anchors[mac];
        const CRect box(anchor.x - 6, anchor.y + 9 - scrolled, anchor.x + 9, anchor.y + 24 - scrolled);
        for (const BYTE status : { 0, 1, 2 }) {
            net.m_nodes[mac].m_nStatus = status;
            m_pView->InvalidateCanvasNode(static_cast<BYTE>(mac));
            testsupport::Pump();
            EXPECT_EQ(AreaHolds(box, RGB(255, 0, 0)), status == 0) << "status " << int(status);
            EXPECT_EQ(AreaHolds(box, RGB(0, 236, 236)), status == 1) << "status " << int(status);
            const display::Raster banded = testsupport::GrabWindow(m_pView->m_hWnd);
            m_pView->Invalidate(FALSE);
            testsupport::Pump();
            std::string difference;
            EXPECT_TRUE(testsupport::SamePixels(banded, testsupport::GrabWindow(m_pView->m_hWnd), &difference))
                << "status " << int(status) << ": " << difference;
        }
    }
    // A node that is not on the canvas repaints nothing.
    m_pView->InvalidateCanvasNode(63);
    EXPECT_FALSE(m_pView->GetUpdateRect(nullptr));
}

// The off-screen bitmap outlives a paint: after a resize, and for a paint of a part only, every pixel is still drawn.
TEST_F(CanvasTest, EachSizeAndEachPartIsPaintedWhole)
{
    CNetworkConfig& net = AddNetwork();
    PlaceNode(net, 0, 1);
    Open(500, 400);
    for (const int width : { 1100, 300, 900, 600 }) {
        SCOPED_TRACE(width);
        CRect frame;
        m_pFrame->GetWindowRect(&frame);
        m_pFrame->MoveWindow(0, 0, width, frame.Height() + 50);
        testsupport::Pump();
        const int W = ClientWidth();
        EXPECT_EQ(Pixel(W - 21, 50), kGrey);    // the band's right end
        EXPECT_EQ(Pixel(W - 20, 150), kBlack);  // the connector after row 0
        EXPECT_EQ(Pixel(W - 20, 100), kBlack);
        // A part at the right edge, then one at the left: each drawn where it belongs.
        m_pView->InvalidateRect(CRect(W - 60, 30, W, 160), FALSE);
        testsupport::Pump();
        EXPECT_EQ(Pixel(W - 21, 50), kGrey);
        EXPECT_EQ(Pixel(W - 20, 150), kBlack);
        EXPECT_EQ(Pixel(W - 40, 150), kWhite);
        m_pView->InvalidateRect(CRect(0, 90, 120, 110), FALSE);
        testsupport::Pump();
        EXPECT_EQ(Pixel(50, 100), kBlack);
        EXPECT_EQ(Pixel(100, 105), kBlack);
        EXPECT_EQ(Pixel(W - 21, 50), kGrey);
    }
}

TEST_F(CanvasTest, OneLogicalUnitIsOneNinetySixthOfAnInch)
{
    AddNetwork();
    Open(600, 400);
    {
        CClientDC dc(m_pView);
        m_pView->OnPrepareDC(&dc);
        CPoint p(800, 560);
        dc.LPtoDP(&p);
        EXPECT_EQ(p, CPoint(800, 560));
    }
    // The scroll position still moves the origin.
    m_pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    ASSERT_EQ(m_pView->GetScrollPosition(), CPoint(0, 50));
    {
        CClientDC dc(m_pView);
        m_pView->OnPrepareDC(&dc);
        CPoint p(10, 50);
        dc.LPtoDP(&p);
        EXPECT_EQ(p, CPoint(10, 0));
    }
    win::printer::PrinterSetup setup = testsupport::PrintCapture::TestPrinter();
    setup.dpiX = setup.dpiY = 600;
    testsupport::PrintCapture::SetPrinter(setup);
    CDC printer;
    ASSERT_TRUE(printer.Attach(::CreateDC(win::printer::kDriverName, win::printer::kDeviceName, nullptr, nullptr)));
    printer.m_bPrinting = TRUE;
    m_pView->OnPrepareDC(&printer);
    CPoint p(800, 560);
    printer.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(5000, 3500));
    ::DeleteDC(printer.Detach());
}

TEST_F(CanvasTest, WithoutAViewPainterTheBorderStaysThePlatforms)
{
    Open(400, 300);
    CViewSkin* pSkin = m_pView->GetViewSkin();
    ASSERT_NE(pSkin, nullptr);
    EXPECT_EQ(m_pView->GetViewSkin(), pSkin); // made once, kept
    EXPECT_EQ(pSkin->GetBorderColor(), ::GetSysColor(COLOR_BTNSHADOW));
    RECT platform { 0, 0, 100, 100 };
    ::DefWindowProc(m_pView->m_hWnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&platform));
    RECT skinned { 0, 0, 100, 100 };
    EXPECT_EQ(m_pView->SendMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&skinned)), 0);
    EXPECT_TRUE(::EqualRect(&skinned, &platform));
}

} // namespace
