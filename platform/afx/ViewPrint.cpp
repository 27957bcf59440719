// The view's printing: DoPreparePrinting, the page loop of OnFilePrint with its modeless abort dialog, and the
// entry to print preview (the preview itself is afx/PreviewView.cpp).
#include "afx/View.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/PreviewView.h"
#include "afx/PrintDialog.h"
#include "afx/PrintInfo.h"
#include "afx/WinApp.h"
#include "win/dialogtemplate.h"
#include "win/menu.h"
#include "win/printer.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr int kIdcPrintDocName = 0xE8F0; // the abort dialog's texts
constexpr int kIdcPrintPageNum = 0xE8F1;

// Set by Cancel in AbortDialogProc, read by PrintAbortProc and OnFilePrint, and cleared when an
// AbortDialog is made, so one job's Cancel does not end the next.
thread_local bool t_userAbort = false;
thread_local HWND t_abortDialog = nullptr;

// Cancel only raises the flag; the window stays up until the AbortDialog object is destroyed.
// Escape and the caption's close box arrive here as IDCANCEL too.
INT_PTR CALLBACK AbortDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        t_userAbort = true;
        ::EnableWindow(::GetDlgItem(hwnd, IDCANCEL), FALSE);
        return TRUE;
    }
    return FALSE;
}

// Lets the program run while pages go out; the abort dialog's Cancel ends the job.
BOOL CALLBACK PrintAbortProc(HDC, int)
{
    MSG msg;
    while (!t_userAbort && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message was taken off the queue here, so it is posted again for the program's
        // own loop to end on; the job stops with FALSE.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return FALSE;
        }
        // A modeless box gets its Tab, Enter and Escape handling only through IsDialogMessage;
        // messages it takes must not be dispatched again.
        if (t_abortDialog && ::IsDialogMessage(t_abortDialog, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return t_userAbort ? FALSE : TRUE;
}

// The modeless "Printing" box with Cancel, owned by the frame, which is disabled meanwhile.
class AbortDialog {
public:
    AbortDialog(HWND owner, const CString& docName) : m_owner(owner)
    {
        win::DialogTemplate d;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_VISIBLE;
        d.cx = 160;
        d.cy = 70;
        d.caption = AfxGetApp() && AfxGetApp()->m_pszAppName ? AfxGetApp()->m_pszAppName : "Printing";
        d.pointSize = 8;
        d.face = "MS Shell Dlg";
        d.items = {
            win::MakeDialogItem("Static", -1, "Printing", SS_CENTER, 4, 6, 152, 8),
            win::MakeDialogItem("Static", kIdcPrintDocName, static_cast<LPCTSTR>(docName), SS_CENTER | SS_NOPREFIX, 4, 18, 152, 8),
            win::MakeDialogItem("Static", kIdcPrintPageNum, "", SS_CENTER, 4, 30, 152, 8),
            win::MakeDialogItem("Button", IDCANCEL, "Cancel", BS_DEFPUSHBUTTON | WS_TABSTOP, 55, 48, 50, 14),
        };
        const std::vector<BYTE> bytes = win::BuildDialogTemplate(d);
        t_userAbort = false;
        m_hwnd = ::CreateDialogIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), owner,
            &AbortDialogProc, 0);
        t_abortDialog = m_hwnd;
        if (m_owner)
            ::EnableWindow(m_owner, FALSE);
    }
    ~AbortDialog()
    {
        // The owner is enabled before the box goes: were it still disabled, Windows would give the
        // activation to some other window.
        if (m_owner)
            ::EnableWindow(m_owner, TRUE);
        if (m_hwnd)
            ::DestroyWindow(m_hwnd);
        t_abortDialog = nullptr;
    }
    AbortDialog(const AbortDialog&) = delete;
    AbortDialog& operator=(const AbortDialog&) = delete;

    void ShowPage(UINT nPage)
    {
        const std::string text = "Page " + std::to_string(nPage);
        if (m_hwnd)
            ::SetDlgItemText(m_hwnd, kIdcPrintPageNum, text.c_str());
    }

private:
    HWND m_owner = nullptr;
    HWND m_hwnd = nullptr;
};

CString DocumentTitle(CView& view)
{
    CDocument* doc = view.GetDocument();
    CString title = doc ? doc->GetTitle() : CString();
    if (title.IsEmpty() && AfxGetApp() && AfxGetApp()->m_pszAppName)
        title = AfxGetApp()->m_pszAppName;
    return title;
}

// One page: OnPrepareDC (which may end the job), the drawing rectangle, OnPrint. FALSE on a printer error.
enum class PageResult { Printed, Stopped, Failed };

// OnPrepareDC comes before StartPage, so a view that ends the job there leaves no blank sheet
// behind.
PageResult PrintOnePage(CView& view, CDC& dc, CPrintInfo& info, AbortDialog& box)
{
    view.OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting)
        return PageResult::Stopped;
    box.ShowPage(info.m_nCurPage);
    if (::StartPage(dc.m_hDC) < 0)
        return PageResult::Failed;
    // The page size is in device units; DPtoLP turns it into the units of the mapping mode that
    // OnPrepareDC chose, so OnPrint gets a logical rectangle.
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    view.OnPrint(&dc, &info);
    // PrintAbortProc is also called directly after each page, which keeps the box responsive even
    // if GDI does not call it. A Cancel therefore comes back as Failed, and OnFilePrint tells it
    // from a printer error by t_userAbort.
    if (::EndPage(dc.m_hDC) < 0 || !PrintAbortProc(dc.m_hDC, 0))
        return PageResult::Failed;
    return PageResult::Printed;
}

} // namespace

// With the maximum at 0xFFFF, page 1 sets the flag to TRUE and page 2 to FALSE, and PrintOnePage
// then returns Stopped. A view that finds its end while printing must set the flag itself after
// calling this. With a null pInfo nothing happens.
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // A document of unknown length prints one page.
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

// The framework's own preparation: a view that does not override this still gets the dialog and a printer DC.
BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CView::OnBeginPrinting(CDC*, CPrintInfo*) { }

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) { }

// A preview or direct job takes the default printer and shows the dialog only when there is none;
// other jobs show it first. TRUE means that m_pd.hDC holds a device context, which OnFilePrint
// then takes over.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo || !pInfo->m_pPD)
        return FALSE;
    CPrintDialog& pd = *pInfo->m_pPD;
    CWinApp* app = AfxGetApp();
    pd.m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
    pd.m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        if (!pd.m_pd.hDC) {
            if (!app || !app->GetPrinterDeviceDefaults(&pd.m_pd)) {
                if (AfxDoPrintDialog(&pd) != IDOK)
                    return FALSE;
            }
            if (!pd.m_pd.hDC && !pd.CreatePrinterDC()) {
                AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
                return FALSE;
            }
        }
        // the application's blocks were only lent
        pd.m_pd.hDevMode = nullptr;
        pd.m_pd.hDevNames = nullptr;
    } else {
        const std::string output = win::printer::DefaultOutputFor(static_cast<LPCTSTR>(DocumentTitle(*this)));
        if (AfxDoPrintDialog(&pd, output.c_str()) != IDOK)
            return FALSE;
    }
    if (!pd.m_pd.hDC)
        return FALSE;
    if (app)
        pInfo->m_nNumPreviewPages = app->m_nNumPreviewPages;
    return TRUE;
}

// Once OnBeginPrinting has run, OnEndPrinting follows exactly once, also when StartDoc fails, so a
// view can free there what it made for the job.
void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG* current = GetCurrentMessage();
    if (current && current->message == WM_COMMAND && LOWORD(current->wParam) == ID_FILE_PRINT_DIRECT)
        info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info) || !info.m_pPD->m_pd.hDC)
        return;
    CDC dc;
    dc.Attach(info.m_pPD->m_pd.hDC);
    info.m_pPD->m_pd.hDC = nullptr; // the CDC owns it now
    dc.m_bPrinting = TRUE;
    OnBeginPrinting(&dc, &info);

    const CString title = DocumentTitle(*this);
    DOCINFO doc {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title;
    CFrameWnd* frame = GetParentFrame();
    CWnd* top = frame ? frame->GetTopLevelFrame() : nullptr;
    // The box comes before SetAbortProc and StartDoc: making it clears t_userAbort, which GDI may
    // read through PrintAbortProc from then on.
    auto box = std::make_unique<AbortDialog>(top ? top->GetSafeHwnd() : nullptr, title);
    ::SetAbortProc(dc.m_hDC, &PrintAbortProc);
    if (::StartDoc(dc.m_hDC, &doc) <= 0) {
        OnEndPrinting(&dc, &info);
        box.reset(); // the error box belongs to the frame, enabled again
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return;
    }
    UINT first = info.GetFromPage(), last = info.GetToPage();
    // The chosen range is cut to the document's: pages 3 to 9 of a document with pages 1 to 5
    // print as 3, 4 and 5. With an unknown length it is Stopped that ends the loop early.
    first = std::max(first, info.GetMinPage());
    last = std::min(last, info.GetMaxPage());
    bool failed = false;
    for (info.m_nCurPage = first; info.m_nCurPage <= last && !failed; ++info.m_nCurPage) {
        const PageResult result = PrintOnePage(*this, dc, info, *box);
        // An ordinary end: failed stays false, so EndDoc still sends the pages already printed.
        if (result == PageResult::Stopped)
            break;
        failed = result == PageResult::Failed;
    }
    OnEndPrinting(&dc, &info);
    const bool cancelled = t_userAbort;
    // EndDoc runs only when no page failed and nobody cancelled; in the other cases, and when
    // EndDoc itself fails, AbortDoc discards the job.
    const bool written = !failed && !cancelled && ::EndDoc(dc.m_hDC) > 0;
    if (!written)
        ::AbortDoc(dc.m_hDC);
    box.reset();
    // a failure is reported; the user's own Cancel is not
    if (!written && !cancelled)
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
}

void CView::OnFilePrintPreview()
{
    auto* state = new CPrintPreviewState;
    // The state is freed here only when no preview started; after TRUE it is in use by the
    // preview.
    if (!DoPrintPreview(0, this, RUNTIME_CLASS(CPreviewView), state))
        delete state;
}

BOOL CView::DoPrintPreview(UINT, CView* pPrintView, CRuntimeClass* pPreviewViewClass, CPrintPreviewState* pState)
{
    CFrameWnd* frame = GetParentFrame();
    // OnSetPreviewMode sets a close procedure for as long as a preview is up, so this test refuses
    // a second one in the same frame.
    if (!frame || !pPrintView || !pState || frame->m_lpfnCloseProc)
        return FALSE;
    return CPreviewView::Start(frame, pPrintView, pPreviewViewClass ? pPreviewViewClass : RUNTIME_CLASS(CPreviewView),
        pState);
}

void CView::OnEndPrintPreview(CDC*, CPrintInfo*, POINT, CPreviewView* pView)
{
    if (pView)
        pView->Finish();
}

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState)
{
    if (!pState)
        return;
    if (bPreview) {
        // Bars hide, the menu and the accelerators go: the preview's own bar and keys take over.
        pState->hMenu = ::GetMenu(m_hWnd);
        pState->hAccelTable = m_hAccelTable;
        pState->hiddenBars.clear();
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            const int id = ::GetDlgCtrlID(child);
            // Windows with pane ids hold views, not bars, and are left to the preview.
            if (id >= AFX_IDW_PANE_FIRST && id <= AFX_IDW_PANE_SAVE)
                continue;
            // Only visible bars are recorded, so one the user had hidden stays hidden after the
            // preview.
            if (::IsWindowVisible(child)) {
                pState->hiddenBars.push_back(child);
                ::ShowWindow(child, SW_HIDE);
            }
        }
        ::SetMenu(m_hWnd, nullptr);
        m_hAccelTable = nullptr;
        m_lpfnCloseProc = &CPreviewView::CloseProc;
        return;
    }
    m_lpfnCloseProc = nullptr;
    m_hAccelTable = pState->hAccelTable;
    if (pState->hMenu)
        ::SetMenu(m_hWnd, pState->hMenu);
    for (HWND bar : pState->hiddenBars)
        if (::IsWindow(bar))
            ::ShowWindow(bar, SW_SHOWNA);
    pState->hiddenBars.clear();
    RecalcLayout();
}
