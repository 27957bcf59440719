// CMultiDocTemplate: any number of documents, each in its own MDI child frame (CMDIChildWnd) of the main
// CMDIFrameWnd. The template's menu and accelerators are shared by its children and shown while one is active; new
// documents are named from the template's document name and a running number ("Doc1", "Doc2" ...).
#pragma once

#include "afx/DocTemplate.h"

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
        CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nUntitledCount = 0;

    // The document strings, and the shared menu and accelerators of the resource id.
    void LoadTemplate() override;
    // A new document (NULL path) or the file, in a new child frame; NULL after the box when it fails.
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;
};
