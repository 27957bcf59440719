/*
 * Keeps the open documents of one resource id in a list and builds documents and frames from the
 * stored runtime classes. AddDocument and RemoveDocument keep that list and a document's
 * m_pDocTemplate in step; matching, saving and closing walk it. A frame gets the document, the
 * view class and this template through a CCreateContext. Failures to create or start a document
 * are left in m_bLastOpenFailed.
 */
#include "afx/DocTemplate.h"

#include "afx/AfxResources.h"
#include "afx/CreateContext.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "win/crt.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocTemplate, CCmdTarget)
END_MESSAGE_MAP()

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
    CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource)
    , m_pDocClass(pDocClass)
    , m_pFrameClass(pFrameClass)
    , m_pViewClass(pViewClass)
{
    // During construction this virtual call runs CDocTemplate's own version, even if a derived
    // class overrides it.
    LoadTemplate();
}

CDocTemplate::~CDocTemplate()
{
    // Documents still open (the program ends without closing them) only forget their template.
    while (!m_docList.IsEmpty())
        CDocTemplate::RemoveDocument(static_cast<CDocument*>(m_docList.RemoveHead()));
}

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    // Fields are separated by newlines, so field n starts after the nth one. In
    // "App\nDraw\n\nDrawings\n.drw", filterExt (4) skips four newlines and yields ".drw", while
    // fileNewName (2) is empty and returns FALSE.
    const std::string all(static_cast<LPCTSTR>(m_strDocStrings));
    size_t start = 0;
    for (int field = 0; field < static_cast<int>(index); ++field) {
        start = all.find('\n', start);
        if (start == std::string::npos) {
            rString.Empty();
            return FALSE;
        }
        ++start;
    }
    const size_t end = all.find('\n', start);
    rString = all.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str();
    return !rString.IsEmpty();
}

POSITION CDocTemplate::GetFirstDocPosition() const
{
    return m_docList.GetHeadPosition();
}

CDocument* CDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    if (!pDoc || m_docList.Find(pDoc))
        return;
    m_docList.AddTail(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
    // The link is cleared only while it still points here, so a document since added to another
    // template keeps its new one. The destructor needs this part alone, having already taken the
    // document off the list.
    if (pDoc && pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    if (!lpszPathName)
        return noAttempt;
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc && !pDoc->GetPathName().IsEmpty() && pDoc->GetPathName().CompareNoCase(lpszPathName) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt)) {
        // Only the text from the last dot counts: "plan.v2.DRW" gives ".DRW", which matches ".drw"
        // because case is ignored. A template with no extension field answers yesAttemptForeign
        // for a path that is not open.
        const char* dot = std::strrchr(lpszPathName, '.');
        if (dot && ::lstrcmpi(dot, ext) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    auto* pDocument = dynamic_cast<CDocument*>(object);
    // The cast yields null both when creation failed and when the class is not a CDocument;
    // deleting a null object does nothing.
    if (!pDocument) {
        delete object;
        return nullptr;
    }
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass)
        return nullptr;
    CObject* object = m_pFrameClass->CreateObject();
    auto* pFrame = dynamic_cast<CFrameWnd*>(object);
    if (!pFrame) {
        delete object;
        return nullptr;
    }
    // LoadFrame deletes the frame when it fails.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::ReportCreateFailed()
{
    m_bLastOpenFailed = TRUE;
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
}

CFrameWnd* CDocTemplate::CreateFrameKeepingDocument(CDocument* pDocument)
{
    // The document's own setting is put back on both outcomes, before the failure message, so a
    // document that had auto-delete off keeps it off.
    const BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (!pFrame)
        ReportCreateFailed();
    return pFrame;
}

BOOL CDocTemplate::StartNewDocument(CDocument* pDocument, BOOL bMakeVisible)
{
    SetDefaultTitle(pDocument);
    if (!bMakeVisible)
        pDocument->m_bEmbedded = TRUE;
    if (pDocument->OnNewDocument())
        return TRUE;
    m_bLastOpenFailed = TRUE;
    return FALSE;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    if (pFrame)
        pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        // The first refusal ends the walk, so documents earlier in the list may already have been
        // saved when FALSE is returned.
        if (pDoc && !pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Closing a document removes it from the list; start again each time.
    for (POSITION pos = GetFirstDocPosition(); pos; pos = GetFirstDocPosition()) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc)
            break;
        pDoc->OnCloseDocument();
        // If the same document still heads the list, going on would ask it again without end, so
        // the loop stops and those behind it stay open. Only pointer values are compared, because
        // closing may have deleted pDoc.
        if (GetFirstDocPosition() && GetNextDoc(pos = GetFirstDocPosition()) == pDoc)
            break; // a document that would not close
    }
}
