/*
 * Creates a toolbar window and passes bitmaps and image lists to it. Creation ends by telling the
 * control the size of TBBUTTON, so a toolbar made here can take buttons at once. The six image
 * list accessors share two helpers that differ only in whether a new list is sent.
 */
#include "afx/ToolBarCtrl.h"

#include "afx/AfxResources.h"
#include "win/resources.h"

#include "afx/ImageList.h"

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, dwStyle, rect, pParentWnd, nID);
}

BOOL CToolBarCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The button size message needs a window, so a failed creation returns before it.
    if (!CWnd::CreateEx(dwExStyle, TOOLBARCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The control reads button arrays by this size, so it must arrive before any bitmap or button
    // is added.
    SetButtonStructSize(sizeof(TBBUTTON));
    return TRUE;
}

int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID)
{
    // With a module handle, the second field is the id of a bitmap resource in that module.
    TBADDBITMAP add {AfxGetResourceHandle(), nBitmapID};
    return Int(TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons), reinterpret_cast<LPARAM>(&add));
}

int CToolBarCtrl::AddBitmap(int nNumButtons, HBITMAP hBitmap)
{
    // A null module makes the control read the second field as a bitmap handle, not a resource id.
    TBADDBITMAP add {nullptr, reinterpret_cast<UINT_PTR>(hBitmap)};
    return Int(TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons), reinterpret_cast<LPARAM>(&add));
}

CImageList* CToolBarCtrl::SwapImageList(UINT msg, CImageList* pImageList)
{
    // A null pImageList sends a null handle, which takes the list away; the reply is the list used
    // until now.
    const HIMAGELIST h = pImageList != nullptr ? pImageList->GetSafeHandle() : nullptr;
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(msg, 0, reinterpret_cast<LPARAM>(h))));
}

CImageList* CToolBarCtrl::ImageListOf(UINT msg) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(msg)));
}

CImageList* CToolBarCtrl::SetImageList(CImageList* p) { return SwapImageList(TB_SETIMAGELIST, p); }
CImageList* CToolBarCtrl::GetImageList() const { return ImageListOf(TB_GETIMAGELIST); }
CImageList* CToolBarCtrl::SetHotImageList(CImageList* p) { return SwapImageList(TB_SETHOTIMAGELIST, p); }
CImageList* CToolBarCtrl::GetHotImageList() const { return ImageListOf(TB_GETHOTIMAGELIST); }
CImageList* CToolBarCtrl::SetDisabledImageList(CImageList* p) { return SwapImageList(TB_SETDISABLEDIMAGELIST, p); }
CImageList* CToolBarCtrl::GetDisabledImageList() const { return ImageListOf(TB_GETDISABLEDIMAGELIST); }
