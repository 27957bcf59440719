// The application's printer: the DEVMODE and DEVNAMES it keeps for the session (m_hDevMode, m_hDevNames), the
// default printer's DC, and File > Print Setup.
#include "afx/WinApp.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "afx/PrintDialog.h"
#include "win/printer.h"

#include <string>

namespace {

// The application's printer, asked for once: the printer's defaults.
void EnsurePrinterSelection(CWinApp& app)
{
    if (app.m_hDevNames && app.m_hDevMode)
        return;
    PRINTDLG pd {};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT;
    if (::PrintDlg(&pd))
        app.SelectPrinter(pd.hDevNames, pd.hDevMode);
}

} // namespace

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    EnsurePrinterSelection(*this);
    if (!pPrintDlg || !m_hDevNames)
        return FALSE;
    pPrintDlg->hDevNames = m_hDevNames;
    pPrintDlg->hDevMode = m_hDevMode;
    return TRUE;
}

BOOL CWinApp::CreatePrinterDC(CDC& dc)
{
    EnsurePrinterSelection(*this);
    std::string driver, device, output;
    if (!win::printer::ReadDevNames(m_hDevNames, driver, device, output))
        return FALSE;
    const auto* dm = m_hDevMode ? static_cast<const DEVMODE*>(::GlobalLock(m_hDevMode)) : nullptr;
    HDC hdc = ::CreateDC(driver.c_str(), device.c_str(), output.c_str(), dm);
    if (dm)
        ::GlobalUnlock(m_hDevMode);
    if (!hdc)
        return FALSE;
    dc.DeleteDC();
    return dc.Attach(hdc);
}

void CWinApp::SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld)
{
    if (bFreeOld) {
        if (m_hDevNames && m_hDevNames != hDevNames)
            ::GlobalFree(m_hDevNames);
        if (m_hDevMode && m_hDevMode != hDevMode)
            ::GlobalFree(m_hDevMode);
    }
    m_hDevNames = hDevNames;
    m_hDevMode = hDevMode;
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog pd(TRUE);
    AfxDoPrintDialog(&pd);
}

INT_PTR AfxDoPrintDialog(CPrintDialog* pPD, LPCTSTR lpszDefaultOutput)
{
    CWinApp* app = AfxGetApp();
    if (!pPD || !app)
        return IDCANCEL;
    EnsurePrinterSelection(*app);
    if (pPD->m_bOwnDevNames && pPD->m_pd.hDevNames)
        ::GlobalFree(pPD->m_pd.hDevNames);
    pPD->m_pd.hDevMode = app->m_hDevMode;
    // The file is chosen per job: the dialog gets its own DEVNAMES, the application keeps the printer's port.
    const bool setup = (pPD->m_pd.Flags & PD_PRINTSETUP) != 0;
    pPD->m_pd.hDevNames = setup ? app->m_hDevNames
                                : win::printer::MakeDevNames(lpszDefaultOutput ? lpszDefaultOutput : win::printer::kPortName);
    pPD->m_bOwnDevNames = !setup;
    const INT_PTR result = pPD->DoModal();
    // PrintDlg may hand back new blocks; the application owns whatever the dialog now holds of its own.
    if (setup) {
        app->SelectPrinter(pPD->m_pd.hDevNames, pPD->m_pd.hDevMode, FALSE);
    } else {
        app->m_hDevMode = pPD->m_pd.hDevMode;
    }
    if (result == IDOK || win::printer::LastPrintDlgError() != PDERR_CREATEICFAILURE)
        return result;
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return IDCANCEL;
}
