// CShowingGuard: a dialog's own writes into its controls (UpdateData(FALSE), SetDlgItemText) set off the same change
// notifications as the user's typing, and the dialog's change handlers must leave those alone. The guard raises the
// dialog's "showing" flag for as long as it lives and then puts it back as it found it, so a write inside another
// one never ends the outer one early.
#pragma once

#include "afx/Dialog.h"

#include <utility>

class CShowingGuard {
public:
    explicit CShowingGuard(BOOL& bShowing)
        : m_bShowing(bShowing)
        , m_bWas(bShowing)
    {
        m_bShowing = TRUE;
    }
    ~CShowingGuard() { m_bShowing = m_bWas; }
    CShowingGuard(const CShowingGuard&) = delete;
    CShowingGuard& operator=(const CShowingGuard&) = delete;

    // Runs f as the dialog's own write.
    template <class F>
    static void Run(BOOL& bShowing, F&& f)
    {
        const CShowingGuard showing(bShowing);
        std::forward<F>(f)();
    }
    // The dialog's members put into its controls, as its own write.
    static void ShowData(CDialog& dlg, BOOL& bShowing) { Run(bShowing, [&dlg] { dlg.UpdateData(FALSE); }); }
    // One control's text set, as the dialog's own write.
    static void SetItemText(CWnd& dlg, BOOL& bShowing, int nID, LPCTSTR text)
    {
        Run(bShowing, [&] { dlg.SetDlgItemText(nID, text); });
    }

private:
    BOOL& m_bShowing;
    const BOOL m_bWas;
};
