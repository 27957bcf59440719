/*
 * Makes OK wait for the check of the edit being typed in. OnCommand recognises OK and calls
 * CommitFocusedField, which moves the focus to a button and so triggers the edit's kill-focus
 * handling, while a BoxCounter watches for message boxes. A refusal swallows the command, leaving
 * the dialog open.
 */
#include "afx/afx.h"

#include "appcontrols/CommitOnOkDlg.h"

#include "win/crt.h"
#include "win/messagebox.h"

IMPLEMENT_DYNAMIC(CCommitOnOkDlg, CDialog)

namespace {

bool IsEdit(HWND hWnd)
{
    TCHAR name[16] {};
    ::GetClassName(hWnd, name, sizeof name);
    return lstrcmpi(name, "Edit") == 0;
}

// A button the user could click.
bool IsUsable(HWND button) { return button != nullptr && ::IsWindowEnabled(button) && ::IsWindowVisible(button); }

// Counts the boxes shown while it lives, handing each on to the sink it replaced.
class BoxCounter {
public:
    BoxCounter()
    {
        m_previous = win::SetMessageBoxSink([this](const win::MessageBoxRequest& request) {
            ++m_nShown;
            return m_previous ? m_previous(request) : win::ShowLayerMessageBox(request);
        });
    }
    ~BoxCounter() { win::SetMessageBoxSink(std::move(m_previous)); }
    BoxCounter(const BoxCounter&) = delete;
    BoxCounter& operator=(const BoxCounter&) = delete;

    int Shown() const { return m_nShown; }

private:
    win::MessageBoxSink m_previous;
    int m_nShown = 0;
};

} // namespace

BOOL CCommitOnOkDlg::CommitFocusedField()
{
    const HWND focus = ::GetFocus();
    if (focus == nullptr || !::IsChild(m_hWnd, focus) || !IsEdit(focus))
        return TRUE;
    const DWORD def = GetDefID();
    // GetDefID puts DC_HASDEFID in the high word only when a default button exists; its ID is then
    // in the low word. Otherwise OK is the fallback.
    HWND button = HIWORD(def) == DC_HASDEFID ? ::GetDlgItem(m_hWnd, LOWORD(def)) : nullptr;
    if (!IsUsable(button))
        button = ::GetDlgItem(m_hWnd, IDOK);
    if (!IsUsable(button))
        return TRUE;
    // SetFocus runs the edit's handlers before it returns, so the counter must be installed first.
    BoxCounter boxes;
    ::SetFocus(button);
    return boxes.Shown() == 0 && ::GetFocus() != focus;
}

BOOL CCommitOnOkDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menu, accelerator and button alike: OK is pressed however it came.
    const bool ok = LOWORD(wParam) == IDOK && (HIWORD(wParam) == BN_CLICKED || lParam == 0);
    if (ok && !CommitFocusedField())
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}
