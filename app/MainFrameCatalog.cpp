// CMainFrame: the Device List's members, each a thin caller of CDeviceCatalog on the frame's tree, image list,
// serial counter and node keys.
#include "afx/afx.h"

#include "app/MainFrame.h"

// The catalogue object is made anew for each call and is gone when the call ends. Nothing kept
// inside it carries over to the next one, so state that must last belongs in the four frame
// members handed over here.
CDeviceCatalog CMainFrame::Catalog()
{
    return CDeviceCatalog(m_treeDevices, m_imageCatalog, m_nNextCatalogKey, m_catalogKeys);
}

void CMainFrame::BuildDeviceCatalog()
{
    Catalog().BuildDeviceCatalog();
}

void CMainFrame::RefreshDeviceCatalog()
{
    Catalog().RefreshDeviceCatalog();
}

void CMainFrame::FillCatalogByType()
{
    Catalog().FillCatalogByType();
}

void CMainFrame::FillCatalogByVendor()
{
    Catalog().FillCatalogByVendor();
}

void CMainFrame::AddCatalogDevice(HTREEITEM hGroup, CString path, CString name, int nImage)
{
    Catalog().AddCatalogDevice(hGroup, path, name, nImage);
}

HTREEITEM CMainFrame::FindChildItem(HTREEITEM hParent, CString text)
{
    return Catalog().FindChildItem(hParent, text);
}

int CMainFrame::HasChildItem(HTREEITEM hParent, CString text)
{
    return Catalog().HasChildItem(hParent, text);
}

// There are two ways back to the caller: the int result and hItem, a reference whose variable may
// be changed by the call.
int CMainFrame::FindCatalogItem(HTREEITEM hParent, CString text, int nVendorId, HTREEITEM& hItem)
{
    return Catalog().FindCatalogItem(hParent, text, nVendorId, hItem);
}

void CMainFrame::SortCatalog(HTREEITEM hItem)
{
    Catalog().SortCatalog(hItem);
}

// This goes to the class itself and not through Catalog(), as GetDeviceTypeText does: the lookup
// is handed neither the tree nor the node keys.
CString CMainFrame::GetVendorName(int vendorId, CString edsName)
{
    return CDeviceCatalog::GetVendorName(vendorId, edsName);
}

CString CMainFrame::GetDeviceTypeText(CString edsFile)
{
    return CDeviceCatalog::GetDeviceTypeText(edsFile);
}

void CMainFrame::AssignCatalogKey(HTREEITEM hItem, CString key)
{
    Catalog().AssignCatalogKey(hItem, key);
}

CString CMainFrame::LookupCatalogKey(int serial)
{
    return Catalog().LookupCatalogKey(serial);
}
