#include "afx/SingleDocTemplate.h"

#include "afx/AfxResources.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/WinApp.h"

#include <string>

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
    CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate() = default;

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName)) {
        name = AfxUntitledName().c_str();
    }
    pDocument->SetTitle(name);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    m_bLastOpenFailed = FALSE;
    CDocument* pDocument = m_docList.IsEmpty() ? nullptr : static_cast<CDocument*>(m_docList.GetHead());
    CFrameWnd* pFrame = nullptr;
    BOOL bCreated = FALSE;
    if (pDocument) {
        // One document: New and Open reuse it, after the save question (Cancel keeps everything).
        if (!pDocument->SaveModified())
            return nullptr;
        pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    } else {
        pDocument = CreateNewDocument();
        bCreated = TRUE;
    }
    if (!pDocument) {
        ReportCreateFailed();
        return nullptr;
    }

    if (!pFrame) {
        pFrame = CreateFrameKeepingDocument(pDocument);
        if (!pFrame) {
            if (bCreated)
                delete pDocument;
            return nullptr;
        }
    }

    if (!lpszPathName) {
        if (!StartNewDocument(pDocument, bMakeVisible)) {
            if (bCreated)
                pFrame->DestroyWindow(); // takes the document with it
            return nullptr;
        }
    } else {
        CWaitCursor wait;
        const BOOL bWasModified = pDocument->IsModified();
        pDocument->SetModifiedFlag(FALSE);
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            // The box was shown. The document keeps its path, title and flag; it is never swapped for a new one.
            m_bLastOpenFailed = TRUE;
            if (bCreated)
                pFrame->DestroyWindow();
            else
                pDocument->SetModifiedFlag(bWasModified);
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName);
    }

    CWinThread* pThread = AfxGetThread();
    if (bCreated && pThread && !pThread->m_pMainWnd)
        pThread->m_pMainWnd = pFrame; // InitialUpdateFrame shows it with the program's show command
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
