/*
 * Fits a frame window with a sample set of control bars: two tool bars with images drawn in code,
 * a status bar if the frame has none, a list pane docked on the left and a text pane that floats.
 * AddGalleryBars creates the bars, then enables docking on the frame, then docks or floats each
 * bar that was made, and finally has the frame lay itself out. The bars are on the heap and delete
 * themselves with their windows; one whose creation fails is deleted on the spot and skipped.
 */
#include "support/gallery/GalleryBars.h"

#include "afx/AfxIds.h"
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/StatusBar.h"
#include "afx/ToolBar.h"
#include "win/commctrl.h"
#include "win/imagelist.h"
#include "win/win32.h"

#include <iterator>

namespace gallery {

namespace {

// A bar holding one child control that fills it: a list on the left, a note when floating.
class CGalleryPaneBar : public CControlBar {
public:
    explicit CGalleryPaneBar(CSize horz, CSize vert)
        : m_horz(horz)
        , m_vert(vert)
    {
        m_bAutoDelete = TRUE;
    }
    BOOL Create(CWnd* pParent, UINT nID, LPCTSTR title, LPCTSTR childClass, LPCTSTR childText, DWORD childStyle)
    {
        // The bar starts out horizontal, and docking changes the alignment bits later. Its window
        // is created empty because the frame's layout gives it a size from CalcFixedLayout.
        SetBarStyle(CBRS_ALIGN_TOP | CBRS_GRIPPER | CBRS_SIZE_FIXED);
        const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
        if (!CWnd::Create(cls, title, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParent, nID))
            return FALSE;
        // The child gets identifier 1, by which AddGalleryBars finds the list box to fill it. It
        // starts at zero size and follows the bar's next WM_SIZE.
        m_child = ::CreateWindowEx(WS_EX_CLIENTEDGE, childClass, childText, WS_CHILD | WS_VISIBLE | childStyle, 0, 0, 0, 0,
            m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1)), nullptr, nullptr);
        return TRUE;
    }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        // A stretched bar asks for 32767 along its row, meaning as much as there is; the other
        // direction keeps its fixed size. The "Device" pane, for instance, asks for 150 by 240
        // when vertical and not stretched.
        return bHorz ? CSize(bStretch ? 32767 : m_horz.cx, m_horz.cy) : CSize(m_vert.cx, bStretch ? 32767 : m_vert.cy);
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // WM_SIZE can arrive while the bar's own window is being created, before the child exists,
        // hence the null test.
        if (message == WM_SIZE && m_child != nullptr) {
            // The child fills the part inside the borders and the gripper.
            CRect inside;
            GetClientRect(&inside);
            // Shrinks the rectangle by borders and gripper, whose place depends on the
            // orientation, so the current style is tested each time.
            CalcInsideRect(inside, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
            ::MoveWindow(m_child, inside.left, inside.top, inside.Width(), inside.Height(), TRUE);
        }
        return CControlBar::WindowProc(message, wParam, lParam);
    }

private:
    CSize m_horz;
    CSize m_vert;
    HWND m_child = nullptr;
};

// Sixteen by fifteen images drawn here: a coloured shape each, on button-face grey made transparent.
HIMAGELIST MakeImages(int count)
{
    const HIMAGELIST list = ImageList_Create(16, 15, ILC_COLOR24 | ILC_MASK, count, 1);
    const HDC screen = ::GetDC(nullptr);
    const HDC mem = ::CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the memory context: a fresh memory context holds a
    // monochrome bitmap, and the strip would lose its colours.
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16 * count, 15);
    const HGDIOBJ old = ::SelectObject(mem, bitmap);
    const HBRUSH grey = ::CreateSolidBrush(RGB(192, 192, 192));
    const RECT all {0, 0, 16 * count, 15};
    ::FillRect(mem, &all, grey);
    static const COLORREF colours[] = {RGB(0, 0, 160), RGB(160, 0, 0), RGB(0, 128, 0), RGB(128, 0, 128),
        RGB(0, 128, 128), RGB(128, 128, 0), RGB(64, 64, 64), RGB(255, 128, 0)};
    for (int i = 0; i < count; ++i) {
        // Cell i covers the 16 pixels from 16 * i, with an ellipse for even and a rectangle for
        // odd numbers. Image 3 is a rectangle from x = 51 to 61 inside 48 to 63. The colours
        // repeat after eight images.
        const HBRUSH brush = ::CreateSolidBrush(colours[i % std::size(colours)]);
        const HGDIOBJ oldBrush = ::SelectObject(mem, brush);
        if (i % 2 == 0)
            ::Ellipse(mem, 16 * i + 2, 2, 16 * i + 14, 13);
        else
            ::Rectangle(mem, 16 * i + 3, 2, 16 * i + 13, 13);
        ::SelectObject(mem, oldBrush);
        ::DeleteObject(brush);
    }
    ::SelectObject(mem, old);
    // The grey must equal the fill colour above exactly, since it decides which pixels become
    // transparent. The bitmap has been taken out of the memory context first, as the image list
    // needs it free; the list then keeps its own copy and the bitmap can go.
    ImageList_AddMasked(list, bitmap, RGB(192, 192, 192));
    ::DeleteObject(grey);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return list;
}

CToolBar* MakeToolBar(CFrameWnd* frame, const UINT* ids, int count, int images)
{
    auto* bar = new CToolBar;
    bar->m_bAutoDelete = TRUE;
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!bar->CreateEx(frame, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR)) {
        delete bar;
        return nullptr;
    }
    bar->SetButtons(ids, count);
    // The list lives as long as the program: bars may float and come back at any time.
    bar->SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(MakeImages(images)));
    // Allows docking on each side, but it takes effect only together with the frame's own
    // EnableDocking in AddGalleryBars.
    bar->EnableDocking(CBRS_ALIGN_ANY);
    return bar;
}

} // namespace

void AddGalleryBars(CFrameWnd* frame)
{
    // Without a real window there is nothing to attach bars to, so the call does nothing.
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return;
    static const UINT standard[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY,
        ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_APP_ABOUT};
    static const UINT network[] = {32801, 32802, ID_SEPARATOR, 32803, 32804, 32805, ID_SEPARATOR, 32908, 32909};
    CToolBar* first = MakeToolBar(frame, standard, static_cast<int>(std::size(standard)), 8);
    CToolBar* second = MakeToolBar(frame, network, static_cast<int>(std::size(network)), 5);

    // Looks for the standard status bar identifier, so a frame that brought its own status bar
    // does not get a second one.
    if (frame->GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE) == nullptr) {
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        auto* status = new CStatusBar;
        status->m_bAutoDelete = TRUE;
        if (status->Create(frame))
            status->SetIndicators(indicators, static_cast<int>(std::size(indicators)));
        else
            delete status;
    }

    auto* left = new CGalleryPaneBar(CSize(240, 90), CSize(150, 240));
    if (!left->Create(frame, 123, "Device", "ListBox", nullptr, WS_VSCROLL | LBS_NOINTEGRALHEIGHT)) {
        delete left;
        left = nullptr;
    } else {
        left->EnableDocking(CBRS_ALIGN_ANY);
        for (const char* item : {"Scanner 1756", "Adapter 12", "Valve block", "Drive 3"})
            left->GetDescendantWindow(1)->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    auto* floating = new CGalleryPaneBar(CSize(220, 70), CSize(120, 160));
    if (!floating->Create(frame, 124, "Output", "Edit", "Drag my caption onto a side to dock me.",
            ES_MULTILINE | ES_READONLY)) {
        delete floating;
        floating = nullptr;
    } else {
        floating->EnableDocking(CBRS_ALIGN_ANY);
    }

    // Creates the dock bars along the frame's edges; it has to come before DockControlBar, which
    // places bars into them.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    if (first != nullptr)
        frame->DockControlBar(first);
    if (second != nullptr)
        frame->DockControlBar(second);
    if (left != nullptr)
        frame->DockControlBar(left, AFX_IDW_DOCKBAR_LEFT);
    if (floating != nullptr) {
        CRect rect;
        frame->GetWindowRect(&rect);
        // Takes screen coordinates, which GetWindowRect supplies. A frame with its right edge at
        // 1040 and its top at 30 puts the pane at (780, 150).
        frame->FloatControlBar(floating, CPoint(rect.right - 260, rect.top + 120));
    }
    // Docking changes which bars sit where; this call gives them and the view their actual
    // positions.
    frame->RecalcLayout();
}

} // namespace gallery
