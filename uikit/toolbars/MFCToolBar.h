// CMFCToolBar: the thin base of the library's tool bars. It adds a virtual creation that forwards to the
// framework's, and packages a command button (or a menu item with its whole submenu) into a drag in the
// "UIK_Command_Button" format.
#pragma once

#include "afx/OleDragDrop.h"
#include "afx/String.h"
#include "afx/ToolBar.h"

#include <vector>

// One record of a "UIK_Command_Button" block: 32-bit id, the text and its zero, 32-bit image index, style byte,
// 32-bit link (1: another record at this level follows, 2: the last item of a (sub)menu, 0: the last record).
struct CommandButtonDragData {
    int nID = 0;
    CString strText;
    int nImage = -1;
    BYTE nStyle = 0;
    DWORD dwLink = 0;

    // The records of a block in order; reading stops at a record that does not fit (a damaged block).
    static std::vector<CommandButtonDragData> Read(const BYTE* pData, size_t nSize);
};

class CMFCToolBar : public CToolBar {
    DECLARE_DYNAMIC(CMFCToolBar)
public:
    CMFCToolBar() = default;
    ~CMFCToolBar() override = default;

    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
        UINT nID = AFX_IDW_TOOLBAR);
    void SetBarStyle(DWORD dwStyle);

    // The "UIK_Command_Button" clipboard format, registered before the program starts.
    static CLIPFORMAT GetCommandButtonFormat();
    // A new data source (the caller deletes it) owning the block of the command and, with hSubMenu, of every item
    // under it. An image index of -1 is looked up in the main window's menu manager.
    static COleDataSource* CreateCommandButtonData(LPCTSTR lpszText, int nImage, int nID, BYTE nStyle,
        HMENU hSubMenu = nullptr);
    // Runs the drag (copy or move) from the default start rectangle; DROPEFFECT_NONE when cancelled or refused.
    static DROPEFFECT DragCommandButton(COleDataSource* pSource, COleDropSource* pDropSource);
    // Bytes of the records of every item of hMenu, its submenus included.
    static int GetMenuDataSize(HMENU hMenu);
    // Writes one record with link 1 at pWrite and moves pWrite past it.
    static void AppendCommandRecord(BYTE*& pWrite, LPCTSTR lpszText, int nImage, int nID, BYTE nStyle);
    // Writes the records of hMenu's items in position order, depth first.
    static void AppendMenuRecords(BYTE*& pWrite, HMENU hMenu);

private:
    static CString MenuItemText(HMENU hMenu, int nPos);
};
