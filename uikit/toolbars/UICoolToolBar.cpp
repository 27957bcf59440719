#include "uikit/toolbars/UICoolToolBar.h"
#include "uikit/docking/UISizeDockBar.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "afx/DockBar.h"
#include "afx/DockContext.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "afx/Menu.h"
#include "afx/WinApp.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/skins/ToolBarSkin.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/resources.h"
#include "win/shlwapi.h"
#include "win/sysparams.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CUICoolToolBar, CMFCToolBar)
    ON_WM_NCCREATE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_ERASEBKGND()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SETTINGCHANGE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_COMMAND_RANGE(ID_CTB_DELETE, ID_CTB_SEPARATOR_AFTER, &CUICoolToolBar::OnCustomizeCommand)
    ON_MESSAGE(DDM_DRAGENTER, &CUICoolToolBar::OnDropTargetEnter)
    ON_MESSAGE(DDM_DRAGOVER, &CUICoolToolBar::OnDropTargetOver)
    ON_MESSAGE(DDM_DRAGLEAVE, &CUICoolToolBar::OnDropTargetLeave)
    ON_MESSAGE(DDM_DROP, &CUICoolToolBar::OnDropTargetDrop)
    ON_MESSAGE(TB_INSERTBUTTON, &CUICoolToolBar::OnInsertButton)
    ON_MESSAGE(TB_DELETEBUTTON, &CUICoolToolBar::OnDeleteButton)
    ON_MESSAGE(TB_MOVEBUTTON, &CUICoolToolBar::OnMoveButton)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CUICoolToolBar::OnIdleUpdateCmdUI)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CUICoolToolBar::OnCustomDraw)
    ON_NOTIFY_REFLECT_EX(TBN_DROPDOWN, &CUICoolToolBar::OnDropDown)
    ON_NOTIFY_REFLECT_EX(TBN_TOOLBARCHANGE, &CUICoolToolBar::OnToolBarChange)
    ON_NOTIFY_REFLECT_EX(TBN_ENDDRAG, &CUICoolToolBar::OnEndDrag)
    ON_NOTIFY_REFLECT_EX(TBN_BEGINDRAG, &CUICoolToolBar::OnBeginDrag)
    ON_NOTIFY_REFLECT(TBN_GETBUTTONINFO, &CUICoolToolBar::OnGetButtonInfo)
    ON_NOTIFY_REFLECT(TBN_QUERYINSERT, &CUICoolToolBar::OnQueryInsertOrDelete)
    ON_NOTIFY_REFLECT(TBN_QUERYDELETE, &CUICoolToolBar::OnQueryInsertOrDelete)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CUICoolToolBar, CMFCToolBar)

namespace {

// Read once by the first bar constructed; 0 until then.
DWORD s_comCtlVersion = 0;

} // namespace

HRESULT GetComCtlVersion(DWORD* pdwMajor, DWORD* pdwMinor)
{
    if (pdwMajor == nullptr || pdwMinor == nullptr)
        return E_INVALIDARG;
    HMODULE hModule = ::GetModuleHandle("comctl32.dll");
    const bool loadedHere = hModule == nullptr;
    if (loadedHere)
        hModule = ::LoadLibrary("comctl32.dll");
    if (hModule == nullptr)
        return E_FAIL;
    HRESULT hr = S_OK;
    auto pfn = reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(hModule, "DllGetVersion"));
    if (pfn == nullptr) {
        // Libraries older than the version call are 4.0.
        *pdwMajor = 4;
        *pdwMinor = 0;
    } else {
        DLLVERSIONINFO info {};
        info.cbSize = sizeof info;
        hr = pfn(&info);
        if (hr >= 0) {
            *pdwMajor = info.dwMajorVersion;
            *pdwMinor = info.dwMinorVersion;
        } else {
            hr = E_FAIL;
        }
    }
    if (loadedHere)
        ::FreeLibrary(hModule);
    return hr;
}

void CCoolToolBarCmdUI::Apply(UINT nClear, UINT nSet)
{
    auto* pBar = static_cast<CToolBar*>(m_pOther);
    const LRESULT old = pBar->SendMessage(TB_GETSTATE, m_nID);
    if (old == -1)
        return;
    const UINT state = (static_cast<UINT>(old) & ~nClear) | nSet;
    if (state != static_cast<UINT>(old))
        pBar->SendMessage(TB_SETSTATE, m_nID, MAKELONG(state, 0));
}

void CCoolToolBarCmdUI::Enable(BOOL bOn)
{
    m_bEnableChanged = TRUE;
    Apply(TBSTATE_ENABLED, bOn ? TBSTATE_ENABLED : 0);
}

void CCoolToolBarCmdUI::SetCheck(int nCheck)
{
    Apply(TBSTATE_CHECKED | TBSTATE_INDETERMINATE,
        nCheck == 1 ? TBSTATE_CHECKED : nCheck == 2 ? TBSTATE_INDETERMINATE : 0);
}

CUICoolToolBar::CUICoolToolBar()
{
    std::fill(std::begin(m_colours), std::end(m_colours), CLR_DEFAULT);
    if (s_comCtlVersion == 0) {
        DWORD major = 0, minor = 0;
        s_comCtlVersion = SUCCEEDED(GetComCtlVersion(&major, &minor)) ? MAKELONG(minor, major) : 0x40000;
    }
    m_nDropDownArrowWidth = MeasureDropDownArrowWidth();
}

CUICoolToolBar::~CUICoolToolBar()
{
    delete m_pPrivateSkin;
}

DWORD CUICoolToolBar::GetComCtlVersionValue() { return s_comCtlVersion; }

void CUICoolToolBar::ResetComCtlVersionForTest() { s_comCtlVersion = 0; }

int CUICoolToolBar::MeasureDropDownArrowWidth()
{
    CFont font;
    if (!font.CreateFont(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
            SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett"))
        return 0;
    CClientDC dc(nullptr);
    CFont* pOld = dc.SelectObject(&font);
    const CSize size = dc.GetTextExtent("6", 1);
    dc.SelectObject(pOld);
    return size.cx;
}

void CUICoolToolBar::EnableDocking(DWORD dwDockStyle, BOOL bOption)
{
    CControlBar::EnableDocking(dwDockStyle);
    // The bar keeps a drag context even with no side to dock on, so it can still be floated.
    if (m_pDockContext == nullptr)
        m_pDockContext = new CDockContext(this);
    m_bDockingOption = bOption;
}

void CUICoolToolBar::SetDragOffset(int x, int y)
{
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    m_ptDragOffset = CPoint(x - window.left, y - window.top);
}

CFrameWnd* CUICoolToolBar::GetParentFrame() const
{
    for (HWND h = ::GetParent(m_hWnd); h != nullptr; h = ::GetParent(h)) {
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h)))
            return pFrame;
    }
    return nullptr;
}

CToolBarSkin* CUICoolToolBar::GetToolbarSkin()
{
    return LookupSkinPainter<CToolBarSkin, CToolBarSkinClassic>(&CSkin::GetToolbarSkin, m_pPrivateSkin);
}

void CUICoolToolBar::SetStateColour(int n, COLORREF cr)
{
    if (n >= 0 && n < clrCount)
        m_colours[n] = cr;
}

BOOL CUICoolToolBar::IsCustomizable(BOOL bAdvanced)
{
    if (bAdvanced)
        return m_bAdvancedCustomization;
    return (GetStyle() & CCS_ADJUSTABLE) != 0;
}

// ---- texts and arrows ----

CString CUICoolToolBar::TextFor(UINT nID, int nType) const
{
    if (nType == 0 || nType == 1) {
        CString full;
        if (!full.LoadString(nID))
            return CString();
        const int newline = full.Find('\n');
        if (nType == 0)
            return newline < 0 ? full : full.Left(newline);
        return newline < 0 ? CString() : full.Mid(newline + 1);
    }
    if (nType == 2) {
        CWnd* pMain = AfxGetMainWnd();
        CMenu* pMenu = pMain != nullptr ? pMain->GetMenu() : nullptr;
        if (pMenu == nullptr)
            return CString();
        CString text;
        pMenu->GetMenuString(nID, text, MF_BYCOMMAND);
        const int tab = text.Find('\t');
        return tab < 0 ? text : text.Left(tab);
    }
    return CString();
}

void CUICoolToolBar::SetButtonTextType(UINT nFirst, UINT nLast, int nType)
{
    m_nTextType = std::min(nType, 4);
    if (m_nTextType == 3 || m_hWnd == nullptr)
        return;
    const int count = ButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON b {};
        if (!GetButton(i, &b) || (b.fsStyle & TBSTYLE_SEP))
            continue;
        const UINT nID = static_cast<UINT>(b.idCommand);
        if (nID < nFirst || nID > nLast)
            continue;
        SetButtonText(i, TextFor(nID, m_nTextType));
    }
}

void CUICoolToolBar::SetDropDownArrow(BOOL bOn)
{
    m_bDropDownArrow = bOn;
    if (!IsNewComCtl() || m_hWnd == nullptr)
        return;
    const DWORD ex = GetToolBarCtrl().GetExtendedStyle();
    SendMessage(TB_SETEXTENDEDSTYLE, 0, bOn ? (ex | TBSTYLE_EX_DRAWDDARROWS) : (ex & ~TBSTYLE_EX_DRAWDDARROWS));
}

BOOL CUICoolToolBar::IsDropDownArrow()
{
    if (!IsNewComCtl() || m_hWnd == nullptr)
        return m_bDropDownArrow;
    return (GetToolBarCtrl().GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS) != 0;
}

void CUICoolToolBar::SetIndent(int nIndent)
{
    m_nIndent = nIndent;
    if (m_hWnd != nullptr)
        SendMessage(TB_SETINDENT, static_cast<WPARAM>(nIndent));
}

// ---- creation, painting and the non-client area ----

BOOL CUICoolToolBar::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (m_bCool)
        return static_cast<BOOL>(Default());
    return CMFCToolBar::OnNcCreate(lpCreateStruct);
}

void CUICoolToolBar::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    if (m_bCool)
        Default();
    else
        CMFCToolBar::OnWindowPosChanging(lpwndpos);
}

void CUICoolToolBar::OnPaint()
{
    if (IsNewComCtl()) {
        CMFCToolBar::OnPaint();
        return;
    }
    // Old controls: a docked bar that is not flat is painted by the control and then again by the framework.
    CRect update;
    GetUpdateRect(&update);
    if (m_bCool) {
        Default();
    } else if (!IsFloating()) {
        Default();
        if (!(GetStyle() & TBSTYLE_FLAT)) {
            InvalidateRect(&update, TRUE);
            CMFCToolBar::OnPaint();
        }
    } else {
        CMFCToolBar::OnPaint();
    }
}

// ---- painting and the non-client area ----

void CUICoolToolBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    CRect window;
    GetWindowRect(&window);
    client.OffsetRect(-window.left, -window.top);
    dc.ExcludeClipRect(&client);
    window.OffsetRect(-window.left, -window.top);
    GetToolbarSkin()->DrawNonClientArea(&dc, window, this);
    if (m_bCool)
        Default();
    else if ((GetStyle() & TBSTYLE_FLAT) && (m_dwStyle & CBRS_GRIPPER))
        DrawGripper(&dc, window);
    if (m_hIcon != nullptr)
        DrawIcon(&dc, window);
    DrawNonClientExtra(&dc, window);
}

void CUICoolToolBar::DrawGripper(CDC* pDC, const CRect& rect) { GetToolbarSkin()->DrawGripper(pDC, rect, this); }

void CUICoolToolBar::DrawSeparator(CDC* pDC, const RECT& rect) { GetToolbarSkin()->DrawSeparator(pDC, rect, this); }

void CUICoolToolBar::DrawCustomizeFrame(CDC* pDC, const RECT& rect)
{
    GetToolbarSkin()->DrawCustomizeFrame(pDC, rect, this);
}

void CUICoolToolBar::DrawIcon(CDC* pDC, RECT& rect)
{
    if (m_hIcon == nullptr)
        return;
    const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
    const bool floating = IsFloating() != FALSE;
    int x = 0, y = 0;
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
        if (floating || rect.left != 0) {
            x = rect.left + 3;
            y = 3;
        } else {
            x = rect.left + 10;
            y = (rect.bottom - rect.top - cy) / 2;
        }
    } else {
        x = (rect.right - rect.left - cx) / 2;
        y = (floating || rect.top != 0) ? rect.top + 3 : rect.top + 10;
    }
    m_rcIcon = CRect(x, y, x + cx, y + cy);
    ::DrawIconEx(pDC->GetSafeHdc(), x, y, m_hIcon, cx, cy, 0, nullptr, DI_NORMAL);
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        rect.left = m_rcIcon.right + 1;
    else
        rect.top = m_rcIcon.bottom + 1;
}

void CUICoolToolBar::GetExtraMargins(RECT*, DWORD) { }

void CUICoolToolBar::DrawNonClientExtra(CDC*, const RECT&) { }

void CUICoolToolBar::EraseNonClient()
{
    CWindowDC dc(this);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    CRect window;
    GetWindowRect(&window);
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    if (!m_bCool) {
        DrawBorders(&dc, window);
        if (!(m_dwStyle & CBRS_BORDER_3D))
            window.InflateRect(1, 1);
    }
    dc.IntersectClipRect(&window);
    dc.ExcludeClipRect(&client);
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()));
}

void CUICoolToolBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    RECT& rc = lpncsp->rgrc[0];
    const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    if (m_bCool) {
        Default();
        if (GetStyle() & TBSTYLE_FLAT) {
            if (horz) {
                rc.top += 2;
                rc.bottom += 2;
            } else {
                rc.left += 2;
                rc.right += 2;
            }
        }
    } else {
        CMFCToolBar::OnNcCalcSize(bCalcValidRects, lpncsp);
    }
    CRect inside(rc);
    AddIconAndMargins(inside, horz);
    rc = inside;
}

void CUICoolToolBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    CMFCToolBar::CalcInsideRect(rect, bHorz);
    AddIconAndMargins(rect, bHorz);
}

void CUICoolToolBar::AddIconAndMargins(CRect& rect, BOOL bHorz) const
{
    if (m_hIcon != nullptr) {
        if (bHorz)
            rect.left += ::GetSystemMetrics(SM_CXSMICON) + 2;
        else
            rect.top += ::GetSystemMetrics(SM_CYSMICON) + 2;
    }
    RECT margins {};
    const_cast<CUICoolToolBar*>(this)->GetExtraMargins(&margins, bHorz ? LM_HORZ : 0);
    rect.DeflateRect(&margins);
}

BOOL CUICoolToolBar::OnEraseBkgnd(CDC* pDC)
{
    if (GetToolbarSkin()->IsDefaultBackground() == 1)
        return CMFCToolBar::OnEraseBkgnd(pDC);
    return FALSE; // the Office painters fill the whole client area in their custom draw
}

void CUICoolToolBar::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    GetToolbarSkin()->OnCustomDraw(pNMHDR, pResult, this);
}

BOOL CUICoolToolBar::OnDropDown(NMHDR* pNMHDR, LRESULT*)
{
    m_nDroppedDownCommand = reinterpret_cast<NMTOOLBAR*>(pNMHDR)->iItem;
    return FALSE; // the parent opens the menu
}

BOOL CUICoolToolBar::OnToolBarChange(NMHDR*, LRESULT*)
{
    SetButtonTextType(0, 0xFFFF, m_nTextType);
    return FALSE;
}

BOOL CUICoolToolBar::OnEndDrag(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    return FALSE;
}

void CUICoolToolBar::OnQueryInsertOrDelete(NMHDR*, LRESULT* pResult) { *pResult = TRUE; }

// ---- docking state and idle work ----

void CUICoolToolBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    if (m_pDockContext != nullptr)
        m_pDockContext->m_bDragging = FALSE;
    CMFCToolBar::OnWindowPosChanged(lpwndpos);
    const int floating = IsFloating() ? 1 : 0;
    if (floating != m_nLastFloating) {
        m_nLastFloating = floating;
        OnFloatingChanged(floating);
    } else if ((m_dwStyle & CBRS_ALIGN_ANY) != m_dwLastDockAlignment) {
        m_dwLastDockAlignment = m_dwStyle & CBRS_ALIGN_ANY;
        OnDockAlignmentChanged(m_dwLastDockAlignment);
    }
    m_dwPendingIdleWork |= 2;
    SendMessage(WM_NCPAINT);
}

void CUICoolToolBar::OnFloatingChanged(BOOL)
{
    if (HasCustomButtons())
        RecalcLayout(TRUE, TRUE);
}

void CUICoolToolBar::OnDockAlignmentChanged(DWORD)
{
    if (HasCustomButtons())
        m_dwPendingIdleWork |= 1;
}

LRESULT CUICoolToolBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    if (GetStyle() & WS_VISIBLE) {
        if (m_dwPendingIdleWork & 1)
            RecalcLayout(TRUE, TRUE);
        if (m_dwPendingIdleWork & 2)
            PositionCustomControls(0, -1);
        m_dwPendingIdleWork = 0;
    }
    return CMFCToolBar::OnIdleUpdateCmdUI(wParam, lParam);
}

void CUICoolToolBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    m_nDropDownArrowWidth = MeasureDropDownArrowWidth();
    RecalcLayout(TRUE, FALSE);
    CMFCToolBar::OnSettingChange(uFlags, lpszSection);
}

void CUICoolToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CCoolToolBarCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(ButtonCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON b {};
        if (!GetButton(static_cast<int>(state.m_nIndex), &b))
            continue;
        if ((b.fsStyle & TBSTYLE_SEP) && !HasCustomControl(static_cast<int>(state.m_nIndex)))
            continue;
        state.m_nID = static_cast<UINT>(b.idCommand);
        // The bar's own update handlers answer first; the frame's route the rest.
        if (!CWnd::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr))
            state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// ---- layout ----

CSize CUICoolToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0), -1);
}

CSize CUICoolToolBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    if (nLength == -1 && !(nMode & (LM_MRUWIDTH | LM_COMMIT)) && (nMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
    return CalcLayout(nMode, nLength);
}

CSize CUICoolToolBar::CalcLayout(DWORD dwMode, int nLength)
{
    if (m_hWnd == nullptr)
        return CSize(0, 0);
    if (ButtonCount() == 0) {
        // An empty bar keeps a grip's worth of room: half a button along its side.
        const CSize button = GetToolBarCtrl().GetButtonSize();
        if (IsFloating())
            return button;
        return (dwMode & LM_HORZ) ? CSize(button.cx / 2, button.cy) : CSize(button.cx, button.cy / 2);
    }
    std::vector<TBBUTTON> buttons = ReadButtons();
    // A hosted control hidden in this orientation leaves an ordinary button with its record's image.
    const DWORD orientation = (dwMode & LM_HORZDOCK) ? 2 : (dwMode & LM_VERTDOCK) ? 1 : 4;
    for (const auto& [index, info] : m_customButtons) {
        if ((info.dwShowMask & orientation) == 0 && index >= 0 && static_cast<size_t>(index) < buttons.size()) {
            buttons[static_cast<size_t>(index)].fsStyle &= ~TBSTYLE_SEP;
            buttons[static_cast<size_t>(index)].iBitmap = info.nImage;
        }
    }
    TBBUTTON* pData = buttons.data();
    const int nCount = static_cast<int>(buttons.size());
    const bool dynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
    const int mru = static_cast<int>(std::min<UINT>(m_nMRUWidth, 32767));
    if (!(m_dwStyle & CBRS_SIZE_FIXED)) {
        if (!dynamic)
            SizeToolBar(pData, nCount, (dwMode & LM_HORZ) ? 32767 : 0);
        else if (dwMode & LM_MRUWIDTH)
            SizeToolBar(pData, nCount, mru);
        else if (dwMode & LM_HORZDOCK)
            SizeToolBar(pData, nCount, 32767);
        else if (dwMode & LM_VERTDOCK)
            SizeToolBar(pData, nCount, 0);
        else if (nLength != -1) {
            CRect inside(0, 0, 0, 0);
            CalcInsideRect(inside, (dwMode & LM_HORZ) != 0);
            const BOOL byHeight = (dwMode & LM_LENGTHY) != 0;
            SizeToolBar(pData, nCount, nLength + (byHeight ? inside.Height() : inside.Width()), byHeight);
        } else if (m_dwStyle & CBRS_FLOATING)
            SizeToolBar(pData, nCount, mru);
        else
            SizeToolBar(pData, nCount, (dwMode & LM_HORZ) ? 32767 : 0);
    }
    CSize size = CalcSize(pData, nCount);
    if (dwMode & LM_COMMIT) {
        const BOOL delayed = m_bDelayedButtonLayout;
        m_bDelayedButtonLayout = FALSE;
        CommitWraps(buttons);
        if (dynamic && (m_dwStyle & CBRS_FLOATING))
            m_nMRUWidth = static_cast<UINT>(std::max<LONG>(size.cx, 1));
        m_bDelayedButtonLayout = delayed;
    }
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, (dwMode & LM_HORZ) != 0);
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    const CSize least = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    return CSize(std::max(size.cx, least.cx), std::max(size.cy, least.cy));
}

void CUICoolToolBar::Layout()
{
    if (m_hWnd == nullptr || m_bInLayout)
        return;
    m_bInLayout = true;
    m_bDelayedButtonLayout = FALSE;
    if ((m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
        CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    else if ((m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_ANY))
        CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    else
        CalcDynamicLayout(0, LM_VERTDOCK | LM_COMMIT);
    m_bInLayout = false;
}

std::vector<TBBUTTON> CUICoolToolBar::ReadButtons() const
{
    std::vector<TBBUTTON> buttons(static_cast<size_t>(std::max(ButtonCount(), 0)));
    for (size_t i = 0; i < buttons.size(); ++i)
        GetButton(static_cast<int>(i), &buttons[i]);
    return buttons;
}

void CUICoolToolBar::CommitWraps(const std::vector<TBBUTTON>& buttons)
{
    // A separator with a command id is the slot of a child window of that id, which moves with its slot.
    struct Slot {
        int index;
        CRect before;
    };
    std::vector<Slot> slots;
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        const TBBUTTON& b = buttons[static_cast<size_t>(i)];
        CRect r;
        if ((b.fsStyle & TBSTYLE_SEP) && b.idCommand != 0 && GetToolBarCtrl().GetItemRect(i, &r))
            slots.push_back({ i, r });
    }
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        TBBUTTON now {};
        if (!GetButton(i, &now))
            continue;
        const BYTE wrap = buttons[static_cast<size_t>(i)].fsState & TBSTATE_WRAP;
        if ((now.fsState & TBSTATE_WRAP) == wrap)
            continue;
        TBBUTTONINFO info {};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_STATE | TBIF_BYINDEX;
        info.fsState = static_cast<BYTE>((now.fsState & ~TBSTATE_WRAP) | wrap);
        SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
    }
    for (const Slot& slot : slots) {
        CRect after;
        if (!GetToolBarCtrl().GetItemRect(slot.index, &after) || after.TopLeft() == slot.before.TopLeft())
            continue;
        CWnd* pChild = GetDlgItem(buttons[static_cast<size_t>(slot.index)].idCommand);
        if (pChild == nullptr)
            continue;
        CRect placed;
        pChild->GetWindowRect(&placed);
        ScreenToClient(&placed);
        placed.OffsetRect(after.TopLeft() - slot.before.TopLeft());
        pChild->SetWindowPos(nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

namespace {

// A separator's width is held in its image index; the control takes 8 for none.
int SeparatorWidth(const TBBUTTON& b) { return b.iBitmap > 0 ? b.iBitmap : 8; }

bool IsHidden(const TBBUTTON& b) { return (b.fsState & TBSTATE_HIDDEN) != 0; }

} // namespace

int CUICoolToolBar::ButtonWidth(int nIndex, const TBBUTTON& b, int cxButton, bool bArrows) const
{
    if (b.fsStyle & TBSTYLE_SEP)
        return SeparatorWidth(b);
    if (b.fsStyle & TBSTYLE_AUTOSIZE) {
        CRect r;
        return GetToolBarCtrl().GetItemRect(nIndex, &r) ? r.Width() : cxButton;
    }
    return cxButton + ((b.fsStyle & TBSTYLE_DROPDOWN) && bArrows ? m_nDropDownArrowWidth : 0);
}

CSize CUICoolToolBar::CalcSize(TBBUTTON* pData, int nCount)
{
    const CSize button = GetToolBarCtrl().GetButtonSize();
    const bool flat = (GetStyle() & TBSTYLE_FLAT) != 0;
    const bool arrows = IsDropDownArrow() && (!flat || IsNewComCtl());
    if (arrows && !IsNewComCtl())
        m_nDropDownArrowWidth = MeasureDropDownArrowWidth();
    CPoint cur(0, 0);
    CSize size(0, 0);
    for (int i = 0; i < nCount; ++i) {
        const TBBUTTON& b = pData[i];
        if (IsHidden(b))
            continue;
        const bool wrap = (b.fsState & TBSTATE_WRAP) != 0;
        const int width = ButtonWidth(i, b, button.cx, arrows);
        int gap = 0;
        if (b.fsStyle & TBSTYLE_SEP) {
            // A separator that ends a row is the gap below it; flat bars of new controls draw a line in it.
            gap = (!flat || !IsNewComCtl()) ? SeparatorWidth(b) * 2 / 3 : SeparatorWidth(b);
            if (wrap)
                size.cy = std::max<LONG>(size.cy, cur.y + button.cy + gap);
            else
                size.cx = std::max<LONG>(size.cx, cur.x + width);
        } else {
            size.cx = std::max<LONG>(size.cx, cur.x + width);
            size.cy = std::max<LONG>(size.cy, cur.y + button.cy);
        }
        cur.x += width;
        if (wrap) {
            cur.x = 0;
            cur.y += button.cy + gap;
        }
    }
    size.cx += m_nIndent;
    return size;
}

int CUICoolToolBar::WrapToolBar(TBBUTTON* pData, int nCount, int nWidth)
{
    const int cxButton = GetToolBarCtrl().GetButtonSize().cx;
    const bool arrows = IsDropDownArrow() && (!(GetStyle() & TBSTYLE_FLAT) || IsNewComCtl());
    auto isWrapped = [pData](int j) { return (pData[j].fsState & TBSTATE_WRAP) != 0; };
    int rows = 1;
    int x = 0;
    for (int i = 0; i < nCount; ++i) {
        pData[i].fsState &= ~TBSTATE_WRAP;
        if (IsHidden(pData[i]))
            continue;
        const int width = ButtonWidth(i, pData[i], cxButton, arrows);
        if (x + width <= nWidth) {
            x += width;
            continue;
        }
        // Break the row after its last separator (one with a command id holds a child window, never a break) ...
        int at = -1;
        for (int j = i; j >= 0 && !isWrapped(j); --j) {
            if ((pData[j].fsStyle & TBSTYLE_SEP) && pData[j].idCommand == 0 && !IsHidden(pData[j])) {
                at = j;
                break;
            }
        }
        // ... else after the last button before this one.
        if (at < 0) {
            for (int j = i - 1; j >= 0 && !isWrapped(j); --j) {
                if (IsHidden(pData[j]) || ((pData[j].fsStyle & TBSTYLE_SEP) && pData[j].idCommand != 0))
                    continue;
                at = j;
                break;
            }
        }
        if (at < 0) {
            x += width; // alone in its row: it stays there, however wide
            continue;
        }
        pData[at].fsState |= TBSTATE_WRAP;
        ++rows;
        i = at;
        x = 0;
    }
    return rows;
}

void CUICoolToolBar::SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert)
{
    if (!bVert) {
        // The narrowest width that keeps the rows nLength gives.
        int high = nLength;
        const int target = WrapToolBar(pData, nCount, high);
        int low = 0;
        if (WrapToolBar(pData, nCount, low) != target) {
            while (low < high) {
                const int mid = (low + high) / 2;
                if (WrapToolBar(pData, nCount, mid) == target) {
                    high = mid;
                } else {
                    if (low == mid) {
                        WrapToolBar(pData, nCount, high);
                        break;
                    }
                    low = mid;
                }
            }
        }
        const CSize size = CalcSize(pData, nCount);
        WrapToolBar(pData, nCount, size.cx);
        return;
    }
    // By height: between one column and one row, the width whose height is nLength.
    WrapToolBar(pData, nCount, 0);
    CSize narrow = CalcSize(pData, nCount);
    WrapToolBar(pData, nCount, 32767);
    CSize wide = CalcSize(pData, nCount);
    // The widths found need not shrink steadily with the rows: the search is bounded.
    for (int step = 0; narrow.cx < wide.cx && step < 64; ++step) {
        const int mid = (narrow.cx + wide.cx) / 2;
        WrapToolBar(pData, nCount, mid);
        const CSize size = CalcSize(pData, nCount);
        if (nLength < size.cy) {
            if (narrow == size) {
                WrapToolBar(pData, nCount, wide.cx);
                return;
            }
            narrow = size;
        } else if (nLength > size.cy) {
            wide = size;
        } else {
            return;
        }
    }
}

void CUICoolToolBar::RecalcLayout(BOOL bRecalcFrame, BOOL bRedraw)
{
    if (m_bInternalChange || m_hWnd == nullptr)
        return;
    PositionCustomControls(0, -1);
    if (!(GetStyle() & WS_VISIBLE))
        return;
    if (bRecalcFrame) {
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->RecalcLayout();
        if (!bRedraw)
            return;
        const int count = ButtonCount();
        for (int i = 0; i < count; ++i) {
            RedrawButton(i);
            CRect r;
            if (GetToolBarCtrl().GetItemRect(i, &r))
                ValidateRect(&r);
        }
        return;
    }
    if (!bRedraw) {
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return;
    }
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CUICoolToolBar::RedrawButton(int nIndex)
{
    if (m_hWnd == nullptr || nIndex < 0 || nIndex >= ButtonCount())
        return;
    CRect r;
    if (!GetToolBarCtrl().GetItemRect(nIndex, &r))
        return;
    RedrawWindow(&r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (const CustomButtonInfo* pInfo = GetCustomButton(nIndex); pInfo != nullptr && pInfo->pControl != nullptr) {
        if (CWnd* pWnd = pInfo->pControl->GetControlWnd(); pWnd != nullptr && ::IsWindow(pWnd->m_hWnd))
            pWnd->RedrawWindow(&r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

BOOL CUICoolToolBar::MoveButton(int nFrom, int nTo)
{
    if (!SendMessage(TB_MOVEBUTTON, static_cast<WPARAM>(nFrom), nTo))
        return FALSE;
    if (HasCustomControl(nTo))
        RecalcLayout(FALSE, TRUE);
    return TRUE;
}

// ---- inserting, deleting and moving buttons ----

LRESULT CUICoolToolBar::OnInsertButton(WPARAM wParam, LPARAM)
{
    const int at = static_cast<int>(wParam);
    const LRESULT result = Default();
    if (result) {
        ValidateRect(nullptr);
        // The rows are broken again at the next paint, so a docked column or a floating block keeps its shape.
        m_bDelayedButtonLayout = TRUE;
        if (m_nCustomizedButton >= at)
            SetCustomizedButton(m_nCustomizedButton + 1);
        if (m_nDraggedButton >= at)
            ++m_nDraggedButton;
        std::map<int, CustomButtonInfo> moved;
        for (auto& [index, info] : m_customButtons)
            moved[index >= at ? index + 1 : index] = info;
        m_customButtons.swap(moved);
    }
    RecalcLayout(TRUE, TRUE);
    return result;
}

LRESULT CUICoolToolBar::OnDeleteButton(WPARAM wParam, LPARAM)
{
    const int at = static_cast<int>(wParam);
    const int countBefore = ButtonCount();
    const LRESULT result = Default();
    if (result) {
        ValidateRect(nullptr);
        m_bDelayedButtonLayout = TRUE;
        if (m_nCustomizedButton == at)
            SetCustomizedButton(-1);
        else if (m_nCustomizedButton > at)
            SetCustomizedButton(m_nCustomizedButton - 1);
        if (m_nDraggedButton == at)
            m_nDraggedButton = -1;
        else if (m_nDraggedButton > at)
            --m_nDraggedButton;
        std::map<int, CustomButtonInfo> moved;
        for (auto& [index, info] : m_customButtons) {
            if (index == at) {
                if (info.pControl != nullptr)
                    info.pControl->DestroyControl();
            } else {
                moved[index > at ? index - 1 : index] = info;
            }
        }
        m_customButtons.swap(moved);
        // No separator may stay at an end of the bar.
        const int count = ButtonCount();
        const BOOL wasInternal = m_bInternalChange;
        m_bInternalChange = TRUE;
        if (at == countBefore - 1 && count > 0 && IsBareSeparator(count - 1))
            SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(count - 1));
        else if (at == 0 && count > 0 && IsBareSeparator(0))
            SendMessage(TB_DELETEBUTTON, 0);
        m_bInternalChange = wasInternal;
    }
    RecalcLayout(TRUE, TRUE);
    return result;
}

LRESULT CUICoolToolBar::OnMoveButton(WPARAM wParam, LPARAM lParam)
{
    const int from = static_cast<int>(wParam);
    const int to = static_cast<int>(lParam);
    const LRESULT result = Default();
    if (!result || from == to || m_customButtons.empty())
        return result;
    // The records between move one place toward the old index; the moved one goes to the new.
    std::map<int, CustomButtonInfo> moved;
    for (auto& [index, info] : m_customButtons) {
        int now = index;
        if (index == from)
            now = to;
        else if (from < to && index > from && index <= to)
            now = index - 1;
        else if (to < from && index >= to && index < from)
            now = index + 1;
        moved[now] = info;
    }
    m_customButtons.swap(moved);
    PositionCustomControls(std::min(from, to), std::max(from, to));
    return result;
}

// ---- the mouse ----

int CUICoolToolBar::HitButton(CPoint point) const { return GetToolBarCtrl().HitTest(&point); }

void CUICoolToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int hit = HitButton(point);
    m_bDragTookPress = FALSE;
    if (IsCustomizing()) {
        // A press selects (and may drag, through the control's TBN_BEGINDRAG); it never runs a command.
        SelectHit(point);
        const HWND hWnd = m_hWnd;
        Default();
        if (!::IsWindow(hWnd))
            return;
        if (::GetCapture() == m_hWnd)
            ReleaseCapture();
        if (hit >= 0 && hit < ButtonCount())
            ClearPressed(hit);
        return;
    }
    if (!m_bClickAnywhere && hit < 0)
        return;
    CWnd* pMain = AfxGetMainWnd();
    const LRESULT sizeDocking = pMain != nullptr ? pMain->SendMessage(WM_QUERYSIZEDOCKING) : 0;
    const HWND hWnd = m_hWnd;
    if (sizeDocking == 0) {
        CMFCToolBar::OnLButtonDown(nFlags, point);
    } else if (m_pDockBar != nullptr && OnToolHitTest(point, nullptr) == -1) {
        BeginMove(point);
        return;
    } else {
        Default();
    }
    // A button dragged away (Shift or Alt held) has had its release: the control must not go on tracking.
    if (::IsWindow(hWnd) && m_bDragTookPress && ::GetCapture() == m_hWnd)
        ReleaseCapture();
}

void CUICoolToolBar::BeginMove(CPoint point)
{
    SetDragOffset(point.x, point.y);
    m_bMovingBar = TRUE;
    SetCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
}

void CUICoolToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsCustomizing())
        return;
    if (!m_bMovingBar) {
        CMFCToolBar::OnMouseMove(nFlags, point);
        return;
    }
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!(nFlags & MK_LBUTTON) || pFrame == nullptr) {
        m_bMovingBar = FALSE;
        ReleaseCapture();
        return;
    }
    CPoint cursor = point;
    ClientToScreen(&cursor);
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(cursor - window.TopLeft());
    // The frame repaints between steps (each window once per step).
    if (!DispatchPendingPaints()) {
        m_bMovingBar = FALSE;
        ReleaseCapture();
        return;
    }
    if (!m_bMovingBar || m_hWnd == nullptr)
        return;
    if (m_pDockContext == nullptr) {
        pFrame->FloatControlBar(this, cursor, CBRS_ALIGN_TOP);
    } else if (CDockBar* pDock = CUISizeDockBar::FindDockBarAtPoint(cursor.x, cursor.y, this);
               pDock != nullptr && !(nFlags & MK_CONTROL)) {
        CUISizeDockBar::DockBarInto(pDock, this, &window);
    } else {
        pFrame->FloatControlBar(this, cursor - m_ptDragOffset, CBRS_ALIGN_TOP);
    }
    // Docking or floating re-parents the bar; the move goes on with the capture.
    if (m_bMovingBar && ::IsWindow(m_hWnd) && ::GetCapture() != m_hWnd)
        SetCapture();
}

void CUICoolToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bMovingBar) {
        m_bMovingBar = FALSE;
        ReleaseCapture();
        return;
    }
    if (IsCustomizing())
        return;
    const HWND hWnd = m_hWnd;
    Default();
    // The buttons show their command state at once, not at the next idle time.
    if (::IsWindow(hWnd))
        SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    (void)nFlags;
    (void)point;
}

void CUICoolToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsCustomizing())
        return;
    if (m_bClickAnywhere || HitButton(point) >= 0)
        CMFCToolBar::OnLButtonDblClk(nFlags, point);
}
