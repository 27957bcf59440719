// CPreviewView: print preview. It takes the view's place in the frame (the view steps aside as AFX_IDW_PANE_SAVE,
// hidden), with a bar of buttons above it (Print, Next Page, Prev Page, One/Two Page, Zoom In, Zoom Out, Close), and
// draws pages through the print view's own OnPrepareDC and OnPrint on a CPreviewDC whose attribute DC is the
// printer's. A zoomed page larger than the window gets scroll bars and scrolls with them, the wheel and the keys;
// unzoomed, Page Up/Down, the up and down arrows and the wheel turn the pages. Close or Esc brings back the view,
// the menu and the bars as they were.
#pragma once

#include "afx/ScrollView.h"

#include <vector>

class CPreviewBar;

// What the frame had before the preview, restored after it.
struct CPrintPreviewState {
    UINT nIDMainPane = AFX_IDW_PANE_FIRST;
    HMENU hMenu = nullptr;
    HACCEL hAccelTable = nullptr;
    HWND hwndFocus = nullptr;
    std::vector<HWND> hiddenBars;
};

class CPreviewView : public CScrollView {
    DECLARE_DYNCREATE(CPreviewView)
public:
    CPreviewView();
    ~CPreviewView() override;

    // Puts a preview of pPrintView in frame's client area; FALSE (nothing changed) when printing cannot be prepared.
    static BOOL Start(CFrameWnd* pFrame, CView* pPrintView, CRuntimeClass* pClass, CPrintPreviewState* pState);
    // The frame's close procedure while a preview is up: closes the preview.
    static void CloseProc(CFrameWnd* pFrame);
    // Ends the preview: the view, the menu and the bars come back; the preview window goes.
    void Finish();

    enum { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    UINT GetPagesShown() const { return m_nPages; }
    int GetZoomState() const { return m_nZoomState; }
    CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo; }
    CView* GetPrintView() const { return m_pPrintView; }
    // The sheet of the n-th page shown (0 or 1) in client coordinates, moved by the scroll position; empty when it
    // is not shown.
    CRect PageRect(UINT nIndex) const;

    void OnDraw(CDC* pDC) override;
    // The pages are placed in client coordinates (PageRect): no viewport origin of the scroll position.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    afx_msg void OnPreviewClose();
    afx_msg void OnPreviewPrint();
    afx_msg void OnNextPage();
    afx_msg void OnPrevPage();
    afx_msg void OnNumPageChange();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnDestroyPreview(WPARAM wParam, LPARAM lParam);

protected:
    BOOL PreparePrinting();
    UINT LastPage() const;
    void ShowPage(UINT nPage);
    // The size of one sheet at the zoom shown, and of all that is shown with its margins, from the client area
    // without scroll bars (so that the bars' coming and going changes neither).
    CSize SheetSize() const;
    CSize ExtentSize() const;
    // The scroll range for the zoom: the extent when zoomed, nothing (no bars) otherwise.
    void UpdateScrollSizes();
    void SetZoom(int nZoomState);

    CView* m_pPrintView = nullptr;
    CPrintPreviewState* m_pPreviewState = nullptr;
    CPrintInfo* m_pPreviewInfo = nullptr;
    CDC m_dcPrint;            // the printer's DC: the attribute DC of every page drawn
    CPreviewBar* m_pToolBar = nullptr;
    UINT m_nCurrentPage = 1;
    UINT m_nPages = 1;        // one or two pages side by side
    int m_nZoomState = ZOOM_OUT;
    BOOL m_bLastPageSeen = FALSE; // the print view stopped at or before the last page shown
    BOOL m_bFinished = FALSE;

    DECLARE_MESSAGE_MAP()
};
