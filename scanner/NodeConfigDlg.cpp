#include "afx/afx.h"

#include "scanner/NodeConfigDlg.h"

#include "afx/DataExchange.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "model/VendorIds.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "rtu/RtuConfigDlg.h"
#include "scanner/LeadingNumber.h"
#include "scanner/ScanListWorkingCopy.h"
#include "model/SelectedNetwork.h"

#include <memory>

namespace {

constexpr UINT kAdapterDeviceType = 12;
constexpr UINT kFirstAdapterProduct = 0x3000;
constexpr UINT kLastAdapterProduct = 0x30FF;
// Where a scanner other than the modular one keeps its input and output tables.
constexpr int kOtherInputTable = 6032;
constexpr int kOtherOutputTable = 6282;
// The Poll sizes of a remote-I/O adapter without configured modules: its status word each way.
constexpr UINT kEmptyStationSize = 2;

bool HasConfiguredModule(const CRemoteIoStation& station)
{
    const auto& modules = station.modules;
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m)
        if (modules[m].nConfigModuleId != 0)
            return true;
    return false;
}

} // namespace

BEGIN_MESSAGE_MAP(CNodeConfigDlg, CDialog)
    ON_EN_CHANGE(IDC_COS_OUT_SIZE, &CNodeConfigDlg::OnCosOutputChange)
    ON_BN_CLICKED(IDC_POLLED, &CNodeConfigDlg::OnPolled)
    ON_BN_CLICKED(IDC_COS, &CNodeConfigDlg::OnCos)
    ON_BN_CLICKED(IDC_CYCLIC, &CNodeConfigDlg::OnCyclic)
    ON_BN_CLICKED(IDC_IO_CONFIGURE, &CNodeConfigDlg::OnIoConfigure)
END_MESSAGE_MAP()

CNodeConfigDlg::CNodeConfigDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

BOOL CNodeConfigDlg::HasIoConfiguration(UINT nVendorId, UINT nDeviceType, UINT nProductCode)
{
    const bool maker
        = nVendorId == static_cast<UINT>(kHomeVendorId) || nVendorId == static_cast<UINT>(kAlternateVendorId);
    return maker && nDeviceType == kAdapterDeviceType && nProductCode >= kFirstAdapterProduct
        && nProductCode <= kLastAdapterProduct;
}

CString CNodeConfigDlg::AddressRefusalText(BYTE nMacId)
{
    CString number;
    number.Format("%d", nMacId);
    const UINT nReason = nMacId >= CNetworkConfig::kNodeCount ? IDS_ADDRESS_INVALID : IDS_ADDRESS_USED;
    return CString(MAKEINTRESOURCE(IDS_DEVICE_ADDRESS)) + number + CString(MAKEINTRESOURCE(nReason)) + number;
}

void CNodeConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IO_CONFIGURE, m_btnIoConfigure);
    DDX_Control(pDX, IDC_TIMING_LABEL, m_staticTiming);
    DDX_Control(pDX, IDC_COS_OUT_SIZE, m_editCosOutSize);
    DDX_Text(pDX, IDC_DEVICE_TYPE, m_nDeviceType);
    DDX_Text(pDX, IDC_MAJOR_REV, m_nMajorRev);
    DDX_Text(pDX, IDC_MINOR_REV, m_nMinorRev);
    DDX_Text(pDX, IDC_PRODUCT_CODE, m_nProductCode);
    DDX_Text(pDX, IDC_VENDOR_ID, m_nVendorId);
    DDX_Text(pDX, IDC_ADDRESS, m_nMacId);
    // A count or a time from 0 up to its largest, exchanged and checked in the dialog's order.
    auto upTo = [pDX](int nID, UINT& value, UINT nMax) {
        DDX_Text(pDX, nID, value);
        DDV_MinMaxUInt(pDX, value, 0, nMax);
    };
    upTo(IDC_POLL_IN_SIZE, m_nPollInSize, 1000);
    upTo(IDC_POLL_OUT_SIZE, m_nPollOutSize, 1000);
    DDX_Text(pDX, IDC_NAME, m_strName);
    upTo(IDC_STROBE_IN_SIZE, m_nStrobeInSize, 8);
    DDX_Check(pDX, IDC_STROBED, m_bStrobed);
    DDX_Check(pDX, IDC_POLLED, m_bPolled);
    DDX_Check(pDX, IDC_COS_CYCLIC, m_bCosCyclic);
    upTo(IDC_ACK_TIMEOUT, m_nAckTimeout, 65535);
    upTo(IDC_HEARTBEAT, m_nHeartbeat, 65535);
    upTo(IDC_INHIBIT_TIME, m_nInhibitTime, 65535);
    DDX_Text(pDX, IDC_COS_IN_SIZE, m_nCosInSize);
    DDV_MinMaxByte(pDX, m_nCosInSize, 0, 255);
    DDX_Radio(pDX, IDC_COS, m_nCosOrCyclic);
    DDX_Check(pDX, IDC_KEY_DEVICE_TYPE, m_bKeyDeviceType);
    DDX_Check(pDX, IDC_KEY_MAJOR_REV, m_bKeyMajorRev);
    DDX_Check(pDX, IDC_KEY_MINOR_REV, m_bKeyMinorRev);
    DDX_Check(pDX, IDC_KEY_PRODUCT_CODE, m_bKeyProductCode);
    DDX_Check(pDX, IDC_KEY_VENDOR, m_bKeyVendor);
}

BOOL CNodeConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nOpenedMacId = m_nMacId;
    CString text;
    text.Format("%d", m_nCosOutSize);
    m_editCosOutSize.SetWindowText(text);
    m_staticTiming.SetWindowText(m_nCosOrCyclic != 0 ? "Cyclic:" : "Heartbeat:");
    m_btnIoConfigure.EnableWindow(HasIoConfiguration(m_nVendorId, m_nDeviceType, m_nProductCode));
    ShowPolledCosOutput();
    // A box is checked while its field counts as a key.
    m_bKeyVendor = (m_nKeyMask & kKeyVendor) == 0;
    m_bKeyDeviceType = (m_nKeyMask & kKeyDeviceType) == 0;
    m_bKeyProductCode = (m_nKeyMask & kKeyProductCode) == 0;
    m_bKeyMajorRev = (m_nKeyMask & kKeyMajorRev) == 0;
    m_bKeyMinorRev = (m_nKeyMask & kKeyMinorRev) == 0;

    // A remote-I/O adapter's Poll sizes are its station's: they change only through "IO Configure...".
    const bool remoteIo = m_nProductCode == static_cast<UINT>(CNodeConfig::kProductRemoteIoAdapter);
    GetDlgItem(IDC_POLL_IN_SIZE)->EnableWindow(!remoteIo);
    GetDlgItem(IDC_POLL_OUT_SIZE)->EnableWindow(!remoteIo);
    if (remoteIo && m_bInScanList == 0) {
        const CNetworkConfig* pNetwork = SelectedNetwork();
        const CNodeConfig* pNode = pNetwork != nullptr ? pNetwork->GetNode(m_nMacId) : nullptr;
        if (pNode != nullptr && !HasConfiguredModule(pNode->m_station)) {
            m_nPollInSize = kEmptyStationSize;
            m_nPollOutSize = kEmptyStationSize;
        }
    }
    UpdateData(FALSE);
    return TRUE;
}

void CNodeConfigDlg::OnOK()
{
    if (static_cast<unsigned>(m_nCosOutSize) > 255) {
        AfxMessageBox(IDS_COS_OUT_SIZE_INVALID);
        return;
    }
    // A value the data exchange refuses has been reported once; the framework's OK would report it again.
    if (!UpdateData(TRUE))
        return;
    m_nKeyMask = static_cast<BYTE>((m_bKeyVendor ? 0 : kKeyVendor) | (m_bKeyDeviceType ? 0 : kKeyDeviceType)
        | (m_bKeyProductCode ? 0 : kKeyProductCode) | (m_bKeyMajorRev ? 0 : kKeyMajorRev)
        | (m_bKeyMinorRev ? 0 : kKeyMinorRev));
    CDialog::OnOK();
}

void CNodeConfigDlg::OnCosOutputChange()
{
    CString text;
    GetDlgItemText(IDC_COS_OUT_SIZE, text);
    m_nCosOutSize = LeadingNumber(text);
}

void CNodeConfigDlg::ShowPolledCosOutput()
{
    // Setting the text runs the change handler, which takes the 0 into the COS/CC output size.
    if (m_bPolled)
        m_editCosOutSize.SetWindowText("0");
    m_editCosOutSize.EnableWindow(!m_bPolled);
}

void CNodeConfigDlg::OnPolled()
{
    // A refused value has had its message; the check box's state is read all the same.
    UpdateData(TRUE);
    m_bPolled = IsDlgButtonChecked(IDC_POLLED) == BST_CHECKED;
    ShowPolledCosOutput();
}

void CNodeConfigDlg::OnCos()
{
    m_staticTiming.SetWindowText("Heartbeat:");
}

void CNodeConfigDlg::OnCyclic()
{
    m_staticTiming.SetWindowText("Cyclic:");
}

void CNodeConfigDlg::OnIoConfigure()
{
    // The address member names the record to edit; after a handler has read the controls it may be a typed one.
    // Moving the node there is the caller's work after OK, and it refuses a taken or invalid address: editing such
    // a record now would overwrite another node's configuration, so the refusal comes first.
    CNetworkConfig* pNetwork = SelectedNetwork();
    if (pNetwork == nullptr)
        return;
    if (m_nMacId != m_nOpenedMacId
        && (m_nMacId >= CNetworkConfig::kNodeCount || pNetwork->FindCanvasPosition(m_nMacId) >= 0)) {
        AfxMessageBox(AddressRefusalText(m_nMacId));
        return;
    }
    CNodeConfig* pNode = pNetwork->GetNode(m_nMacId);
    if (pNode == nullptr)
        return;
    if (m_nProductCode == static_cast<UINT>(CNodeConfig::kProductRtuAdapter))
        EditRtuBlock(*pNode);
    else
        EditStation(*pNetwork, *pNode);
}

void CNodeConfigDlg::EditStation(CNetworkConfig& network, CNodeConfig& node)
{
    // The D bases handed to the editor are the stored form: the start register plus the node's Poll start in
    // bytes, without the five registers the modular scanner reserves. The editor only carries and copies them (its
    // own lists derive their D addresses from the network), so they are kept exactly as the project file has them.
    int nInputBase = 0;
    int nOutputBase = 0;
    if (node.m_bInScanList != 0) {
        const CNodeConfig* pOwner = network.GetNode(node.m_nOwnerScanner);
        if (pOwner != nullptr && pOwner->m_nProductCode == ScanListWorkingCopy::kLargeScannerProduct) {
            // The network's names are crossed: its "slave out" start is where the scanner's input table lies.
            nInputBase = network.m_nSlaveOutStart + node.m_nPollInStart;
            nOutputBase = network.m_nSlaveInStart + node.m_nPollOutStart;
        } else {
            nInputBase = node.m_nPollInStart + kOtherInputTable;
            nOutputBase = node.m_nPollOutStart + kOtherOutputTable;
        }
    }
    // The editor is large (its scan buffer holds a whole station): it lives on the heap.
    auto pEditor = std::make_unique<CRemoteIoConfigDlg>(this);
    if (pEditor->RunOn(node.m_station, m_nMacId, nInputBase, nOutputBase) != IDOK)
        return;
    MarkProjectModified();
    m_nPollInSize = static_cast<UINT>(pEditor->GetStationInputSize());
    m_nPollOutSize = static_cast<UINT>(pEditor->GetStationOutputSize());
    UpdateData(FALSE);
}

void CNodeConfigDlg::EditRtuBlock(CNodeConfig& node)
{
    CRtuConfigDlg dlg(this);
    dlg.m_nMacId = m_nMacId;
    dlg.SetFromConfig(node.m_rtu);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.CopyToConfig(node.m_rtu);
    MarkProjectModified();
    // The adapter's size bytes are its Poll sizes; a node whose sizes change no longer matches its scan list.
    if (node.m_rtu.nInputLength != node.m_nPollInSize || node.m_rtu.nOutputLength != node.m_nPollOutSize) {
        node.m_bInScanList = 0;
        m_bInScanList = 0;
        node.m_nPollInSize = node.m_rtu.nInputLength;
        node.m_nPollOutSize = node.m_rtu.nOutputLength;
        m_nPollInSize = node.m_rtu.nInputLength;
        m_nPollOutSize = node.m_rtu.nOutputLength;
        UpdateData(FALSE);
    }
}

void CNodeConfigDlg::MarkProjectModified()
{
    if (CTessarinDoc* pDoc = SelectedDocument())
        pDoc->SetModifiedFlag();
}
