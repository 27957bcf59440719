#include "afx/afx.h"

#include "rtu/DigitalPointsDlg.h"

namespace {

constexpr int kMaxPoints = 255; // each count is a byte of the adapter's record

} // namespace

CDigitalPointsDlg::CDigitalPointsDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CDigitalPointsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RTU_DIGITAL_INPUTS, m_nDiPoints);
    DDV_MinMaxInt(pDX, m_nDiPoints, 0, kMaxPoints);
    DDX_Text(pDX, IDC_RTU_DIGITAL_OUTPUTS, m_nDoPoints);
    DDV_MinMaxInt(pDX, m_nDoPoints, 0, kMaxPoints);
}
