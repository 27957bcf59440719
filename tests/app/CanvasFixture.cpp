/*
 * Builds the window that canvas tests paint into and reads its pixels back. SetUp makes an empty
 * document, the test fills it with networks and nodes, and OpenWith then puts a frame and view
 * around it. Painting and pixel reading go through m_pView, so they need OpenWith first. The
 * current network is the global g_selectedNetwork, reset around every test so that no index
 * outlives its document.
 */
#include "CanvasFixture.h"

#include "app/TessarinApp.h"
#include "support/Harness.h"
#include "support/IconFile.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"

#include <cstdio>
#include <set>

namespace apptest {

void WriteIcon(const std::string& number, COLORREF colour)
{
    testsupport::WriteProgramFile("ICON/" + number + ".ICO", testsupport::IconFileBytes({ 48, 32, 16 }, colour));
}

void WriteIconTable(const std::string& key, const std::string& number)
{
    std::string text = "03E90007000100010001     00001\r\n";
    text += key + "     " + number + "\r\n";
    text += "03EA0006000100010001     00002\r\n";
    testsupport::WriteProgramFile("SYS/deviceicon.cfg", text);
}

void CanvasTest::SetUp()
{
    AfxWinInit();
    m_pDoc = new CTessarinDoc;
    m_pDoc->m_bAutoDelete = FALSE; // the test deletes it after the frame
    g_selectedNetwork = -1;
}

void CanvasTest::TearDown()
{
    // m_pFrame is still null when the test never opened a window.
    if (m_pFrame != nullptr && ::IsWindow(m_pFrame->m_hWnd))
        m_pFrame->DestroyWindow();
    // Messages left over from the destruction run here, while the document still exists.
    testsupport::Pump();
    theApp.m_pMainWnd = nullptr;
    delete m_pDoc;
    g_selectedNetwork = -1;
    AfxWinTerm();
}

void CanvasTest::OpenWith(CRuntimeClass* pViewClass, int width, int height)
{
    const int selected = g_selectedNetwork; // the view's construction clears it
    CCreateContext context;
    context.m_pNewViewClass = pViewClass;
    context.m_pCurrentDoc = m_pDoc;
    m_pFrame = new CFrameWnd;
    ASSERT_TRUE(m_pFrame->Create(nullptr, "Canvas", WS_OVERLAPPEDWINDOW, CRect(0, 0, width + 100, height + 100),
        nullptr, nullptr, 0, &context));
    theApp.m_pMainWnd = m_pFrame;
    m_pView = static_cast<CTessarinView*>(m_pFrame->GetActiveView());
    if (m_pView == nullptr)
        m_pView = static_cast<CTessarinView*>(m_pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    ASSERT_NE(m_pView, nullptr);
    // Grow or shrink the frame by what the view's client area is off.
    CRect frame;
    CRect client;
    m_pFrame->GetWindowRect(&frame);
    m_pView->GetClientRect(&client);
    // With 1000 wanted, the frame was created 1100 wide; if its view then has 1084, the new frame
    // width is 1100 + 1000 - 1084 = 1016.
    m_pFrame->MoveWindow(0, 0, frame.Width() + width - client.Width(), frame.Height() + height - client.Height());
    m_pFrame->InitialUpdateFrame(m_pDoc, TRUE);
    // Put back before the pump, so that the paint handled there finds the network the test chose.
    g_selectedNetwork = selected;
    testsupport::Pump();
}

CNetworkConfig& CanvasTest::AddNetwork(const char* name)
{
    auto* pNetwork = new CNetworkConfig;
    CTessarinDoc::InitNetworkDefaults(pNetwork);
    pNetwork->m_strName = name;
    m_pDoc->m_networks.push_back(pNetwork);
    // The index of the network just appended: a size of 1 gives 0.
    g_selectedNetwork = static_cast<int>(m_pDoc->m_networks.size()) - 1;
    return *pNetwork;
}

CNodeConfig& CanvasTest::PlaceNode(CNetworkConfig& net, int position, int macId, const char* name)
{
    // The canvas maps a position to a MAC, and the node records are indexed by that MAC, not by
    // the position.
    net.m_canvasOrder[position] = static_cast<BYTE>(macId);
    CNodeConfig& node = net.m_nodes[macId];
    node.m_nVendorId = 0x0F0F;
    node.m_nDeviceType = 0x0C;
    node.m_nProductCode = 0x42;
    node.m_nMajorRev = 1;
    node.m_nMinorRev = 1;
    node.m_strName = name;
    return node;
}

void CanvasTest::Repaint()
{
    m_pView->Invalidate(FALSE);
    testsupport::Pump();
}

COLORREF CanvasTest::Pixel(int x, int y) const
{
    return testsupport::ClientPixel(m_pView->m_hWnd, x, y);
}

int CanvasTest::ClientWidth() const
{
    CRect client;
    m_pView->GetClientRect(&client);
    return client.Width();
}

bool CanvasTest::AreaHolds(const RECT& area, COLORREF c) const
{
    // One grab serves the whole scan; right and bottom are exclusive, so an empty rectangle gives
    // false.
    const display::Raster raster = testsupport::GrabWindow(m_pView->m_hWnd);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (testsupport::PixelOf(raster, x, y) == c)
                return true;
    return false;
}

std::string CanvasTest::OtherColours(const RECT& area, std::initializer_list<COLORREF> allowed) const
{
    const display::Raster raster = testsupport::GrabWindow(m_pView->m_hWnd);
    const std::set<COLORREF> ok(allowed);
    // A set, so a colour covering many pixels is named once in the text.
    std::set<COLORREF> others;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (const COLORREF c = testsupport::PixelOf(raster, x, y); !ok.count(c))
                others.insert(c);
    std::string text;
    for (const COLORREF c : others) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "(%d,%d,%d) ", GetRValue(c), GetGValue(c), GetBValue(c));
        text += buffer;
    }
    return text;
}

} // namespace apptest
