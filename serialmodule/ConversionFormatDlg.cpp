/*
 * Unpacks the flag byte m_nFlags into the controls' members and packs them again on OK. The caller
 * sets m_nFlags before the dialog opens and reads it afterwards; when cancelled it keeps its old
 * value.
 */
#include "afx/afx.h"

#include "serialmodule/ConversionFormatDlg.h"

BEGIN_MESSAGE_MAP(CConversionFormatDlg, CDialog)
    ON_BN_CLICKED(IDC_CONVERSION_DOUBLE_WORD, &CConversionFormatDlg::OnDoubleWord)
    ON_BN_CLICKED(IDC_CONVERSION_WORD, &CConversionFormatDlg::OnWord)
    ON_BN_CLICKED(IDC_CONVERSION_HIGH_1000, &CConversionFormatDlg::OnHighWord1000)
    ON_BN_CLICKED(IDC_CONVERSION_HIGH_10000, &CConversionFormatDlg::OnHighWord10000)
END_MESSAGE_MAP()

CConversionFormatDlg::CConversionFormatDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CConversionFormatDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CONVERSION_BYTE_SWAP, m_bByteSwap);
    DDX_Check(pDX, IDC_CONVERSION_WORD_SWAP, m_bWordSwap);
    // DDX_Radio numbers the buttons from the first of their group, so the ID given must be that
    // first button, here value 0.
    DDX_Radio(pDX, IDC_CONVERSION_UNSIGNED, m_nDataType);
    DDX_Radio(pDX, IDC_CONVERSION_WORD, m_nDataLength);
    DDX_Check(pDX, IDC_CONVERSION_HIGH_1000, m_bHighWord1000);
    DDX_Check(pDX, IDC_CONVERSION_HIGH_10000, m_bHighWord10000);
    DDX_Check(pDX, IDC_CONVERSION_BCD, m_bBcd);
}

BOOL CConversionFormatDlg::OnInitDialog()
{
    // The members are set before the base call, because its data exchange copies them to the
    // controls.
    m_nDataType = (m_nFlags & Signed) ? 1 : 0;
    m_nDataLength = (m_nFlags & DoubleWord) ? 1 : 0;
    m_bByteSwap = (m_nFlags & ByteSwap) ? TRUE : FALSE;
    m_bWordSwap = (m_nFlags & WordSwap) ? TRUE : FALSE;
    // Needs m_nDataLength set above, as each length has its own BCD bit: 0x12 checks the box, 0x22
    // does not.
    m_bBcd = (m_nFlags & (m_nDataLength ? BcdDoubleWord : BcdWord)) ? TRUE : FALSE;
    m_bHighWord1000 = (m_nFlags & HighWord1000) ? TRUE : FALSE;
    m_bHighWord10000 = (m_nFlags & HighWord10000) ? TRUE : FALSE;
    CDialog::OnInitDialog();
    EnableHighWords(m_nDataLength);
    return TRUE;
}

// Disables the factor boxes without clearing them; OnOK leaves their bits out for a single word.
void CConversionFormatDlg::EnableHighWords(BOOL bEnable)
{
    GetDlgItem(IDC_CONVERSION_HIGH_1000)->EnableWindow(bEnable);
    GetDlgItem(IDC_CONVERSION_HIGH_10000)->EnableWindow(bEnable);
}

void CConversionFormatDlg::OnDoubleWord() { EnableHighWords(TRUE); }

void CConversionFormatDlg::OnWord() { EnableHighWords(FALSE); }

// Sets this box even if the click had just cleared it, and clears the other, so the two factors
// never stay checked together.
void CConversionFormatDlg::OnHighWord1000()
{
    CheckDlgButton(IDC_CONVERSION_HIGH_1000, BST_CHECKED);
    CheckDlgButton(IDC_CONVERSION_HIGH_10000, BST_UNCHECKED);
}

void CConversionFormatDlg::OnHighWord10000()
{
    CheckDlgButton(IDC_CONVERSION_HIGH_10000, BST_CHECKED);
    CheckDlgButton(IDC_CONVERSION_HIGH_1000, BST_UNCHECKED);
}

void CConversionFormatDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Signed, double word, BCD and factor 1000 give 0x01 + 0x02 + 0x10 + 0x40 = 0x53.
    int flags = (m_nDataType ? Signed : 0) | (m_nDataLength ? DoubleWord : 0) | (m_bByteSwap ? ByteSwap : 0)
        | (m_bWordSwap ? WordSwap : 0);
    if (m_bBcd)
        flags |= m_nDataLength ? BcdDoubleWord : BcdWord;
    if (m_nDataLength)
        flags |= (m_bHighWord1000 ? HighWord1000 : 0) | (m_bHighWord10000 ? HighWord10000 : 0);
    m_nFlags = static_cast<BYTE>(flags);
    EndDialog(IDOK);
}
