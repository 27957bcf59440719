/*
 * Runs a set of pages as a modal wizard. DoModal measures the pages, builds a frame template in
 * memory around the largest width and height, and enters the dialog loop, where OnInitDialog shows
 * the start page. Later page changes from Back, Next or SetActivePage all pass through
 * ActivatePage, which asks the old page before leaving it and the new one before showing it. The
 * button handlers share m_nActive and m_dwWizButtons, which tell them the page concerned and
 * whether the command is allowed. The sheet holds plain pointers, so pages must outlive their time
 * in the list.
 */
#include "afx/PropertySheet.h"

#include "win/dialogtemplate.h"

#include <algorithm>
#include <cstdio>

namespace {

// Dialog-unit layout of the frame: margins, the buttons' size and the gap between them.
constexpr short kMargin = 7;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kButtonGap = 4;

win::DialogItemTemplate Button(int id, const char* text, DWORD style, short x, short y)
{
    win::DialogItemTemplate item;
    item.className = "Button";
    item.id = static_cast<DWORD>(id);
    item.text = text;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
    item.x = x;
    item.y = y;
    item.cx = kButtonWidth;
    item.cy = kButtonHeight;
    return item;
}

// Visibility and enabling are set separately, so a button can be shown greyed. SW_SHOWNA shows it
// without activating it, and an id without a window is ignored.
void ShowItem(HWND hWndDlg, int id, bool show, bool enable)
{
    const HWND hWnd = ::GetDlgItem(hWndDlg, id);
    if (!hWnd)
        return;
    ::EnableWindow(hWnd, enable);
    ::ShowWindow(hWnd, show ? SW_SHOWNA : SW_HIDE);
}

} // namespace

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
    ON_COMMAND(ID_WIZBACK, &CPropertySheet::OnWizBack)
    ON_COMMAND(ID_WIZNEXT, &CPropertySheet::OnWizNext)
    ON_COMMAND(ID_WIZFINISH, &CPropertySheet::OnWizFinish)
    ON_MESSAGE(PSM_GETCURRENTPAGEHWND, &CPropertySheet::OnGetCurrentPageHwnd)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_nStartPage(iSelectPage)
{
    m_pParentWnd = pParentWnd;
    m_strCaption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_nStartPage(iSelectPage)
    , m_strCaption(pszCaption)
{
    m_pParentWnd = pParentWnd;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    // Null and repeated pages are dropped; GetPageIndex finds the first match only, so a page must
    // have a single index.
    if (pPage && std::find(m_pages.begin(), m_pages.end(), pPage) == m_pages.end())
        m_pages.push_back(pPage);
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    const int index = GetPageIndex(pPage);
    if (index < 0)
        return;
    // The window goes while the page is still listed. The page object itself is not deleted and
    // stays with the caller.
    if (pPage->m_hWnd)
        pPage->DestroyWindow();
    m_pages.erase(m_pages.begin() + index);
    // Indices behind the removed page move down by one: removing page 1 while page 3 is active
    // leaves m_nActive at 2. Removing the active page leaves none active.
    if (m_nActive == index)
        m_nActive = -1;
    else if (m_nActive > index)
        --m_nActive;
}

void CPropertySheet::SetTitle(LPCTSTR lpszText)
{
    m_strCaption = lpszText;
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    // An index of -1 is ordinary input here: it makes GetActivePage return null while no page is
    // active.
    if (nPage < 0 || nPage >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(nPage)];
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

std::vector<BYTE> CPropertySheet::FrameTemplate() const
{
    win::DialogTemplate dialog;
    // The buttons change beside the page at every move; the frame never paints over them.
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    dialog.exStyle = WS_EX_CONTROLPARENT;
    dialog.caption = m_strCaption.IsEmpty() ? "" : static_cast<LPCTSTR>(m_strCaption);
    dialog.pointSize = 8;
    dialog.face = "MS Shell Dlg";
    // The buttons reserve 4 * 50 + 2 * 4 + 7 = 215 units, so a narrow page still gets a frame 215
    // + 14 = 229 wide. With a 200 by 120 page the buttons sit at y = 134, the frame is 155 high,
    // and Cancel, Next and Back start at x = 172, 115 and 65.
    const short buttonsWidth = 4 * kButtonWidth + 2 * kButtonGap + kMargin;
    dialog.cx = static_cast<short>(std::max<LONG>(m_pageSize.cx + 2 * kMargin, buttonsWidth + 2 * kMargin));
    const short buttonsY = static_cast<short>(m_pageSize.cy + 2 * kMargin);
    dialog.cy = static_cast<short>(buttonsY + kButtonHeight + kMargin);
    // Right to left: Cancel, then Finish in Next's place, then Back beside it.
    const short cancelX = static_cast<short>(dialog.cx - kMargin - kButtonWidth);
    const short nextX = static_cast<short>(cancelX - kMargin - kButtonWidth);
    const short backX = static_cast<short>(nextX - kButtonWidth);
    // Next and Finish share one rectangle and both start visible; SetWizardButtons, called from
    // OnInitDialog, hides one of them. The order of the items is also their tab order.
    dialog.items = {
        Button(ID_WIZBACK, "< &Back", BS_PUSHBUTTON, backX, buttonsY),
        Button(ID_WIZNEXT, "&Next >", BS_DEFPUSHBUTTON, nextX, buttonsY),
        Button(ID_WIZFINISH, "Finish", BS_PUSHBUTTON, nextX, buttonsY),
        Button(IDCANCEL, "Cancel", BS_PUSHBUTTON, cancelX, buttonsY),
    };
    return win::BuildDialogTemplate(dialog);
}

RECT CPropertySheet::PageArea() const
{
    // In dialog units until MapDialogRect turns it into pixels by the frame's font, so the frame
    // window must exist before this is called.
    RECT rc { kMargin, kMargin, kMargin + m_pageSize.cx, kMargin + m_pageSize.cy };
    ::MapDialogRect(m_hWnd, &rc);
    return rc;
}

INT_PTR CPropertySheet::DoModal()
{
    if (!m_bWizard)
        std::fprintf(stderr, "CPropertySheet: only wizard mode is built; showing the pages as a wizard\n");
    if (m_pages.empty())
        return -1;
    // Measured afresh for each run, since pages may have been added or removed since the last one.
    m_pageSize = {};
    for (CPropertyPage* pPage : m_pages) {
        SIZE size {};
        // One page without a usable template stops the run with -1 before any window is made.
        if (!pPage->GetTemplateSize(size)) {
            std::fprintf(stderr, "CPropertySheet: page %u has no usable template\n", pPage->m_nIDTemplate);
            return -1;
        }
        // Width and height are maximised separately: pages of 200 by 100 and 150 by 140 give an
        // area of 200 by 140.
        m_pageSize.cx = std::max(m_pageSize.cx, size.cx);
        m_pageSize.cy = std::max(m_pageSize.cy, size.cy);
    }
    // Needs the final m_pageSize, so it follows the loop. The bytes live in a member because
    // InitModalIndirect receives only a pointer to them.
    m_frameTemplate = FrameTemplate();
    m_nActive = -1;
    // Each run starts from Back and Next; flags passed to SetWizardButtons before DoModal do not
    // carry over into it.
    m_dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    InitModalIndirect(m_frameTemplate.data(), m_pParentWnd);
    return CDialog::DoModal();
}

BOOL CPropertySheet::OnInitDialog()
{
    // Comes before the first activation, so that buttons chosen by the page in its OnSetActive are
    // not overwritten.
    SetWizardButtons(m_dwWizButtons);
    // A start index past the end falls back to the first page: 5 with three pages gives 0.
    const int start = static_cast<int>(m_nStartPage) < GetPageCount() ? static_cast<int>(m_nStartPage) : 0;
    if (!ActivatePage(start, false)) {
        EndDialog(-1);
        return FALSE;
    }
    return FALSE; // ActivatePage placed the focus
}

// The old page is hidden only after the new one has been created and has accepted, so a refusal or
// failure on the way leaves the old page showing. With leaveActive false the old page is not
// asked, as for the first page of a run.
BOOL CPropertySheet::ActivatePage(int nPage, bool leaveActive)
{
    CPropertyPage* pNew = GetPage(nPage);
    if (!pNew)
        return FALSE;
    CPropertyPage* pOld = GetActivePage();
    if (leaveActive && pOld && !pOld->OnKillActive())
        return FALSE; // the page keeps the focus on what it refused
    // A page's window is made once and afterwards only hidden and shown, so its controls keep
    // their state between visits.
    if (!pNew->m_hWnd) {
        if (!pNew->CreatePage(this)) {
            std::fprintf(stderr, "CPropertySheet: page %d could not be created\n", nPage);
            return FALSE;
        }
        const RECT rc = PageArea();
        ::SetWindowPos(pNew->m_hWnd, nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int previous = m_nActive;
    // Moved before OnSetActive so that a page calling GetActivePage or GetActiveIndex there finds
    // itself; put back if it refuses.
    m_nActive = nPage;
    if (!pNew->OnSetActive()) {
        m_nActive = previous;
        return FALSE;
    }
    // Activating the page that is already active must not hide it.
    if (pOld && pOld != pNew)
        pOld->ShowWindow(SW_HIDE);
    pNew->ShowWindow(SW_SHOW);
    ShowPageCaption(pNew);
    // The first control of the page that takes the keyboard.
    const HWND hWndFirst = ::GetNextDlgTabItem(pNew->m_hWnd, nullptr, FALSE);
    ::SetFocus(hWndFirst ? hWndFirst : ::GetDlgItem(m_hWnd, (m_dwWizButtons & PSWIZB_FINISH) ? ID_WIZFINISH : ID_WIZNEXT));
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    // Without a window the call only picks the start page, and that choice also holds for later
    // runs.
    if (!m_hWnd) {
        if (nPage < 0 || nPage >= GetPageCount())
            return FALSE;
        m_nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return ActivatePage(nPage, true);
}

// A page that is not listed becomes index -1, which both paths of the other overload reject.
BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    m_dwWizButtons = dwFlags;
    if (!m_hWnd)
        return;
    // Either finish flag puts Finish in Next's place, but only PSWIZB_FINISH enables it;
    // PSWIZB_DISABLEDFINISH alone shows it greyed.
    const bool finish = (dwFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    // Back keeps whatever visibility the pages gave it; wizards only enable and disable it.
    ::EnableWindow(::GetDlgItem(m_hWnd, ID_WIZBACK), (dwFlags & PSWIZB_BACK) != 0);
    ShowItem(m_hWnd, ID_WIZNEXT, !finish, (dwFlags & PSWIZB_NEXT) != 0);
    ShowItem(m_hWnd, ID_WIZFINISH, finish, (dwFlags & PSWIZB_FINISH) != 0);
    SetDefID(finish ? ID_WIZFINISH : ID_WIZNEXT);
    // A button that has just been disabled cannot keep the focus.
    const HWND hWndFocus = ::GetFocus();
    // The parent test limits this to the frame's own buttons, since a page's controls have the
    // page as parent. Cancel takes the focus because the flags never disable it.
    if (hWndFocus && ::GetParent(hWndFocus) == m_hWnd && !::IsWindowEnabled(hWndFocus))
        ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
}

// A wizard's title bar names the step: the page's caption, else the sheet's own.
void CPropertySheet::ShowPageCaption(CPropertyPage* pPage)
{
    CString caption;
    // The caption resource comes first, then the page's window text, and the sheet's caption only
    // when both are empty.
    if (pPage->m_nIDCaption)
        caption.LoadString(pPage->m_nIDCaption);
    if (caption.IsEmpty())
        pPage->GetWindowText(caption);
    SetWindowText(caption.IsEmpty() ? m_strCaption : caption);
}

LRESULT CPropertySheet::OnGetCurrentPageHwnd(WPARAM, LPARAM)
{
    const CPropertyPage* pPage = GetActivePage();
    return pPage ? reinterpret_cast<LRESULT>(pPage->m_hWnd) : 0;
}

// With ids 101, 102 and 103, an answer of 103 gives index 2. The neighbour is not range-checked:
// Back on page 0 gives -1, as does an unknown id, and ActivatePage then returns FALSE with nothing
// changed.
int CPropertySheet::TargetOf(LRESULT answer, int step) const
{
    if (answer == 0)
        return m_nActive + step;
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)]->m_nIDTemplate == static_cast<UINT>(answer))
            return i;
    return -1;
}

void CPropertySheet::OnWizBack()
{
    CPropertyPage* pPage = GetActivePage();
    if (!pPage || !(m_dwWizButtons & PSWIZB_BACK))
        return;
    // The page is asked before ActivatePage calls its OnKillActive, so its members may not yet
    // hold what the controls show.
    const LRESULT answer = pPage->OnWizardBack();
    if (answer == -1)
        return;
    ActivatePage(TargetOf(answer, -1), true);
}

void CPropertySheet::OnWizNext()
{
    CPropertyPage* pPage = GetActivePage();
    // The flags are tested here as well as on the button, because Enter reaches this method
    // through OnOK without a click on Next.
    if (!pPage || !(m_dwWizButtons & PSWIZB_NEXT) || (m_dwWizButtons & PSWIZB_FINISH))
        return;
    const LRESULT answer = pPage->OnWizardNext();
    if (answer == -1)
        return;
    ActivatePage(TargetOf(answer, +1), true);
}

void CPropertySheet::OnWizFinish()
{
    CPropertyPage* pPage = GetActivePage();
    if (!pPage || !(m_dwWizButtons & PSWIZB_FINISH))
        return;
    // The last page's values are saved before the finish is asked for, so it sees them.
    if (!pPage->OnKillActive() || !pPage->OnWizardFinish())
        return;
    EndDialog(ID_WIZFINISH);
}

// Enter with the focus on a page control: the default button.
void CPropertySheet::OnOK()
{
    if (m_dwWizButtons & PSWIZB_FINISH)
        OnWizFinish();
    else
        OnWizNext();
}

void CPropertySheet::OnCancel()
{
    CPropertyPage* pPage = GetActivePage();
    if (pPage && !pPage->OnQueryCancel())
        return;
    // Every page created in this run is told, not just the active one, and while its window still
    // exists. Pages never shown are skipped.
    for (CPropertyPage* pCreated : m_pages)
        if (pCreated->m_hWnd)
            pCreated->OnCancel();
    EndDialog(IDCANCEL);
}
