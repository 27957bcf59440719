// CPrintDialog: the framework's print and print-setup dialogs over the layer's PrintDlg. The DEVMODE and DEVNAMES
// blocks belong to the application (AfxDoPrintDialog lends them); a DEVNAMES the dialog made for one job is its own.
#pragma once

#include "afx/Dialog.h"
#include "afx/String.h"
#include "win/printer.h"

class CDC;

class CPrintDialog : public CDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
        CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;

    // IDOK when the user accepted (m_pd.hDC holds the printer's DC unless this is the setup dialog), else IDCANCEL.
    INT_PTR DoModal() override;
    // The printer's defaults without a dialog (and its DC); FALSE when there are none.
    BOOL GetDefaults();

    int GetCopies() const;
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
    LPDEVMODE GetDevMode() const; // locked: the caller unlocks m_pd.hDevMode
    CString GetDriverName() const;
    CString GetDeviceName() const;
    CString GetPortName() const;
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // A DC for the printer and settings chosen (replacing m_pd.hDC); NULL when it cannot be made.
    HDC CreatePrinterDC();

    PRINTDLG m_pd {};
    // The DEVNAMES in m_pd was made for this dialog and is freed with it.
    BOOL m_bOwnDevNames = FALSE;
};

// The dialog with the application's printer (its DEVMODE and DEVNAMES lent to m_pd and taken back after it);
// lpszDefaultOutput is the PDF file proposed. IDOK or IDCANCEL; a printer DC that could not be made shows
// AFX_IDP_FAILED_TO_START_PRINT and gives IDCANCEL.
INT_PTR AfxDoPrintDialog(CPrintDialog* pPD, LPCTSTR lpszDefaultOutput = nullptr);
