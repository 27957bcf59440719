// CStatusBarCtrl: the framework's wrapper of the layer's "msctls_statusbar32" control; each member is one message.
#pragma once

#include "afx/Wnd.h"
#include "win/commctrl.h"
#include "win/statusbar.h"

// Works on a window it created itself or on a borrowed handle: CStatusBar stores its own in its
// m_ctrl member and takes it back before destruction. Changes made here go straight to the control
// and leave CStatusBar's pane records as they were, so a bar with indicators should be changed
// through CStatusBar.
class CStatusBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    CStatusBarCtrl() = default;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = SBARS_SIZEGRIP,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CCS_BOTTOM, UINT nID = 0xE801 /* AFX_IDW_STATUS_BAR */);

    BOOL SetText(LPCTSTR lpszText, int nPane, int nType)
    {
        // Index and drawing type share one parameter, so nPane must stay within 0 to 255 and nType
        // must leave the low byte free: pane 1 with SBT_POPOUT gives 0x0201.
        return SendMessage(SB_SETTEXT, static_cast<WPARAM>(nPane | nType), reinterpret_cast<LPARAM>(lpszText)) != 0;
    }
    CString GetText(int nPane, int* pType = nullptr) const;
    int GetText(LPTSTR lpszText, int nPane, int* pType = nullptr) const;
    int GetTextLength(int nPane, int* pType = nullptr) const;
    BOOL SetParts(int nParts, int* pWidths)
    {
        // Despite its name pWidths holds right edges in client coordinates, and -1 stands for the
        // bar's right end: {100, 150, -1} makes parts of 100 and 50 pixels and one for the rest.
        return SendMessage(SB_SETPARTS, static_cast<WPARAM>(nParts), reinterpret_cast<LPARAM>(pWidths)) != 0;
    }
    int GetParts(int nParts, int* pParts) const
    {
        // nParts limits how many edges are written to pParts; the result is the number of parts
        // the control has.
        return static_cast<int>(SendMessage(SB_GETPARTS, static_cast<WPARAM>(nParts), reinterpret_cast<LPARAM>(pParts)));
    }
    // pBorders must have room for three ints: horizontal border, vertical border and gap between
    // parts.
    BOOL GetBorders(int* pBorders) const { return SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(pBorders)) != 0; }
    BOOL GetBorders(int& nHorz, int& nVert, int& nSpacing) const;
    void SetMinHeight(int nMin) { SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(nMin)); }
    BOOL SetSimple(BOOL bSimple = TRUE) { return SendMessage(SB_SIMPLE, static_cast<WPARAM>(bSimple)) != 0; }
    BOOL IsSimple() const { return SendMessage(SB_ISSIMPLE) != 0; }
    BOOL GetRect(int nPane, LPRECT lpRect) const
    {
        return SendMessage(SB_GETRECT, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(lpRect)) != 0;
    }
    // Returns the colour that was set before.
    COLORREF SetBkColor(COLORREF cr) { return static_cast<COLORREF>(SendMessage(SB_SETBKCOLOR, 0, static_cast<LPARAM>(cr))); }

    // Owner-drawn parts (SBT_OWNERDRAW) come back here through reflection.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
