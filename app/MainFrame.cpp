/*
 * Builds the main window and keeps its bars, menus and status panes in step with the active
 * document and the way the program was launched. OnCreate makes the bars, docks them, trims the
 * menus for a host and starts two timers; the first waits for the document to want its project
 * tree filled, the second sets the interface type once and then starts the repeating status pane
 * update. The document can be absent, so handlers test it before use. HostLaunchInfo changes the
 * closing, menu and command behaviour, and the chosen language decides the tab captions and the
 * order in which help documents are tried.
 */
#include "afx/afx.h"

#include "app/MainFrame.h"

#include "app/StartupSplashWnd.h"
#include "app/TessarinApp.h"
#include "devices/ProgramIcons.h"
#include "model/TessarinDoc.h"

// The View commands use range entries, even for a single id, because range handlers receive the
// command id. One pair of handlers can then serve all the bars through BarOfViewItem.
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(ID_VIEW_DEVICE_LIST, ID_VIEW_DEVICE_LIST, &CMainFrame::OnViewBar)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_DEVICE_LIST, ID_VIEW_DEVICE_LIST, &CMainFrame::OnUpdateViewBar)
    ON_COMMAND_RANGE(ID_VIEW_OUTPUT, ID_VIEW_OUTPUT, &CMainFrame::OnViewBar)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_OUTPUT, ID_VIEW_OUTPUT, &CMainFrame::OnUpdateViewBar)
    ON_COMMAND_RANGE(ID_VIEW_STANDARD_TOOLBAR, ID_VIEW_STATUSBAR, &CMainFrame::OnViewBar)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_STANDARD_TOOLBAR, ID_VIEW_STATUSBAR, &CMainFrame::OnUpdateViewBar)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CMainFrame::OnUpdateFileNewOpenSaveAs)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, &CMainFrame::OnUpdateFileNewOpenSaveAs)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, &CMainFrame::OnUpdateFileNewOpenSaveAs)
    ON_COMMAND(ID_HELP_REVISION_HISTORY, &CMainFrame::OnHelpRevisionHistory)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, &CMainFrame::OnUpdateFilePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, &CMainFrame::OnUpdateFilePrint)
    ON_COMMAND(ID_HELP, &CMainFrame::OnHelpUserManual)
    ON_MESSAGE(WM_USER + 201, &CMainFrame::OnManagerPort)
    ON_MESSAGE(CTimedSocket::kClosedMessage, &CMainFrame::OnManagerClosed)
    // Setup > Language Setting: its sub-menu of languages
    ON_UPDATE_COMMAND_UI(ID_SETUP_LANGUAGE, &CMainFrame::OnUpdateLanguageSetting)
    ON_COMMAND_RANGE(ID_LANGUAGE_FIRST, ID_LANGUAGE_LAST, &CMainFrame::OnLanguageCommand)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {

constexpr DWORD kToolBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
constexpr DWORD kSizingBarExtras = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
// Image lists are indexed from 0 in this order, and toolbar buttons refer to their pictures by
// index, so an icon inserted or moved here shifts the pictures of the buttons after it. The counts
// passed in CreateToolBars have to follow the length of the arrays.
constexpr UINT kStandardIcons[] = { IDI_NEW, IDI_OPEN, IDI_SAVE, IDI_SAVE_AS, IDI_CUT, IDI_COPY, IDI_PASTE,
    IDI_PRINT_SETUP, IDI_PRINT_PREVIEW, IDI_PRINT, IDI_DEVICE_LIST, IDI_OUTPUT, IDI_ABOUT };
constexpr UINT kNetworkIcons[] = { IDI_ADD, IDI_REMOVE, IDI_ONLINE, IDI_SCAN, IDI_DOWNLOAD, IDI_UPLOAD,
    IDI_EDS_OPERATION, IDI_SCANNER_SETTING, IDI_COMMUNICATION, IDI_REPORT, IDI_EXPLICIT_MESSAGE, IDI_REFRESH };
// UpdateStatusPanes writes panes 1 to 3 by position, so the channel, target and state indicators
// must keep these places. OnCreate passes the count, 7, separately.
const UINT kIndicators[] = { ID_SEPARATOR, ID_INDICATOR_CHANNEL, ID_INDICATOR_TARGET, ID_INDICATOR_STATE,
    ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL };
// The Project List's pictures after the root's, in index order: the two scanner families by state.
const char* const kProjectIcons[] = { "00017.ICO", "00017-1.ICO", "00017-2.ICO", "00006.ICO", "00006-1.ICO",
    "00006-2.ICO", "00017-3.ICO", "00006-3.ICO", "00017-4.ICO" };

// Loads through the resource handle that the language support sets. The icon is not a shared one,
// so the caller destroys it.
HICON LoadSmallIcon(UINT nID)
{
    return static_cast<HICON>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nID), IMAGE_ICON, 16, 16, 0));
}

// A 16 x 16 list (8-bit colour with a mask) of the icon resources given, in order.
BOOL MakeIconList(CImageList& list, const UINT* icons, int count, int initial)
{
    if (!list.Create(16, 16, ILC_COLOR8 | ILC_MASK, initial, 0))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        const HICON icon = LoadSmallIcon(icons[i]);
        // The list keeps its own copy of the picture, so the icon can be destroyed straight away.
        list.Add(icon);
        ::DestroyIcon(icon);
    }
    return TRUE;
}

// Null when the frame has no document or one of another class.
CTessarinDoc* ActiveDocument(CFrameWnd* pFrame)
{
    return dynamic_cast<CTessarinDoc*>(pFrame->GetActiveDocument());
}

// The tab captions by user-interface language.
struct TabCaptions {
    UINT project;
    UINT device;
};
// Compares the whole language id, not just the primary language: only 0x0804 and 0x0404 have
// captions of their own, and the rest share the default pair.
TabCaptions CaptionsFor(WORD wLangId)
{
    switch (wLangId) {
    case 0x0804:
        return { IDS_TAB_PROJECT_SC, IDS_TAB_DEVICE_SC };
    case 0x0404:
        return { IDS_TAB_PROJECT_TC, IDS_TAB_DEVICE_TC };
    default:
        return { IDS_TAB_PROJECT, IDS_TAB_DEVICE };
    }
}

} // namespace

CMainFrame::CMainFrame()
{
    // The socket is made before the window exists; OnCreate later gives it the window to notify.
    m_commLink.CreateSocket();
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Replaces whatever style the base class chose. FWS_ADDTOTITLE has to be named again here so
    // that the framework goes on putting the document's title in the caption.
    cs.style = WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | FWS_ADDTOTITLE;
    return TRUE;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    return CFrameWnd::PreTranslateMessage(pMsg);
}

// The order matters: the base call comes first, the bars must exist before they are docked, and
// the timers start last, when what their handlers touch has been created. Returning -1 makes the
// creation of the window fail.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CStartupSplashWnd::ShowAtStartup(this);
    m_commLink.m_socket.m_hNotifyWnd = m_hWnd;
    if (!CreateToolBars())
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)
        || !m_wndStatusBar.SetIndicators(kIndicators, 7))
        return -1;
    if (!CreateDeviceBar() || !CreateOutputBar())
        return -1;

    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
    m_wndNetworkToolBar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
    // The frame's docking areas are created by this call, so it has to come before the
    // DockControlBar calls.
    EnableDocking(CBRS_ALIGN_ANY);
    // Set after EnableDocking, which installs the framework's own floating frame class and would
    // overwrite an earlier choice.
    m_pFloatingFrameClass = RUNTIME_CLASS(CSizingMiniDockFrameWnd);
    DockControlBar(&m_wndToolBar);
    DockControlBar(&m_wndNetworkToolBar);
    // The dock bar id picks the side: the device bar starts on the left and the output bar at the
    // bottom, while the toolbars without an id go to the default place.
    DockControlBar(&m_barDevice, AFX_IDW_DOCKBAR_LEFT);
    DockControlBar(&m_barOutput, AFX_IDW_DOCKBAR_BOTTOM);

    m_menuManager.AttachFrame(this);
    m_menuManager.LoadToolBarImages();
    TrimMenusForHost(HostLaunchInfo);
    if (HostLaunchInfo.launchedByHost)
        SelectHostDriver();
    m_commLink.m_drivers.nManagerPort = AnnounceToManager();
    SetTimer(kTimerFillProjectList, 100, nullptr);
    SetTimer(kTimerChooseChannel, 3000, nullptr);
    return 0;
}

BOOL CMainFrame::CreateToolBars()
{
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR)
        || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return FALSE;
    MakeIconList(m_imageStdToolbar, kStandardIcons, 13, 13);
    // The control does not take ownership of the image list, so the list is a member and lives as
    // long as the frame. It replaces the pictures that LoadToolBar brought from the toolbar
    // resource.
    m_wndToolBar.GetToolBarCtrl().SetImageList(&m_imageStdToolbar);
    if (!m_wndNetworkToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR)
        || !m_wndNetworkToolBar.LoadToolBar(IDR_NETWORK_TOOLBAR))
        return FALSE;
    MakeIconList(m_imageNetToolbar, kNetworkIcons, 12, 11);
    m_wndNetworkToolBar.GetToolBarCtrl().SetImageList(&m_imageNetToolbar);
    return TRUE;
}

BOOL CMainFrame::CreateDeviceBar()
{
    if (!m_barDevice.Create(CString(MAKEINTRESOURCE(IDS_BAR_DEVICE)), this, IDC_BAR_DEVICE,
            WS_CHILD | WS_VISIBLE | CBRS_TOP))
        return FALSE;
    m_barDevice.SetBarStyle(m_barDevice.GetBarStyle() | kSizingBarExtras);
    m_barDevice.EnableDocking(CBRS_ALIGN_ANY);
    m_tabCtrl.Create(WS_CHILD | WS_VISIBLE | TCS_COOL_BOTTOM, CRect(0, 0, 100, 100), &m_barDevice, IDC_TAB_LISTS);

    // Both trees are children of the tab control, not of the bar, and start with an empty
    // rectangle.
    if (!m_treeProject.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT
                | TVS_SHOWSELALWAYS, CRect(0, 0, 0, 0), &m_tabCtrl, IDC_TREE_PROJECT))
        return FALSE;
    m_treeProject.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    // Runs before the root is inserted, since the root refers to image 0.
    AddProjectListImages();
    m_treeProject.SetImageList(&m_imageProject, TVSIL_NORMAL);
    CString root;
    root.LoadString(IDS_PROJECT_LIST);
    const HTREEITEM item = m_treeProject.InsertItem(root, 0, 0, TVI_ROOT, TVI_LAST);
    m_treeProject.SetItemData(item, 0xFFFF);

    if (!m_treeDevices.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
            CRect(0, 0, 0, 0), &m_tabCtrl, IDC_TREE_DEVICES))
        return FALSE;
    m_treeDevices.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    BuildDeviceCatalog();
    // Comes last because the tabs refer to both tree windows, which must exist by then.
    AddListTabs();
    return TRUE;
}

void CMainFrame::AddProjectListImages()
{
    // The root's folder is image 0, so the entries of kProjectIcons count from 1: "00017.ICO" is
    // image 1 and "00006.ICO", the fourth entry, is image 4.
    m_imageProject.Create(16, 16, ILC_COLOR8 | ILC_MASK, 1, 0);
    const HICON root = LoadSmallIcon(IDI_CATALOG_FOLDER);
    m_imageProject.Add(root);
    ::DestroyIcon(root);
    AddProgramIcons(m_imageProject, kProjectIcons);
}

void CMainFrame::AddListTabs()
{
    // Read once, while the bar is created. A language picked later from the menu is only stored,
    // so the captions change with the next start.
    const TabCaptions captions = CaptionsFor(static_cast<CTessarinApp*>(AfxGetApp())->m_language.m_wLangId);
    m_tabCtrl.AddTab(&m_treeProject, CString(MAKEINTRESOURCE(captions.project)), IDI_PROJECT_TAB);
    m_tabCtrl.AddTab(&m_treeDevices, CString(MAKEINTRESOURCE(captions.device)), IDI_DEVICE_TAB);
    m_tabCtrl.SetEqualTabWidths(TRUE);
    m_tabCtrl.RefreshTabs();
}

BOOL CMainFrame::CreateOutputBar()
{
    if (!m_barOutput.Create(CString(MAKEINTRESOURCE(IDS_BAR_OUTPUT)), this, CSize(100, 120), TRUE, IDC_BAR_OUTPUT,
            WS_CHILD | WS_VISIBLE | CBRS_TOP))
        return FALSE;
    m_barOutput.SetBarStyle(m_barOutput.GetBarStyle() | kSizingBarExtras);
    m_barOutput.EnableDocking(CBRS_ALIGN_ANY);
    // LVS_SHAREIMAGELISTS keeps the control from destroying the image list when it goes, as
    // m_imageOutput owns it.
    m_listOutput.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_SHAREIMAGELISTS | LVS_AUTOARRANGE
            | LVS_ALIGNLEFT, CRect(0, 0, 0, 0), &m_barOutput, IDC_LIST_OUTPUT);
    m_listOutput.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
    m_imageOutput.Create(16, 16, ILC_COLOR8 | ILC_MASK, 3, 1);
    const HICON icon = LoadSmallIcon(IDI_OUTPUT_MESSAGE);
    m_imageOutput.Add(icon);
    ::DestroyIcon(icon);
    CRect client;
    // This is the client area of the frame, not of the output bar. Its width at creation becomes
    // the width of the description column, which does not follow later resizing.
    GetClientRect(&client);
    CString title;
    title.LoadString(IDS_OUTPUT_TIME);
    m_listOutput.InsertColumn(0, title, LVCFMT_LEFT, 140);
    title.LoadString(IDS_OUTPUT_CODE);
    m_listOutput.InsertColumn(1, title, LVCFMT_LEFT, 100);
    title.LoadString(IDS_OUTPUT_DESCRIPTION);
    m_listOutput.InsertColumn(2, title, LVCFMT_LEFT, client.right);
    m_listOutput.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    m_listOutput.SetImageList(&m_imageOutput, LVSIL_SMALL);
    return TRUE;
}

void CMainFrame::TrimMenusForHost(const HostLaunchInfoRecord& info)
{
    if (info.launchedByHost == 0)
        return;
    CMenu* menu = GetMenu();
    if (menu == nullptr)
        return;
    if (CMenu* file = menu->GetSubMenu(0)) {
        file->DeleteMenu(ID_FILE_NEW, MF_BYCOMMAND);
        file->DeleteMenu(ID_FILE_SAVE_AS, MF_BYCOMMAND);
    }
    // Removes the sixth menu of the menu bar by position, so adding or moving a top-level menu
    // before it means changing this number. The File items above go by command id and do not shift
    // the positions on the bar.
    menu->DeleteMenu(5, MF_BYPOSITION);
    // A change to a menu bar already on screen is not shown until the bar is redrawn.
    DrawMenuBar();
}

// ---- timers ----

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    // Fetched anew at each tick, as the active document can change or vanish between ticks.
    CTessarinDoc* doc = ActiveDocument(this);
    switch (nIDEvent) {
    case kTimerFillProjectList:
        // Shut-down can leave the frame without a document for a tick.
        if (doc != nullptr && doc->m_bProjectListFillPending) {
            // Until the document asks for the fill, the timer goes on checking every 100 ms. It is
            // stopped before the fill, so no later tick starts a second one.
            KillTimer(kTimerFillProjectList);
            doc->FillProjectTree(0);
        }
        break;
    case kTimerChooseChannel: {
        // Stopped at its first tick, which makes it a single delayed step 3 seconds after
        // creation.
        KillTimer(kTimerChooseChannel);
        // One nonzero byte in the target address is enough for type 2; four zero bytes give type
        // 1.
        const bool ethernet = m_targetIp[0] || m_targetIp[1] || m_targetIp[2] || m_targetIp[3];
        if (doc != nullptr)
            doc->m_nInterfaceType = ethernet ? 2 : 1;
        // Started only now, so the panes are first filled after the interface type has been
        // chosen. From then on they are refreshed every 300 ms, and code that changes the channel,
        // target or online state need not update them itself.
        SetTimer(kTimerStatusPanes, 300, nullptr);
        break;
    }
    case kTimerStatusPanes:
        UpdateStatusPanes();
        break;
    default:
        break;
    }
    CFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::UpdateStatusPanes()
{
    CTessarinDoc* doc = ActiveDocument(this);
    if (doc == nullptr)
        return;
    // Strings left empty blank their panes: the target for type 1 without a selected driver, and
    // both channel and target for a type other than 1 and 2.
    CString channel, target, state;
    if (doc->m_nInterfaceType == 1) {
        channel.LoadString(IDS_SYSTEM_CHANNEL);
        if (m_pSelectedDriver != nullptr)
            target = m_pSelectedDriver->DriverName;
    } else if (doc->m_nInterfaceType == 2) {
        channel.LoadString(IDS_ETHERNET_CHANNEL);
        target.Format("%d.%d.%d.%d", m_targetIp[0], m_targetIp[1], m_targetIp[2], m_targetIp[3]);
    }
    state.LoadString(doc->m_bOnline ? IDS_ONLINE : IDS_OFFLINE);
    const COLORREF colour = ::GetSysColor(COLOR_BTNTEXT);
    m_wndStatusBar.SetPaneText(1, channel, colour, TRUE);
    m_wndStatusBar.SetPaneText(2, target, colour, TRUE);
    m_wndStatusBar.SetPaneText(3, state, colour, TRUE);
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
}

// ---- closing ----

void CMainFrame::OnClose()
{
    CTessarinDoc* doc = ActiveDocument(this);
    // Only a program launched by a host asks here; otherwise the framework's own closing code
    // deals with unsaved changes. Cancel returns before the base call, so the window stays open.
    if (HostLaunchInfo.launchedByHost && doc != nullptr && doc->IsModified()) {
        switch (AfxMessageBox(IDS_SAVE_CHANGES, MB_YESNOCANCEL)) {
        case IDCANCEL:
            return;
        case IDYES:
            // A failed export or save has shown its message; the work stays, and so does the window.
            if (!doc->ExportAllRemoteIoInfo())
                return;
            break;
        default:
            break;
        }
        // Reached after a successful export and also after No. Clearing the flag keeps the base
        // class from asking about the same changes a second time.
        doc->SetModifiedFlag(FALSE);
    }
    CFrameWnd::OnClose();
}

// ---- View toggles ----

CControlBar* CMainFrame::BarOfViewItem(UINT nID)
{
    // Null for an id without a bar, which both callers test because the command range may span
    // further ids.
    switch (nID) {
    case ID_VIEW_DEVICE_LIST: return &m_barDevice;
    case ID_VIEW_OUTPUT: return &m_barOutput;
    case ID_VIEW_STANDARD_TOOLBAR: return &m_wndToolBar;
    case ID_VIEW_NETWORK_TOOLBAR: return &m_wndNetworkToolBar;
    case ID_VIEW_STATUSBAR: return &m_wndStatusBar;
    default: return nullptr;
    }
}

void CMainFrame::OnViewBar(UINT nID)
{
    // Shows a hidden bar and hides a visible one. The last argument, FALSE, has the frame lay
    // itself out at once rather than later.
    if (CControlBar* pBar = BarOfViewItem(nID))
        ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
}

// Checked while its bar is visible; the two docking bars' items are enabled as well.
void CMainFrame::OnUpdateViewBar(CCmdUI* pCmdUI)
{
    const CControlBar* pBar = BarOfViewItem(pCmdUI->m_nID);
    if (pBar == nullptr)
        return;
    if (pCmdUI->m_nID == ID_VIEW_DEVICE_LIST || pCmdUI->m_nID == ID_VIEW_OUTPUT)
        pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
}

// ---- File states ----

void CMainFrame::OnUpdateFileNewOpenSaveAs(CCmdUI* pCmdUI)
{
    // Covers toolbar buttons and shortcuts as well as the menu. Under a host, New and Save As are
    // also removed from the File menu by TrimMenusForHost, while Open stays there greyed.
    pCmdUI->Enable(HostLaunchInfo.launchedByHost == 0);
}

// ---- Language ----

void CMainFrame::OnUpdateLanguageSetting(CCmdUI* pCmdUI)
{
    // Rebuilds the sub-menu at each update of the item, so libraries added to or removed from the
    // program's folder show up without a restart.
    theApp.m_language.BuildLanguageMenu(pCmdUI);
}

void CMainFrame::OnLanguageCommand(UINT nID)
{
    // FALSE stores the choice and shows the restart notice; the running program keeps its
    // language.
    theApp.m_language.OnLanguageCommand(nID, FALSE);
}

void CMainFrame::OnUpdateFilePrint(CCmdUI* pCmdUI)
{
    CTessarinDoc* doc = ActiveDocument(this);
    // A command nothing carries out stays grey rather than do nothing when chosen: the view prints once it maps the
    // command.
    AFX_CMDHANDLERINFO handler {};
    // With a handler record passed in, the framework only looks for a handler and fills in the
    // record; the command itself is not carried out.
    const bool handled = OnCmdMsg(pCmdUI->m_nID, CN_COMMAND, nullptr, &handler) != FALSE;
    pCmdUI->Enable(handled && doc != nullptr && !doc->m_networks.empty());
}

// ---- Help ----

void CMainFrame::OnHelpUserManual()
{
    // The manual ships as HTML, which every desktop can show; a compiled help file beside the program is still taken
    // when a language has no HTML manual.
    OpenHelpDocument("Veltrane-%s.chm", FALSE, "Veltrane-%s.html");
}

void CMainFrame::OnHelpRevisionHistory()
{
    OpenHelpDocument("Veltrane Revision History-%s.pdf", TRUE);
}

// Tries up to three languages and stops at the first document that opens. Within a language,
// lpszFirstFormat is tried before lpszFormat, so 0x0404 gives the "tc" HTML, the "tc" compiled
// help, then the "sc" HTML and so on. Each format must hold exactly one %s for the code.
void CMainFrame::OpenHelpDocument(LPCTSTR lpszFormat, BOOL bUpperCode, LPCTSTR lpszFirstFormat)
{
    // The language's own document first.
    static const char* const kOrders[3][3] = { { "en", "sc", "tc" }, { "sc", "tc", "en" }, { "tc", "sc", "en" } };
    const WORD lang = static_cast<CTessarinApp*>(AfxGetApp())->m_language.m_wLangId;
    // Each row begins with the language's own code. The two Chinese rows try the other script
    // before English, and a language that is neither 0x0804 nor 0x0404 takes the English row.
    const char* const* codes = kOrders[lang == 0x0804 ? 1 : lang == 0x0404 ? 2 : 0];
    // One character more than the size passed below, and zero-filled, so a path cut at 500
    // characters is still terminated.
    TCHAR path[501] = {};
    ::GetModuleFileName(nullptr, path, 500);
    CString folder(path);
    folder = folder.Left(folder.ReverseFind('\\')) + "\\";
    // A document that is there but that no program of the desktop opens is named rather than called missing; the
    // first such one is named.
    CString name, unopened;
    const auto open = [&](const CString& candidate) {
        // The candidate is a bare file name, with the program's folder given as the working
        // directory. ShellExecute reports success by a value above 32; lower values are error
        // codes.
        const INT_PTR result = reinterpret_cast<INT_PTR>(
            ::ShellExecute(m_hWnd, nullptr, candidate, nullptr, folder, SW_SHOWNORMAL));
        // The two not-found codes mean that the document is missing, which is normal while trying
        // languages. Any other failure is remembered, and the search still goes on to the
        // remaining languages.
        if (result <= 32 && result != SE_ERR_FNF && result != SE_ERR_PNF && unopened.IsEmpty())
            unopened = candidate;
        return result > 32;
    };
    for (int i = 0; i < 3; ++i) {
        CString code(codes[i]);
        if (bUpperCode)
            code.MakeUpper();
        if (lpszFirstFormat != nullptr) {
            CString first;
            first.Format(lpszFirstFormat, static_cast<LPCTSTR>(code));
            if (open(first))
                return;
        }
        name.Format(lpszFormat, static_cast<LPCTSTR>(code));
        if (open(name))
            return;
    }
    CString format, text;
    // Takes precedence over the not-found message, because a file that is present but cannot be
    // opened tells the user more.
    if (!unopened.IsEmpty()) {
        format.LoadString(IDS_NO_PROGRAM_FOR_FILE);
        text.Format(format, static_cast<LPCTSTR>(folder + unopened));
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        return;
    }
    format.LoadString(IDS_FILE_NOT_FOUND);
    // name still holds the last attempt made with lpszFormat. For 0x0804 the order ends with "en",
    // so the message names the English document.
    text.Format(format, static_cast<LPCTSTR>(name));
    AfxMessageBox(text, MB_OK);
}
