#include "afx/SingleDocTemplate.h"

#include "afx/AfxResources.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/WinApp.h"

#include <cstdint>
#include <string>

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

namespace {

POSITION BeforeStart()
{
    return reinterpret_cast<POSITION>(UINTPTR_MAX);
}

} // namespace

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
    CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // A document still open (the program ends without closing it) only forgets its template.
    if (m_pOnlyDoc)
        CDocTemplate::RemoveDocument(m_pOnlyDoc);
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    return m_pOnlyDoc ? BeforeStart() : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* pDoc = rPos == BeforeStart() ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return pDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    m_pOnlyDoc = pDoc;
    CDocTemplate::AddDocument(pDoc);
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
    CDocTemplate::RemoveDocument(pDoc);
}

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
    CDocument* pDocument = m_pOnlyDoc;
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
