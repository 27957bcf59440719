/*
 * Opens documents for an MDI template, each in a new child frame, and owns the menu and
 * accelerator table kept in the template. OpenDocumentFile creates the document, then its frame,
 * then starts it as new or loads it from the path, and runs the frame's initial update only once
 * that has succeeded. SetDefaultTitle reads the untitled counter, which OpenDocumentFile advances.
 */
#include "afx/MultiDocTemplate.h"

#include "afx/AfxResources.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/WinApp.h"
#include "win/menu.h"
#include "win/resources.h"

#include <string>

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
    CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Windows destroys a menu still attached to a window along with that window, so the handle is
    // tested before it is destroyed.
    if (m_hMenuShared && ::IsMenu(m_hMenuShared))
        ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    LPCTSTR lpszResource = MAKEINTRESOURCE(m_nIDResource);
    if (!m_hMenuShared)
        m_hMenuShared = ::LoadMenu(AfxFindResourceHandle(lpszResource, RT_MENU), lpszResource);
    if (!m_hAccelTable)
        m_hAccelTable = ::LoadAccelerators(AfxFindResourceHandle(lpszResource, RT_ACCELERATOR), lpszResource);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (GetDocString(name, docName) && !name.IsEmpty()) {
        // With the counter at 0 and a document name of "Doc" the title is "Doc1"; the counter
        // itself is not changed here.
        name += std::to_string(m_nUntitledCount + 1).c_str();
    } else {
        name = AfxUntitledName().c_str();
    }
    pDocument->SetTitle(name);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    m_bLastOpenFailed = FALSE;
    CDocument* pDocument = CreateNewDocument();
    if (!pDocument) {
        ReportCreateFailed();
        return nullptr;
    }
    CFrameWnd* pFrame = CreateFrameKeepingDocument(pDocument);
    if (!pFrame) {
        delete pDocument; // leaves the template's list
        return nullptr;
    }
    if (!lpszPathName) {
        if (!StartNewDocument(pDocument, bMakeVisible)) {
            pFrame->DestroyWindow(); // takes the document with it
            return nullptr;
        }
        // Advanced only after a successful start, so a failed attempt leaves its number to the
        // next document.
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            m_bLastOpenFailed = TRUE;
            pFrame->DestroyWindow();
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
