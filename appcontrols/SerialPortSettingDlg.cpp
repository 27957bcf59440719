/*
 * Translates between combo box positions and the serial settings held in the dialog's members.
 * OnInitDialog turns the members into selections, and the selection handlers write to the members
 * as soon as the user picks an entry, so the caller reads the result from the members.
 */
#include "appcontrols/SerialPortSettingDlg.h"

#include "resources/resource.h"

#include <algorithm>
#include <array>

BEGIN_MESSAGE_MAP(CSerialPortSettingDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_SERIAL_PORT, &CSerialPortSettingDlg::OnSelchangeComPort)
    ON_CBN_SELCHANGE(IDC_SERIAL_BAUD, &CSerialPortSettingDlg::OnSelchangeBaudRate)
    ON_CBN_SELCHANGE(IDC_SERIAL_DATA_BITS, &CSerialPortSettingDlg::OnSelchangeDataBits)
    ON_CBN_SELCHANGE(IDC_SERIAL_PARITY, &CSerialPortSettingDlg::OnSelchangeParity)
    ON_CBN_SELCHANGE(IDC_SERIAL_STOP_BIT, &CSerialPortSettingDlg::OnSelchangeStopBit)
    ON_CBN_SELCHANGE(IDC_SERIAL_MODE, &CSerialPortSettingDlg::OnSelchangeMode)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CSerialPortSettingDlg, CDialog)

namespace {

// Bounds the port index: position 0 is port 1, so position 9 is port 10.
constexpr int kPorts = 10; // COM1 ... COM10
// The order must match the entries of the baud rate list, because a position there is used as an
// index here: position 2 is 19200.
constexpr std::array<int, 6> kBaudRates { 4800, 9600, 19200, 38400, 57600, 115200 };
constexpr int kParities = 3; // none, odd, even
// The communication functions' stop-bit codes.
constexpr int kOneStopBit = 0;
constexpr int kTwoStopBits = 2;

} // namespace

CSerialPortSettingDlg::CSerialPortSettingDlg(CWnd* pParent)
    : CDialog(IDD_SERIAL_PORT_SETTING, pParent)
{
}

BOOL CSerialPortSettingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The lists open on the values held, so OK without a change keeps them.
    Select(IDC_SERIAL_PORT, m_nPort - 1);
    const auto baud = std::find(kBaudRates.begin(), kBaudRates.end(), m_nBaudRate);
    // A rate missing from the table shows the first entry. CB_SETCURSEL sends no CBN_SELCHANGE, so
    // m_nBaudRate itself keeps its value until the user picks one.
    Select(IDC_SERIAL_BAUD, baud == kBaudRates.end() ? 0 : static_cast<int>(baud - kBaudRates.begin()));
    Select(IDC_SERIAL_DATA_BITS, m_nDataBits == 8 ? 1 : 0);
    Select(IDC_SERIAL_PARITY, m_nParity);
    Select(IDC_SERIAL_STOP_BIT, m_nStopBits == kTwoStopBits ? 1 : 0);
    Select(IDC_SERIAL_MODE, m_nMode == 1 ? 1 : 0);
    return TRUE;
}

void CSerialPortSettingDlg::Select(int nId, int nIndex)
{
    ::SendDlgItemMessage(m_hWnd, nId, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
}

int CSerialPortSettingDlg::Selection(int nId) const
{
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, which is why the callers test the
    // lower bound too or compare with one exact position.
    return static_cast<int>(::SendDlgItemMessage(m_hWnd, nId, CB_GETCURSEL, 0, 0));
}

void CSerialPortSettingDlg::OnSelchangeComPort()
{
    const int nSel = Selection(IDC_SERIAL_PORT);
    m_nPort = nSel >= 0 && nSel < kPorts ? nSel + 1 : 1;
}

void CSerialPortSettingDlg::OnSelchangeBaudRate()
{
    const int nSel = Selection(IDC_SERIAL_BAUD);
    m_nBaudRate = nSel >= 0 && nSel < static_cast<int>(kBaudRates.size()) ? kBaudRates[static_cast<size_t>(nSel)]
                                                                             : kBaudRates[0];
}

void CSerialPortSettingDlg::OnSelchangeDataBits() { m_nDataBits = Selection(IDC_SERIAL_DATA_BITS) == 1 ? 8 : 7; }

void CSerialPortSettingDlg::OnSelchangeParity()
{
    const int nSel = Selection(IDC_SERIAL_PARITY);
    m_nParity = nSel >= 0 && nSel < kParities ? nSel : 0;
}

void CSerialPortSettingDlg::OnSelchangeStopBit()
{
    // Goes through the named codes because position 1 stands for code 2, not 1.
    m_nStopBits = Selection(IDC_SERIAL_STOP_BIT) == 1 ? kTwoStopBits : kOneStopBit;
}

void CSerialPortSettingDlg::OnSelchangeMode() { m_nMode = 1; }
