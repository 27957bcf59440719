// A bare program around the project document: an application with one single-document template of CTessarinDoc,
// a frame made without resources (no Project List) and an empty view, so a test takes the framework's own
// new-document, open and save paths. Also the small helpers the document tests share.
#pragma once

#include "afx/FrameWnd.h"
#include "afx/View.h"
#include "afx/WinApp.h"
#include "model/TessarinDoc.h"

namespace modeltest {

class CBareFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CBareFrame)
public:
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) override;
};

class CBareView : public CView {
    DECLARE_DYNCREATE(CBareView)
public:
    void OnDraw(CDC*) override { }
};

class CDocumentApp : public CWinApp {
public:
    CDocumentApp();
    // Registers the template and runs the start-up shell command (File New), as the program's start-up does.
    BOOL Start();
    // A menu command as the user gives it: WM_COMMAND to the main frame, routed to document and application.
    void Command(UINT nID);
    CTessarinDoc* Doc() const;
    DECLARE_MESSAGE_MAP()
};

// A network with its defaults, on the heap as the document owns it.
CNetworkConfig* NewNetwork(const char* name);
// A modular network at a slot with a host export id, appended to the document's list.
CNetworkConfig* AddNetwork(CTessarinDoc& doc, int slot, int exportId);

// The host launch record as the start-up's parser leaves it.
void SetHostLaunch(int launchedByHost, const char* projectName);

} // namespace modeltest
