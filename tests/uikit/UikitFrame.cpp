/*
 * Builds the main window that the bar and menu tests run against, and takes it down again.
 * ShowUikitFrame creates the frame, which leads into OnCreate, where the tool bars with their icon
 * lists, the status bar, the menu, the accelerator and the menu manager are made in turn; a
 * failure there returns -1, and with it the creation of the window fails. The mapped commands are
 * only written to m_log, so a test can read which of them reached the frame.
 */
#include "UikitFrame.h"

#include "afx/AfxResources.h"
#include "resources/resource.h"
#include "support/Pump.h"
#include "win/commctrl.h"
#include "win/image.h"
#include "win/menu.h"

#include <gtest/gtest.h>

namespace uikittest {

// The order is the pane index the tests use: ID_SEPARATOR makes pane 0, so the channel is pane 1
// and the state pane 3.
const UINT kIndicators[7] = { ID_SEPARATOR, ID_INDICATOR_CHANNEL, ID_INDICATOR_TARGET, ID_INDICATOR_STATE,
    ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL };
const std::vector<UINT> kStandardButtons = { ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_SEPARATOR,
    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT_SETUP, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT,
    ID_SEPARATOR, ID_VIEW_DEVICE_LIST, ID_VIEW_OUTPUT, ID_SEPARATOR, ID_APP_ABOUT };
const std::vector<UINT> kNetworkButtons = { ID_EDIT_ADD, ID_EDIT_REMOVE, ID_SEPARATOR, ID_NETWORK_ONLINE,
    ID_NETWORK_SCAN, ID_NETWORK_DOWNLOAD, ID_NETWORK_UPLOAD, ID_SEPARATOR, ID_TOOLS_EDS_OPERATION,
    ID_NETWORK_SCANNER_SETTING, ID_SETUP_COMMUNICATION, ID_SEPARATOR, ID_FILE_REPORT, ID_TOOLS_EXPLICIT_MESSAGE,
    ID_VIEW_REFRESH, ID_SEPARATOR, ID_NETWORK_UNAVAILABLE1, ID_NETWORK_UNAVAILABLE2 };
// Images are numbered over the buttons with the separators skipped: 17 entries in kStandardButtons
// less 4 separators leave 13 buttons for 13 icons, so ID_EDIT_CUT, entry 5 from 0, takes image 4.
const std::vector<UINT> kStandardIcons = { IDI_NEW, IDI_OPEN, IDI_SAVE, IDI_SAVE_AS, IDI_CUT, IDI_COPY, IDI_PASTE,
    IDI_PRINT_SETUP, IDI_PRINT_PREVIEW, IDI_PRINT, IDI_DEVICE_LIST, IDI_OUTPUT, IDI_ABOUT };
// Twelve icons for fourteen buttons: the two ID_NETWORK_UNAVAILABLE buttons come last, so having
// no image here shifts no other button's image.
const std::vector<UINT> kNetworkIcons = { IDI_ADD, IDI_REMOVE, IDI_ONLINE, IDI_SCAN, IDI_DOWNLOAD, IDI_UPLOAD,
    IDI_EDS_OPERATION, IDI_SCANNER_SETTING, IDI_COMMUNICATION, IDI_REPORT, IDI_EXPLICIT_MESSAGE, IDI_REFRESH };

BEGIN_MESSAGE_MAP(CUikitFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_FILE_NEW, &CUikitFrame::OnFileNew)
    ON_COMMAND(ID_VIEW_DEVICE_LIST, &CUikitFrame::OnViewDeviceList)
    ON_COMMAND(ID_EDIT_ADD, &CUikitFrame::OnEditAdd)
END_MESSAGE_MAP()

BOOL MakeIconList(CImageList& list, const std::vector<UINT>& icons)
{
    if (!list.Create(16, 16, ILC_COLOR8 | ILC_MASK, static_cast<int>(icons.size()), 0))
        return FALSE;
    for (const UINT id : icons) {
        // Loaded without LR_SHARED, the icon has to be destroyed here; the list keeps its own copy
        // of the picture once Add succeeds.
        const auto icon = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
        if (icon == nullptr || list.Add(icon) < 0)
            return FALSE;
        ::DestroyIcon(icon);
    }
    return TRUE;
}

int CUikitFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY
        | CBRS_SIZE_DYNAMIC;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, barStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR)
        || !m_wndToolBar.LoadToolBar(kStandardBar) || !MakeIconList(m_imageStdToolbar, kStandardIcons))
        return -1;
    // The control borrows the image list without owning it, so the list has to be a member of the
    // frame; a local one would be gone after OnCreate.
    m_wndToolBar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imageStdToolbar.m_hImageList));
    if (!m_wndNetworkToolBar.CreateEx(this, TBSTYLE_FLAT, barStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR)
        || !m_wndNetworkToolBar.LoadToolBar(kNetworkBar) || !MakeIconList(m_imageNetToolbar, kNetworkIcons))
        return -1;
    m_wndNetworkToolBar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imageNetToolbar.m_hImageList));
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)
        || !m_wndStatusBar.SetIndicators(kIndicators, 7))
        return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
    m_wndNetworkToolBar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
    // The frame has to accept docking before DockControlBar is called, and each bar needs its own
    // EnableDocking as well.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    DockControlBar(&m_wndNetworkToolBar);

    // File > New (Ctrl+N) and View > Device list, so menus and keys can be tried on the subclassed frame.
    HMENU file = ::CreatePopupMenu();
    ::AppendMenu(file, MF_STRING, ID_FILE_NEW, "&New\tCtrl+N");
    HMENU view = ::CreatePopupMenu();
    ::AppendMenu(view, MF_STRING, ID_VIEW_DEVICE_LIST, "&Device list");
    // Appended popups belong to the bar, and the bar to the window after SetMenu, so destroying
    // the window frees all three.
    HMENU bar = ::CreateMenu();
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
    ::SetMenu(m_hWnd, bar);
    m_hMenuDefault = bar;
    // The "\tCtrl+N" in the menu is only a label; this table makes the key work. FVIRTKEY compares
    // key codes, so Caps Lock makes no difference.
    ACCEL keys[] = { { FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW) } };
    m_hAccelTable = ::CreateAcceleratorTable(keys, 1);

    if (!m_menuManager.AttachFrame(this) || !m_menuManager.LoadToolBarImages())
        return -1;
    return 0;
}

BOOL CUikitFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // An empty m_onNotify is skipped. A hook that returns true ends the handling, so it must have
    // set *pResult itself if the sender reads an answer.
    if (m_onNotify && m_onNotify(reinterpret_cast<NMHDR*>(lParam), pResult))
        return TRUE;
    return CFrameWnd::OnNotify(wParam, lParam, pResult);
}

void CUikitFrame::OnFileNew() { m_log.push_back("new"); }
void CUikitFrame::OnViewDeviceList() { m_log.push_back("device list"); }
void CUikitFrame::OnEditAdd() { m_log.push_back("add"); }

CUikitFrame* ShowUikitFrame(CWinApp& app)
{
    ::InitCommonControls();
    auto* frame = new CUikitFrame;
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value; a
    // failure is recorded and the code goes on.
    EXPECT_TRUE(frame->Create(nullptr, "Uikit Test", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    testsupport::Pump();
    return frame;
}

void CloseUikitFrame(CWinApp& app)
{
    // Without a main window only the pump runs.
    if (app.m_pMainWnd != nullptr)
        app.m_pMainWnd->DestroyWindow();
    testsupport::Pump();
}

} // namespace uikittest
