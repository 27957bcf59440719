/*
 * Implements a small document program whose classes record in CallLog what reaches them, so tests
 * can check the order of start-up steps and the route of a command. CTestApp::Start registers a
 * template that ties document, frame and view together, then runs the start-up command that
 * creates them. Doc, View and Frame find the live objects through the main window. Static members
 * of CTestDoc let a test inject a fault or a title, and WriteDocFile builds a file in the layout
 * Serialize reads.
 */
#include "FrameFixture.h"

#include "afx/CommandLineInfo.h"
#include "afx/Exception.h"
#include "afx/FileException.h"
#include "afx/MemFile.h"
#include "support/Harness.h"
#include "win/commctrl.h"
#include "win/hostfs.h"

namespace framefixture {

// ---- document ----

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_TEST_DOC, &CTestDoc::OnDocCommand)
    ON_COMMAND(ID_TEST_ALL, &CTestDoc::OnDocCommand)
END_MESSAGE_MAP()

Fault CTestDoc::s_fault = Fault::none;
// Only the pointer is kept, so the string must outlive its use. Unlike s_fault it is not reset
// after use and applies to each new document until a test clears it.
const char* CTestDoc::s_titleInNew = nullptr;

BOOL CTestDoc::OnNewDocument()
{
    // Records whether the main window was already set at this moment, which makes the start-up
    // order visible in the log.
    CallLog().push_back(std::string("doc:new mainwnd=") + (AfxGetMainWnd() ? "set" : "null"));
    if (!CDocument::OnNewDocument())
        return FALSE;
    if (s_titleInNew)
        SetTitle(s_titleInNew);
    return TRUE;
}

// A single-document template reuses one document object, so both members must be reset here or the
// old content would show up in the next document.
void CTestDoc::DeleteContents()
{
    m_text.Empty();
    m_number = 0;
}

void CTestDoc::Serialize(CArchive& ar)
{
    // The fault is taken and cleared before anything can throw, so it hits one Serialize call and
    // a retry runs normally.
    const Fault fault = s_fault;
    s_fault = Fault::none;
    if (ar.IsStoring()) {
        ar << m_text;
        if (fault == Fault::fileErrorMidWrite) {
            // Pushes the text out of the archive's buffer first, so the error strikes when part of
            // the document has already been written.
            ar.Flush();
            CFileException::ThrowOsError(112 /* ERROR_DISK_FULL */, nullptr);
        }
        ar << m_number;
        return;
    }
    if (fault == Fault::userException)
        AfxThrowUserException();
    // Reads in the order of writing, text and then number, because the archive stores no field
    // names.
    ar >> m_text;
    ar >> m_number;
}

void CTestDoc::OnDocCommand()
{
    CallLog().push_back("doc");
}

// ---- view ----

IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_TEST_VIEW, &CTestView::OnViewCommand)
    ON_COMMAND(ID_TEST_ALL, &CTestView::OnViewCommand)
    ON_NOTIFY(NM_CLICK, IDC_BAR_TREE, &CTestView::OnNotifyFromBar)
END_MESSAGE_MAP()

void CTestView::OnInitialUpdate()
{
    ++m_initialUpdates;
    // Logged before the base call, so this entry precedes anything that call sets off.
    CallLog().push_back("view:initialupdate");
    CView::OnInitialUpdate();
}

void CTestView::OnDraw(CDC*)
{
    ++m_draws;
}

void CTestView::OnViewCommand()
{
    CallLog().push_back("view");
}

void CTestView::OnNotifyFromBar(NMHDR*, LRESULT* pResult)
{
    CallLog().push_back("view:notify");
    *pResult = 7;
}

// ---- frame ----

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(ID_TEST_FRAME, &CTestFrame::OnFrameCommand)
    ON_COMMAND(ID_TEST_ALL, &CTestFrame::OnFrameCommand)
    ON_COMMAND(ID_TEST_GUARDED, &CTestFrame::OnGuardedCommand)
    ON_UPDATE_COMMAND_UI(ID_TEST_GUARDED, &CTestFrame::OnUpdateDisable)
    ON_UPDATE_COMMAND_UI(ID_TEST_UPDATE_ONLY, &CTestFrame::OnUpdateEnable)
    ON_COMMAND(ID_TEST_CHECKED, &CTestFrame::OnFrameCommand)
    ON_UPDATE_COMMAND_UI(ID_TEST_CHECKED, &CTestFrame::OnUpdateCheck)
    ON_UPDATE_COMMAND_UI(ID_TEST_LANGUAGE, &CTestFrame::OnUpdateLanguage)
END_MESSAGE_MAP()

BOOL CTestFrame::LoadFrame(UINT, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // The resource id is ignored and the menu name is null. pContext must be passed on, since it
    // tells the frame which view to create.
    return Create(nullptr, "Test App", dwDefaultStyle, CRect(0, 0, 400, 300), pParentWnd, nullptr, 0, pContext);
}

void CTestFrame::OnFrameCommand()
{
    CallLog().push_back("frame");
}

void CTestFrame::OnGuardedCommand()
{
    CallLog().push_back("frame:guarded");
}

void CTestFrame::OnUpdateDisable(CCmdUI* pCmdUI)
{
    // Follows the flag at each update; it starts as FALSE, so the command is disabled until a test
    // sets it.
    pCmdUI->Enable(m_bGuardEnabled);
}

void CTestFrame::OnUpdateEnable(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText("Enabled by update");
}

void CTestFrame::OnUpdateCheck(CCmdUI* pCmdUI)
{
    // Sets the check mark only and makes no call to Enable.
    pCmdUI->SetCheck(1);
}

void CTestFrame::OnUpdateLanguage(CCmdUI* pCmdUI)
{
    ++m_languageUpdates;
    pCmdUI->Enable(TRUE);
}

// ---- application ----

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_TEST_APP, &CTestApp::OnAppCommand)
    ON_COMMAND(ID_TEST_ALL, &CTestApp::OnAppCommand)
END_MESSAGE_MAP()

CTestApp::CTestApp()
    : CWinApp("Test App")
{
    // The log is shared, so a new application starts it empty and entries from an earlier test
    // cannot mix in.
    CallLog().clear();
}

BOOL CTestApp::Start()
{
    // Comes before LoadStdProfileSettings, which reads the recent file list, here up to 4 entries,
    // from the place chosen by this key.
    SetRegistryKey("Veltrane Tests");
    LoadStdProfileSettings(4);
    m_pTemplate = new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
        RUNTIME_CLASS(CTestView));
    // Set before the template is registered, so its title, filter and extension are known without
    // a string resource.
    m_pTemplate->m_strDocStrings = kDocStrings;
    AddDocTemplate(m_pTemplate);
    CCommandLineInfo info;
    info.ParseParam(nullptr, FALSE, TRUE);
    return ProcessShellCommand(info);
}

void CTestApp::OnAppCommand()
{
    CallLog().push_back("app");
}

CTestDoc* Doc()
{
    // dynamic_cast turns a null main window into null, so this returns null instead of failing
    // when no frame exists.
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return pFrame ? dynamic_cast<CTestDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

CTestView* View()
{
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return pFrame ? dynamic_cast<CTestView*>(pFrame->GetActiveView()) : nullptr;
}

CTestFrame* Frame()
{
    return dynamic_cast<CTestFrame*>(AfxGetMainWnd());
}

std::string FolderPath(const std::string& name)
{
    return win::hostfs::ToWindowsPath(testsupport::Folders().temp + "/" + name);
}

std::string HostPath(const std::string& windowsPath)
{
    std::string host;
    win::hostfs::ToHostPath(windowsPath.c_str(), host);
    return host;
}

std::string WriteDocFile(const std::string& name, const std::string& text, int number)
{
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        // Same order and types as the storing branch of CTestDoc::Serialize; the two must change
        // together.
        ar << CString(text.c_str());
        ar << number;
        // Closing flushes the archive's buffer into mem; a length taken earlier could miss data.
        ar.Close();
    }
    // Must be read before Detach, which takes the buffer away from mem and makes this function
    // responsible for freeing it.
    const ULONGLONG length = mem.GetLength();
    BYTE* data = mem.Detach();
    const std::string path = FolderPath(name);
    win::hostfs::WriteWholeFile(HostPath(path), data, static_cast<size_t>(length));
    free(data);
    return path;
}

} // namespace framefixture
