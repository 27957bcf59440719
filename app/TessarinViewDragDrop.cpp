// Devices from the Device List onto the canvas: dragged (the item's image follows the mouse, and a release inside
// the view places the device at the lowest free MAC ID) or double-clicked (as Edit > Add).
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/MainFrame.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "devices/EdsTextCache.h"
#include "model/TessarinDoc.h"

namespace {

// The image's hot spot: where the mouse holds the dragged picture.
const CPoint kDragHotSpot(8, 8);

// The drag image is placed in the locked window's coordinates, whose origin is the window's top-left corner.
CPoint ToWindowPoint(const CWnd& wnd, CPoint client)
{
    CRect window;
    wnd.GetWindowRect(&window);
    wnd.ClientToScreen(&client);
    return client - window.TopLeft();
}

} // namespace

CTreeCtrl* CTessarinView::DeviceTreeCtrl() const
{
    CMainFrame* pFrame = m_pMainFrame != nullptr ? m_pMainFrame : dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (pFrame == nullptr || pFrame->m_treeDevices.GetSafeHwnd() == nullptr)
        return nullptr;
    return &pFrame->m_treeDevices;
}

void CTessarinView::OnBeginDragDeviceList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr || pNetwork->m_nScannerMode == CNetworkConfig::Slave)
        return;
    CTreeCtrl* pTree = DeviceTreeCtrl();
    if (pTree == nullptr)
        return;
    // A drag whose release never came (the capture was taken away) must not leave its image behind.
    EndDeviceDrag();

    const auto* pInfo = reinterpret_cast<const NMTREEVIEW*>(pNMHDR);
    m_drag.hItem = pInfo->itemNew.hItem;
    m_drag.pImage = pTree->CreateDragImage(m_drag.hItem);
    if (m_drag.pImage == nullptr)
        return;
    m_drag.bDragging = TRUE;
    m_drag.pImage->BeginDrag(0, kDragHotSpot);
    CPoint start = pInfo->ptDrag;
    pTree->ClientToScreen(&start);
    ScreenToClient(&start);
    CImageList::DragEnter(this, ToWindowPoint(*this, start));
    SetCapture();
}

void CTessarinView::OnMouseMove(UINT nFlags, CPoint point)
{
    m_drag.ptLast = point;
    if (m_drag.bDragging) {
        CImageList::DragMove(ToWindowPoint(*this, point));
        CTreeCtrl* pTree = DeviceTreeCtrl();
        if (m_drag.hItem != nullptr && pTree != nullptr && pTree->GetDropHilightItem() != m_drag.hItem)
            pTree->SelectDropTarget(m_drag.hItem);
        CImageList::DragShowNolock(TRUE);
    }
    CSkinnedScrollView::OnMouseMove(nFlags, point);
}

void CTessarinView::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Every release ends a drag first, whatever follows: the capture must never outlive the button.
    const BOOL bDragged = m_drag.bDragging;
    const HTREEITEM hItem = m_drag.hItem;
    EndDeviceDrag();

    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    if (!bDragged || !client.PtInRect(point)) {
        CSkinnedScrollView::OnLButtonUp(nFlags, point);
        return;
    }
    // The item whose drag began: the tree's drop highlight may still name an earlier drag's item.
    CTreeCtrl* pTree = DeviceTreeCtrl();
    if (pTree == nullptr || hItem == nullptr || pTree->ItemHasChildren(hItem))
        return;
    DropDevice(*pNetwork, hItem);
    CSkinnedScrollView::OnLButtonUp(nFlags, point);
}

void CTessarinView::OnCaptureChanged(CWnd* pWnd)
{
    // Capture taken away mid-drag (another window, a box): the drag is over without a drop.
    if (m_drag.bDragging && pWnd != this)
        EndDeviceDrag();
    CSkinnedScrollView::OnCaptureChanged(pWnd);
}

void CTessarinView::EndDeviceDrag()
{
    if (m_drag.bDragging || m_drag.pImage != nullptr) {
        // Cleared first: releasing the capture below reports back through OnCaptureChanged.
        m_drag.bDragging = FALSE;
        CImageList::DragLeave(this);
        CImageList::EndDrag();
    }
    if (GetCapture() == this)
        ReleaseCapture();
    delete m_drag.pImage;
    m_drag.pImage = nullptr;
}

void CTessarinView::DropDevice(CNetworkConfig& network, HTREEITEM hItem)
{
    BYTE a = 0;
    if (!TakeFreeNodeAddress(a))
        return;
    CTreeCtrl* pTree = DeviceTreeCtrl();
    if (pTree == nullptr)
        return;
    const CString key = LookupNodeKey(static_cast<int>(pTree->GetItemData(hItem)));
    if (key.IsEmpty())
        return;
    // A missing file is reported once for the whole drop.
    CEdsErrorScope scope;
    if (!StageCatalogDevice(network, a, key))
        return;
    MatchNodeWithEds(a, FALSE);
}

BOOL CTessarinView::StageCatalogDevice(CNetworkConfig& network, BYTE nMacId, const CString& key)
{
    // Nothing of a node that stood at this address before (a cut node keeps its record) goes to the new one.
    ResetNodeRecord(network, nMacId);
    CEdsReader reader;
    const CString appDir = reader.GetAppDir();
    const CString edsPath = appDir + "\\EDS\\" + key + ".eds";
    ScannedNodeInfo& staged = m_scan.nodes[nMacId];
    const CString name = reader.GetDeviceValue(edsPath, "ProdName");
    staged.nVendorId = reader.ParseNumber(reader.GetDeviceValue(edsPath, "VendCode"));
    staged.nDeviceType = reader.ParseNumber(reader.GetDeviceValue(edsPath, "ProdType"));
    staged.nProductCode = reader.ParseNumber(reader.GetDeviceValue(edsPath, "ProdCode"));
    staged.nMajorRev = static_cast<BYTE>(reader.ParseNumber(reader.GetDeviceValue(edsPath, "MajRev")));
    staged.nMinorRev = static_cast<BYTE>(reader.ParseNumber(reader.GetDeviceValue(edsPath, "MinRev")));
    SetDefaultPollConnection(nMacId, edsPath);
    staged.strName = name;

    // Without the icon table the device is not placed; the reader has said why.
    const CString iconTable = appDir + "\\SYS\\deviceicon.cfg";
    if (!CEdsTextCache::Load(iconTable))
        return FALSE;
    const CString icon = reader.GetIconConfigEntry(iconTable, key);
    staged.strIcon = icon.IsEmpty() ? CString("99999") : icon;
    return TRUE;
}

void CTessarinView::OnDblClkDeviceList(NMHDR*, LRESULT* pResult)
{
    // The double click has selected the item under the mouse; a group still opens or closes.
    OnEditAdd();
    *pResult = 0;
}
