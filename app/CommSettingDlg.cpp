/*
 * Lets the user pick a driver and, depending on its CommInterface, a station number or a remote
 * address. Opening reloads the frame's driver table, fills the combo with names and selects the
 * caller's driver or else the first. A new selection runs OnDriverSelected, which points m_pDriver
 * into the frame's table, and then ShowDriverControls, which relies on that pointer. The records
 * are shared with the frame, so a station edited here is written into them.
 */
#include "afx/afx.h"

#include "app/CommSettingDlg.h"

#include "app/MainFrame.h"

BEGIN_MESSAGE_MAP(CCommSettingDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_DRIVER_COMBO, &CCommSettingDlg::OnSelchangeDriver)
    ON_EN_KILLFOCUS(IDC_STATION_EDIT, &CCommSettingDlg::OnKillfocusStation)
END_MESSAGE_MAP()

namespace {

// Remote addresses are kept in network byte order: their bytes in memory are the dotted order.
void AddressBytes(DWORD address, BYTE (&bytes)[4])
{
    // Reads memory order instead of shifting: bytes stored as 10, 1, 2, 3 come out that way on a
    // little-endian machine too, where shifting from the top byte down would give 3 first.
    const auto* p = reinterpret_cast<const BYTE*>(&address);
    for (int i = 0; i < 4; ++i)
        bytes[i] = p[i];
}

} // namespace

CCommSettingDlg::CCommSettingDlg(CWnd* pParent) : CDialog(IDD, pParent) { }

int CCommSettingDlg::InterfaceTypeFor(const DriverRecord* pDriver)
{
    if (pDriver == nullptr)
        return 1;
    switch (pDriver->CommInterface) {
    case 3:
        return 2;
    case 5:
        return 3;
    default:
        return 1;
    }
}

BOOL CCommSettingDlg::CopyDriverSelection(DriverRecord* const* ppFrom, DriverRecord** ppTo)
{
    // Only the holders must exist; a null selection inside ppFrom is copied and still returns
    // TRUE.
    if (ppFrom == nullptr || ppTo == nullptr)
        return FALSE;
    *ppTo = *ppFrom;
    return TRUE;
}

bool CCommSettingDlg::TakesStation(const DriverRecord* pDriver)
{
    return pDriver != nullptr && (pDriver->CommInterface == 1 || pDriver->CommInterface == 2);
}

bool CCommSettingDlg::TakesTarget(const DriverRecord* pDriver)
{
    return pDriver != nullptr && (pDriver->CommInterface == 3 || pDriver->CommInterface == 6);
}

void CCommSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DRIVER_COMBO, m_cbDriver);
    DDX_Control(pDX, IDC_IP_COMBO, m_cbIpAddress);
    DDX_Text(pDX, IDC_STATION_EDIT, m_nStation);
    // Has to follow the DDX_Text of its own field directly, since a failed check returns the focus
    // to the control exchanged last.
    DDV_MinMaxInt(pDX, m_nStation, 0, kMaxStation);
}

BOOL CCommSettingDlg::OnInitDialog()
{
    // Runs the exchange that attaches both combo members, so it comes before any use of them.
    CDialog::OnInitDialog();
    m_bFirstShow = 1;
    m_pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // A failed load leaves an empty list: only Cancel then closes the dialog. The manager answered (the dialog
    // opens only once connected), so a list it cannot give is said, not left as an empty choice.
    if (m_pFrame != nullptr && !CCommLink::LoadDriverTable(m_pFrame->m_commLink.m_drivers))
        AfxMessageBox(IDS_DRIVER_LIST_UNREADABLE, MB_OK | MB_ICONEXCLAMATION);
    FillDriverCombo();
    SelectCurrentDriver();
    // SelectCurrentDriver leaves m_pDriver alone when it finds the name; this call moves it to the
    // record of that name in the reloaded table.
    OnDriverSelected();
    m_nIpIndex = 0;
    ShowDriverControls();
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_cbDriver.GetCount() > 0);
    return TRUE;
}

void CCommSettingDlg::FillDriverCombo()
{
    m_cbDriver.ResetContent();
    if (m_pFrame == nullptr)
        return;
    for (const DriverRecord& driver : m_pFrame->m_commLink.m_drivers.drivers)
        if (driver.DriverName[0] != '\0')
            m_cbDriver.AddString(driver.DriverName);
}

void CCommSettingDlg::SelectCurrentDriver()
{
    if (m_pDriver != nullptr) {
        const int index = m_cbDriver.FindStringExact(-1, m_pDriver->DriverName);
        if (index != CB_ERR && m_pDriver->DriverName[0] != '\0') {
            m_cbDriver.SetCurSel(index);
            return;
        }
    }
    m_cbDriver.SetCurSel(0);
    OnDriverSelected();
}

void CCommSettingDlg::OnDriverSelected()
{
    if (m_pFrame == nullptr || m_cbDriver.GetCurSel() == CB_ERR)
        return;
    // Looked up by name, not position: nameless records are left out of the combo, so its indexes
    // can differ from the table's. The first record with the name wins.
    CString name;
    m_cbDriver.GetLBText(m_cbDriver.GetCurSel(), name);
    for (DriverRecord& driver : m_pFrame->m_commLink.m_drivers.drivers) {
        if (name == driver.DriverName) {
            m_pDriver = &driver;
            return;
        }
    }
}

void CCommSettingDlg::ShowDriverControls()
{
    CWnd* station = GetDlgItem(IDC_STATION_EDIT);
    CWnd* stationLabel = GetDlgItem(IDC_STATION_LABEL);
    if (TakesStation(m_pDriver)) {
        station->EnableWindow(TRUE);
        station->ShowWindow(SW_SHOW);
        stationLabel->ShowWindow(SW_SHOW);
        // The first station driver shown keeps the m_nStation set by the caller; later ones bring
        // the station of their record.
        if (m_bFirstShow)
            m_bFirstShow = 0;
        else
            m_nStation = m_pDriver->PLCStationNum;
        m_cbIpAddress.EnableWindow(FALSE);
        SetDlgItemInt(IDC_STATION_EDIT, static_cast<UINT>(m_nStation), TRUE);
        return;
    }
    if (TakesTarget(m_pDriver)) {
        m_cbIpAddress.EnableWindow(TRUE);
        m_cbIpAddress.ResetContent();
        for (const DriverRemote& remote : m_pDriver->remotes) {
            // A zero address ends the list, so entries after it are not offered.
            if (remote.RemoteIPAddr == 0)
                break;
            BYTE b[4];
            AddressBytes(remote.RemoteIPAddr, b);
            CString text;
            text.Format("%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
            m_cbIpAddress.AddString(text);
        }
        if (m_cbIpAddress.GetCount() > 0)
            m_cbIpAddress.SetCurSel(0);
        return;
    }
    m_cbIpAddress.EnableWindow(FALSE);
    station->ShowWindow(SW_HIDE);
    stationLabel->ShowWindow(SW_HIDE);
}

void CCommSettingDlg::OnSelchangeDriver()
{
    m_nIpIndex = 0;
    OnDriverSelected();
    ShowDriverControls();
}

void CCommSettingDlg::OnKillfocusStation()
{
    // A text that is no station keeps the record as it was; OK reports the range.
    BOOL translated = FALSE;
    // Read as unsigned, so a negative text fails to translate and is ignored like an empty one.
    const UINT value = GetDlgItemInt(IDC_STATION_EDIT, &translated, FALSE);
    if (!translated || value > static_cast<UINT>(kMaxStation))
        return;
    m_nStation = static_cast<int>(value);
    // Stored at once, so choosing another driver and coming back shows this station again.
    if (m_pDriver != nullptr)
        m_pDriver->PLCStationNum = m_nStation;
}

void CCommSettingDlg::OnOK()
{
    // With no entry to select, m_pDriver can still be the caller's old pointer; the caller gets
    // null instead.
    if (m_cbDriver.GetCount() == 0)
        m_pDriver = nullptr;
    const int ip = m_cbIpAddress.GetCurSel();
    if (TakesTarget(m_pDriver) && ip != CB_ERR && m_pFrame != nullptr) {
        m_nIpIndex = ip;
        // The combo was filled from remotes in order, so its index fits the array as long as the
        // combo does not sort.
        const DriverRemote& remote = m_pDriver->remotes[m_nIpIndex];
        AddressBytes(remote.RemoteIPAddr, m_pFrame->m_targetIp);
        // High byte first: port 5000 (0x1388) is stored as 19, 136.
        m_pFrame->m_targetPort[0] = static_cast<BYTE>((remote.RemotePort >> 8) & 0xFF);
        m_pFrame->m_targetPort[1] = static_cast<BYTE>(remote.RemotePort & 0xFF);
    }
    // Runs the exchange again, and a station outside 0 to kMaxStation keeps the dialog open.
    CDialog::OnOK();
}
