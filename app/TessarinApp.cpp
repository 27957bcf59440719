/*
 * Starts the program and routes its messages. InitInstance reads the host's launch values, sets
 * the language, registers the document template and runs the shell command, which creates the main
 * window. A launch by the host runs a second shell command on that window, opening the host's
 * project or another new document, with the hardware import marked as pending. The view takes up
 * that mark in its initial update. Each message is offered to the splash before normal
 * translation.
 */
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
#include "model/UiLanguage.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CTessarinApp, CUISkinnedApp)
    ON_COMMAND(ID_APP_ABOUT, &CTessarinApp::OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CTessarinApp theApp;

CTessarinApp::CTessarinApp() = default;

CString CTessarinApp::GetHostProjectPath()
{
    const CString cut = CutHostProjectName(HostLaunchInfo.projectName, FALSE);
    // An empty cut stays empty, so the caller's IsEmpty test works and no bare ".dev" is tried as
    // a path.
    return cut.IsEmpty() ? CString() : cut + ".dev";
}

BOOL CTessarinApp::InitInstance()
{
    ParseHostCommandLine(HostLaunchInfo, ::GetCommandLine());
    AfxInitRichEdit();
    {
        CCommandLineInfo splashInfo;
        ParseCommandLine(splashInfo);
        // Set before the shell command below builds any window, since ShowAtStartup returns at
        // once while the splash is disabled.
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
    SetUiLanguageId(m_language.m_wLangId);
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
        // Marked only after the first document exists: the view's initial update resets the mark
        // to 100 and starts the import timer, so the import belongs to the document made by the
        // second shell command.
        m_nHostImportState = 0;
        const CString path = GetHostProjectPath();
        if (!path.IsEmpty() && cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) {
            // Only a project the program may write back is opened; anything else starts afresh.
            CFile file;
            // The open fails for a missing, read-only or already used file, and the command then
            // stays FileNew.
            if (file.Open(path, CFile::modeWrite | CFile::shareExclusive)) {
                // Released before the shell command opens the same path, which the exclusive share
                // mode would otherwise block.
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
    // Asked first, so the press that dismisses the splash does not also trigger an accelerator or
    // reach a control.
    if (CStartupSplashWnd::FilterAppMessage(pMsg))
        return TRUE;
    return CUISkinnedApp::PreTranslateMessage(pMsg);
}

void CTessarinApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
