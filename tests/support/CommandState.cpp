/*
 * Asks a command target for the state of one command, and a status bar for the text of a pane.
 * QueryCommandState sends a recording CCmdUI through the normal update route, and what the
 * handlers set lands in its CommandState instead of a menu or button.
 */
#include "support/CommandState.h"

#include "afx/AfxIds.h"
#include "afx/CmdUI.h"
#include "afx/WinThread.h"
#include "afx/Wnd.h"
#include "win/statusbar.h"

#include <vector>

namespace testsupport {

namespace {

// Records what the update handlers set instead of changing any window or menu.
class RecordingCmdUI : public CCmdUI {
public:
    CommandState state;
    void Enable(BOOL bOn) override
    {
        state.enabled = bOn != FALSE;
        // The base Enable is not called, so the flag is set here; MFC's DoUpdate reads it to tell
        // whether a handler has already decided the state.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override { state.checked = nCheck != 0; }
    void SetRadio(BOOL bOn) override
    {
        state.radio = bOn != FALSE;
        state.checked = bOn != FALSE;
    }
    void SetText(LPCTSTR lpszText) override
    {
        state.textSet = true;
        state.text = lpszText ? lpszText : "";
    }
};

} // namespace

CommandState QueryCommandState(UINT nID, CCmdTarget* pTarget)
{
    if (!pTarget)
        pTarget = AfxGetMainWnd();
    RecordingCmdUI ui;
    ui.m_nID = nID;
    // With neither a target nor a main window the defaults come back: enabled, updateHandled
    // false.
    if (!pTarget)
        return ui.state;
    ui.state.updateHandled = ui.DoUpdate(pTarget, nID < 0xF000) != FALSE;
    return ui.state;
}

std::string StatusPaneText(int nPane, CWnd* pFrame)
{
    if (!pFrame)
        pFrame = AfxGetMainWnd();
    CWnd* pBar = pFrame ? pFrame->GetDescendantWindow(AFX_IDW_STATUS_BAR) : nullptr;
    if (!pBar || !pBar->m_hWnd)
        return {};
    const LRESULT lengthAndType = ::SendMessage(pBar->m_hWnd, SB_GETTEXTLENGTH, static_cast<WPARAM>(nPane), 0);
    // The low word is the length without the terminator, hence one more.
    std::vector<char> text(static_cast<size_t>(LOWORD(lengthAndType)) + 1, '\0');
    ::SendMessage(pBar->m_hWnd, SB_GETTEXT, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

} // namespace testsupport
