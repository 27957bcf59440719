// A small document program for the frame, document and view tests: an application with one single-document
// template whose document holds a text and a number, a view that counts its updates and paints, and a frame made
// without menu resources (the menu is not what these tests look at).
#pragma once

#include "afx/Archive.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/SingleDocTemplate.h"
#include "afx/View.h"
#include "afx/WinApp.h"
#include "support/CallLog.h"

#include <string>
#include <vector>

namespace framefixture {

// What the program did, in order ("doc:new mainwnd=null", "view:initialupdate" ...).
using testsupport::CallLog;
using testsupport::JoinedCallLog;

constexpr UINT kTemplateId = 9100;
constexpr const char* kDocStrings = "Test App\nUntitled\nTest\nTest Files (*.tst)\n.tst\nTest.Document\nTest Document";

// How the next read or write of CTestDoc::Serialize misbehaves.
enum class Fault { none, userException, fileErrorMidWrite, truncatedRead };

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    CString m_text;
    int m_number = 0;
    static Fault s_fault;
    static const char* s_titleInNew; // set by OnNewDocument when not NULL

    BOOL OnNewDocument() override;
    void DeleteContents() override;
    void Serialize(CArchive& ar) override;
    afx_msg void OnDocCommand();
    DECLARE_MESSAGE_MAP()
};

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    int m_initialUpdates = 0;
    int m_draws = 0;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    afx_msg void OnViewCommand();
    afx_msg void OnNotifyFromBar(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) override;
    afx_msg void OnFrameCommand();
    afx_msg void OnGuardedCommand();
    afx_msg void OnUpdateDisable(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEnable(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCheck(CCmdUI* pCmdUI);
    afx_msg void OnUpdateLanguage(CCmdUI* pCmdUI);
    BOOL m_bGuardEnabled = FALSE;
    int m_languageUpdates = 0;
    DECLARE_MESSAGE_MAP()
};

class CTestApp : public CWinApp {
public:
    CTestApp();
    CSingleDocTemplate* m_pTemplate = nullptr;
    // Registers the template and runs the start-up shell command (File New), as a program's InitInstance does.
    BOOL Start();
    afx_msg void OnAppCommand();
    DECLARE_MESSAGE_MAP()
};

// Command ids each handled by one member of the route.
constexpr UINT ID_TEST_VIEW = 33001;
constexpr UINT ID_TEST_DOC = 33002;
constexpr UINT ID_TEST_FRAME = 33003;
constexpr UINT ID_TEST_APP = 33004;
constexpr UINT ID_TEST_ALL = 33005; // handled by every member
constexpr UINT IDC_BAR_TREE = 501;
constexpr UINT ID_TEST_GUARDED = 33010;   // a handler, and an update handler that enables it only when allowed
constexpr UINT ID_TEST_UPDATE_ONLY = 33011; // an update handler that enables it, no handler
constexpr UINT ID_TEST_CHECKED = 33012;   // a handler, and an update handler that only checks it
constexpr UINT ID_TEST_NOBODY = 33013;    // nothing anywhere
constexpr UINT ID_TEST_LANGUAGE = 33014;  // an item with a submenu and an id of its own

CTestDoc* Doc();
CTestView* View();
CTestFrame* Frame();

// Writes a document file as CTestDoc stores it; returns its Windows path.
std::string WriteDocFile(const std::string& name, const std::string& text, int number);
std::string FolderPath(const std::string& name); // a path in the test's temporary folder (Windows form)
std::string HostPath(const std::string& windowsPath);

} // namespace framefixture
