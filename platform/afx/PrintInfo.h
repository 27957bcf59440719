// CPrintInfo: what a print job or a preview knows about itself while the view's printing members run: the dialog,
// the page range, the current page, the drawing rectangle of the page.
#pragma once

#include "afx/Geometry.h"
#include "afx/String.h"

class CPrintDialog;

struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    CPrintDialog* m_pPD;
    BOOL m_bDocObject = FALSE;
    DWORD m_dwFlags = 0;
    BOOL m_bDirect = FALSE;   // no dialog (ID_FILE_PRINT_DIRECT)
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage;
    UINT m_nNumPreviewPages = 0; // 0: the application's choice
    CString m_strPageDesc;       // "Page %u\nPages %u-%u\n"
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;            // the page's printable area in logical units, set before each OnPrint
    int m_nJobNumber = 0;

    void SetMinPage(UINT nMinPage);
    void SetMaxPage(UINT nMaxPage);
    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    // The range the user chose (the whole range unless a page range was given).
    UINT GetFromPage() const;
    UINT GetToPage() const;
    UINT GetOffsetPage() const { return m_nOffsetPage; }
    UINT m_nOffsetPage = 0;
};
