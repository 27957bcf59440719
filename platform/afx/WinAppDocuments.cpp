// CWinApp: document templates, File New and Open, the recent-file list and the framework's application commands.
#include "afx/WinApp.h"

#include "afx/AfxResources.h"
#include "afx/DocTemplate.h"
#include "afx/Document.h"
#include "afx/FileDialog.h"
#include "afx/FrameWnd.h"
#include "afx/RecentFileList.h"
#include "afx/View.h"
#include "afx/Wnd.h"
#include "win/commdlg.h"
#include "win/fileapi.h"

#include <string>

// The other handlers, such as OnFileNew and OnFileOpen, have no entry here and are reached as
// commands only when the program's own map names them.
BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

namespace {

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// "Name (*.ext)|*.ext|" for a template with an extension.
std::string TemplateFilter(CDocTemplate* pTemplate, std::string* pDefaultExt)
{
    // A name of Text (*.txt) with the extension .txt gives Text (*.txt)|*.txt| and the default
    // extension txt, which only the first template to have one sets. A template lacking either
    // text adds nothing to the filter.
    CString ext;
    CString name;
    if (!pTemplate || !pTemplate->GetDocString(ext, CDocTemplate::filterExt)
        || !pTemplate->GetDocString(name, CDocTemplate::filterName))
        return {};
    std::string extension(static_cast<LPCTSTR>(ext));
    if (pDefaultExt && pDefaultExt->empty())
        *pDefaultExt = extension.substr(extension.find_first_not_of('.'));
    return std::string(static_cast<LPCTSTR>(name)) + "|*" + extension + "|";
}

} // namespace

// ---- templates ----

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // A template is listed once, since the destructor deletes each entry and would delete a
    // repeated one twice.
    if (pTemplate && !m_templateList.Find(pTemplate))
        m_templateList.AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_templateList.GetHeadPosition();
}

// Moves pos on, to null after the last template; pos must not be null on entry.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

int CWinApp::GetOpenDocumentCount()
{
    int count = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        POSITION docPos = pTemplate->GetFirstDocPosition();
        while (docPos) {
            if (pTemplate->GetNextDoc(docPos))
                ++count;
        }
    }
    return count;
}

BOOL CWinApp::SaveAllModified()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        // The first refusal ends the walk: later templates are not asked, and what was already
        // saved stays saved.
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName)
        return nullptr;
    // A quoted name from the shell loses its quotes.
    std::string name(lpszFileName);
    // Two characters at least, so that a lone quote does not count as both ends.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    char full[MAX_PATH * 2] = {};
    // A full path lets MatchDocType recognise an open document however the caller spelled its
    // name; if the call fails, the name stays as given.
    if (::GetFullPathName(name.c_str(), sizeof full, full, nullptr))
        name = full;

    CDocTemplate* pBest = nullptr;
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    CDocument* pOpen = nullptr;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pMatch = nullptr;
        const CDocTemplate::Confidence match = pTemplate->MatchDocType(name.c_str(), pMatch);
        // The test is strict, so of two equal matches the earlier template wins, and one that
        // answers noAttempt is not chosen.
        if (match > best) {
            best = match;
            pBest = pTemplate;
        }
        if (match == CDocTemplate::yesAlreadyOpen) {
            pOpen = pMatch;
            break;
        }
    }
    if (pOpen) {
        // Already the open document: its frame comes forward, nothing is read again.
        POSITION viewPos = pOpen->GetFirstViewPosition();
        if (CView* pView = viewPos ? pOpen->GetNextView(viewPos) : nullptr) {
            if (CFrameWnd* pFrame = pView->GetParentFrame())
                pFrame->ActivateFrame();
        }
        return pOpen;
    }
    if (!pBest) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return pBest->OpenDocumentFile(name.c_str());
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
    CDocTemplate* pTemplate)
{
    std::string filter;
    std::string defaultExt;
    if (pTemplate) {
        filter = TemplateFilter(pTemplate, &defaultExt);
    } else {
        POSITION pos = GetFirstDocTemplatePosition();
        while (pos)
            filter += TemplateFilter(GetNextDocTemplate(pos), &defaultExt);
    }
    CString all = LoadText(AFX_IDS_ALLFILTER);
    if (all.IsEmpty())
        all = "All Files (*.*)";
    // Ends the list with a double bar, as in Text (*.txt)|*.txt|All Files (*.*)|*.*||.
    filter += std::string(static_cast<LPCTSTR>(all)) + "|*.*||";

    const CString initial = fileName;
    CFileDialog dialog(bOpenFileDialog, defaultExt.empty() ? nullptr : defaultExt.c_str(),
        initial.IsEmpty() ? nullptr : static_cast<LPCTSTR>(initial), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags,
        filter.c_str(), m_pMainWnd);
    // The dialog gets a pointer to this text, so it has to live until DoModal returns.
    const CString title = LoadText(nIDSTitle);
    if (!title.IsEmpty())
        dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // Changed only after OK; a cancelled dialog leaves the caller's name as it was.
    fileName = dialog.GetPathName();
    return TRUE;
}

void CWinApp::OnFileNew()
{
    POSITION pos = GetFirstDocTemplatePosition();
    if (!pos) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return;
    }
    // One kind of document: the first template makes it.
    GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    OpenDocumentFile(name);
}

void CWinApp::OnAppExit()
{
    // Sending WM_CLOSE takes the same way out as the window's close box, so the frame can still
    // ask about unsaved documents or refuse.
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelp()
{
    WinHelp(0, HELP_CONTEXT);
}

// ---- recent files ----

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // SetRegistryKey has to come before this, or the list and the settings are read from the ini
    // file instead. With nMaxMRU 0 no list is made, and OnOpenRecentFile then returns FALSE.
    if (nMaxMRU != 0 && !m_pRecentFileList) {
        m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    // The third menu entry has the id ID_FILE_MRU_FILE1 + 2 and so index 2. FALSE for a place that
    // is empty or outside the list leaves the command to the rest of its route.
    const int index = static_cast<int>(nID) - ID_FILE_MRU_FILE1;
    if (index < 0 || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty())
        return FALSE;
    // A copy, because opening can reorder the list through AddToRecentFileList; for the same
    // reason the removal below looks the path up again instead of using index.
    const CString path = (*m_pRecentFileList)[index];
    if (OpenDocumentFile(path))
        return TRUE;
    // Only a file that could not be opened leaves the list (not one whose opening the user cancelled).
    BOOL failed = FALSE;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        failed |= GetNextDocTemplate(pos)->m_bLastOpenFailed;
    if (failed) {
        for (int i = 0; i < m_pRecentFileList->GetSize(); ++i) {
            if ((*m_pRecentFileList)[i].CompareNoCase(path) == 0) {
                m_pRecentFileList->Remove(i);
                break;
            }
        }
    }
    // TRUE even after a failure, as the command was handled here.
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    // Without a list the menu's placeholder entry is greyed.
    if (!m_pRecentFileList) {
        pCmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(pCmdUI);
}
