/*
 * Keeps a status bar's panes in m_panes and brings the control in line with them. Setters change a
 * pane record first; SBPF_UPDATE then marks a text the control has not received, and
 * UpdateAllPanes or the next paint sends it. Pane widths become right edges in UpdateAllPanes,
 * which runs again on a resize or a change of width or stretching. At idle time OnUpdateCmdUI
 * walks the panes through the command route, and the handlers' answers come back through the same
 * setters. Messages for the control itself go through DefWindowProc, past this class's message
 * map.
 */
#include "afx/StatusBar.h"

#include "afx/CmdUI.h"
#include "afx/Dc.h"
#include "afx/ReflectedDrawItem.h"
#include "afx/FrameWnd.h"
#include "win/crt.h"
#include "win/sysparams.h"

#include <algorithm>
#include <cstring>

namespace {

// The state of one pane for the frame's command route: disabled panes show no text, checked ones pop out.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        // Tells DoUpdate that a handler has decided the enabled state.
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        // The bit is cleared and then set again if needed, so the other style bits survive. An
        // unchanged result ends in SetPaneStyle without a repaint, which matters because this runs
        // at idle time.
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~static_cast<UINT>(SBPS_DISABLED);
        if (!bOn)
            style |= SBPS_DISABLED;
        bar->SetPaneStyle(static_cast<int>(m_nIndex), style);
    }
    void SetCheck(int nCheck) override
    {
        // The cast relies on OnUpdateCmdUI, which stores the bar in m_pOther before the route
        // starts.
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~static_cast<UINT>(SBPS_POPOUT);
        if (nCheck != 0)
            style |= SBPS_POPOUT;
        bar->SetPaneStyle(static_cast<int>(m_nIndex), style);
    }
    void SetText(LPCTSTR lpszText) override
    {
        // The pane's width stays as it was: a longer text does not widen it. SetPaneInfo changes
        // widths.
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_MESSAGE(WM_SETTEXT, &CStatusBar::OnSetText)
    ON_MESSAGE(WM_GETTEXT, &CStatusBar::OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, &CStatusBar::OnGetTextLength)
    ON_MESSAGE(SB_SETMINHEIGHT, &CStatusBar::OnSetMinHeight)
END_MESSAGE_MAP()

CStatusBar::CStatusBar()
{
    // Two pixels are kept free above the panes; CalcFixedLayout adds them to the height through
    // CalcInsideRect.
    m_cyTopBorder = 2;
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar()
{
    // m_ctrl merely borrows this window's handle. It must let go before its own destructor runs,
    // or that would act on a window belonging to the bar.
    m_ctrl.m_hWnd = nullptr;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    // The CBRS_ bits are the framework's own, so they are kept in m_dwStyle and taken out of the
    // window style. The CCS_ flags added below stop the control from placing and sizing itself,
    // which is left to the frame's layout.
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER
        | CCS_NORESIZE | dwCtrlStyle;
    // A sizable frame gets the grip at the bar's corner.
    if (pParentWnd != nullptr && (pParentWnd->GetStyle() & WS_THICKFRAME))
        windowStyle |= SBARS_SIZEGRIP;
    // The empty rectangle is enough here, since the layout gives the bar its size later.
    if (!CWnd::Create(STATUSCLASSNAME, nullptr, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // From here GetStatusBarCtrl reaches the same window. Messages that arrive during creation
    // still find m_ctrl without a handle.
    m_ctrl.m_hWnd = m_hWnd;
    return TRUE;
}

void CStatusBar::PostNcDestroy()
{
    // The window is gone, so the borrowed handle is dropped before the base class finishes; the
    // base may delete the object.
    m_ctrl.m_hWnd = nullptr;
    CControlBar::PostNcDestroy();
}

int CStatusBar::TextWidth(const CString& text) const
{
    CClientDC dc(nullptr);
    const HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // A control without a font of its own answers null, and the stock GUI font is measured
    // instead. The previous font is selected back before dc is released.
    const HGDIOBJ old = font != nullptr ? ::SelectObject(dc.m_hDC, font) : ::SelectObject(dc.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    const int width = dc.GetTextExtent(text).cx;
    ::SelectObject(dc.m_hDC, old);
    return width;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    // The part index travels in the low byte of SB_SETTEXT's parameter (see SetPaneText), which
    // bounds the count.
    if (nIDCount < 0 || nIDCount > 255)
        return FALSE;
    // Earlier panes are discarded with their texts and styles. With a null lpIDArray the loop is
    // skipped and the new panes stay at id 0, width 0 and no text.
    m_panes.assign(static_cast<size_t>(nIDCount), AFX_STATUSPANE());
    m_nCount = nIDCount;
    BOOL ok = TRUE;
    for (int i = 0; i < nIDCount && lpIDArray != nullptr; ++i) {
        AFX_STATUSPANE& pane = m_panes[static_cast<size_t>(i)];
        pane.nID = lpIDArray[i];
        // Without the flag UpdateAllPanes would pass over the pane, and the control would go on
        // showing the text of an earlier set.
        pane.nFlags |= SBPF_UPDATE;
        if (pane.nID == ID_SEPARATOR) {
            // No indicator text: a quarter of the screen, and the first such pane takes the rest of the bar.
            pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
            if (i == 0)
                pane.nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
            continue;
        }
        // A missing string ends the loop: this pane keeps its id without text, later ones stay at
        // their defaults, and the bar is still updated before FALSE is returned.
        if (!pane.strText.LoadString(pane.nID)) {
            ok = FALSE;
            break;
        }
        pane.cxText = TextWidth(pane.strText);
    }
    if (m_hWnd != nullptr)
        UpdateAllPanes(TRUE, TRUE);
    return ok;
}

// Either half can be asked for alone: OnSize needs new edges, OnPaint needs waiting texts. Before
// the window exists nothing is sent and the flags stay set.
void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (m_hWnd == nullptr || m_panes.empty())
        return;
    if (bUpdateRects) {
        CRect rect;
        GetWindowRect(&rect);
        // Moved to the origin, because part edges are counted from the bar's left side;
        // CalcInsideRect then takes off the bar's borders.
        rect.OffsetRect(-rect.left, -rect.top);
        CalcInsideRect(rect, TRUE);
        // In order: the horizontal border, the vertical border and the gap between parts.
        int borders[3] = {};
        DefWindowProc(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
        // One gap is added because the loop takes off a gap per pane although n panes have n - 1
        // between them. Width 600, gap 2 and text widths 150, 40 and 40 leave 602 - 158 - 48 - 48
        // = 348.
        int extra = rect.Width() + borders[2];
        int stretchy = 0;
        for (const AFX_STATUSPANE& pane : m_panes) {
            if (pane.nStyle & SBPS_STRETCH)
                ++stretchy;
            extra -= pane.cxText + CX_PANE_BORDER + borders[2];
        }
        std::vector<int> rights(m_panes.size());
        int right = borders[0];
        for (size_t i = 0; i < m_panes.size(); ++i) {
            right += m_panes[i].cxText + CX_PANE_BORDER;
            // Dividing by the stretching panes still to come hands out the remainder too: 101
            // pixels for two panes become 50 and 51. With the 348 above, a stretching first pane
            // ends at 504 and the others at 552 and 600, the full width. A negative rest shrinks
            // no pane, so the edges run past the bar.
            if ((m_panes[i].nStyle & SBPS_STRETCH) && extra > 0 && stretchy > 0) {
                const int add = extra / stretchy;
                right += add;
                extra -= add;
                --stretchy;
            }
            rights[i] = right;
            right += borders[2];
        }
        // Unchanged edges are not sent again: no repaint at idle time.
        std::vector<int> now(m_panes.size());
        const auto parts = static_cast<size_t>(
            DefWindowProc(SB_GETPARTS, static_cast<WPARAM>(now.size()), reinterpret_cast<LPARAM>(now.data())));
        if (parts != rights.size() || now != rights)
            DefWindowProc(SB_SETPARTS, static_cast<WPARAM>(rights.size()), reinterpret_cast<LPARAM>(rights.data()));
    }
    if (bUpdateText) {
        // SetPaneText clears the flag once it has sent the text, so a second pass sends nothing.
        for (size_t i = 0; i < m_panes.size(); ++i)
            if (m_panes[i].nFlags & SBPF_UPDATE)
                SetPaneText(static_cast<int>(i), m_panes[i].strText);
    }
}

// The first match wins: with several ID_SEPARATOR panes this gives the leftmost. The answer is -1
// when no pane has the id.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const { return Valid(nIndex) ? m_panes[static_cast<size_t>(nIndex)].nID : 0; }

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // A bad index, a missing window and a refusal by the control all give an empty rectangle, so
    // the caller's variable is set in each case.
    if (!Valid(nIndex) || m_hWnd == nullptr
        || !::SendMessage(m_hWnd, SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        ::SetRectEmpty(lpRect);
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    rString = Valid(nIndex) ? m_panes[static_cast<size_t>(nIndex)].strText : CString();
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    CString text;
    GetPaneText(nIndex, text);
    return text;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (!Valid(nIndex))
        return FALSE;
    AFX_STATUSPANE& pane = m_panes[static_cast<size_t>(nIndex)];
    const char* text = lpszNewText != nullptr ? lpszNewText : "";
    // An equal text is skipped only if the control already has it; a waiting one must still go
    // out.
    if (!(pane.nFlags & SBPF_UPDATE) && pane.strText.Compare(text) == 0)
        return TRUE; // nothing changes, nothing repaints
    pane.strText = text;
    // The text is stored and left waiting for the next UpdateAllPanes with bUpdateText, at the
    // latest when the bar paints.
    if (!bUpdate || m_hWnd == nullptr) {
        pane.nFlags |= SBPF_UPDATE;
        return TRUE;
    }
    // Cleared before the send: a paint during the call would otherwise find the flag in OnPaint
    // and send the text again.
    pane.nFlags &= ~static_cast<UINT>(SBPF_UPDATE);
    // The drawing type sits in the second byte and the index in the first: pane 2 with SBPS_POPOUT
    // (0x0200) gives 0x0202. SBPS_DISABLED and SBPS_STRETCH lie in the high word and do not reach
    // the control.
    const WPARAM part = static_cast<WPARAM>(LOWORD(pane.nStyle) & 0xFF00) | static_cast<WPARAM>(nIndex);
    // A disabled pane is blank in the control while strText keeps the text, so enabling it shows
    // the text again.
    const LPCTSTR shown = (pane.nStyle & SBPS_DISABLED) ? nullptr : static_cast<LPCTSTR>(pane.strText);
    DefWindowProc(SB_SETTEXT, part, reinterpret_cast<LPARAM>(shown));
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (!Valid(nIndex)) {
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const AFX_STATUSPANE& pane = m_panes[static_cast<size_t>(nIndex)];
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (!Valid(nIndex))
        return;
    AFX_STATUSPANE& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.nID = nID;
    // Compared before the width is overwritten; negative widths count as 0. The new width must be
    // stored before SetPaneStyle, which lays out the panes itself when the stretch bit changes.
    const bool resize = pane.cxText != std::max(cxWidth, 0);
    pane.cxText = std::max(cxWidth, 0);
    SetPaneStyle(nIndex, nStyle);
    if (resize)
        UpdateAllPanes(TRUE, FALSE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const { return Valid(nIndex) ? m_panes[static_cast<size_t>(nIndex)].nStyle : 0; }

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (!Valid(nIndex))
        return;
    AFX_STATUSPANE& pane = m_panes[static_cast<size_t>(nIndex)];
    if (pane.nStyle == nStyle)
        return;
    // The exclusive or leaves the bits that differ, so new edges are worked out only when
    // stretching is switched on or off.
    const bool stretchChanged = ((pane.nStyle ^ nStyle) & SBPS_STRETCH) != 0;
    pane.nStyle = nStyle;
    if (stretchChanged)
        UpdateAllPanes(TRUE, FALSE);
    // The control takes the style with the text.
    pane.nFlags |= SBPF_UPDATE;
    SetPaneText(nIndex, pane.strText);
}

// Empty by default: an SBPS_OWNERDRAW pane needs a derived class that overrides this.
void CStatusBar::DrawItem(LPDRAWITEMSTRUCT) { }

// The parent returns WM_DRAWITEM to the bar here; other notifications go on to the base class.
BOOL CStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CControlBar::OnChildNotify(message, wParam, lParam, pResult);
    return AfxDrawReflectedPane(*this, lParam, pResult);
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    TEXTMETRIC tm {};
    {
        CClientDC dc(nullptr);
        const HFONT font = m_hWnd != nullptr ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) : nullptr;
        const HGDIOBJ old = ::SelectObject(dc.m_hDC, font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
        dc.GetTextMetrics(&tm);
        ::SelectObject(dc.m_hDC, old);
    }
    CRect inside(0, 0, 0, 0);
    // Shrinking an empty rectangle by the borders gives a negative height, which is why it is
    // subtracted below.
    CalcInsideRect(inside, bHorz);
    // Stand in for the control's own borders while there is no window to ask.
    int borders[3] = {0, 2, 2};
    if (m_hWnd != nullptr)
        DefWindowProc(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // Text height 13 with leading 2, vertical border 2, border lines of 1 and a 2 pixel top border
    // give 13 - 2 - 1 + 4 + 2 + 2 = 18. The width of 32767 asks for as much as the frame can give.
    CSize size(32767, tm.tmHeight - tm.tmInternalLeading - 1 + borders[1] * 2 + ::GetSystemMetrics(SM_CYBORDER) * 2
            - inside.Height());
    size.cy = std::max(size.cy, static_cast<LONG>(m_nMinHeight));
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].nID;
        // The bar's own handlers get the first chance; a pane they take does not reach the frame's
        // route through DoUpdate.
        if (CWnd::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr))
            continue;
        // A pane nobody updates keeps its state: panes are never disabled for want of a handler.
        state.DoUpdate(pTarget, FALSE);
    }
    // Afterwards come controls placed on the bar as child windows, which do follow
    // bDisableIfNoHndler.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// ---- window ----

void CStatusBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) { CalcInsideNonClient(lpncsp, TRUE); }

void CStatusBar::OnNcPaint()
{
    // A window DC is needed, as the borders lie outside the client area. They are drawn after the
    // fill, which would otherwise cover them.
    CWindowDC dc(this);
    CRect window = FillNonClient(dc);
    DrawBorders(&dc, window);
}

LRESULT CStatusBar::OnNcHitTest(CPoint)
{
    // The control knows its grip; the rest of the bar is client.
    const LRESULT hit = Default();
    // HTBOTTOMRIGHT has to pass unchanged for dragging the grip to size the frame.
    return hit == HTBOTTOMRIGHT ? hit : HTCLIENT;
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // The stretching panes depend on the bar's width; the texts do not, so they are not sent.
    UpdateAllPanes(TRUE, FALSE);
}

BOOL CStatusBar::OnEraseBkgnd(CDC*)
{
    return TRUE; // the control fills its client area
}

void CStatusBar::OnPaint()
{
    // Waiting texts go first so that this same paint shows them; Default then lets the control
    // draw.
    UpdateAllPanes(FALSE, TRUE);
    Default();
}

// The window text of the bar is the text of its first ID_SEPARATOR pane, for setting and reading
// alike. A bar without such a pane refuses with FALSE.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    const int index = CommandToIndex(ID_SEPARATOR);
    if (index < 0)
        return FALSE;
    return SetPaneText(index, reinterpret_cast<LPCTSTR>(lParam));
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    const int index = CommandToIndex(ID_SEPARATOR);
    if (index < 0)
        return 0;
    // Read from the pane record, so a text still waiting or hidden by SBPS_DISABLED is returned as
    // well.
    const CString& text = m_panes[static_cast<size_t>(index)].strText;
    return static_cast<LRESULT>(win::CopyTextTruncated(std::string_view(text, static_cast<size_t>(text.GetLength())),
                                                       reinterpret_cast<char*>(lParam), wParam));
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    const int index = CommandToIndex(ID_SEPARATOR);
    return index < 0 ? 0 : m_panes[static_cast<size_t>(index)].strText.GetLength();
}

LRESULT CStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM)
{
    const LRESULT result = Default();
    // Kept for CalcFixedLayout, which uses it as a lower bound. The comparison is unsigned, so a
    // negative height sent as WPARAM ends as 1000 too.
    m_nMinHeight = static_cast<int>(std::min<WPARAM>(wParam, 1000));
    return result;
}
