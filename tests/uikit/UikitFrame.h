// A plain frame for the library's bar and menu tests: the program's two tool bars (IDR_MAINFRAME and
// IDR_NETWORK_TOOLBAR) as cool tool bars with image lists of their icons, the colour status bar with the main window's
// seven panes, a small menu and accelerators made in code, and a menu manager attached once the bars exist.
#pragma once

#include "afx/FrameWnd.h"
#include "afx/ImageList.h"
#include "afx/WinApp.h"
#include "resources/resource.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/skins/UISkinnedApp.h"
#include "uikit/skins/UIStatusBar.h"
#include "uikit/toolbars/UICoolToolBar.h"

#include <functional>
#include <string>
#include <vector>

namespace uikittest {

constexpr UINT kStandardBar = IDR_MAINFRAME;
constexpr UINT kNetworkBar = IDR_NETWORK_TOOLBAR;
extern const UINT kIndicators[7];
extern const std::vector<UINT> kStandardButtons; // ids in button order, ID_SEPARATOR for separators
extern const std::vector<UINT> kNetworkButtons;
extern const std::vector<UINT> kStandardIcons;    // icon resources in image order
extern const std::vector<UINT> kNetworkIcons;

class CUikitFrame : public CFrameWnd {
public:
    CUICoolToolBar m_wndToolBar;
    CUICoolToolBar m_wndNetworkToolBar;
    CImageList m_imageStdToolbar;
    CImageList m_imageNetToolbar;
    CUIStatusBar m_wndStatusBar;
    CFrameMenuManager m_menuManager;
    std::vector<std::string> m_log; // commands that reached the frame ("new", "add" ...)
    // Sees every WM_NOTIFY first; true when it handled the notification.
    std::function<bool(NMHDR*, LRESULT*)> m_onNotify;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnFileNew();
    afx_msg void OnViewDeviceList();
    afx_msg void OnEditAdd();
    DECLARE_MESSAGE_MAP()
};

// Makes the frame app's main window, shown 800 x 600 and pumped until idle; and closes it again.
CUikitFrame* ShowUikitFrame(CWinApp& app);
void CloseUikitFrame(CWinApp& app);

// The application with the frame as its main window.
struct UikitApp {
    CWinApp app { "Uikit Test" };
    CUikitFrame* frame = ShowUikitFrame(app);
    ~UikitApp() { CloseUikitFrame(app); }
};

// The same under a skinned application ("Office XP" current).
struct SkinnedUikitApp {
    CUISkinnedApp app;
    CUikitFrame* frame = ShowUikitFrame(app);
    ~SkinnedUikitApp() { CloseUikitFrame(app); }
};

// A 16 x 16 image list of icon resources in the order given.
BOOL MakeIconList(CImageList& list, const std::vector<UINT>& icons);

} // namespace uikittest
