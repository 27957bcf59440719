/*
 * Keeps the single application object and runs the program around it. Its constructor has to run
 * before AfxWinMain, which takes the command line, fills in handles and names, runs InitInstance
 * and the message loop, and cleans up through AfxWinTerm on every way out. The names are heap
 * strings owned by the object, and each profile call builds its registry or ini location from
 * them, so they must be settled before the first read or write. Wait cursors are counted in the
 * object, so nested ones share one hourglass.
 */
#include "afx/WinApp.h"

#include "afx/AfxResources.h"
#include "afx/DocTemplate.h"
#include "afx/RecentFileList.h"
#include "afx/HandleMap.h"
#include "afx/ThreadState.h"
#include "afx/Wnd.h"
#include "win/image.h"
#include "win/input.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/resources.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp* g_pApp = nullptr;

// The framework's strings are malloc'd so that a program can replace one the way the framework allows.
void Replace(LPCTSTR& field, LPCTSTR value)
{
    // The old string is freed before the new one is copied, so value must not point into the
    // field's own text.
    std::free(const_cast<LPTSTR>(field));
    field = value ? ::strdup(value) : nullptr;
}

// "Z:\dir\veltrane.exe" -> "veltrane".
std::string ExecutableStem()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileName(nullptr, path, MAX_PATH);
    std::string name(path);
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// The command line after the program's (possibly quoted) path, as WinMain receives it.
std::string ArgumentsOfCommandLine(const char* line)
{
    // For "C:\my dir\a.exe" x.txt the quoted part is skipped whole and x.txt is left; without
    // quotes the path ends at the first blank.
    if (!line)
        return {};
    const char* p = line;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

} // namespace

CString AfxGetProgramFolder()
{
    TCHAR path[1024] = {};
    const DWORD length = ::GetModuleFileName(nullptr, path, sizeof path);
    CString folder(path, static_cast<int>(length < sizeof path ? length : sizeof path - 1));
    // C:\app\x.exe gives C:\app, without the closing backslash; a path with no backslash comes
    // back whole.
    const int slash = folder.ReverseFind('\\');
    return slash < 0 ? folder : folder.Left(slash);
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    Replace(m_pszAppName, lpszAppName);
    if (m_pszAppName)
        AfxSetAppName(m_pszAppName);
    m_nThreadID = ::GetCurrentThreadId();
    g_pApp = this;
    AfxGetThreadState().m_pCurrentWinThread = this;
}

// The templates go first, while AfxGetApp still returns this object and the names still exist,
// because closing documents may ask for both. Each one leaves the list before it is deleted.
CWinApp::~CWinApp()
{
    // The templates close their documents (and so their frames) as they go.
    while (!m_templateList.IsEmpty())
        delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (g_pApp == this)
        g_pApp = nullptr;
    Replace(m_pszAppName, nullptr);
    Replace(m_pszRegistryKey, nullptr);
    Replace(m_pszProfileName, nullptr);
    Replace(m_pszExeName, nullptr);
    Replace(m_pszHelpFilePath, nullptr);
}

// Fills only what is unset, so it can run again from SetRegistryKey and Profile. The executable's
// name comes first because the other two may be made from it: veltrane.exe gives veltrane and
// veltrane.INI.
void CWinApp::SetCurrentHandles()
{
    if (!m_hInstance)
        m_hInstance = AfxGetInstanceHandle();
    const std::string stem = ExecutableStem();
    if (!m_pszExeName)
        Replace(m_pszExeName, stem.c_str());
    if (!m_pszAppName) {
        std::string title;
        Replace(m_pszAppName, AfxLoadResourceString(AFX_IDS_APP_TITLE, title) ? title.c_str() : m_pszExeName);
    }
    AfxSetAppName(m_pszAppName);
    if (!m_pszProfileName)
        Replace(m_pszProfileName, (std::string(m_pszExeName) + ".INI").c_str());
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    // After the loop the last message is WM_QUIT, and its wParam is the code given to
    // PostQuitMessage.
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run()
{
    // Without a main window nothing could ever end the loop.
    if (!m_pMainWnd)
        ::PostQuitMessage(0);
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0)
        CWinThread::OnIdle(lCount);
    else if (lCount == 1)
        CWinThread::OnIdle(lCount);
    // Counts 0 and 1 each reach the base class; 0 returns TRUE to ask for another round, 1 returns
    // FALSE, so the loop then waits for a message.
    return lCount < 1;
}

// ---- the profile ----

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    // The application's name is needed because it replaces the profile's name: for an application
    // called Veltrane, veltrane.INI becomes Veltrane, which Profile then passes on along with the
    // key.
    if (!m_pszAppName)
        SetCurrentHandles();
    Replace(m_pszRegistryKey, lpszRegistryKey);
    Replace(m_pszProfileName, m_pszAppName);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    std::string key;
    AfxLoadResourceString(nIDRegistryKey, key);
    SetRegistryKey(key.c_str());
}

win::AppProfile CWinApp::Profile()
{
    if (!m_pszProfileName)
        SetCurrentHandles();
    win::AppProfile profile;
    profile.registryKey = m_pszRegistryKey ? m_pszRegistryKey : "";
    profile.appName = m_pszProfileName ? m_pszProfileName : "";
    profile.iniFile = m_pszProfileName ? m_pszProfileName : "";
    return profile;
}

HKEY CWinApp::GetAppRegistryKey()
{
    return win::GetAppRegistryKey(Profile());
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    return win::GetAppSectionKey(Profile(), lpszSection);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    return win::GetAppProfileInt(Profile(), lpszSection, lpszEntry, nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    return win::WriteAppProfileInt(Profile(), lpszSection, lpszEntry, nValue);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    return CString(win::GetAppProfileString(Profile(), lpszSection, lpszEntry, lpszDefault).c_str());
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    return win::WriteAppProfileString(Profile(), lpszSection, lpszEntry, lpszValue);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    if (!ppData || !pBytes)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    std::vector<BYTE> data;
    if (!win::GetAppProfileBinary(Profile(), lpszSection, lpszEntry, data))
        return FALSE;
    *pBytes = static_cast<UINT>(data.size());
    // An entry that exists but is empty returns TRUE with a null pointer and 0 bytes, so callers
    // must test the count too.
    if (!data.empty()) {
        *ppData = new BYTE[data.size()];
        std::memcpy(*ppData, data.data(), data.size());
    }
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    return win::WriteAppProfileBinary(Profile(), lpszSection, lpszEntry, pData, nBytes);
}

// ---- the wait cursor ----

void CWinApp::DoWaitCursor(int nCode)
{
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0) {
        HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        // Begin, begin, end, end takes the count through 1, 2, 1, 0. Only the first begin saves
        // the old cursor: the second would save the hourglass itself, and the last end would then
        // put that back.
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = previous;
        return;
    }
    m_nWaitCursorCount = 0; // more ends than begins must not leave a debt
    ::SetCursor(m_hcurWaitCursorRestore);
}

CWaitCursor::CWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->BeginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->EndWaitCursor();
}

// For use after something else, such as a message box, has changed the cursor during the wait.
void CWaitCursor::Restore()
{
    if (CWinApp* app = AfxGetApp())
        app->RestoreWaitCursor();
}

// ---- resources ----

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
    return ::LoadCursor(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return LoadCursor(MAKEINTRESOURCE(nIDResource));
}

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const
{
    return ::LoadCursor(nullptr, lpszCursorName);
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIcon(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return LoadIcon(MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const
{
    return ::LoadIcon(nullptr, lpszIconName);
}

// ---- the entry ----

BOOL AfxWinInit()
{
    AfxInstallThreadHooks();
    CWinApp* app = AfxGetApp();
    if (!app)
        return TRUE;
    app->m_hInstance = AfxGetInstanceHandle();
    app->SetCurrentHandles();
    return TRUE;
}

int AfxWinMain(int argc, char** argv)
{
    win::SetCommandLineArguments(argc, argv);
    CWinApp* app = AfxGetApp();
    CWinThread* thread = AfxGetThread();
    int code = -1;
    if (!thread || !AfxWinInit()) {
        AfxWinTerm();
        return code;
    }
    // Static because m_lpCmdLine keeps pointing into it for as long as the application object
    // lives.
    static std::string s_cmdLine;
    s_cmdLine = ArgumentsOfCommandLine(::GetCommandLine());
    if (app)
        app->m_lpCmdLine = s_cmdLine.data();

    if (app && !app->InitApplication()) {
        AfxWinTerm();
        return code;
    }
    // A FALSE from InitInstance skips the loop but still runs ExitInstance, whose result is the
    // exit code; the -1 is for the earlier steps.
    if (!thread->InitInstance()) {
        if (thread->m_pMainWnd)
            thread->m_pMainWnd->DestroyWindow();
        code = thread->ExitInstance();
        AfxWinTerm();
        return code;
    }
    code = thread->Run();
    AfxWinTerm();
    return code;
}

void AfxWinTerm()
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    if (state.m_hHookMsgFilter) {
        ::UnhookWindowsHookEx(state.m_hHookMsgFilter);
        state.m_hHookMsgFilter = nullptr;
    }
    AfxUnhookWindowCreate();
    // The pair is there for the unlock: when the lock count falls back to zero, the temporary
    // wrappers are deleted.
    AfxLockTempMaps();
    AfxUnlockTempMaps();
}
