/*
 * Gives document tests a small application whose commands travel through the framework's own
 * message routing. Start comes first: it registers the document template and runs File New, which
 * creates the frame and document that Command and Doc then reach through the main window. The free
 * functions prepare networks for a document and fill the global host launch record.
 */
#include "DocumentApp.h"

#include "afx/CommandLineInfo.h"
#include "afx/SingleDocTemplate.h"
#include "model/HostLaunchInfo.h"

#include <cstring>

namespace modeltest {

IMPLEMENT_DYNCREATE(CBareFrame, CFrameWnd)
IMPLEMENT_DYNCREATE(CBareView, CView)

BEGIN_MESSAGE_MAP(CDocumentApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

BOOL CBareFrame::LoadFrame(UINT, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // The context must be passed on, since the frame creates its view from it.
    return Create(nullptr, "Veltrane", dwDefaultStyle, CRect(0, 0, 640, 480), pParentWnd, nullptr, 0, pContext);
}

CDocumentApp::CDocumentApp()
    : CWinApp("Veltrane")
{
}

BOOL CDocumentApp::Start()
{
    auto* pTemplate = new CSingleDocTemplate(128, RUNTIME_CLASS(CTessarinDoc), RUNTIME_CLASS(CBareFrame),
        RUNTIME_CLASS(CBareView));
    pTemplate->m_strDocStrings = "Tarvo Veltrane\nUntitled\nDeviceNet File\nDeviceNet File(*.tzd)\n.tzd\n"
                                 "Tessarin.Document\nTZD Document";
    AddDocTemplate(pTemplate);
    CCommandLineInfo info;
    // An empty last parameter names no file, so the command stays File New.
    info.ParseParam(nullptr, FALSE, TRUE);
    return ProcessShellCommand(info);
}

void CDocumentApp::Command(UINT nID)
{
    AfxGetMainWnd()->SendMessage(WM_COMMAND, nID, 0);
}

CTessarinDoc* CDocumentApp::Doc() const
{
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return pFrame ? dynamic_cast<CTessarinDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

CNetworkConfig* NewNetwork(const char* name)
{
    auto* pNetwork = new CNetworkConfig;
    CTessarinDoc::InitNetworkDefaults(pNetwork);
    pNetwork->m_strName = name;
    return pNetwork;
}

CNetworkConfig* AddNetwork(CTessarinDoc& doc, int slot, int exportId)
{
    CNetworkConfig* pNetwork = NewNetwork("N");
    pNetwork->m_nModel = 0;
    pNetwork->m_nSlot = static_cast<BYTE>(slot);
    pNetwork->m_nRemoteIoId = exportId;
    doc.m_networks.push_back(pNetwork);
    return pNetwork;
}

void SetHostLaunch(int launchedByHost, const char* projectName)
{
    HostLaunchInfo = {};
    HostLaunchInfo.launchedByHost = launchedByHost;
    // The record was zeroed above and the copy stops one byte short, so a name that is too long is
    // cut but still ends in a zero.
    std::strncpy(HostLaunchInfo.projectName, projectName, sizeof HostLaunchInfo.projectName - 1);
}

} // namespace modeltest
