// The canvas: header, band with the scanner's name, trunk rows and the nodes of the selected network.
#include "afx/afx.h"

#include "app/CanvasLayout.h"
#include "app/CanvasPaintCache.h"
#include "app/OffscreenDC.h"
#include "app/TessarinView.h"

#include "devices/EdsErrorScope.h"
#include "model/TessarinDoc.h"
#include "resources/resource.h"

#include <algorithm>

namespace {

constexpr COLORREF kHeaderText = RGB(3, 28, 248);
constexpr COLORREF kBand = RGB(210, 210, 210);
constexpr COLORREF kScannerNameText = RGB(4, 135, 7);
constexpr COLORREF kSelectedBack = RGB(32, 96, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

CString NodeIdentityKey(const CNodeConfig& node)
{
    CString key;
    key.Format("%04X%04X%04X%04X%04X", node.m_nVendorId, node.m_nDeviceType, node.m_nProductCode,
        static_cast<int>(node.m_nMajorRev), static_cast<int>(node.m_nMinorRev));
    return key;
}

// The icon file of a node as the device icon table names it; "99999.ICO" when the table has no number for it. The
// all-zero identity (a node without identity) may be given icon "00000" without a lookup.
CString NodeIconFile(CCanvasPaintCache& cache, const CNodeConfig& node, bool zeroKeyIsIconZero)
{
    const CString key = NodeIdentityKey(node);
    const CString number
        = zeroKeyIsIconZero && key == "00000000000000000000" ? CString("00000") : cache.IconNumber(key);
    return cache.AppDir() + "\\ICON\\" + (number.IsEmpty() ? CString("99999") : number) + ".ICO";
}

void Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

// A name line starts 35 units left of its drop line, and the next node's 100 units further: a line keeps a blank's
// width of that column free, so that neighbouring names stand apart.
constexpr int kNameColumn = 100;
constexpr int kNameGap = 4;
constexpr int kSmallestNameHeight = 6;

// Ten characters fit the column in the canvas font as the screen draws it, but not every ten: wide letters, and the
// same letters on a printer or a reduced preview page, whose advances are not the screen's. A line as wide as it is
// drawn there (the device that draws it, not the one it is measured on) that takes more than its column is drawn in
// the same face made smaller until it fits.
void DrawNameLine(CDC* pDC, int x, int y, const CString& line)
{
    const int room = kNameColumn - kNameGap;
    const int width = pDC->GetOutputTextExtent(line).cx;
    LOGFONT lf {};
    CFont* pCurrent = pDC->GetCurrentFont();
    if (width <= room || pCurrent == nullptr || pCurrent->GetLogFont(&lf) == 0 || lf.lfHeight == 0) {
        pDC->TextOut(x, y, line);
        return;
    }
    const LONG sign = lf.lfHeight < 0 ? -1 : 1;
    const LONG full = lf.lfHeight * sign;
    LONG height = std::max<LONG>(kSmallestNameHeight, std::min(full - 1, full * room / width));
    CFont smaller;
    for (;; --height) {
        lf.lfHeight = height * sign;
        smaller.DeleteObject();
        smaller.CreateFontIndirect(&lf);
        CFont* pOld = pDC->SelectObject(&smaller);
        const bool fits = pDC->GetOutputTextExtent(line).cx <= room;
        if (fits || height <= kSmallestNameHeight) {
            pDC->TextOut(x, y, line);
            pDC->SelectObject(pOld);
            return;
        }
        pDC->SelectObject(pOld);
    }
}

} // namespace

CCanvasPaintCache& CTessarinView::PaintCache()
{
    if (!m_canvas.pPaintCache)
        m_canvas.pPaintCache = std::make_unique<CCanvasPaintCache>();
    return *m_canvas.pPaintCache;
}

void CTessarinView::OnDraw(CDC* pPaintDC)
{
    CCanvasPaintCache::Pass pass(PaintCache());
    CRect client;
    GetClientRect(&client);
    COffscreenDC dc(pPaintDC, nullptr, PaintCache().KeptBitmap(client.Size()));
    CDC* pDC = &dc;
    const CanvasLayout layout = CanvasLayout::Compute(client.Width());
    const int W = layout.width;
    CPen pen(PS_SOLID, 1, kBlack);
    CFont* pOldFont = pDC->SelectObject(&m_canvas.font);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Painting is no user action: a missing catalogue table shows no box here (the action that led to it did).
    CEdsErrorScope silent(TRUE);

    // On screen only the nodes whose band the paint's area reaches are drawn (a repaint of one node's band).
    CRect area;
    const bool bClipped = !pPaintDC->IsPrinting() && pPaintDC->GetClipBox(&area) != ERROR;

    int lastRow = 0;
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork != nullptr) {
        pDC->SetTextColor(kHeaderText);
        CString addresses;
        addresses.Format(IDS_START_ADDRESSES, pNetwork->m_nSlaveOutStart, pNetwork->m_nSlaveInStart);
        pDC->TextOut(20, 20, pNetwork->m_strName + addresses);

        // The fill leaves the band's grey as the background of the scanner's name.
        pDC->FillSolidRect(CRect(20, 40, W, 60), kBand);
        pDC->SetTextColor(kScannerNameText);
        pDC->TextOut(22, 40, pNetwork->m_strScannerName);

        // A slave's canvas is grey down to the height the previous paint set.
        if (pNetwork->m_nScannerMode == CNetworkConfig::Slave)
            pDC->FillSolidRect(CRect(10, 80, W - 10, GetTotalSize().cy), kBand);

        Line(pDC, 20, 100, W - 20, 100);
        pDC->LineTo(W - 20, 300);
        for (int i = 0; i < CanvasLayout::kPositions; ++i) {
            const bool selected = pNetwork->m_selection[i] == i;
            pDC->SetBkColor(selected ? kSelectedBack : kWhite);
            pDC->SetTextColor(selected ? kWhite : kBlack);
            const int row = layout.rows[i];
            if (row > lastRow) {
                lastRow = row;
                const int x = layout.ConnectorX(row);
                Line(pDC, x, CanvasLayout::TrunkY(row), x, CanvasLayout::TrunkY(row + 1));
                Line(pDC, 20, CanvasLayout::TrunkY(row), W - 20, CanvasLayout::TrunkY(row));
            }
            // Entries from 64 on are empty positions, whatever a file says.
            const BYTE nMacId = pNetwork->m_canvasOrder[i];
            if (nMacId >= CanvasLayout::kPositions)
                continue;
            const POINT anchor = layout.anchors[i];
            if (bClipped && !CanvasLayout::BandReaches(anchor, area.top, area.bottom))
                continue;
            DrawNode(pDC, anchor.x, anchor.y, nMacId);
            if (selected) {
                DrawIconFile(pDC, m_canvas.imageSelected, NodeIconFile(PaintCache(), pNetwork->m_nodes[nMacId], true),
                    POINT { anchor.x - 24, anchor.y + 50 }, ILD_SELECTED);
            }
        }
    }

    // Only invalidates: the paint after a size change draws the new layout.
    SetScrollSizes(MM_TEXT, CanvasLayout::ScrollSize(lastRow), CSize(client.Width(), client.Height()), CSize(0, 50));
    pDC->SelectObject(pOldFont);
    pDC->SelectObject(pOldPen);
}

void CTessarinView::InvalidateCanvasNode(BYTE nMacId)
{
    const CNetworkConfig* pNetwork = GetSelectedNetwork();
    const int position = pNetwork != nullptr ? pNetwork->FindCanvasPosition(nMacId) : -1;
    if (position < 0 || position >= CanvasLayout::kPositions)
        return;
    CRect client;
    GetClientRect(&client);
    const int top = CanvasLayout::Compute(client.Width()).anchors[position].y - GetDeviceScrollPosition().y;
    const CRect band(client.left, top, client.right, top + CanvasLayout::kRowHeight);
    InvalidateRect(&band);
}

void CTessarinView::DrawNode(CDC* pDC, int x, int y, BYTE nMacId)
{
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr || nMacId >= CanvasLayout::kPositions)
        return;
    const CNodeConfig& node = pNetwork->m_nodes[nMacId];
    CCanvasPaintCache::Pass pass(PaintCache());
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* pOldPen = pDC->SelectObject(&pen);
    Line(pDC, x, y, x, y + 65);

    DrawIconFile(pDC, m_canvas.imageNodes, NodeIconFile(PaintCache(), node, false), POINT { x - 24, y + 50 }, ILD_NORMAL);

    if (GetDocument()->m_bOnline) {
        if (node.m_nStatus == 0) {
            // A red and yellow bar across the drop line.
            CPen red(PS_SOLID, 3, RGB(255, 0, 0));
            CPen* pPrev = pDC->SelectObject(&red);
            pDC->Rectangle(x - 5, y + 13, x + 7, y + 18);
            CPen yellow(PS_SOLID, 2, RGB(255, 255, 0));
            pDC->SelectObject(&yellow);
            pDC->Rectangle(x - 4, y + 15, x + 7, y + 16);
            pDC->SelectObject(pPrev);
        } else if (node.m_nStatus == 1) {
            // An unequal sign: the identity differs from its EDS match.
            CPen cyan(PS_SOLID, 2, RGB(0, 236, 236));
            CPen* pPrev = pDC->SelectObject(&cyan);
            Line(pDC, x - 6, y + 14, x + 6, y + 14);
            Line(pDC, x - 6, y + 18, x + 6, y + 18);
            Line(pDC, x - 6, y + 10, x + 6, y + 22);
            pDC->SelectObject(pPrev);
        }
    }

    CString macId;
    macId.Format("%02d", static_cast<int>(nMacId));
    pDC->TextOut(x - 20, y + 25, macId);
    const std::vector<CString> lines = LayoutNodeName(node.m_strName);
    for (size_t k = 0; k < lines.size(); ++k)
        DrawNameLine(pDC, x - 35, y + 110 + 20 * static_cast<int>(k), lines[k]);
    pDC->SelectObject(pOldPen);
}

void CTessarinView::DrawIconFile(CDC* pDC, CImageList& list, const CString& strFile, POINT topLeft, UINT nStyle)
{
    const HICON hIcon = PaintCache().Icon(strFile);
    if (hIcon == nullptr)
        return;
    const int nImage = list.Add(hIcon);
    if (nImage >= 0) {
        list.Draw(pDC, nImage, topLeft, nStyle);
        list.Remove(nImage);
    }
}
