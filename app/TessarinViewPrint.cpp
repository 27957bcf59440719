// Printing the selected network: its nodes on trunk rows as the canvas shows them, without header, band and
// selection, spread over as many pages as the printable area needs, each page numbered. One logical unit is 1/96
// inch (OnPrepareDC).
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "devices/EdsErrorScope.h"
#include "model/TessarinDoc.h"
#include "resources/resource.h"
#include "win/printer.h"

#include <algorithm>
#include <string>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kRowHeight = 200;
constexpr int kTrunkTop = 50;
constexpr int kNodeWidth = 100;
constexpr int kRowMargin = 75; // the trunk's ends and the last node's room

void Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

// A device's printable extent in 1/96 inch. The whole-number ratio of dots per inch to 96 would be zero below 96
// dpi and too small at 100 or 600 dpi; the extent is scaled in one step instead.
int PrintableExtent(int physical, int offset, int dpi)
{
    if (dpi <= 0)
        dpi = 96;
    return static_cast<int>(static_cast<long long>(physical - 2 * offset) * 96 / dpi);
}

// How many nodes stand on a row of this width: the last one needs kRowMargin to its right. Every row takes at least
// one node, so a page narrower than one node still prints each node once.
int NodesPerRow(int width)
{
    return std::max(1, (width - kRowMargin) / kNodeWidth);
}

// How many trunk rows a page of this height holds, at least one.
int RowsPerPage(int height)
{
    return std::max(1, (height - kTrunkTop) / kRowHeight);
}

// The connector from a printed row down to the next: on the right after even rows, on the left after odd ones.
void DrawTrunkRow(CDC* pDC, int overallRow, int y, int W)
{
    const int x = (overallRow % 2) ? 45 : W - 45;
    Line(pDC, x, y, x, y + kRowHeight);
    Line(pDC, 45, y, W - 45, y);
}

} // namespace

BOOL CTessarinView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* pApp = AfxGetApp();
    PRINTDLG& pd = pInfo->m_pPD->m_pd;
    if (pApp == nullptr || !pApp->GetPrinterDeviceDefaults(&pd) || pd.hDevMode == nullptr)
        return DoPreparePrinting(pInfo);
    std::string driver, device, output;
    HDC hdc = nullptr;
    if (win::printer::ReadDevNames(pd.hDevNames, driver, device, output))
        hdc = ::CreateDC(driver.c_str(), device.c_str(), output.c_str(), nullptr);
    if (hdc == nullptr) {
        CString text;
        text.LoadString(IDS_PRINTER_DC_FAILED);
        MessageBox(text);
        return FALSE;
    }
    CDC dc;
    dc.Attach(hdc);
    dc.m_bPrinting = TRUE;
    ComputePrintLayout(&dc, pInfo);
    ::DeleteDC(dc.Detach());
    const BOOL result = DoPreparePrinting(pInfo);
    pInfo->m_nNumPreviewPages = 1;
    return result;
}

// Printing sorts and closes up the canvas first (View > Refresh), so the printout and the canvas show one order.
void CTessarinView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    OnViewRefresh();
    ComputePrintLayout(pDC, pInfo);
}

void CTessarinView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    PrintPageNumber(pDC, pInfo);
    PrintPageNodes(pDC, pInfo);
}

void CTessarinView::OnEndPrinting(CDC*, CPrintInfo*)
{
}

void CTessarinView::ComputePrintLayout(CDC* pDC, CPrintInfo* pInfo)
{
    m_print.nPageWidth = PrintableExtent(pDC->GetDeviceCaps(PHYSICALWIDTH), pDC->GetDeviceCaps(PHYSICALOFFSETX),
        pDC->GetDeviceCaps(LOGPIXELSX));
    m_print.nPageHeight = PrintableExtent(pDC->GetDeviceCaps(PHYSICALHEIGHT), pDC->GetDeviceCaps(PHYSICALOFFSETY),
                             pDC->GetDeviceCaps(LOGPIXELSY))
        - 20;

    const int N = static_cast<int>(PrintedNodes().size());
    int pages = 1;
    m_print.nRows = 1;
    if (N > 0) {
        // A row breaks where the next node no longer fits: at exactly the width of k nodes, k still fit.
        const int perRow = NodesPerRow(m_print.nPageWidth);
        m_print.nRows = (N + perRow - 1) / perRow;
        if (kRowHeight * m_print.nRows + kTrunkTop > m_print.nPageHeight) {
            const int perPage = RowsPerPage(m_print.nPageHeight);
            pages = (m_print.nRows + perPage - 1) / perPage;
            if (pages > 1)
                m_print.nRowsPerPage = perPage;
        }
    }
    if (pInfo != nullptr) {
        pInfo->SetMinPage(1);
        pInfo->SetMaxPage(static_cast<UINT>(pages));
    }
}

std::vector<BYTE> CTessarinView::PrintedNodes() const
{
    std::vector<BYTE> nodes;
    const CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return nodes;
    for (const BYTE entry : pNetwork->m_canvasOrder)
        if (entry < CNetworkConfig::kNodeCount)
            nodes.push_back(entry);
    return nodes;
}

void CTessarinView::PrintPageNumber(CDC* pDC, CPrintInfo* pInfo)
{
    CPen pen(PS_SOLID, 2, kBlack);
    CFont* pOldFont = pDC->SelectObject(&m_canvas.font);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->SetTextColor(kBlack);
    pDC->SetBkColor(kWhite);
    CString text;
    text.Format(" %d /  %d", static_cast<int>(pInfo->m_nCurPage), static_cast<int>(pInfo->GetMaxPage()));
    pDC->TextOut(pInfo->m_rectDraw.right - 70, pInfo->m_rectDraw.bottom - 25, text);
    pDC->SelectObject(pOldFont);
    pDC->SelectObject(pOldPen);
}

// Every page but the last holds m_print.nRowsPerPage rows of the layout's width; each node of the canvas is printed
// once, on the row and page its place in canvas order gives it.
void CTessarinView::PrintPageNodes(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo->m_nCurPage == 0)
        return;
    const int W = pInfo->m_rectDraw.right;
    const int H = pInfo->m_rectDraw.bottom - 20;
    CPen pen(PS_SOLID, 2, kBlack);
    CFont* pOldFont = pDC->SelectObject(&m_canvas.font);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->SetTextColor(kBlack);
    pDC->SetBkColor(kWhite);
    // As on the canvas, a node whose icon table is missing is drawn with the default icon, once per node and page
    // without a box each time.
    CEdsErrorScope silent(TRUE);

    const std::vector<BYTE> nodes = PrintedNodes();
    const int perRow = NodesPerRow(m_print.nPageWidth);
    const int page = static_cast<int>(pInfo->m_nCurPage);
    const bool onePage = pInfo->GetMaxPage() <= 1;
    int firstRow = 0;
    int rowCount = 1;
    if (onePage) {
        // All 64 places of the canvas get their rows, as far as the page holds them; without a network only the
        // first trunk is drawn.
        const int placeRows = (CNetworkConfig::kNodeCount + perRow - 1) / perRow;
        if (GetSelectedNetwork() != nullptr)
            rowCount = std::max(1, std::min(placeRows, (H - kTrunkTop) / kRowHeight));
        rowCount = std::max(rowCount, m_print.nRows);
    } else {
        const int perPage = std::max(1, m_print.nRowsPerPage);
        firstRow = (page - 1) * perPage;
        rowCount = perPage;
    }
    for (int r = 0; r < rowCount; ++r) {
        const int overallRow = firstRow + r;
        const int y = kRowHeight * r + kTrunkTop;
        DrawTrunkRow(pDC, overallRow, y, W);
        for (int c = 0; c < perRow; ++c) {
            const size_t k = static_cast<size_t>(overallRow) * perRow + c;
            if (k >= nodes.size())
                break;
            DrawNode(pDC, kNodeWidth * (c + 1), y, nodes[k]);
        }
    }
    pDC->SelectObject(pOldFont);
    pDC->SelectObject(pOldPen);
}
