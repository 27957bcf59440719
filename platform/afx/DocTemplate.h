// CDocTemplate: ties a document class, a frame class and a view class to one resource id (menu, accelerators, icon
// and the document string "title\ndocName\nfileNewName\nfilterName\n.ext\nregId\nregName").
#pragma once

#include "afx/CmdTarget.h"
#include "afx/CollectionHelpers.h"
#include "afx/List.h"
#include "afx/MessageMap.h"
#include "afx/String.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,     // the application's title in the caption
        docName,         // the base of "Untitled" names
        fileNewName,     // the name in a File New choice
        filterName,      // "Drawing Files (*.drw)"
        filterExt,       // ".drw"
        regFileTypeId,   // the registry's type id
        regFileTypeName, // the registry's type name
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };

    ~CDocTemplate() override;

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;

    virtual void LoadTemplate();
    // FALSE (string emptied) when the field is empty or missing.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

    // The template's open documents, in the order they were added.
    virtual POSITION GetFirstDocPosition() const;
    virtual CDocument* GetNextDoc(POSITION& rPos) const;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);
    virtual CDocument* CreateNewDocument();
    // The frame of the template's classes made for pDoc (LoadFrame on m_nIDResource); NULL after reporting.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;

    // Set by OpenDocumentFile: the last open reached the file and failed (a cancelled save question is no
    // failure), so a recent-file entry that led there may be dropped.
    BOOL m_bLastOpenFailed = FALSE;

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

    // An open that could make no document or frame: marked failed and reported with the framework's message.
    void ReportCreateFailed();
    // A new frame for pDocument that, when it fails, does not take the document with it; NULL after reporting.
    CFrameWnd* CreateFrameKeepingDocument(CDocument* pDocument);
    // Starts a new document: the default title first (a title OnNewDocument sets stays), embedded when it is not
    // shown, then OnNewDocument; FALSE, marked failed, when that fails.
    BOOL StartNewDocument(CDocument* pDocument, BOOL bMakeVisible);

    CPtrList m_docList;

    DECLARE_MESSAGE_MAP()
};
