#include "afx/afx.h"

#include "app/TessarinApp.h"

#include "afx/AsyncSocket.h"
#include "afx/CommandLineInfo.h"
#include "afx/File.h"
#include "afx/SingleDocTemplate.h"
#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/StartupSplashWnd.h"
#include "app/TessarinView.h"
#include "model/HostProjectName.h"
#include "model/TessarinDoc.h"
#include "win/crt.h"
#include "win/process.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDP_SOCKETS_INIT_FAILED = 61613;
constexpr int kDefaultLanguageId = 1033;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The command line without the program's own path in front, which GetCommandLine always gives first.
CString WithoutProgramPath(CString line)
{
    line.TrimLeft();
    char program[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileName(nullptr, program, MAX_PATH);
    if (length == 0)
        return line;
    const CString path(program);
    CString rest;
    if (line.GetLength() >= path.GetLength() + 2 && line[0] == '"'
        && line.Mid(1, path.GetLength()).CompareNoCase(path) == 0 && line[path.GetLength() + 1] == '"')
        rest = line.Mid(path.GetLength() + 2);
    else if (line.Left(path.GetLength()).CompareNoCase(path) == 0)
        rest = line.Mid(path.GetLength());
    else
        return line;
    if (!rest.IsEmpty() && !IsBlank(rest[0]))
        return line; // a longer name that only starts like the program's
    return rest;
}

// The text up to the first separator; the rest after it. Without a separator the token is empty and the rest
// unchanged, so what is left over lands in later fields.
CString NextToken(CString& rest, char separator)
{
    const int at = rest.Find(separator);
    if (at < 0)
        return CString();
    CString token = rest.Left(at);
    rest = rest.Mid(at + 1);
    return token;
}

int DecimalValue(CString token)
{
    token.Trim();
    return ::StrToInt(token);
}

void CopyProjectName(HostLaunchInfoRecord& info, const CString& name)
{
    const size_t limit = sizeof info.projectName - 1;
    const size_t length = std::min<size_t>(static_cast<size_t>(name.GetLength()), limit);
    std::memcpy(info.projectName, static_cast<LPCTSTR>(name), length);
    info.projectName[length] = '\0';
}

} // namespace

CTessarinApp theApp;

BEGIN_MESSAGE_MAP(CTessarinApp, CUISkinnedApp)
    ON_COMMAND(ID_APP_ABOUT, &CTessarinApp::OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CTessarinApp::CTessarinApp() = default;

void CTessarinApp::ParseHostCommandLine(HostLaunchInfoRecord& info, LPCTSTR lpszCommandLine)
{
    CString rest = WithoutProgramPath(lpszCommandLine != nullptr ? lpszCommandLine : "");
    rest.Trim();
    // The host passes its whole parameter list as one quoted string.
    rest = rest.GetLength() >= 2 ? rest.Mid(1, rest.GetLength() - 2) : CString();
    info.hostSlot = 0;
    if (rest.IsEmpty() || rest.Find('_') < 0) {
        info.languageId = kDefaultLanguageId;
        std::memset(info.projectName, ' ', sizeof info.projectName - 1);
        info.projectName[sizeof info.projectName - 1] = '\0';
        info.launchedByHost = 0;
        for (int& value : info.hostValues)
            value = 0;
        return;
    }
    info.languageId = DecimalValue(NextToken(rest, ' '));
    rest.Trim();
    rest = rest.Mid(1); // the opening quote
    CString name = NextToken(rest, '\'');
    name.Trim();
    CopyProjectName(info, name);
    int values[5] = {};
    for (int& value : values) {
        rest.Trim();
        value = DecimalValue(NextToken(rest, ' '));
    }
    info.launchedByHost = values[0];
    for (int i = 0; i < 4; ++i)
        info.hostValues[i] = values[i + 1];
    info.hostValues[4] = DecimalValue(rest);
}

CString CTessarinApp::GetHostProjectPath()
{
    const CString cut = CutHostProjectName(HostLaunchInfo.projectName, FALSE);
    return cut.IsEmpty() ? CString() : cut + ".dev";
}

BOOL CTessarinApp::InitInstance()
{
    ParseHostCommandLine(HostLaunchInfo, ::GetCommandLine());
    AfxInitRichEdit();
    {
        CCommandLineInfo splashInfo;
        ParseCommandLine(splashInfo);
        CStartupSplashWnd::SetEnabled(splashInfo.m_bShowSplash);
    }
    AfxEnableControlContainer();
    AfxOleInit();
    if (!AfxSocketInit()) {
        AfxMessageBox(IDP_SOCKETS_INIT_FAILED, MB_OK);
        return FALSE;
    }
    Enable3dControlsStatic();
    SetRegistryKey("Local AppWizard-Generated Applications");
    m_language.DetectLanguage();
    LoadStdProfileSettings(4);

    auto* pDocTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTessarinDoc), RUNTIME_CLASS(CMainFrame),
        RUNTIME_CLASS(CTessarinView));
    AddDocTemplate(pDocTemplate);
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    const bool launchedByHost = HostLaunchInfo.launchedByHost != 0;
    // The host's quoted parameter list is no file to open: a host launch starts with a new document.
    if (launchedByHost) {
        cmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
        cmdInfo.m_strFileName.Empty();
    }
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->DragAcceptFiles(TRUE);

    if (launchedByHost) {
        m_nHostImportState = 0;
        const CString path = GetHostProjectPath();
        if (!path.IsEmpty() && cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) {
            // Only a project the program may write back is opened; anything else starts afresh.
            CFile file;
            if (file.Open(path, CFile::modeWrite | CFile::shareExclusive)) {
                file.Close();
                cmdInfo.m_nShellCommand = CCommandLineInfo::FileOpen;
                cmdInfo.m_strFileName = path;
            }
        }
        if (!ProcessShellCommand(cmdInfo))
            return FALSE;
    }
    return TRUE;
}

BOOL CTessarinApp::PreTranslateMessage(MSG* pMsg)
{
    if (CStartupSplashWnd::FilterAppMessage(pMsg))
        return TRUE;
    return CUISkinnedApp::PreTranslateMessage(pMsg);
}

void CTessarinApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
