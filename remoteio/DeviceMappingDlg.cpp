/*
 * Edits where one module's words start in device memory, in one direction, and for a serial
 * module's data range also how many there are. OnInitDialog turns the stored offset into the
 * address shown; OnOK turns the typed address back, has it checked and writes it to the module
 * record. EditsDataRange decides at both ends whether the serial range or the module's own block
 * is meant. The checks leave their reason for refusing in m_bOutOfRange, m_bSelfConflict and
 * m_nConflictModule, from which OnOK picks the message.
 */
#include "afx/afx.h"

#include "remoteio/DeviceMappingDlg.h"

#include "afx/AfxResources.h"
#include "model/SerialRange.h"
#include "model/TessarinDoc.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

using enum serialrange::Index;

// Address sums are made in 64 bits and limited here, so an extreme value ends at the int limit
// instead of wrapping round.
int ClampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

bool IsSerialId(int nId) { return nId == CIoModuleRecord::kSerialModuleId; }

// Blocks of no words hold nothing and overlap nothing.
bool Overlaps(long long nStart, long long nWords, long long nOtherStart, long long nOtherWords)
{
    // The ends are inclusive: 4 words from 10 cover 10 to 13, so a block at 13 overlaps and one at
    // 14 does not.
    return nWords > 0 && nOtherWords > 0 && nOtherStart <= nStart + nWords - 1
        && nStart <= nOtherStart + nOtherWords - 1;
}

} // namespace

CDeviceMappingDlg::CDeviceMappingDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CDeviceMappingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEVICE_MAPPING_NAME, m_comboDevice);
    DDX_Text(pDX, IDC_DEVICE_MAPPING_START, m_nStartAddress);
    DDX_Text(pDX, IDC_DEVICE_MAPPING_LENGTH, m_nLength);
}

// TRUE also guarantees that m_pModule and its pSerial are not null; callers dereference both
// without a further test.
BOOL CDeviceMappingDlg::EditsDataRange() const
{
    return m_bDataRange != 0 && m_pModule != nullptr && IsSerialId(m_pModule->nConfigModuleId)
        && m_pModule->pSerial != nullptr;
}

CAdapterImage CDeviceMappingDlg::Image() const
{
    return CModuleDMapping::GetAdapterImage(m_pDoc, m_nAdapterNode, IsInput());
}

int CDeviceMappingDlg::SerialStart(const CIoModuleRecord& module) const
{
    return CStationOperations::GetSerialModuleStart(module.pSerial.get(), IsInput());
}

int CDeviceMappingDlg::SerialWords(const CIoModuleRecord& module) const
{
    return CRemoteIoConfigDlg::GetSerialModuleWords(module.pSerial.get(), IsInput());
}

int CDeviceMappingDlg::BlockOffset(const CIoModuleRecord& module) const
{
    return IsInput() ? module.nInputDOffset : module.nOutputDOffset;
}

BOOL CDeviceMappingDlg::OnInitDialog()
{
    // Has to come first: it attaches m_comboDevice to its control, which the selection below
    // needs.
    CDialog::OnInitDialog();
    m_bSelfConflict = 0;
    m_comboDevice.SetCurSel(0);
    SetDlgItemText(IDC_DEVICE_MAPPING_GROUP,
        CString(MAKEINTRESOURCE(IsInput() ? IDS_INPUT_MAPPING_GROUP : IDS_OUTPUT_MAPPING_GROUP)));
    m_nStartAddress = GetShownStartAddress();
    CWnd* pLength = GetDlgItem(IDC_DEVICE_MAPPING_LENGTH);
    if (EditsDataRange()) {
        pLength->EnableWindow(TRUE);
        m_nLength = SerialWords(*m_pModule);
    } else {
        if (m_pModule != nullptr && !IsSerialId(m_pModule->nConfigModuleId))
            pLength->EnableWindow(FALSE);
        // A module opened for a data range it does not have is mapped by its whole words: the block it takes.
        if (m_bDataRange != 0 && m_pModule != nullptr)
            m_nLength = IsInput() ? CRemoteIoConfigDlg::GetModuleInputWords(*m_pModule)
                                  : CRemoteIoConfigDlg::GetModuleOutputWords(*m_pModule);
    }
    m_nConflictModule = 0;
    // The base class has already filled the controls once, before the start and length were worked
    // out, so they must be sent again.
    UpdateData(FALSE);
    ShowMappingRange();
    return TRUE;
}

// With a first register of 1000 and a stored offset of 5 this shows 1005; outside a scan list it
// shows the bare offset 5. For a module block, an offset below 1 shows as 0 and not as the first
// register.
int CDeviceMappingDlg::GetShownStartAddress() const
{
    if (m_pModule == nullptr)
        return 0;
    const CAdapterImage image = Image();
    if (EditsDataRange()) {
        const long long start = SerialStart(*m_pModule);
        return ClampToInt(image.bInScanList ? image.FirstRegister() + start : start);
    }
    const long long offset = BlockOffset(*m_pModule);
    if (offset < 1)
        return 0;
    return ClampToInt(image.bInScanList ? image.FirstRegister() + offset : offset);
}

// Undoes GetShownStartAddress: 1005 with a first register of 1000 gives 5. An address below 1
// passes unchanged, so 0 stays 0. An address under the first register, such as 990, gives -10,
// which CheckRange refuses.
int CDeviceMappingDlg::AddressToOffset(int nAddress) const
{
    const CAdapterImage image = Image();
    if (!image.bInScanList || nAddress < 1)
        return nAddress;
    return ClampToInt(nAddress - image.FirstRegister());
}

CString CDeviceMappingDlg::FormatMappingRange() const
{
    CString text;
    const CAdapterImage image = Image();
    if (!image.bInScanList) {
        text.Format(_T("ZR40DNET: ##+1 ~ ##+%d\nKMQDNET: ##+1~##+%d"), CAdapterImage::kModularLength,
            CAdapterImage::kSmallLength);
        return text;
    }
    const long long first = image.FirstRegister();
    CString word;
    word.Format(CString(MAKEINTRESOURCE(IsInput() ? IDS_STATUS_WORD_AT : IDS_CONTROL_WORD_AT)), ClampToInt(first));
    // The first register holds the status or control word named on the second line, so offset n
    // stands for register first + n, up to nLength.
    text.Format(_T("D%lld ~ D%lld\n"), first, first + image.nLength);
    return text + word;
}

void CDeviceMappingDlg::ShowMappingRange()
{
    if (m_pDoc != nullptr)
        SetDlgItemText(IDC_DEVICE_MAPPING_RANGE, FormatMappingRange());
}

// The range is tested first, and a failure there skips the comparison with other modules.
BOOL CDeviceMappingDlg::CheckMapping(int nOffset) { return CheckRange(nOffset) && CheckConflicts(nOffset); }

BOOL CDeviceMappingDlg::CheckRange(int nOffset)
{
    m_bOutOfRange = 0;
    const CAdapterImage image = Image();
    // Out of a scan list the modular scanner's limit holds whatever the scanner.
    const int limit = !image.bInScanList || image.bModularScanner ? CAdapterImage::kModularLength
                                                                  : CAdapterImage::kSmallLength;
    // The last word, not the one after it, must stay within the limit: from offset 1 a block may
    // be exactly limit words long, from offset 2 one less. The sum is widened so a huge typed
    // number cannot overflow.
    if (static_cast<long long>(nOffset) + m_nLength - 1 > limit || nOffset < 0 || m_nLength < 0) {
        m_bOutOfRange = 1;
        return FALSE;
    }
    return TRUE;
}

// Compares the wanted block with each configured module of the station, in the same direction, and
// stops at the first hit.
BOOL CDeviceMappingDlg::CheckConflicts(int nOffset)
{
    m_bSelfConflict = 0;
    m_nConflictModule = 0;
    // Offset 0 stands for no mapping, so it cannot collide. The same meaning explains the tests
    // for 0 on the other blocks below.
    if (nOffset == 0 || m_pEditor == nullptr || m_pModule == nullptr)
        return TRUE;
    const BOOL bInput = IsInput();
    const BOOL bDataRange = EditsDataRange();
    const CRemoteIoStation& station = m_pEditor->m_station;
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
        const CIoModuleRecord& module = std::as_const(station.modules)[m];
        if (module.nConfigModuleId == 0)
            continue;
        const long long blockOffset = BlockOffset(module);
        const int blockWords = bInput ? CRemoteIoConfigDlg::GetModuleInputLength(module)
                                      : CRemoteIoConfigDlg::GetModuleOutputLength(module);
        const bool serial = IsSerialId(module.nModuleId);
        const bool blockHit = blockOffset != 0 && Overlaps(nOffset, m_nLength, blockOffset, blockWords);
        // serial is tested first, so the serial settings are looked at only for a serial module.
        const bool rangeHit = serial && SerialStart(module) != 0
            && Overlaps(nOffset, m_nLength, SerialStart(module), SerialWords(module));
        // Recognised by address, so m_pModule must point into this station's own array. The block
        // being edited is not compared with its old place, or moving it by a few words would be
        // refused.
        if (&module == m_pModule) {
            // The record's other block of the same direction: its module block when the range is set, else its
            // range.
            if (serial && (bDataRange ? blockHit : rangeHit)) {
                m_bSelfConflict = 1;
                return FALSE;
            }
            continue;
        }
        // Any other module by its whole words.
        const int wholeWords = bInput ? CRemoteIoConfigDlg::GetModuleInputWords(module)
                                      : CRemoteIoConfigDlg::GetModuleOutputWords(module);
        const bool otherHit = blockOffset != 0 && Overlaps(nOffset, m_nLength, blockOffset, wholeWords);
        // A serial module has two separate blocks to avoid, its range and its module block;
        // another module has one, taken at its full word count.
        if (serial ? rangeHit || blockHit : otherHit) {
            m_nConflictModule = m;
            return FALSE;
        }
    }
    return TRUE;
}

CString CDeviceMappingDlg::FormatConflict() const
{
    int slot = 0;
    int rack = 0;
    if (m_pEditor != nullptr)
        m_pEditor->SlotToRack(m_nConflictModule, slot, rack);
    CString text;
    // Racks are counted from 0 inside and shown from 1; the slot is shown as SlotToRack returns
    // it.
    text.Format(CString(MAKEINTRESOURCE(IDS_MAPPING_CONFLICT)), rack + 1, slot);
    return text;
}

// Every check runs before anything is stored: a refused OK leaves the record as it was.
void CDeviceMappingDlg::OnOK()
{
    // Text that cannot be read as a number ends the attempt here with the dialog still open.
    if (!UpdateData(TRUE))
        return;
    m_nOffset = AddressToOffset(m_nStartAddress);
    // Cleared here because CheckConflicts resets it only when the range test passes; a leftover 1
    // would bring up the wrong message.
    m_bSelfConflict = 0;
    m_bOutOfRange = 0;
    if (!CheckMapping(m_nOffset)) {
        if (m_bSelfConflict != 0)
            AfxMessageBox(IDS_MAPPING_SELF_CONFLICT, MB_ICONINFORMATION);
        else if (m_bOutOfRange != 0)
            AfxMessageBox(IDS_MAPPING_OUT_OF_RANGE, MB_ICONINFORMATION);
        else
            AfxMessageBox(FormatConflict(), MB_ICONINFORMATION);
        return;
    }
    const BOOL bDataRange = EditsDataRange();
    // The length is written only for a data range and only if m_bStoreLength is set; otherwise the
    // typed value serves the checks alone.
    const BOOL bStoreLength = bDataRange && m_bStoreLength != 0;
    if (bStoreLength && m_nLength > kMaxDataRangeWords) {
        AfxMessageBox(IDS_MAPPING_LENGTH_TOO_LONG, MB_ICONINFORMATION);
        return;
    }
    if (m_pModule != nullptr) {
        if (bDataRange) {
            // Points into the module's own record, so the writes below take effect at once.
            int* range = m_pModule->pSerial->nDRange;
            range[IsInput() ? kSerialInStart : kSerialOutStart] = m_nOffset;
            if (bStoreLength)
                range[IsInput() ? kSerialInWords : kSerialOutWords] = m_nLength;
            // Refreshed after the store, so the list is filled from the new values.
            if (m_pEditor != nullptr)
                m_pEditor->FillIoMappingList(0);
        } else {
            (IsInput() ? m_pModule->nInputDOffset : m_pModule->nOutputDOffset) = m_nOffset;
            if (m_pEditor != nullptr)
                m_pEditor->FillRackInfoList(m_pEditor->m_selection.curCell.y, m_pEditor->m_selection.curCell.x);
        }
    }
    CDialog::OnOK();
}
