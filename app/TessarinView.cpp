#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/CanvasPaintCache.h"
#include "app/InterfaceUnitTransport.h"
#include "app/MainFrame.h"
#include "app/TessarinApp.h"
#include "model/TessarinDoc.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CTessarinView, CSkinnedScrollView)
    // The view itself
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATEAPP()
    ON_WM_TIMER()
    ON_COMMAND(ID_RESERVED_COMMAND, &CTessarinView::OnReservedCommand)
    // The Message Output list, through its bar and the frame
    ON_NOTIFY(NM_DBLCLK, IDC_LIST_OUTPUT, &CTessarinView::OnDblClkOutputList)
    // Project List
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE_PROJECT, &CTessarinView::OnSelChangedProjectTree)
    ON_NOTIFY(NM_DBLCLK, IDC_TREE_PROJECT, &CTessarinView::OnDblClkProjectTree)
    ON_NOTIFY(NM_RCLICK, IDC_TREE_PROJECT, &CTessarinView::OnRClickProjectTree)
    // Canvas mouse work and the in-place name edit
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_EN_KILLFOCUS(IDC_NAME_EDIT, &CTessarinView::OnKillFocusNameEdit)
    // Device List drag and drop and its double click
    ON_NOTIFY(TVN_BEGINDRAG, IDC_TREE_DEVICES, &CTessarinView::OnBeginDragDeviceList)
    ON_NOTIFY(NM_DBLCLK, IDC_TREE_DEVICES, &CTessarinView::OnDblClkDeviceList)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    // Node commands; Add is always enabled
    ON_COMMAND(ID_EDIT_ADD, &CTessarinView::OnEditAdd)
    ON_COMMAND(ID_EDIT_REMOVE, &CTessarinView::OnEditRemove)
    ON_COMMAND(ID_EDIT_PROPERTIES, &CTessarinView::OnEditProperties)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REMOVE, &CTessarinView::OnUpdateNodeCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PROPERTIES, &CTessarinView::OnUpdateNodeCommand)
    // Canvas commands and the node clipboard; Refresh, Select All and Paste are always enabled
    ON_COMMAND(ID_NETWORK_SCANNER_SETTING, &CTessarinView::OnNetworkScannerSetting)
    ON_UPDATE_COMMAND_UI(ID_NETWORK_SCANNER_SETTING, &CTessarinView::OnUpdateNetworkScannerSetting)
    ON_COMMAND(ID_EDIT_PARAMETER, &CTessarinView::OnEditParameterEdit)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PARAMETER, &CTessarinView::OnUpdateNodeCommand)
    ON_COMMAND(ID_VIEW_REFRESH, &CTessarinView::OnViewRefresh)
    ON_COMMAND(ID_FILE_REPORT, &CTessarinView::OnFileGenerateReport)
    ON_UPDATE_COMMAND_UI(ID_FILE_REPORT, &CTessarinView::OnUpdateFileGenerateReport)
    ON_COMMAND(ID_EDIT_SELECT_NODES, &CTessarinView::OnEditSelectAll)
    // The EDS wizard, also from a node (on no menu or bar)
    ON_COMMAND(ID_TOOLS_EDS_OPERATION, &CTessarinView::OnToolsEdsOperation)
    ON_COMMAND(ID_NODE_EDS_OPERATION, &CTessarinView::OnNodeEdsOperation)
    ON_COMMAND(ID_EDIT_CUT, &CTessarinView::OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, &CTessarinView::OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, &CTessarinView::OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CTessarinView::OnUpdateNodeCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CTessarinView::OnUpdateNodeCommand)
    // PROJECT menu
    ON_COMMAND(ID_PROJECT_ADD, &CTessarinView::OnProjectAdd)
    ON_COMMAND(ID_PROJECT_COPY, &CTessarinView::OnProjectCopy)
    ON_COMMAND(ID_PROJECT_PASTE, &CTessarinView::OnProjectPaste)
    ON_COMMAND(ID_PROJECT_DELETE, &CTessarinView::OnProjectDelete)
    ON_COMMAND(ID_PROJECT_PROPERTIES, &CTessarinView::OnProjectProperties)
    // Printing, through the framework's handlers
    ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
    // The link to the communication manager; the PC interface unit setting is never available
    ON_COMMAND(ID_NETWORK_ONLINE, &CTessarinView::OnNetworkOnline)
    ON_UPDATE_COMMAND_UI(ID_NETWORK_ONLINE, &CTessarinView::OnUpdateNetworkOnline)
    ON_COMMAND(ID_SETUP_COMMUNICATION, &CTessarinView::OnCommunicationSetting)
    ON_UPDATE_COMMAND_UI(ID_SETUP_COMMUNICATION, &CTessarinView::OnUpdateCommunicationSetting)
    ON_UPDATE_COMMAND_UI(ID_SETUP_PC_INTERFACE, &CTessarinView::OnUpdateInterfaceUnitSetting)
    ON_COMMAND(ID_SETUP_ETHERNET, &CTessarinView::OnEthernetSetting)
    ON_UPDATE_COMMAND_UI(ID_SETUP_ETHERNET, &CTessarinView::OnUpdateEthernetSetting)
    // The online operations; the PROJECT menu's own enabling decides Update
    ON_COMMAND(ID_NETWORK_SCAN, &CTessarinView::OnScanNetwork)
    ON_UPDATE_COMMAND_UI(ID_NETWORK_SCAN, &CTessarinView::OnUpdateScanNetwork)
    ON_COMMAND(ID_PROJECT_UPDATE, &CTessarinView::OnProjectUpdate)
    ON_COMMAND(ID_PROJECT_DOWNLOAD, &CTessarinView::OnProjectDownload)
    ON_COMMAND(ID_PROJECT_UPLOAD, &CTessarinView::OnProjectUpload)
    ON_COMMAND(ID_NETWORK_DOWNLOAD, &CTessarinView::OnNetworkDownload)
    ON_UPDATE_COMMAND_UI(ID_NETWORK_DOWNLOAD, &CTessarinView::OnUpdateNetworkDownload)
    ON_COMMAND(ID_NETWORK_UPLOAD, &CTessarinView::OnNetworkUpload)
    ON_UPDATE_COMMAND_UI(ID_NETWORK_UPLOAD, &CTessarinView::OnUpdateNetworkUpload)

    // Always available: offline the dialog opens with "Send data" disabled
    ON_COMMAND(ID_TOOLS_EXPLICIT_MESSAGE, &CTessarinView::OnSendExplicitMessage)
END_MESSAGE_MAP()

// The skinned base adds no runtime class of its own.
IMPLEMENT_DYNCREATE(CTessarinView, CScrollView)

CTessarinView::CTessarinView()
    : m_pUnitTransport(std::make_unique<CNullInterfaceUnitTransport>())
{
    g_selectedNetwork = -1;
    m_canvas.imageSelected.Create(48, 48, ILC_MASK, 1, 1);
    m_canvas.imageNodes.Create(48, 48, ILC_MASK, 17, 1);
    m_canvas.font.CreateFont(16, 0, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_ROMAN, "Times New Roman");
}

CTessarinView::~CTessarinView() = default;

CTessarinDoc* CTessarinView::GetDocument() const
{
    return static_cast<CTessarinDoc*>(m_pDocument);
}

CNetworkConfig* CTessarinView::GetSelectedNetwork() const
{
    const CTessarinDoc* pDoc = GetDocument();
    return pDoc == nullptr ? nullptr : pDoc->GetNetwork(g_selectedNetwork);
}

BOOL CTessarinView::PreCreateWindow(CREATESTRUCT& cs)
{
    return CSkinnedScrollView::PreCreateWindow(cs);
}

int CTessarinView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CSkinnedScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

// Runs after every File > New and File > Open.
void CTessarinView::OnInitialUpdate()
{
    CSkinnedScrollView::OnInitialUpdate();
    m_pMainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    m_drag.pImage = nullptr;
    // A new or opened project starts with an empty node clipboard.
    m_clipboard.EmptyNodes();
    // The canvas sizes itself when it draws.
    SetScrollSizes(MM_TEXT, CSize(100, 100));
    SetTimer(kEngineTimer, 10, nullptr);

    m_link.nConnectFailures = 0;
    m_link.nPendingLinkAction = 0;
    m_engine.nRequestRetries = 0;
    m_link.bManagerConnected = FALSE;
    m_engine.bLogExchanges = FALSE;
    m_engine.nTxLength = 500;
    m_engine.nRxLength = 500;
    m_canvas.bHasSelection = FALSE;
    m_engine.nOnlineStartTicks = 0;
    m_engine.nDownloadStartTicks = 0;
    m_engine.nUploadStartTicks = 0;
    m_engine.nSequence = 0;
    m_treeEdit.nProjectItemData = 0xFFFF;
    m_scan.nBrowseRunning = 0;
    m_scan.nScanRequested = 0;

    // The name edit is made once and waits, empty, until a click on the band places it. On a later document it is
    // hidden: its last place and text belong to the project that is gone.
    if (m_treeEdit.editName.GetSafeHwnd() == nullptr) {
        m_treeEdit.editName.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kNameEditId);
        m_treeEdit.editName.SetFont(&m_canvas.font);
        m_treeEdit.editName.ShowWindow(SW_SHOWNORMAL);
    } else {
        // Hiding a focused edit stores its text in the selected network, by now one of the new project: give it that
        // network's own name first, so nothing of the project that is gone is stored there.
        if (const CNetworkConfig* pNetwork = GetSelectedNetwork(); pNetwork != nullptr)
            m_treeEdit.editName.SetWindowText(pNetwork->m_strScannerName);
        m_treeEdit.editName.SetFont(&m_canvas.font);
        m_treeEdit.editName.ShowWindow(SW_HIDE);
    }

    m_clipboard.bNetworkFull = 0;
    m_engine.nCrcErrors = 0;
    m_transfer.nNetworkIndex = 0;
    m_scan.nTreeRebuildMode = 0;

    // A launch by the host leaves its import pending for the first initial update only.
    if (theApp.m_nHostImportState == 0) {
        theApp.m_nHostImportState = 100;
        SetTimer(kHostImportTimer, 100, nullptr);
    }
}

BOOL CTessarinView::PreTranslateMessage(MSG* pMsg)
{
    // Enter ends the in-place name edit: hiding it moves the focus away, and the edit's focus loss keeps the name.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_treeEdit.editName.GetSafeHwnd() != nullptr)
        m_treeEdit.editName.ShowWindow(SW_HIDE);
    // Delete and Ctrl+X, C, V, A typed into the name edit edit the name: the frame would take them as the node
    // commands of the same keys.
    if (IsNameEditKey(pMsg)) {
        ::TranslateMessage(pMsg);
        ::DispatchMessage(pMsg);
        return TRUE;
    }
    return CSkinnedScrollView::PreTranslateMessage(pMsg);
}

// One logical unit is 1/96 inch on every device: the screen's pixel at 96 dpi, a fraction of a printer's dots.
void CTessarinView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CSkinnedScrollView::OnPrepareDC(pDC, pInfo);
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(800, 560);
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    pDC->SetViewportExt(800 * dpiX / 96, 560 * dpiY / 96);
}

// OnDraw paints every pixel through its off-screen bitmap.
BOOL CTessarinView::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CTessarinView::OnActivateApp(BOOL, DWORD)
{
    Default();
}

void CTessarinView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kEngineTimer) {
        OnEngineTick();
        return;
    }
    if (nIDEvent == kConnectTimer) {
        OnConnectTimer();
        return;
    }
    if (nIDEvent == kHostImportTimer) {
        // Once per process: the first tick ends it.
        KillTimer(kHostImportTimer);
        LoadHardwareConfigModules(1);
        if (CTessarinDoc* pDoc = GetDocument(); pDoc != nullptr)
            MergeHostModules(pDoc->m_networks, pDoc->m_hostModules);
        // The merge may have changed the shown network's starts without changing the selection.
        Invalidate();
        return;
    }
    CSkinnedScrollView::OnTimer(nIDEvent);
}

void CTessarinView::OnReservedCommand()
{
}
