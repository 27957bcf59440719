/*
 * Gets a printer and its settings through PrintDlg, either with the dialog (DoModal) or silently
 * (GetDefaults), and leaves them in m_pd. The remaining methods read m_pd, or build a printer DC
 * from the device names and DEVMODE in it.
 */
#include "afx/PrintDialog.h"

#include "afx/AfxResources.h"
#include "afx/WinApp.h"

#include <string>

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(static_cast<UINT>(0), pParentWnd)
{
    m_pd.lStructSize = sizeof(PRINTDLG);
    // Setup only picks a printer; the print dialog is also asked for a DC.
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog()
{
    if (m_bOwnDevNames && m_pd.hDevNames)
        ::GlobalFree(m_pd.hDevNames);
}

INT_PTR CPrintDialog::DoModal()
{
    // The owner (disabled by the dialog's own loop) and the top of its family wait for the dialog.
    m_hWndTop = nullptr;
    if (!m_pd.hwndOwner)
        m_pd.hwndOwner = AfxGetSafeHwnd(GetSafeOwner(m_pParentWnd, &m_hWndTop));
    if (m_pd.hDC && !(m_pd.Flags & PD_PRINTSETUP)) {
        ::DeleteDC(m_pd.hDC); // the dialog makes a new one
        m_pd.hDC = nullptr;
    }
    const BOOL bResult = ::PrintDlg(&m_pd);
    // Enabled again only if the window still exists after the dialog.
    if (m_hWndTop && ::IsWindow(m_hWndTop))
        ::EnableWindow(m_hWndTop, TRUE);
    m_hWndTop = nullptr;
    return bResult ? IDOK : IDCANCEL;
}

// The application's printer comes first. PrintDlg is the fallback, and PD_RETURNDEFAULT requires
// both handles to be null, hence the early FALSE.
BOOL CPrintDialog::GetDefaults()
{
    CWinApp* app = AfxGetApp();
    if (app && app->GetPrinterDeviceDefaults(&m_pd) && m_pd.hDevNames)
        return CreatePrinterDC() != nullptr;
    if (m_pd.hDevMode || m_pd.hDevNames)
        return FALSE;
    const DWORD flags = m_pd.Flags;
    m_pd.Flags |= PD_RETURNDEFAULT;
    const BOOL ok = ::PrintDlg(&m_pd);
    // The flag goes away again, so a later DoModal does show the dialog.
    m_pd.Flags = flags;
    m_bOwnDevNames = m_pd.hDevNames != nullptr;
    return ok;
}

// With PD_USEDEVMODECOPIES the count is in the DEVMODE, or 1 when that cannot be read. The unlock
// pairs with the lock taken in GetDevMode.
int CPrintDialog::GetCopies() const
{
    if (!(m_pd.Flags & PD_USEDEVMODECOPIES))
        return m_pd.nCopies;
    LPDEVMODE dm = GetDevMode();
    const int copies = dm ? dm->dmCopies : 1;
    if (dm)
        ::GlobalUnlock(m_pd.hDevMode);
    return copies;
}

LPDEVMODE CPrintDialog::GetDevMode() const
{
    // A block smaller than the structure is refused, so callers cannot read past its end.
    if (!m_pd.hDevMode || ::GlobalSize(m_pd.hDevMode) < sizeof(DEVMODE))
        return nullptr;
    return static_cast<LPDEVMODE>(::GlobalLock(m_pd.hDevMode));
}

namespace {

CString DevName(HGLOBAL block, int which)
{
    std::string names[3];
    if (!win::printer::ReadDevNames(block, names[0], names[1], names[2]))
        return CString();
    return CString(names[which].c_str());
}

} // namespace

CString CPrintDialog::GetDriverName() const { return DevName(m_pd.hDevNames, 0); }
CString CPrintDialog::GetDeviceName() const { return DevName(m_pd.hDevNames, 1); }
CString CPrintDialog::GetPortName() const { return DevName(m_pd.hDevNames, 2); }

// The old DC goes first, so a failure leaves m_pd.hDC null rather than stale.
HDC CPrintDialog::CreatePrinterDC()
{
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
    m_pd.hDC = nullptr;
    std::string driver, device, output;
    if (!win::printer::ReadDevNames(m_pd.hDevNames, driver, device, output))
        return nullptr;
    LPDEVMODE dm = GetDevMode();
    m_pd.hDC = ::CreateDC(driver.c_str(), device.c_str(), output.c_str(), dm);
    if (dm)
        ::GlobalUnlock(m_pd.hDevMode);
    return m_pd.hDC;
}
