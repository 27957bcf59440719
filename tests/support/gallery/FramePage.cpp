// The gallery's frame page (F8): a document frame with a menu, accelerators, a tool bar, a status bar and a scroll
// view drawing a grid of labelled boxes; File New, Open, Save, Save As, Print and Print Preview work on a small
// document (a title and a box count). The page runs its own loop (with the framework's pre-translation and idle
// pass) until the frame is closed.
#include "support/gallery/GalleryPages.h"

#include "afx/Archive.h"
#include "afx/CommandLineInfo.h"
#include "afx/Dc.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/RecentFileList.h"
#include "afx/ScrollView.h"
#include "afx/SingleDocTemplate.h"
#include "afx/StatusBar.h"
#include "afx/ThreadState.h"
#include "afx/ToolBar.h"
#include "afx/WinApp.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/win32.h"

#include <cstdio>

namespace {

// Handed to the document template in Open. CBoxesFrame::LoadFrame leaves its identifier parameter
// unnamed and builds the menu and keys in code, so they need no resource under this number.
constexpr UINT kTemplateId = 9800;
constexpr UINT ID_BOXES_MORE = 33801;
constexpr UINT ID_BOXES_FEWER = 33802;

class CBoxesDoc : public CDocument {
    DECLARE_DYNCREATE(CBoxesDoc)
public:
    int m_boxes = 24;
    BOOL OnNewDocument() override
    {
        if (!CDocument::OnNewDocument())
            return FALSE;
        // A single-document template reuses its document object, so File New has to put the count
        // back here; the member initialiser runs once, when the object is made.
        m_boxes = 24;
        return TRUE;
    }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_boxes;
        else
            ar >> m_boxes;
        // Loading overwrites the member first and tests it afterwards, so a damaged file cannot
        // leave OnDraw looping over a wild count: 0 and 10000 pass, -1 and 10001 throw.
        if (m_boxes < 0 || m_boxes > 10000)
            AfxThrowArchiveException(CArchiveException::badSchema);
    }
    afx_msg void OnMore() { Change(+8); }
    afx_msg void OnFewer() { Change(-8); }
    // Called through the command update pass. At zero boxes both the menu item and the tool bar
    // button go grey.
    afx_msg void OnUpdateFewer(CCmdUI* pCmdUI) { pCmdUI->Enable(m_boxes > 0); }
    void Change(int delta)
    {
        // The count stops at zero: the default 24 goes to 16, 8 and 0, and a file holding 5 boxes
        // goes straight to 0 instead of -3.
        m_boxes = std::max(0, m_boxes + delta);
        SetModifiedFlag();
        // A null sender leaves no view out, so CBoxesView::OnUpdate runs and fits the scroll range
        // to the new count.
        UpdateAllViews(nullptr);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBoxesDoc, CDocument)
BEGIN_MESSAGE_MAP(CBoxesDoc, CDocument)
    ON_COMMAND(ID_BOXES_MORE, &CBoxesDoc::OnMore)
    ON_COMMAND(ID_BOXES_FEWER, &CBoxesDoc::OnFewer)
    ON_UPDATE_COMMAND_UI(ID_BOXES_FEWER, &CBoxesDoc::OnUpdateFewer)
END_MESSAGE_MAP()

class CBoxesView : public CScrollView {
    DECLARE_DYNCREATE(CBoxesView)
public:
    static constexpr int kBox = 90;
    static constexpr int kPerRow = 8;
    CBoxesDoc* Doc() const { return static_cast<CBoxesDoc*>(GetDocument()); }
    void OnInitialUpdate() override
    {
        // The sizes come before the base call because a scroll view needs its mapping mode and
        // total size before it can lay out its bars or draw.
        UpdateSizes();
        CScrollView::OnInitialUpdate();
    }
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        UpdateSizes();
        CScrollView::OnUpdate(pSender, lHint, pHint);
    }
    void UpdateSizes()
    {
        // Rounds up so that a partly filled last row can still be scrolled to: 24 boxes give (24 +
        // 7) / 8 = 3 rows, 25 give 4. Without a document there are no rows.
        const int rows = Doc() ? (Doc()->m_boxes + kPerRow - 1) / kPerRow : 0;
        // Total size is the grid plus 20 pixels of margin: 740 by 290 for 24 boxes. A page scroll
        // moves three boxes (270), a line scroll a third of one (30).
        SetScrollSizes(MM_TEXT, CSize(kPerRow * kBox + 20, rows * kBox + 20), CSize(kBox * 3, kBox * 3),
            CSize(kBox / 3, kBox / 3));
    }
    void OnDraw(CDC* pDC) override
    {
        if (!Doc())
            return;
        for (int i = 0; i < Doc()->m_boxes; ++i) {
            // Column is the remainder and row the quotient: box index 9 is column 1, row 1, so it
            // starts at (100, 100) and ends at (180, 180), which leaves a gap of 10 to the next
            // one.
            const int x = 10 + (i % kPerRow) * kBox;
            const int y = 10 + (i / kPerRow) * kBox;
            // The remainders spread the colours while keeping each channel under 256: red 40 to
            // 239, green 90 to 239, blue 160 to 249. The colour depends on the index alone, so a
            // repaint gives the same picture.
            CBrush brush(RGB(40 + (i * 37) % 200, 90 + (i * 53) % 150, 160 + (i * 29) % 90));
            CBrush* old = pDC->SelectObject(&brush);
            pDC->Rectangle(x, y, x + kBox - 10, y + kBox - 10);
            // The old brush goes back before the local brush is destroyed at the end of the pass;
            // a brush must not be deleted while a device context holds it.
            pDC->SelectObject(old);
            char label[16];
            std::snprintf(label, sizeof label, "%d", i + 1);
            pDC->SetBkMode(TRANSPARENT);
            pDC->TextOut(x + 8, y + 8, label);
        }
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBoxesView, CScrollView)
BEGIN_MESSAGE_MAP(CBoxesView, CScrollView)
    ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

HMENU BuildMenu()
{
    // Each popup belongs to the menu bar once it is appended with MF_POPUP, so destroying the bar
    // frees them too. The recent file entry is a placeholder that the framework fills from the
    // application's recent file list.
    HMENU file = ::CreatePopupMenu();
    ::AppendMenu(file, MF_STRING, ID_FILE_NEW, "&New\tCtrl+N");
    ::AppendMenu(file, MF_STRING, ID_FILE_OPEN, "&Open...\tCtrl+O");
    ::AppendMenu(file, MF_STRING, ID_FILE_SAVE, "&Save\tCtrl+S");
    ::AppendMenu(file, MF_STRING, ID_FILE_SAVE_AS, "Save &As...");
    ::AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(file, MF_STRING, ID_FILE_PRINT, "&Print...\tCtrl+P");
    ::AppendMenu(file, MF_STRING, ID_FILE_PRINT_PREVIEW, "Print Pre&view");
    ::AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(file, MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    ::AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(file, MF_STRING, ID_APP_EXIT, "E&xit");
    HMENU edit = ::CreatePopupMenu();
    ::AppendMenu(edit, MF_STRING, ID_BOXES_MORE, "&More boxes\tCtrl+M");
    ::AppendMenu(edit, MF_STRING, ID_BOXES_FEWER, "&Fewer boxes");
    ::AppendMenu(edit, MF_STRING, ID_EDIT_CUT, "Cu&t (no handler)");
    HMENU view = ::CreatePopupMenu();
    ::AppendMenu(view, MF_STRING, ID_VIEW_TOOLBAR, "&Toolbar");
    ::AppendMenu(view, MF_STRING, ID_VIEW_STATUS_BAR, "&Status Bar");
    HMENU bar = ::CreateMenu();
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
    return bar;
}

class CBoxesFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CBoxesFrame)
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

    BOOL LoadFrame(UINT, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) override
    {
        // The gallery has no resources of its own: the menu and the accelerators are made here.
        HMENU menu = BuildMenu();
        ACCEL keys[] = {
            { FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW },
            { FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN },
            { FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE },
            { FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT },
            { FVIRTKEY | FCONTROL, 'M', ID_BOXES_MORE },
        };
        m_strTitle = "Frame page";
        // The create context has to travel through CreateEx: CFrameWnd::OnCreate takes from it the
        // view class to build. The window owns the menu once creation succeeds, so the menu is
        // destroyed by hand on the failure path alone.
        if (!CreateEx(0, nullptr, "Frame page", dwDefaultStyle, 60, 40, 760, 520, AfxGetSafeHwnd(pParentWnd), menu,
                pContext)) {
            ::DestroyMenu(menu);
            return FALSE;
        }
        // The frame remembers its default menu and accelerator table itself. The page's message
        // loop relies on the table when it pre-translates keys such as Ctrl+M.
        m_hMenuDefault = menu;
        m_hAccelTable = ::CreateAcceleratorTable(keys, static_cast<int>(std::size(keys)));
        return TRUE;
    }

    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        // The base call creates the view from the context. Its failure is the one that aborts the
        // frame; a bar that cannot be made is left out and creation goes on.
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT buttons[] = { ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_BOXES_MORE,
            ID_BOXES_FEWER, ID_EDIT_CUT, ID_SEPARATOR, ID_FILE_PRINT };
        // Runs parallel to the buttons array, index by index, with an empty text for each
        // separator. Index 4 is "More" for ID_BOXES_MORE; a button added to one array needs its
        // entry in the other.
        static const char* const texts[] = { "New", "Open", "Save", "", "More", "Fewer", "Cut", "", "Print" };
        if (m_wndToolBar.CreateEx(this) && m_wndToolBar.SetButtons(buttons, static_cast<int>(std::size(buttons)))) {
            for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
                if (*texts[i])
                    m_wndToolBar.SetButtonText(i, texts[i]);
            }
        }
        static const UINT indicators[] = { ID_SEPARATOR };
        if (m_wndStatusBar.Create(this))
            m_wndStatusBar.SetIndicators(indicators, 1);
        DragAcceptFiles(TRUE);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBoxesFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CBoxesFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CFramePageApp : public CWinApp {
public:
    CFramePageApp() : CWinApp("Gallery Frame") { }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFramePageApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

void Open(HWND)
{
    // One application object for the page; the gallery itself has none.
    static CFramePageApp* app = [] {
        // Made on the first visit and kept for the rest of the program, so later visits find the
        // same template and recent file list.
        auto* made = new CFramePageApp;
        made->LoadStdProfileSettings(4);
        auto* pTemplate = new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CBoxesDoc), RUNTIME_CLASS(CBoxesFrame),
            RUNTIME_CLASS(CBoxesView));
        // Seven fields separated by line breaks, in the fixed order of a document template string:
        // window title, document name, name for File New, filter text, filter extension, registry
        // type identifier and registry type name. Dropping a field would shift those after it.
        pTemplate->m_strDocStrings = "Frame page\nBoxes\nBoxes\nBox files (*.box)\n.box\nGallery.Boxes\nBoxes";
        made->AddDocTemplate(pTemplate);
        return made;
    }();
    if (app->m_pMainWnd)
        return; // open already
    CCommandLineInfo info;
    // Stands for an empty command line: no flag, no file name, last parameter. The shell command
    // therefore stays at "new file", and processing it creates the document, frame and view.
    info.ParseParam(nullptr, FALSE, TRUE);
    if (!app->ProcessShellCommand(info))
        return;

    // The frame's own loop: pre-translation (accelerators) and the idle pass, until the frame closes (its
    // WM_NCDESTROY posts the quit message, which ends this loop only).
    const HWND frame = AfxGetSafeHwnd(app->m_pMainWnd);
    MSG msg {};
    for (;;) {
        // Runs before each wait, so command states and the bars are brought up to date before the
        // loop blocks in GetMessage.
        AfxRunIdlePass();
        if (::GetMessage(&msg, nullptr, 0, 0) <= 0)
            break;
        AfxPumpRetrievedMessage(msg);
    }
    // The gallery itself is ending: the frame goes quietly and the gallery's loop gets its quit message.
    if (::IsWindow(frame)) {
        // Cleared before DestroyWindow so that the dying frame is no longer the main window and
        // does not post a quit message of its own. One quit message is then posted again with the
        // exit code that this loop took from the queue.
        app->m_pMainWnd = nullptr;
        ::DestroyWindow(frame);
        ::PostQuitMessage(static_cast<int>(msg.wParam));
    }
    // The page never goes through the application's normal Run and exit sequence, so it saves the
    // recent files itself.
    if (app->m_pRecentFileList)
        app->m_pRecentFileList->WriteList();
}

const bool registered = gallery::RegisterPage({ VK_F8, "F8 frame: menu, accelerators, tool bar, status bar, scroll view", &Open });

} // namespace
