/*
 * Runs dialogs built from templates, modal or modeless, over the Win32-style dialog manager.
 * DoModal and Create both find a template and pass it to CreateIndirect, which ties this object to
 * the new window. WM_INITDIALOG then travels through HandleInitDialog, Default and AfxDlgProc to
 * OnInitDialog, which fills the list controls before the first data exchange. A modal run is
 * steered by m_bContinueModal, m_bInModalLoop and m_nModalResult: EndDialog records the result and
 * clears the first flag, and the loop notices this and returns. OnInitDialog therefore runs while
 * CreateIndirect is still on the stack, before any loop exists.
 */
#include "afx/Dialog.h"

#include "afx/AfxResources.h"
#include "afx/Exception.h"
#include "afx/ThreadState.h"
#include "afx/WinThread.h"
#include "win/modalloop.h"
#include "win/resources.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Dialog-init data, kept under the template's name.
LPCTSTR DlgInitType() { return MAKEINTRESOURCE(240); }

// The old 16-bit numbers the resource compiler writes for the strings of combo and list boxes.
constexpr WORD kDlgInitComboAdd = 0x0403;
constexpr WORD kDlgInitListAdd = 0x0401;
// In-memory init data comes from the program itself; this only stops a missing terminator from running away.
constexpr DWORD kUnboundedInitSize = 1u << 20;

// Gives a pointer to the resource's bytes, or null when it is missing or cannot be loaded. On
// failure *pSize is left untouched, so callers set it to 0 beforehand.
const void* LockNamedResource(LPCTSTR name, LPCTSTR type, DWORD* pSize)
{
    const HINSTANCE hInst = AfxFindResourceHandle(name, type);
    const HRSRC hRes = ::FindResource(hInst, name, type);
    if (!hRes)
        return nullptr;
    const HGLOBAL hData = ::LoadResource(hInst, hRes);
    if (!hData)
        return nullptr;
    if (pSize)
        *pSize = ::SizeofResource(hInst, hRes);
    return ::LockResource(hData);
}

// Reads low byte first, one byte at a time, because rows have variable length and may start at odd
// addresses. Bytes 03 04 give 0x0403.
WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

DWORD ReadDword(const BYTE* p) { return ReadWord(p) | (static_cast<DWORD>(ReadWord(p + 2)) << 16); }

// Other numbers pass through unchanged, so a row that already holds CB_ADDSTRING or LB_ADDSTRING
// works too.
UINT DlgInitMessage(WORD message)
{
    if (message == kDlgInitComboAdd)
        return CB_ADDSTRING;
    if (message == kDlgInitListAdd)
        return LB_ADDSTRING;
    return message;
}

} // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate))
    , m_nIDHelp(nIDTemplate)
    , m_pParentWnd(pParentWnd)
{
}

// A numeric name is stored as it is and doubles as the help ID. A text name is copied first and
// the pointer aimed at the copy, so the caller's buffer need not outlive the call; the help ID
// then stays 0.
CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd)
{
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_lpszTemplateName = lpszTemplateName;
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName));
        return;
    }
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName;
}

// Derived parts are already destroyed here, so messages sent while the window goes down no longer
// reach a derived class's overrides.
CDialog::~CDialog()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// Keeps the pointers without copying, so the template and init data must stay valid until the
// dialog has been created and initialised.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_lpDialogInit = lpDialogInit;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

// A template in memory wins over a name, even one passed to Create later.
LPCDLGTEMPLATE CDialog::FindTemplate(DWORD* pSize) const
{
    if (pSize)
        *pSize = 0;
    if (m_lpDialogTemplate)
        return m_lpDialogTemplate;
    if (!m_lpszTemplateName)
        return nullptr;
    return LockNamedResource(m_lpszTemplateName, RT_DIALOG, pSize);
}

CWnd* CDialog::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    HWND hWnd = pParent ? pParent->m_hWnd : nullptr;
    if (!hWnd) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain ? pMain->m_hWnd : nullptr;
    }
    // A child window cannot own a dialog, so climb to its top-level ancestor.
    while (hWnd && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    // The top of the family: up through the owners of pop-ups.
    HWND hWndTop = hWnd;
    HWND hWndUp = hWnd;
    // For a top-level pop-up GetParent returns the owner. The depth limit ends the walk even if
    // the chain is circular.
    for (int depth = 0; hWndUp && depth < 256; ++depth, hWndUp = ::GetParent(hWndUp))
        hWndTop = hWndUp;
    // Without a parent the box belongs to whatever the main window has open on top.
    if (!pParent && hWnd)
        hWnd = ::GetLastActivePopup(hWnd);
    if (pWndTop) {
        *pWndTop = nullptr;
        // With main window M and its pop-up P active, a call without a parent returns P as owner
        // and disables M here. A window that was already disabled is not reported, so the caller
        // will not enable it by mistake.
        if (hWndTop && hWndTop != hWnd && ::IsWindowEnabled(hWndTop)) {
            *pWndTop = hWndTop;
            ::EnableWindow(hWndTop, FALSE);
        }
    }
    return hWnd ? CWnd::FromHandle(hWnd) : nullptr;
}

INT_PTR CDialog::DoModal()
{
    const LPCDLGTEMPLATE lpTemplate = FindTemplate();
    if (!lpTemplate) {
        std::fprintf(stderr, "CDialog: no dialog template\n");
        return -1;
    }
    const HWND hWndParent = AfxGetSafeHwnd(GetSafeOwner(m_pParentWnd, &m_hWndTop));
    // Remembered so that a parent already disabled, for instance by an outer modal dialog, stays
    // disabled afterwards.
    const bool bEnableParent = hWndParent && ::IsWindowEnabled(hWndParent);
    if (bEnableParent)
        ::EnableWindow(hWndParent, FALSE);

    // Both are set before creation. If creation fails, -1 is returned; if OnInitDialog calls
    // EndDialog, the flag is cleared during CreateIndirect and the loop below is skipped, which
    // matters because RunModalLoop would set the flag again.
    m_nModalResult = -1;
    m_bContinueModal = true;
    if (CreateIndirect(lpTemplate, CWnd::FromHandle(hWndParent), const_cast<void*>(m_lpDialogInit))
        && m_bContinueModal)
        RunModalLoop();
    m_bContinueModal = false;
    if (m_hWnd)
        win::DropEndedDialogFocus(m_hWnd);

    // The owner comes back before the dialog goes, so it is the window activated next.
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
            SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    // The parent may have been destroyed while the loop was running.
    if (hWndParent && ::IsWindow(hWndParent))
        ::SetActiveWindow(hWndParent);
    if (m_hWnd)
        DestroyWindow();
    if (m_hWndTop && ::IsWindow(m_hWndTop))
        ::EnableWindow(m_hWndTop, TRUE);
    m_hWndTop = nullptr;
    return m_nModalResult;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    if (!IS_INTRESOURCE(lpszTemplateName)) {
        m_strTemplateName = lpszTemplateName;
        lpszTemplateName = m_strTemplateName;
    }
    m_lpszTemplateName = lpszTemplateName;
    // A help ID set earlier is kept.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName));
    m_pParentWnd = pParentWnd;
    const LPCDLGTEMPLATE lpTemplate = FindTemplate();
    if (!lpTemplate) {
        std::fprintf(stderr, "CDialog: no dialog template\n");
        return FALSE;
    }
    return CreateIndirect(lpTemplate, pParentWnd, nullptr);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    if (!lpDialogTemplate)
        return FALSE;
    // Null does not erase init data given through InitModalIndirect; likewise a parent from the
    // constructor stays in m_pParentWnd, though the window is created under pParentWnd.
    if (lpDialogInit)
        m_lpDialogInit = lpDialogInit;
    if (!m_pParentWnd)
        m_pParentWnd = pParentWnd;
    // The hook must surround just this creation: it lets AfxDlgProc find this object by handle
    // when WM_INITDIALOG arrives inside the call.
    AfxHookWindowCreate(this);
    const HWND hWnd = ::CreateDialogIndirectParam(AfxGetInstanceHandle(), lpDialogTemplate,
        AfxGetSafeHwnd(pParentWnd), &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (!hWnd) {
        // Creation can fail after the handle was attached; drop it once the window is dead.
        if (m_hWnd && !::IsWindow(m_hWnd))
            Detach();
        return FALSE;
    }
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    // Last chance for a derived class to act before the controls are filled.
    PreInitDialog();
    return Default(); // the dialog manager calls AfxDlgProc, which calls OnInitDialog
}

void CDialog::PreInitDialog() {}

BOOL CDialog::OnInitDialog()
{
    // Init data in memory takes precedence; its length is unknown, so the size stays 0. A dialog
    // with neither data nor name counts as success.
    const BOOL bDlgInit = m_lpDialogInit ? ExecuteDlgInit(m_lpDialogInit) : ExecuteDlgInit(m_lpszTemplateName);
    if (!bDlgInit) {
        std::fprintf(stderr, "CDialog: damaged dialog-init data\n");
        // In a modal run this makes DoModal return -1 without entering the loop.
        EndDialog(-1);
        return FALSE;
    }
    // A failed first exchange (a combo index with the list still empty) leaves the controls as they are.
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::ExecuteDlgInit(LPCTSTR lpszResourceName)
{
    if (!lpszResourceName)
        return TRUE;
    DWORD size = 0;
    const void* data = LockNamedResource(lpszResourceName, DlgInitType(), &size);
    if (!data)
        return TRUE; // no init data: nothing to do
    return ExecuteDlgInit(data, size);
}

// Truncated data stops the work with FALSE. A string that a control refuses also makes the result
// FALSE, but the remaining rows are still sent.
BOOL CDialog::ExecuteDlgInit(const void* lpResource, DWORD nSize)
{
    if (!lpResource)
        return TRUE;
    if (nSize == 0)
        nSize = kUnboundedInitSize;
    const BYTE* p = static_cast<const BYTE*>(lpResource);
    const BYTE* const end = p + nSize;
    BOOL bSuccess = TRUE;
    // Rows of: control id, message, byte length (DWORD), bytes; an id of 0 ends them.
    while (end - p >= 2) {
        const WORD nIDC = ReadWord(p);
        if (nIDC == 0)
            return bSuccess;
        if (end - p < 8)
            return FALSE;
        // The header takes 8 bytes: id at 0, message at 2, length at 4. A row with "Blue" and its
        // terminator has length 5, so the next row starts 13 bytes on.
        const UINT message = DlgInitMessage(ReadWord(p + 2));
        const DWORD length = ReadDword(p + 4);
        p += 8;
        // Compares against the bytes left instead of advancing p first, so a huge length cannot
        // move p past the end.
        if (static_cast<DWORD>(end - p) < length)
            return FALSE;
        // The copy stops at the first NUL or at length, so the control gets a terminated string
        // even if the row lacks one.
        const std::string text(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), length));
        p += length;
        if (message != CB_ADDSTRING && message != LB_ADDSTRING)
            continue; // nothing else is used; the rest would need data we cannot check
        // List and combo boxes report errors as negative values; an index of 0 or more is success.
        if (::SendDlgItemMessage(m_hWnd, nIDC, message, 0, reinterpret_cast<LPARAM>(text.c_str())) < 0)
            bSuccess = FALSE;
    }
    return bSuccess;
}

// An exception from DoDataExchange becomes FALSE and goes no further if it is a CException. Each
// handler deletes the exception it caught.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    const CNotifyLockout lockout(m_hWnd); // the exchange's own changes are not the user's
    CDataExchange dx(this, bSaveAndValidate);
    BOOL bOK = FALSE;
    try {
        DoDataExchange(&dx);
        bOK = TRUE;
    } catch (CUserException* e) {
        e->Delete(); // the user has been told
    } catch (CException* e) {
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
    }
    return bOK;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return; // the dialog stays open, the focus on the control that failed
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult)
{
    // A modal run only marks the end: the dialog stays as it is until control is back in its own loop (a box
    // still open above it closes first).
    if (m_bContinueModal || m_bInModalLoop) {
        // The first flag covers creation, before the loop starts; the second covers a loop already
        // told to stop but not yet returned. A second call in that period replaces the result.
        EndModalLoop(nResult);
        return;
    }
    if (m_hWnd)
        ::EndDialog(m_hWnd, nResult);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // A nonzero lParam says that wParam is a window handle; with 0, as in the two methods below,
    // wParam gives the direction.
    if (m_hWnd && pWndCtrl && pWndCtrl->m_hWnd)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }

void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0)); }

void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

BOOL CDialog::ContinueModal() { return m_bContinueModal; }

void CDialog::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    m_bContinueModal = false;
    if (m_hWnd)
        PostMessage(WM_NULL); // wakes the loop when it is waiting
}

int CDialog::RunModalLoop(DWORD)
{
    if (!m_hWnd)
        return -1;
    m_bContinueModal = true;
    m_bInModalLoop = true;
    AfxInstallThreadHooks();
    // A template without WS_VISIBLE leaves the dialog hidden until here.
    if (!IsWindowVisible())
        ShowWindow(SW_SHOWNORMAL);

    win::ModalLoop loop;
    loop.filterCode = MSGF_DIALOGBOX;
    loop.window = m_hWnd;
    loop.kind = "dialog";
    loop.owner = this;
    loop.cancelCapture = true;
    // The lambdas use a copy of the handle, since m_hWnd may change when the window is destroyed
    // while the test still needs the old one.
    const HWND hWnd = m_hWnd;
    loop.done = [this, hWnd] { return !::IsWindow(hWnd) || !ContinueModal(); };
    // With a thread object its message-filter hook offers the message to PreTranslateMessage already.
    loop.filter = [](MSG& msg) { return !AfxGetThread() && AfxPreTranslateMessage(&msg); };
    // Tells the owner that the dialog is waiting for input, unless the template's DS_NOIDLEMSG
    // style forbids it.
    loop.idle = [hWnd] {
        if (!::IsWindow(hWnd) || (::GetWindowLong(hWnd, GWL_STYLE) & DS_NOIDLEMSG))
            return;
        const HWND hWndOwner = ::GetWindow(hWnd, GW_OWNER);
        if (hWndOwner)
            ::SendMessage(hWndOwner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(hWnd));
    };
    const win::ModalResult result = win::RunModalLoop(loop);
    m_bInModalLoop = false;
    // A quit counts as -1 just when nobody has ended the dialog yet; a result already stored by
    // EndModalLoop is kept.
    if (result == win::ModalResult::Quit && m_bContinueModal) {
        m_bContinueModal = false;
        m_nModalResult = -1;
    }
    m_bContinueModal = false;
    return m_nModalResult;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Other messages are left alone, and so is input for windows outside this dialog, so several
    // modeless dialogs can each be offered the same message.
    const bool keyboard = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    const bool mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    if (!keyboard && !mouse)
        return FALSE;
    if (!m_hWnd || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)))
        return FALSE;
    return ::IsDialogMessage(m_hWnd, pMsg);
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // FALSE leaves the message to the dialog manager's default handling.
    if (message != WM_INITDIALOG)
        return FALSE;
    CDialog* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    // TRUE asks the dialog manager to set the initial focus; an OnInitDialog that has placed the
    // focus itself returns FALSE.
    return pDlg ? pDlg->OnInitDialog() : TRUE;
}
