// An MDI size-docking frame as the application's main window, with a document template whose documents can be made
// to refuse closing, for the tests of the MDI docking frame, its docked children and float windows.
#pragma once

#include "afx/Document.h"
#include "afx/MultiDocTemplate.h"
#include "afx/View.h"
#include "afx/WinApp.h"
#include "uikit/docking/UIMDIFrameWndSizeDock.h"
#include "uikit/docking/UISizeControlBar.h"

#include <string>

namespace mdidock {

// A document whose save question can send a second close to the main window while it is being asked.
class CCloseDoc : public CDocument {
    DECLARE_DYNCREATE(CCloseDoc)
public:
    static int s_questions;
    static bool s_closeAgain;
    static bool s_refuse;
    BOOL SaveModified() override;
};

class CPlainView : public CView {
    DECLARE_DYNCREATE(CPlainView)
public:
    void OnDraw(CDC*) override { }
};

struct MdiFixture {
    CWinApp app { "MDI Size Dock Test" };
    CUIMDIFrameWndSizeDock* frame = nullptr;
    CMultiDocTemplate* docTemplate = nullptr;

    // The documents open in frames of childClass (CMDIChildWnd when null).
    explicit MdiFixture(bool sizeDocking = true, CRuntimeClass* childClass = nullptr);
    ~MdiFixture();
    // A resizable bar docked at a side.
    CUISizeControlBar* Add(DWORD sizeBarStyle, UINT id, UINT side = AFX_IDW_DOCKBAR_LEFT);
    CDocument* NewDocument();
};

std::string TextOf(CWnd* pWnd);

} // namespace mdidock
