// CWinApp: the application object, one per program. Its constructor makes it the thread's CWinThread and the object
// AfxGetApp returns; AfxWinMain runs InitInstance and then the loop. The profile members read and write the
// application profile: the registry below SetRegistryKey's key, or the ini file named by m_pszProfileName.
#pragma once

#include "afx/AfxIds.h"
#include "afx/List.h"
#include "afx/String.h"
#include "afx/WinThread.h"
#include "win/appprofile.h"

class CCommandLineInfo;
class CDC;
class CDocTemplate;
class CDocument;
class CRecentFileList;
struct PRINTDLG;

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_FINDER 0x000B

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr; // the command line after the program's name
    int m_nCmdShow = 1;           // SW_SHOWNORMAL
    // The strings below are owned by the object (allocated with malloc, as the framework does, so a program may
    // free one and put its own in its place before InitInstance).
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;

    // Fills in the names the program left unset: the executable's name, the application's name (the string
    // AFX_IDS_APP_TITLE, else the executable's name) and the profile's name ("<exe>.INI"). AfxWinInit calls it.
    void SetCurrentHandles();

    // From now on the profile lives in HKEY_CURRENT_USER\Software\<key>\<application name>.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR lpszSection);

    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // *ppData is allocated with new[] for the caller to delete[]; NULL and 0 bytes when the entry is missing.
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // 1 begins a wait (the hourglass), -1 ends one, 0 shows the hourglass again while any wait is open.
    virtual void DoWaitCursor(int nCode);
    int m_nWaitCursorCount = 0;

    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;

    // ---- documents and templates ----
    void AddDocTemplate(CDocTemplate* pTemplate); // the application deletes its templates
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    int GetOpenDocumentCount();
    // Opens through the template whose extension matches (the first otherwise); NULL when it failed.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    // The open or save file dialog with the templates' filters; FALSE when cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
        CDocTemplate* pTemplate);
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppExit();
    afx_msg void OnHelp();
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    // ---- recent files ----
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    CRecentFileList* m_pRecentFileList = nullptr;
    UINT m_nNumPreviewPages = 0;

    // ---- command line and shell ----
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // New, Open, Print as rCmdInfo says; FALSE when the document or its frame could not be made.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    void EnableShellOpen();
    // The file type of each template under HKEY_CLASSES_ROOT, and the desktop's mime type and application entry.
    void RegisterShellFileTypes(BOOL bCompat = FALSE);
    void UnregisterShellFileTypes();
    BOOL Enable3dControlsStatic() { return TRUE; }
    BOOL Enable3dControls() { return TRUE; }

    // ---- printer (bodies in afx/WinAppPrint.cpp) ----
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
    BOOL CreatePrinterDC(CDC& dc);
    void SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld = TRUE);
    HANDLE m_hDevMode = nullptr;
    HANDLE m_hDevNames = nullptr;

    // ---- boxes and help ----
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // Help is recorded, not shown: the last call's data and command, and how many calls came.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    DWORD_PTR m_dwLastHelpData = 0;
    UINT m_nLastHelpCmd = 0;
    int m_nWinHelpCalls = 0;

protected:
    CPtrList m_templateList;
    BOOL m_bShellOpenEnabled = FALSE;

    DECLARE_MESSAGE_MAP()

private:
    win::AppProfile Profile();
    HCURSOR m_hcurWaitCursorRestore = nullptr;
};

CWinApp* AfxGetApp();
// The program's folder: the executable's path (GetModuleFileName) up to its last backslash.
CString AfxGetProgramFolder();

// Facilities the program switches on at start-up; here they need nothing and succeed.
BOOL AfxOleInit();
void AfxEnableControlContainer();
BOOL AfxInitRichEdit();
BOOL AfxInitRichEdit2();

// The hourglass for the life of the object.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

// Sets the application's handles and names from the process (no window is made).
BOOL AfxWinInit();
// The program's entry: records the command line, then AfxWinInit, InitApplication, InitInstance and Run, as the
// framework's WinMain does. Returns the loop's exit code (ExitInstance's), or -1 when initialisation failed.
int AfxWinMain(int argc, char** argv);
// Frees what the framework holds for the thread (hooks, temporary wrappers).
void AfxWinTerm();
