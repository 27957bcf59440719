// CHeaderCtrl: the framework's wrapper of the layer's "SysHeader32" control; each member is one message. A list
// control's header is one (CListCtrl::GetHeaderCtrl), and a program may subclass it.
#pragma once

#include "afx/ControlWnd.h"
#include "win/commctrl.h"
#include "win/header.h"

// Declared only, so that this header also serves a build without afx/ImageList.h.
class CImageList;

// Members convert their arguments and go through Bool or Int to SendMessage, so nothing is cached
// here and each answer is the control's current state. Item positions are indexes, not places on
// screen; OrderToIndex translates between the two.
class CHeaderCtrl : public CControlWnd<WC_HEADER> {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() = default;

    int GetItemCount() const { return Int(HDM_GETITEMCOUNT, 0, 0); }
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const
    {
        // The mask member of the structure must be set beforehand, as it selects which fields are
        // filled in.
        return Bool(HDM_GETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem));
    }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem)
    {
        return Bool(HDM_SETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem));
    }
    int InsertItem(int nPos, HDITEM* phdi)
    {
        // The result is the new item's index, or -1 on failure.
        return Int(HDM_INSERTITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(phdi));
    }
    BOOL DeleteItem(int nPos) { return Bool(HDM_DELETEITEM, static_cast<WPARAM>(nPos), 0); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return Bool(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
    }
    // Fills in the position the header should take within the caller's rectangle; the caller does
    // the moving.
    BOOL Layout(HDLAYOUT* pHeaderLayout) { return Bool(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(pHeaderLayout)); }
    int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo)
    {
        return Int(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(pHeaderHitTestInfo));
    }
    // After the last column is dragged to the front of three, order 0 gives index 2.
    int OrderToIndex(int nOrder) const { return Int(HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder), 0); }
    BOOL GetOrderArray(LPINT piArray, int iCount = -1);
    BOOL SetOrderArray(int iCount, LPINT piArray)
    {
        return Bool(HDM_SETORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray));
    }
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;

private:
    // Compared with zero, not cast, so that a result with only high bits set still counts as TRUE.
    BOOL Bool(UINT msg, WPARAM wParam, LPARAM lParam) const { return SendMessage(msg, wParam, lParam) != 0; }
    int Int(UINT msg, WPARAM wParam, LPARAM lParam) const { return static_cast<int>(SendMessage(msg, wParam, lParam)); }
};
