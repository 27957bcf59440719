// The gallery's tool-bars page (Shift+F9): a frame of the skinned application with the program's two cool tool bars
// (buttons light up under the mouse, show pressed, checked and disabled states, give tips and status prompts, and
// can be dragged off by their grippers, floated and docked again), and two word lists that move words between them
// by drag and drop: Ctrl copies, Esc cancels, and lingering near a list's top or bottom edge scrolls it. Its Skin
// menu switches between "Classic", "Office XP" and "Office 2003", and "Customize Tool Bars" switches both bars into
// customisation: presses select buttons, a right click opens a button's context menu, and buttons drag within and
// between the bars (off them to delete); "Standard Tool Bar Dialog..." opens the platform's customise dialog of the
// first bar; the help line above the lists shows the library's menu tip. The bars' buttons are kept in the gallery's profile when customisation ends and when the page closes,
// and come back when it opens. The page runs its own loop until it is closed.
#include "support/gallery/GalleryPages.h"

#include "afx/AfxResources.h"
#include "afx/CmdUI.h"
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/ImageList.h"
#include "afx/StatusBar.h"
#include "afx/WinThread.h"
#include "resources/resource.h"
#include "uikit/menus/MenuToolTipWnd.h"
#include "uikit/skins/UISkinnedApp.h"
#include "uikit/toolbars/CoolToolBarComboBox.h"
#include "uikit/toolbars/DragDropTarget.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/globalmem.h"
#include "win/image.h"
#include "win/menu.h"
#include "win/scrollbar.h"
#include "win/sysparams.h"
#include "win/win32.h"

#include <cstring>
#include <vector>

namespace {

constexpr UINT ID_TB_CLASSIC = 33831;
constexpr UINT ID_TB_XP = 33832;
constexpr UINT ID_TB_2003 = 33833;
constexpr UINT ID_TB_CLOSE = 33834;
constexpr UINT ID_TB_CUSTOMIZE = 33835;
constexpr UINT ID_TB_SEGMENT_COMBO = 33836;
constexpr UINT ID_TB_CUSTOMIZE_DIALOG = 33837;
constexpr int kRow = 18;

const CLIPFORMAT g_cfWord = static_cast<CLIPFORMAT>(::RegisterClipboardFormat("Gallery word"));
HWND g_dragFrom = nullptr; // the list a word is being dragged from

// A list of words with a vertical scroll bar. A press on a word drags it; a drop inserts at the mark.
class CWordList : public CWnd {
public:
    std::vector<CString> m_words;
    int m_nMark = -1; // insertion mark while a drag is over the list

    BOOL Make(CWnd* pParent, UINT nID)
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_WINDOW));
        if (!CreateEx(WS_EX_CLIENTEDGE, cls, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 10, 10), pParent, nID))
            return FALSE;
        m_target.Register(this);
        m_source.m_pOwner = this;
        return TRUE;
    }

    void Fill(const char* prefix, int count)
    {
        m_words.clear();
        for (int i = 1; i <= count; ++i) {
            CString word;
            word.Format("%s %d", prefix, i);
            m_words.push_back(word);
        }
        Changed();
    }

    void Changed()
    {
        CRect client;
        GetClientRect(&client);
        SCROLLINFO si {};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMax = static_cast<int>(m_words.size()) - 1;
        si.nPage = static_cast<UINT>(std::max(1, client.Height() / kRow));
        SetScrollInfo(SB_VERT, &si, TRUE);
        Invalidate();
    }

    int Top() const { return GetScrollPos(SB_VERT); }
    int RowAt(int y) const { return Top() + y / kRow; }

    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        dc.SetBkMode(TRANSPARENT);
        for (int i = Top(), y = 0; i < static_cast<int>(m_words.size()) && y < client.bottom; ++i, y += kRow) {
            CRect line(4, y, client.right, y + kRow);
            dc.DrawText(m_words[static_cast<size_t>(i)], &line, DT_SINGLELINE | DT_VCENTER);
        }
        if (m_nMark >= 0)
            dc.FillSolidRect(0, (m_nMark - Top()) * kRow - 1, client.Width(), 2, ::GetSysColor(COLOR_HIGHLIGHT));
    }

    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
    {
        CRect client;
        GetClientRect(&client);
        const int page = std::max(1, client.Height() / kRow);
        const int last = std::max(0, static_cast<int>(m_words.size()) - page);
        int top = Top();
        switch (nSBCode) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = static_cast<int>(nPos); break;
        default: return;
        }
        SetScrollPos(SB_VERT, std::clamp(top, 0, last));
        Invalidate();
    }

    afx_msg void OnSize(UINT, int, int) { Changed(); }

    afx_msg void OnLButtonDown(UINT, CPoint point)
    {
        const int row = RowAt(point.y);
        if (row < 0 || row >= static_cast<int>(m_words.size()))
            return;
        const CString word = m_words[static_cast<size_t>(row)];
        COleDataSource source;
        HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(word.GetLength() + 1));
        std::memcpy(::GlobalLock(hData), static_cast<LPCTSTR>(word), static_cast<size_t>(word.GetLength()));
        ::GlobalUnlock(hData);
        source.CacheGlobalData(g_cfWord, hData);
        g_dragFrom = m_hWnd;
        const DROPEFFECT effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, &m_source);
        g_dragFrom = nullptr;
        if (effect == DROPEFFECT_MOVE && ::IsWindow(m_hWnd)) {
            m_words.erase(m_words.begin() + row);
            Changed();
        }
    }

    afx_msg LRESULT OnDragEnterOrOver(WPARAM, LPARAM lParam)
    {
        auto* p = reinterpret_cast<OleDropTargetParams*>(lParam);
        const bool ours = g_dragFrom != m_hWnd && p->pDataObject != nullptr && p->pDataObject->IsDataAvailable(g_cfWord);
        p->lResult = !ours ? DROPEFFECT_NONE : (p->dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        SetMark(ours ? std::min(RowAt(p->y + kRow / 2), static_cast<int>(m_words.size())) : -1);
        return TRUE;
    }

    afx_msg LRESULT OnDragLeave(WPARAM, LPARAM)
    {
        SetMark(-1);
        return TRUE;
    }

    afx_msg LRESULT OnDrop(WPARAM, LPARAM lParam)
    {
        auto* p = reinterpret_cast<OleDropTargetParams*>(lParam);
        HGLOBAL hData = p->pDataObject != nullptr ? p->pDataObject->GetGlobalData(g_cfWord) : nullptr;
        p->lResult = FALSE;
        if (hData != nullptr) {
            const int at = m_nMark >= 0 ? m_nMark : static_cast<int>(m_words.size());
            m_words.insert(m_words.begin() + at, CString(static_cast<const char*>(::GlobalLock(hData))));
            ::GlobalUnlock(hData);
            ::GlobalFree(hData);
            p->lResult = TRUE;
        }
        SetMark(-1);
        Changed();
        return TRUE;
    }

    // Edge scrolling by the drop target, as for a view.
    afx_msg LRESULT OnDragScroll(WPARAM, LPARAM lParam)
    {
        reinterpret_cast<OleDropTargetParams*>(lParam)->lResult = DROPEFFECT_SCROLL;
        return TRUE;
    }

    DECLARE_MESSAGE_MAP()

private:
    void SetMark(int nMark)
    {
        if (nMark == m_nMark)
            return;
        m_nMark = nMark;
        Invalidate();
        UpdateWindow();
    }

    CDragDropTarget m_target;
    CDragDropSource m_source;
};

BEGIN_MESSAGE_MAP(CWordList, CWnd)
    ON_WM_PAINT()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(DDM_DRAGENTER, &CWordList::OnDragEnterOrOver)
    ON_MESSAGE(DDM_DRAGOVER, &CWordList::OnDragEnterOrOver)
    ON_MESSAGE(DDM_DRAGLEAVE, &CWordList::OnDragLeave)
    ON_MESSAGE(DDM_DROP, &CWordList::OnDrop)
    ON_MESSAGE(DDM_DRAGSCROLL, &CWordList::OnDragScroll)
END_MESSAGE_MAP()

// The frame's client: the two lists side by side, with a line of help above them. The mouse resting on the line
// brings the library's menu tip with a short text; a click on the tip shows the long one, another click the short
// one again.
class CListsPane : public CWnd {
public:
    CWordList m_left;
    CWordList m_right;
    CMenuToolTipWnd m_tip;

    afx_msg int OnCreate(LPCREATESTRUCT)
    {
        if (!m_left.Make(this, 1) || !m_right.Make(this, 2))
            return -1;
        m_left.Fill("Left", 40);
        m_right.Fill("Right", 40);
        if (m_tip.Create(this))
            m_tip.AddTool(m_hWnd, 1, CRect(0, 0, 700, 26),
                "Words move between the lists by drag and drop.\rCtrl copies a word instead of moving it, Esc "
                "cancels the drag, and a word held near a list's top or bottom edge scrolls that list.",
                320);
        return 0;
    }
    afx_msg void OnMouseMove(UINT nFlags, CPoint point)
    {
        MSG msg {};
        msg.hwnd = m_hWnd;
        msg.message = WM_MOUSEMOVE;
        msg.wParam = nFlags;
        msg.lParam = MAKELPARAM(point.x, point.y);
        msg.pt = point;
        ClientToScreen(&msg.pt);
        m_tip.RelayEvent(&msg);
    }
    afx_msg void OnSize(UINT, int cx, int cy)
    {
        const int w = (cx - 30) / 2;
        m_left.MoveWindow(10, 30, w, cy - 40);
        m_right.MoveWindow(20 + w, 30, w, cy - 40);
    }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 8, CString("Drag a word to the other list (Ctrl copies, Esc cancels; "
                                  "hold it near a list's top or bottom edge to scroll)."));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListsPane, CWnd)
    ON_WM_CREATE()
    ON_WM_MOUSEMOVE()
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL MakeIconList(CImageList& list, const std::vector<UINT>& icons)
{
    if (!list.Create(16, 16, ILC_COLOR8 | ILC_MASK, static_cast<int>(icons.size()), 0))
        return FALSE;
    for (const UINT id : icons) {
        const auto icon = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
        if (icon == nullptr)
            return FALSE;
        list.Add(icon);
        ::DestroyIcon(icon);
    }
    return TRUE;
}

// The process's combo-box template of the network bar.
int SegmentComboTemplate()
{
    static CCoolToolBarComboBox combo;
    if (const int n = CUICoolToolBar::FindCustomTemplate(ID_TB_SEGMENT_COMBO); n >= 0)
        return n;
    combo.SetItems({ "Segment 1", "Segment 2", "Segment 3" });
    CustomButtonInfo info;
    info.pControl = &combo;
    info.nID = ID_TB_SEGMENT_COMBO;
    info.nWidth = 110;
    info.nHeight = 120; // a combo's window height takes its open list too
    info.dwShowMask = 6;
    info.nImage = 11;
    return CUICoolToolBar::RegisterCustomTemplate(info);
}

class CToolBarsFrame : public CFrameWnd {
public:
    CUICoolToolBar m_wndToolBar;
    CUICoolToolBar m_wndNetworkToolBar;
    CImageList m_imageStd;
    CImageList m_imageNet;
    CStatusBar m_wndStatusBar;
    CListsPane m_pane;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY
            | CBRS_SIZE_DYNAMIC;
        if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR)
            || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)
            || !MakeIconList(m_imageStd, { IDI_NEW, IDI_OPEN, IDI_SAVE, IDI_SAVE_AS, IDI_CUT, IDI_COPY, IDI_PASTE,
                IDI_PRINT_SETUP, IDI_PRINT_PREVIEW, IDI_PRINT, IDI_DEVICE_LIST, IDI_OUTPUT, IDI_ABOUT }))
            return -1;
        m_wndToolBar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imageStd.m_hImageList));
        if (!m_wndNetworkToolBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR)
            || !m_wndNetworkToolBar.LoadToolBar(IDR_NETWORK_TOOLBAR)
            || !MakeIconList(m_imageNet, { IDI_ADD, IDI_REMOVE, IDI_ONLINE, IDI_SCAN, IDI_DOWNLOAD, IDI_UPLOAD,
                IDI_EDS_OPERATION, IDI_SCANNER_SETTING, IDI_COMMUNICATION, IDI_REPORT, IDI_EXPLICIT_MESSAGE,
                IDI_REFRESH }))
            return -1;
        m_wndNetworkToolBar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imageNet.m_hImageList));
        // A combo box hosted at the end of the network bar; docked at a side it shows as the Refresh button.
        m_wndNetworkToolBar.InsertCustomButton(m_wndNetworkToolBar.GetToolBarCtrl().GetButtonCount(), SegmentComboTemplate());
        static const UINT indicators[] = { ID_SEPARATOR };
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1))
            return -1;
        m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
        m_wndNetworkToolBar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_wndToolBar);
        DockControlBar(&m_wndNetworkToolBar);
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
        if (!m_pane.Create(cls, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST))
            return -1;
        // The bars come back as the user left them.
        gallery::GiveCustomizableCommands({ &m_wndToolBar, &m_wndNetworkToolBar });
        KeepStates(false);
        return 0;
    }
    afx_msg void OnDestroy()
    {
        KeepStates(true);
        CFrameWnd::OnDestroy();
    }
    void KeepStates(bool bSave)
    {
        gallery::KeepToolBarStates({ { &m_wndToolBar, "Standard" }, { &m_wndNetworkToolBar, "Network" } },
            "Gallery Tool Bars Page", bSave);
    }
    // The buttons with something to do here; the others stay grey.
    afx_msg void OnFileNew()
    {
        m_pane.m_left.Fill("Left", 40);
        m_pane.m_right.Fill("Right", 40);
    }
    afx_msg void OnEditAdd()
    {
        CString word;
        word.Format("New %d", static_cast<int>(m_pane.m_left.m_words.size()) + 1);
        m_pane.m_left.m_words.push_back(word);
        m_pane.m_left.Changed();
    }
    afx_msg void OnViewRefresh() { m_pane.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN); }
    afx_msg void OnSkin(UINT nID) { gallery::ChooseSkin(nID - ID_TB_CLASSIC); }
    afx_msg void OnUpdateSkin(CCmdUI* pCmdUI)
    {
        pCmdUI->SetRadio(gallery::IsCurrentSkin(pCmdUI->m_nID - ID_TB_CLASSIC));
    }
    afx_msg void OnPageClose() { DestroyWindow(); }
    afx_msg void OnCustomize()
    {
        m_bCustomizing = !m_bCustomizing;
        gallery::SwitchCustomization({ &m_wndToolBar, &m_wndNetworkToolBar }, m_bCustomizing, m_bTargetsRegistered);
        if (!m_bCustomizing)
            KeepStates(true);
    }
    afx_msg void OnUpdateCustomize(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bCustomizing ? 1 : 0); }
    // The platform's customise dialog of the standard bar, which is adjustable while the dialog shows.
    afx_msg void OnCustomizeDialog()
    {
        m_wndToolBar.SetCustomizable(TRUE, FALSE);
        m_wndToolBar.SendMessage(TB_CUSTOMIZE);
        if (::IsWindow(m_wndToolBar.m_hWnd)) {
            m_wndToolBar.SetCustomizable(m_bCustomizing, TRUE);
            KeepStates(true);
        }
    }
    BOOL m_bCustomizing = FALSE;
    BOOL m_bTargetsRegistered = FALSE;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CToolBarsFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_FILE_NEW, &CToolBarsFrame::OnFileNew)
    ON_COMMAND(ID_EDIT_ADD, &CToolBarsFrame::OnEditAdd)
    ON_COMMAND(ID_VIEW_REFRESH, &CToolBarsFrame::OnViewRefresh)
    ON_COMMAND_RANGE(ID_TB_CLASSIC, ID_TB_2003, &CToolBarsFrame::OnSkin)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TB_CLASSIC, ID_TB_2003, &CToolBarsFrame::OnUpdateSkin)
    ON_COMMAND(ID_TB_CLOSE, &CToolBarsFrame::OnPageClose)
    ON_COMMAND(ID_TB_CUSTOMIZE, &CToolBarsFrame::OnCustomize)
    ON_UPDATE_COMMAND_UI(ID_TB_CUSTOMIZE, &CToolBarsFrame::OnUpdateCustomize)
    ON_COMMAND(ID_TB_CUSTOMIZE_DIALOG, &CToolBarsFrame::OnCustomizeDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void Open(HWND)
{
    CUISkinnedApp& app = gallery::SkinnedApp();
    if (app.m_pMainWnd != nullptr)
        return; // a skinned page is open already
    auto* pFrame = new CToolBarsFrame;
    if (!pFrame->Create(nullptr, "Tool bars page", WS_OVERLAPPEDWINDOW, CRect(20, 40, 1100, 640)))
        return; // the frame deleted itself
    const HMENU hMenu = gallery::BuildSkinMenu(ID_TB_CLASSIC, 0, 0, ID_TB_CLOSE);
    if (const HMENU hSkin = ::GetSubMenu(hMenu, 0)) {
        ::AppendMenu(hSkin, MF_SEPARATOR, 0, nullptr);
        ::AppendMenu(hSkin, MF_STRING, ID_TB_CUSTOMIZE, "C&ustomize Tool Bars");
        ::AppendMenu(hSkin, MF_STRING, ID_TB_CUSTOMIZE_DIALOG, "Standard Tool Bar &Dialog...");
    }
    ::SetMenu(pFrame->m_hWnd, hMenu);
    app.m_pMainWnd = pFrame;
    pFrame->ShowWindow(SW_SHOW);
    pFrame->RecalcLayout();
    pFrame->UpdateWindow();

    gallery::RunSkinnedFramePage(pFrame->m_hWnd);
}

const bool registered = gallery::RegisterPage(
    { VK_F9, "tool bars: cool tool bars in the three skins, drag and drop between two lists", &Open, true });

} // namespace

namespace gallery {

void GiveCustomizableCommands(std::initializer_list<CUICoolToolBar*> bars, const CUICoolToolBar* pCommandsFrom)
{
    for (CUICoolToolBar* pBar : bars) {
        // Every command the source bar starts with may be put on the bar.
        if (!pBar->GetCustomizableCommands().empty())
            continue;
        const CUICoolToolBar& source = pCommandsFrom != nullptr ? *pCommandsFrom : *pBar;
        std::vector<UINT> ids;
        for (int i = 0; i < const_cast<CUICoolToolBar&>(source).GetToolBarCtrl().GetButtonCount(); ++i)
            if (const UINT id = source.GetItemID(i); id != ID_SEPARATOR)
                ids.push_back(id);
        pBar->SetCustomizableCommands(ids.data(), static_cast<int>(ids.size()));
    }
}

void KeepToolBarStates(std::initializer_list<SavedBar> bars, const char* section, bool bSave)
{
    for (const SavedBar& saved : bars) {
        CUICoolToolBar* pBar = saved.pBar;
        if (pBar->GetSafeHwnd() == nullptr)
            continue;
        const BOOL customizable = pBar->IsCustomizable(TRUE);
        pBar->SetCustomizable(TRUE, TRUE);
        if (bSave)
            pBar->SaveBarState(section, saved.entry, FALSE);
        else
            pBar->LoadBarState(section, saved.entry, FALSE);
        pBar->SetCustomizable(customizable, TRUE);
    }
}

void SwitchCustomization(std::initializer_list<CUICoolToolBar*> bars, BOOL bOn, BOOL& registered,
    const CUICoolToolBar* pCommandsFrom)
{
    for (CUICoolToolBar* pBar : bars) {
        GiveCustomizableCommands({ pBar }, pCommandsFrom);
        if (bOn && !registered)
            pBar->RegisterDropTarget();
        pBar->SetCustomizable(bOn, TRUE);
        pBar->SetCustomizeMode(bOn);
    }
    registered = TRUE;
}

} // namespace gallery
