// CToolBarCtrl: the framework's wrapper of the layer's "ToolbarWindow32" control; each member is one message.
#pragma once

#include "afx/Wnd.h"
#include "win/commctrl.h"
#include "win/toolbar.h"

class CImageList;

// Buttons are addressed in two ways. State calls, GetRect, GetButtonInfo and SetButtonInfo take a
// command id; InsertButton, DeleteButton, GetButton, GetItemRect and SetCmdID take a zero-based
// position. Convert with CommandToIndex, and do so again after an insertion or deletion, since
// positions shift. No state is cached here: each answer comes from the control.
class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl() = default;
    // The control with TB_BUTTONSTRUCTSIZE already sent.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The flag travels in the low word of lParam, as in the calls below, so pass TRUE or FALSE: a
    // value such as 0x10000 would arrive as 0.
    BOOL EnableButton(int nID, BOOL bEnable = TRUE) { return Bool(TB_ENABLEBUTTON, nID, MAKELPARAM(bEnable, 0)); }
    BOOL CheckButton(int nID, BOOL bCheck = TRUE) { return Bool(TB_CHECKBUTTON, nID, MAKELPARAM(bCheck, 0)); }
    BOOL PressButton(int nID, BOOL bPress = TRUE) { return Bool(TB_PRESSBUTTON, nID, MAKELPARAM(bPress, 0)); }
    BOOL HideButton(int nID, BOOL bHide = TRUE) { return Bool(TB_HIDEBUTTON, nID, MAKELPARAM(bHide, 0)); }
    BOOL Indeterminate(int nID, BOOL bOn = TRUE) { return Bool(TB_INDETERMINATE, nID, MAKELPARAM(bOn, 0)); }
    BOOL MarkButton(int nID, BOOL bMark = TRUE) { return Bool(TB_MARKBUTTON, nID, MAKELPARAM(bMark, 0)); }
    BOOL IsButtonEnabled(int nID) const { return Bool(TB_ISBUTTONENABLED, nID, 0); }
    BOOL IsButtonChecked(int nID) const { return Bool(TB_ISBUTTONCHECKED, nID, 0); }
    BOOL IsButtonPressed(int nID) const { return Bool(TB_ISBUTTONPRESSED, nID, 0); }
    BOOL IsButtonHidden(int nID) const { return Bool(TB_ISBUTTONHIDDEN, nID, 0); }
    BOOL IsButtonIndeterminate(int nID) const { return Bool(TB_ISBUTTONINDETERMINATE, nID, 0); }
    BOOL IsButtonHighlighted(int nID) const { return Bool(TB_ISBUTTONHIGHLIGHTED, nID, 0); }
    // Replaces the button's whole set of state bits, where EnableButton and its neighbours change
    // one. To keep the others, start from GetState.
    BOOL SetState(int nID, UINT nState) { return Bool(TB_SETSTATE, nID, MAKELPARAM(nState, 0)); }
    // Int keeps the -1 that stands for an unknown id; Bool would turn it into TRUE.
    int GetState(int nID) const { return Int(TB_GETSTATE, static_cast<WPARAM>(nID), 0); }

    int AddBitmap(int nNumButtons, UINT nBitmapID);
    int AddBitmap(int nNumButtons, HBITMAP hBitmap);
    // lpButtons must point to at least nNumButtons consecutive TBBUTTON entries, laid out with the
    // size announced in CreateEx.
    BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons)
    {
        return Bool(TB_ADDBUTTONS, static_cast<WPARAM>(nNumButtons), reinterpret_cast<LPARAM>(lpButtons));
    }
    BOOL InsertButton(int nIndex, LPTBBUTTON lpButton)
    {
        return Bool(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton));
    }
    BOOL DeleteButton(int nIndex) { return Bool(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex), 0); }
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const
    {
        return Bool(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton));
    }
    int GetButtonCount() const { return Int(TB_BUTTONCOUNT, 0, 0); }
    // The control answers -1 for an unknown id, which becomes 0xFFFFFFFF here. Compare with
    // static_cast<UINT>(-1); a test for less than zero can't succeed on a UINT.
    UINT CommandToIndex(UINT nID) const { return static_cast<UINT>(Int(TB_COMMANDTOINDEX, nID, 0)); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return Bool(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
    }
    BOOL GetRect(int nID, LPRECT lpRect) const { return Bool(TB_GETRECT, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(lpRect)); }
    // The sign carries meaning, hence Int: a negative result says that the point is on no button.
    int HitTest(LPPOINT ppt) const { return Int(TB_HITTEST, 0, reinterpret_cast<LPARAM>(ppt)); }
    // lpszStrings is a run of strings, each with its own terminator, closed by one more null
    // character. A single literal therefore needs an explicit "\0" at its end.
    int AddStrings(LPCTSTR lpszStrings) { return Int(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszStrings)); }
    // The caller sets cbSize and dwMask first, as they tell the control which fields to fill. The
    // result is the button's index or -1, so index 0 is a success; SetButtonInfo gives a plain
    // TRUE or FALSE.
    int GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const
    {
        return Int(TB_GETBUTTONINFO, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(ptbbi));
    }
    BOOL SetButtonInfo(int nID, TBBUTTONINFO* ptbbi)
    {
        return Bool(TB_SETBUTTONINFO, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(ptbbi));
    }
    void SetButtonStructSize(int nSize) { SendMessage(TB_BUTTONSTRUCTSIZE, static_cast<WPARAM>(nSize)); }
    // Width goes in the low word and height in the high word: 24 by 22 is sent as 0x00160018. Each
    // dimension has 16 bits.
    BOOL SetButtonSize(CSize size) { return Bool(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
    BOOL SetBitmapSize(CSize size) { return Bool(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
    CSize GetButtonSize() const
    {
        // Undoes the same packing: 0x00160018 gives a width of 24 and a height of 22.
        const auto r = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
        return CSize(LOWORD(r), HIWORD(r));
    }
    void AutoSize() { SendMessage(TB_AUTOSIZE); }
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;
    CImageList* SetHotImageList(CImageList* pImageList);
    CImageList* GetHotImageList() const;
    CImageList* SetDisabledImageList(CImageList* pImageList);
    CImageList* GetDisabledImageList() const;
    int GetHotItem() const { return Int(TB_GETHOTITEM, 0, 0); }
    // Takes a button index; -1 leaves no button hot. The result is the index that was hot before,
    // or -1.
    int SetHotItem(int nHot) { return Int(TB_SETHOTITEM, static_cast<WPARAM>(nHot), 0); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE)); }
    // Sets the full extended style and returns the previous one. To add a bit, combine it with
    // GetExtendedStyle first.
    DWORD SetExtendedStyle(DWORD dwExStyle)
    {
        return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(dwExStyle)));
    }
    DWORD GetStyle() const { return static_cast<DWORD>(SendMessage(TB_GETSTYLE)); }
    // Also replaces the full style, so combine new bits with GetStyle.
    void SetStyle(DWORD dwStyle) { SendMessage(TB_SETSTYLE, 0, static_cast<LPARAM>(dwStyle)); }
    BOOL GetMaxSize(LPSIZE pSize) const { return Bool(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(pSize)); }
    int GetRows() const { return Int(TB_GETROWS, 0, 0); }
    BOOL SetIndent(int iIndent) { return Bool(TB_SETINDENT, static_cast<WPARAM>(iIndent), 0); }
    BOOL SetCmdID(int nIndex, UINT nID) { return Bool(TB_SETCMDID, static_cast<WPARAM>(nIndex), nID); }
    // Changes which window gets the toolbar's notifications, not its place in the window tree. The
    // previous window comes back as a raw handle.
    HWND SetOwner(CWnd* pWnd)
    {
        return reinterpret_cast<HWND>(SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(AfxGetSafeHwnd(pWnd))));
    }
    CWnd* GetToolTips() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS))); }
    void SetToolTips(CWnd* pTip) { SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(AfxGetSafeHwnd(pTip))); }

private:
    // Compares with zero instead of casting, so any nonzero reply becomes exactly TRUE.
    BOOL Bool(UINT msg, WPARAM wParam, LPARAM lParam) const { return SendMessage(msg, wParam, lParam) != 0; }
    // Narrows the reply to int, which keeps negative answers such as -1 intact.
    int Int(UINT msg, WPARAM wParam, LPARAM lParam) const { return static_cast<int>(SendMessage(msg, wParam, lParam)); }
    // Shared body of the three image list setters; msg picks the normal, hot or disabled list.
    CImageList* SwapImageList(UINT msg, CImageList* pImageList);
    CImageList* ImageListOf(UINT msg) const;
};
