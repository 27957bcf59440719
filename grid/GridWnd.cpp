/*
 * Builds the grid control with its child windows and handles the window messages the grid itself
 * receives. The constructor makes the child objects, the first sheet and the built-in cell types
 * before any window exists. The windows follow in CreateChildren, called by OnCreate for a grid
 * created as a window and by AttachToDialogItem for one that takes over a dialog's control.
 * ShareSettings links the children to the current sheet's settings. Later messages are largely
 * handed on: focus to the cell area, scroll codes to the bars, menu commands to a virtual
 * operation.
 */
#include "grid/GridWnd.h"

#include "grid/GridCellArea.h"
#include "grid/GridCornerButton.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridHintWnd.h"
#include "grid/GridMemDataSource.h"
#include "grid/GridPrintLayout.h"
#include "grid/GridPtrList.h"
#include "grid/GridSelection.h"
#include "grid/GridSettings.h"
#include "grid/GridSheetTabs.h"
#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"
#include "grid/GridVScrollBar.h"

#include "afx/Dc.h"
#include "win/controls.h"
#include "win/sysparams.h"

namespace {

// Registered once for the process, before any grid exists.
const UINT s_findReplaceMessage = RegisterWindowMessage("commdlg_FindReplace");

// Menu commands below this id are the grid's own children's notifications.
constexpr UINT kFirstMenuCommand = 1000;

} // namespace

// A registered message gets its number at run time, so its entry refers to the variable that holds
// it.
BEGIN_MESSAGE_MAP(CGridWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_GETDLGCODE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_SETFOCUS, &CGridWnd::OnFocusGained)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_GRID_CELLTYPE, &CGridWnd::OnCellTypeMessage)
    ON_REGISTERED_MESSAGE(s_findReplaceMessage, &CGridWnd::OnFindReplace)
END_MESSAGE_MAP()

CGridWnd::CGridWnd()
    : m_pFontList(std::make_unique<CGridPtrList>())
    , m_pCellTypeList(std::make_unique<CGridPtrList>())
    , m_pCellArea(std::make_unique<CGridCellArea>())
    , m_pTopHeading(std::make_unique<CGridTopHeading>())
    , m_pSideHeading(std::make_unique<CGridSideHeading>())
    , m_pCornerButton(std::make_unique<CGridCornerButton>())
    , m_pVScrollBar(std::make_unique<CGridVScrollBar>())
    , m_pHScrollBar(std::make_unique<CGridHScrollBar>())
    , m_pHintWnd(std::make_unique<CGridHintWnd>())
    , m_pSheetTabs(std::make_unique<CGridSheetTabs>())
    , m_pPrintLayout(std::make_unique<CGridPrintLayout>())
{
    for (auto& list : m_pSpareLists)
        list = std::make_unique<CGridPtrList>();
    CreatePens();
    m_menu.CreatePopupMenu();
    SetSheetCount(1);
    // The order fixes the indexes 0 to 3 by which cells name these types; another order would
    // change what a stored index draws.
    AddCellType(&m_normalType);
    AddCellType(&m_dropListType);
    AddCellType(&m_checkBoxType);
    AddCellType(&m_arrowType);
    m_bRedraw = 1;
}

CGridWnd::~CGridWnd()
{
    // The font list holds bare pointers to fonts it owns, and deleting an empty slot's null is
    // harmless. The built-in cell types are members of the grid and must not be deleted this way.
    for (int i = 0; i < m_pFontList->GetCapacity(); ++i)
        delete static_cast<CFont*>(m_pFontList->GetItem(i));
    // The children's windows go before the sheets whose settings they point at.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// Also runs after a change of the system colours, so the old pens are deleted first; a CPen can
// hold only one handle.
void CGridWnd::CreatePens()
{
    m_highlightPen.DeleteObject();
    m_shadowPen.DeleteObject();
    m_highlightPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    m_shadowPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
}

// The children work from their own copy of this pointer. It has to run whenever another sheet
// becomes current, or they would go on using the previous sheet's settings.
void CGridWnd::ShareSettings()
{
    m_pCellArea->SetGrid(this, m_pSettings);
    m_pTopHeading->SetGrid(this, m_pSettings);
    m_pSideHeading->SetGrid(this, m_pSettings);
    m_pCornerButton->SetGrid(this, m_pSettings);
    m_pVScrollBar->SetGrid(this, m_pSettings);
    m_pHScrollBar->SetGrid(this, m_pSettings);
    m_pSheetTabs->SetGrid(this, m_pSettings);
    m_pPrintLayout->SetGrid(this, m_pSettings);
    m_textEdit.SetGrid(this, m_pSettings);
    m_maskedEdit.SetGrid(this, m_pSettings);
}

BOOL CGridWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

CScrollBar* CGridWnd::GetScrollBarCtrl(int nBar) const
{
    if (nBar == SB_HORZ)
        return m_pHScrollBar.get();
    return m_pVScrollBar.get();
}

// The control already exists when it is subclassed, so neither PreCreateWindow nor OnCreate runs
// for it; the styles, the children and the setup are therefore taken care of here.
int CGridWnd::AttachToDialogItem(UINT nID, CWnd* pDialog)
{
    if (pDialog == nullptr || !SubclassDlgItem(nID, pDialog))
        return 0;
    ModifyStyle(0, WS_CLIPCHILDREN | WS_TABSTOP);
    LOGFONT logFont = {};
    const HFONT dialogFont = reinterpret_cast<HFONT>(pDialog->SendMessage(WM_GETFONT));
    // A dialog using the system font may answer WM_GETFONT with null; the grid then keeps its own
    // default fonts.
    if (dialogFont && GetObject(dialogFont, sizeof logFont, &logFont)) {
        SetDefaultFont(AddFontIndirect(logFont));
        // The headings get a heavier version of the same font: a normal weight of 400 becomes 600.
        logFont.lfWeight += 200;
        CGridCell heading;
        GetHeadingDefaultCell(&heading);
        heading.SetFont(GetFont(AddFontIndirect(logFont)));
        SetHeadingDefaultCell(&heading);
    }
    CreateChildren();
    if (GetExStyle() & WS_EX_RTLREADING)
        SetRightToLeftLayout(TRUE);
    // The application sets up the grid, then the first sheet. Only then is the sheet marked as
    // initialised, which the top heading waits for before it draws, and the panes are laid out
    // with the sizes chosen.
    OnSetup();
    OnSheetSetup(0);
    m_pSettings->m_bInitialised = 1;
    LayoutPanes();
    return 1;
}

// The windows start with empty rectangles and get their places from LayoutPanes.
int CGridWnd::CreateChildren()
{
    const CRect none(0, 0, 0, 0);
    const DWORD pane = WS_CHILD | WS_VISIBLE;
    m_pCellArea->Create(nullptr, "", pane, none, this, GRID_ID_CELLAREA);
    m_pTopHeading->Create(nullptr, "", pane, none, this, GRID_ID_TOPHEADING);
    m_pSideHeading->Create(nullptr, "", pane, none, this, GRID_ID_SIDEHEADING);
    m_pCornerButton->Create(nullptr, "", pane, none, this, GRID_ID_CORNER);
    m_pSheetTabs->Create(nullptr, "", pane, none, this, GRID_ID_SHEETTABS);
    m_pVScrollBar->Create(pane | SBS_VERT, none, this, GRID_ID_VSCROLL);
    // SBS_HORZ is 0, so the plain pane style already makes a horizontal bar.
    m_pHScrollBar->Create(pane, none, this, GRID_ID_HSCROLL);
    m_pHintWnd->Create(this);
    // Both editors are created without WS_VISIBLE and so stay hidden at first.
    m_textEdit.Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, none, this, GRID_ID_TEXTEDIT);
    m_maskedEdit.Create(WS_CHILD | ES_AUTOHSCROLL, none, this, GRID_ID_MASKEDEDIT);
    return 0;
}

// ---- window messages ----

LRESULT CGridWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The virtual OnSetFocus(section) takes the framework handler's name, so the message is taken here.
    if (message == WM_SETFOCUS) {
        // The cell area has no window until CreateChildren has run; focus that arrives earlier
        // stays with the grid.
        if (m_pCellArea->m_hWnd) {
            m_pCellArea->SetFocus();
            m_pCellArea->Invalidate();
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

int CGridWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CreateChildren();
    // A grid made as a window has no dialog to set it up: its first sheet is ready as it is.
    m_pSettings->m_bInitialised = 1;
    return 0;
}

void CGridWnd::OnSize(UINT nType, int cx, int cy)
{
    // The whole window is marked for WM_PAINT first, so the layout below can run with redrawing
    // off.
    Invalidate();
    m_bRedraw = 0;
    LayoutPanes();
    m_bRedraw = 1;
}

BOOL CGridWnd::OnEraseBkgnd(CDC* pDC)
{
    // Tells Windows the background is done, which avoids a flash before painting; the painting
    // code has to cover the whole area itself.
    return TRUE;
}

UINT CGridWnd::OnGetDlgCode()
{
    // Inside a dialog, the arrows, Tab, Enter and Escape then arrive as key messages instead of
    // moving the focus or pressing a button.
    return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

void CGridWnd::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    // The loop runs over the list's capacity, so it can meet empty slots.
    for (int i = 0; i < m_pCellTypeList->GetCapacity(); ++i)
        if (auto* type = static_cast<CGridCellType*>(m_pCellTypeList->GetItem(i)))
            type->OnSysColorChange();
    // Sheets that are not showing are updated too, so they have the new colour when they become
    // current.
    for (const auto& sheet : m_sheets)
        sheet->m_headingDefaultCell.SetBackColor(GetSysColor(COLOR_BTNFACE));
    CreatePens();
}

void CGridWnd::OnDestroy()
{
    CWnd::OnDestroy();
    // The test covers a grid destroyed before its hint window was created.
    if (m_pHintWnd->m_hWnd)
        m_pHintWnd->DestroyWindow();
}

LRESULT CGridWnd::OnCellTypeMessage(WPARAM wParam, LPARAM lParam)
{
    return GetCellTypeObject(static_cast<int>(wParam))->OnMessage(lParam);
}

BOOL CGridWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The children's ids end at 124, so their notifications stay below the limit. An item of the
    // popup menu needs an id of 1000 or more to reach OnMenuCommand, which also gets the
    // remembered cell and section.
    if (id >= kFirstMenuCommand)
        OnMenuCommand(m_nMenuCol, m_nMenuRow, m_nMenuSection, static_cast<int>(id));
    return CWnd::OnCommand(wParam, lParam);
}

// The bars notify the grid, their parent; each bar turns its codes into view moves.
void CGridWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The sender is not looked at: there is one bar for each direction, so the message alone tells
    // which one it was.
    m_pVScrollBar->HandleScroll(nSBCode, nPos);
}

void CGridWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    m_pHScrollBar->HandleScroll(nSBCode, nPos);
}

// WM_SETFOCUS (OnSetFocus is the grid's notification hook).
LRESULT CGridWnd::OnFocusGained(WPARAM, LPARAM)
{
    // Keys belong to the cells: the cell area takes the focus and shows it.
    if (!m_pCellArea->m_hWnd)
        return 0;
    m_pCellArea->SetFocus();
    m_pCellArea->Invalidate(FALSE);
    return 0;
}
