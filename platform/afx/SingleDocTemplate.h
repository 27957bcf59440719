// CSingleDocTemplate: one document at a time. New and Open reuse the one document, frame and view: the document
// is emptied and read again, and the view's OnInitialUpdate runs again.
#pragma once

#include "afx/DocTemplate.h"

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
        CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    // NULL path: a new document. A failed open keeps the document as it was and returns NULL.
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;
};
