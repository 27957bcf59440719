/*
 * Covers the header control's calls that need more than a plain message: the item order with its
 * default count, and image lists, whose handles become wrapper objects.
 */
#include "afx/HeaderCtrl.h"

#if __has_include("afx/ImageList.h")
#include "afx/ImageList.h"
#define AFX_HEADER_IMAGELISTS 1
#endif

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BOOL CHeaderCtrl::GetOrderArray(LPINT piArray, int iCount)
{
    // piArray needs room for this many ints; with the default, that is one per item in the
    // control.
    if (iCount < 0) // the framework's default: every item
        iCount = GetItemCount();
    return Bool(HDM_GETORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray));
}

#ifdef AFX_HEADER_IMAGELISTS
CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList)
{
    const HIMAGELIST h = pImageList != nullptr ? pImageList->GetSafeHandle() : nullptr;
    // The control answers with the list it had before.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(h))));
}

CImageList* CHeaderCtrl::GetImageList() const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(HDM_GETIMAGELIST)));
}
#else
CImageList* CHeaderCtrl::SetImageList(CImageList*) { return nullptr; }
CImageList* CHeaderCtrl::GetImageList() const { return nullptr; }
#endif
