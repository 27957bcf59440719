/*
 * Lets the user pick a rack or module by name from a tree and puts it into the station being
 * edited. The kind of the editor's selection decides both which categories the tree offers and
 * whether ApplyChoice hands the name to ApplyRack or ApplyModule. Clicks record an item in
 * m_hClicked, and the choice is taken from there, not from the tree's own selection, which only
 * drives the description text. The apply steps look up the id, check the layout rules and then
 * change the editor's station directly; their result says whether the dialog closes.
 */
#include "afx/afx.h"

#include "remoteio/SelectModuleDlg.h"

#include "afx/DataExchange.h"
#include "afx/TreeItemUnderCursor.h"
#include "model/StationOperations.h"
#include "model/TessarinDoc.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// A damaged "Count" must not keep the dialog reading: far above any catalogue.
constexpr int kCatalogueCap = 4096;
constexpr int kSerialWords = 20;
constexpr LPCTSTR kMissing = _T("\x01"); // a default no file holds: the key is not there

const LPCTSTR kModuleCategories[]
    = { _T("Digital I/O Module"), _T("Analog I/O Module"), _T("Temperature Module"), _T("Network Module") };

CString ReadEntry(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszDefault, const CString& strFile)
{
    TCHAR buffer[CSelectModuleDlg::kNameSize] {};
    ::GetPrivateProfileString(lpszSection, lpszKey, lpszDefault, buffer, CSelectModuleDlg::kNameSize, strFile);
    CString text = buffer;
    text.Trim();
    return text;
}

// Text that is no number and negative counts both give 0, and anything above the cap gives 4096,
// so callers can loop on the result as it is.
int ReadCount(LPCTSTR lpszSection, const CString& strFile)
{
    return std::clamp(_ttoi(ReadEntry(lpszSection, _T("Count"), _T("0"), strFile)), 0, kCatalogueCap);
}

// Here the name is the key and the id the value, the reverse of the lookup that gives a module's
// name. The value is read as hex with or without its prefix, so "0x0042" gives 66. Profile keys
// ignore case, so an upper-cased name still matches.
int LookupId(LPCTSTR lpszSection, const CString& strName)
{
    const CString strFile = CRemoteIoConfigDlg::GetAppDir() + _T("\\zrrtuconf\\Module\\Module_ID.ini");
    const CString value = ReadEntry(lpszSection, strName, kMissing, strFile);
    // The marker is not white space, so it survives the trimming in ReadEntry and can be told from
    // an entry that is present but empty.
    if (value == kMissing)
        return CSelectModuleDlg::kNoId;
    return static_cast<int>(_tcstol(value, nullptr, 16));
}

// The match is on part of the text, so a category may carry more words around the expected ones.
// Kinds not listed here are offered nothing.
bool Offered(int nKind, const CString& strCategory)
{
    switch (nKind) {
    case CRemoteIoConfigDlg::kNone:
    case CRemoteIoConfigDlg::kExtensionRack: return strCategory.Find(_T("Extension Rack")) >= 0;
    case CRemoteIoConfigDlg::kMainRack: return strCategory.Find(_T("Main Rack")) >= 0;
    case CRemoteIoConfigDlg::kEmptySlot:
    case CRemoteIoConfigDlg::kModule:
        return std::any_of(std::begin(kModuleCategories), std::end(kModuleCategories),
            [&](LPCTSTR category) { return strCategory.Find(category) >= 0; });
    default: return false;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CSelectModuleDlg, CDialog)
    ON_NOTIFY(TVN_SELCHANGED, IDC_SELECT_MODULE_TREE, &CSelectModuleDlg::OnSelChangedTree)
    ON_NOTIFY(NM_CLICK, IDC_SELECT_MODULE_TREE, &CSelectModuleDlg::OnClickTree)
    ON_NOTIFY(NM_DBLCLK, IDC_SELECT_MODULE_TREE, &CSelectModuleDlg::OnDblClkTree)
END_MESSAGE_MAP()

CSelectModuleDlg::CSelectModuleDlg(CRemoteIoConfigDlg* pEditor)
    : CDialog(IDD, pEditor)
    , m_pEditor(pEditor)
{
}

void CSelectModuleDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELECT_MODULE_TREE, m_tree);
    DDX_Control(pDX, IDC_SELECT_MODULE_DESCRIPTION, m_description);
}

BOOL CSelectModuleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_hClicked = nullptr;
    FillModuleTree();
    m_description.SetWindowText(_T(""));
    return TRUE;
}

int CSelectModuleDlg::LookupModuleId(const CString& strName) { return LookupId(_T("Module"), strName); }

// Main and extension racks have separate sections, so the rack's position decides which id a name
// gets, and rack 0 is the main one.
int CSelectModuleDlg::LookupRackId(const CString& strName, int nRack)
{
    return LookupId(nRack == 0 ? _T("Main Rack") : _T("Extension Rack"), strName);
}

void CSelectModuleDlg::FillModuleTree()
{
    m_tree.DeleteAllItems();
    m_hClicked = nullptr;
    const CString strFile = CRemoteIoConfigDlg::GetAppDir() + _T("\\zrrtuconf\\Language\\ModuleList_ENG.txt");
    const int kind = m_pEditor->m_selection.nKind;
    // Two keys past the stated count are tried as well: a count of 5 reads Type0 to Type6. A key
    // that is not there reads as "0", which Offered refuses for every kind.
    const int types = ReadCount(_T("ModType"), strFile) + 2;
    for (int i = 0; i < types; ++i) {
        CString strKey;
        strKey.Format(_T("Type%d"), i);
        const CString strCategory = ReadEntry(_T("ModType"), strKey, _T("0"), strFile);
        if (!Offered(kind, strCategory))
            continue;
        AddCategory(strCategory, strFile);
        // GetRootItem gives the first top-level item, so the rack list opens unfolded at its first
        // category. Module categories stay folded.
        if (kind == CRemoteIoConfigDlg::kNone || kind == CRemoteIoConfigDlg::kMainRack
            || kind == CRemoteIoConfigDlg::kExtensionRack)
            m_tree.Expand(m_tree.GetRootItem(), TVE_EXPAND);
    }
}

// Names hang one level below their category, and the handlers rely on this: an item without a
// parent is a category and cannot be chosen. The category text is also the section its names are
// read from, so it must be passed on unchanged.
void CSelectModuleDlg::AddCategory(const CString& strCategory, const CString& strFile)
{
    const HTREEITEM hCategory = m_tree.InsertItem(strCategory, TVI_ROOT, TVI_LAST);
    const int names = ReadCount(strCategory, strFile);
    for (int j = 0; j < names; ++j) {
        CString strKey;
        strKey.Format(_T("ModName%d"), j);
        m_tree.InsertItem(ReadEntry(strCategory, strKey, _T("0"), strFile), hCategory, TVI_LAST);
    }
}

void CSelectModuleDlg::OnSelChangedTree(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The exact name's line: a name that begins another module's name shows its own text.
    const auto* pView = reinterpret_cast<const NMTREEVIEW*>(pNMHDR);
    // The new item can be null when the selection goes away, and the description is then cleared.
    CString strName = pView->itemNew.hItem != nullptr ? m_tree.GetItemText(pView->itemNew.hItem) : CString();
    strName.Trim();
    m_description.SetWindowText(strName.IsEmpty() ? CString() : CRackInfoPage::GetModuleBrief(strName));
    *pResult = 0;
}

void CSelectModuleDlg::OnClickTree(NMHDR*, LRESULT* pResult)
{
    // Each click replaces the one before, a null result included, after which OK has nothing to
    // apply.
    m_hClicked = TreeItemUnderCursor(m_tree);
    *pResult = 0;
}

void CSelectModuleDlg::OnDblClkTree(NMHDR*, LRESULT* pResult)
{
    m_hClicked = TreeItemUnderCursor(m_tree);
    // A double click on a category only folds or unfolds it; on a name it acts as OK.
    if (m_hClicked != nullptr && m_tree.GetParentItem(m_hClicked) != nullptr)
        ApplyChoice();
    *pResult = 0;
}

void CSelectModuleDlg::OnOK()
{
    // Without a clicked name OK does nothing: the dialog stays open for a click or Cancel.
    ApplyChoice();
}

void CSelectModuleDlg::Warn(const CString& strText)
{
    MessageBox(strText, _T("Warning"), MB_OK | MB_ICONEXCLAMATION);
}

// Returns TRUE only when the dialog was told to close. FALSE means that no name was clicked or
// that the choice was refused with a warning, and the user can pick again.
BOOL CSelectModuleDlg::ApplyChoice()
{
    if (m_hClicked == nullptr || m_tree.GetParentItem(m_hClicked) == nullptr)
        return FALSE;
    CString strName = m_tree.GetItemText(m_hClicked);
    strName.Trim();
    strName.MakeUpper();
    BOOL bClose = TRUE;
    switch (m_pEditor->m_selection.nKind) {
    case CRemoteIoConfigDlg::kNone:
    case CRemoteIoConfigDlg::kMainRack:
    case CRemoteIoConfigDlg::kExtensionRack: bClose = ApplyRack(strName); break;
    case CRemoteIoConfigDlg::kEmptySlot:
    case CRemoteIoConfigDlg::kModule: bClose = ApplyModule(strName); break;
    default: break;
    }
    if (bClose)
        EndDialog(IDOK);
    return bClose;
}

// With no rack selected the choice fills the first free rack; otherwise it changes the type of the
// selected one. TRUE closes the dialog and does not by itself mean that the station changed.
BOOL CSelectModuleDlg::ApplyRack(const CString& strName)
{
    CRemoteIoConfigDlg& editor = *m_pEditor;
    CRemoteIoStation& station = editor.m_station;
    int rack = 0;
    if (editor.m_selection.nKind == CRemoteIoConfigDlg::kNone) {
        while (rack < CRemoteIoConfigDlg::kRackCount && station.racks[rack].nRackId != CRackRecord::kNone)
            ++rack;
        // With every rack in use no other name could succeed, so the dialog closes after the
        // warning.
        if (rack == CRemoteIoConfigDlg::kRackCount) {
            Warn(CString(MAKEINTRESOURCE(IDS_RACK_LIMIT)));
            return TRUE;
        }
    } else {
        rack = std::clamp(editor.m_selection.nSelectedRack, 0, CRemoteIoConfigDlg::kRackCount - 1);
    }
    const int id = LookupRackId(strName, rack);
    CString strText;
    if (id == kNoId) {
        AfxFormatString1(strText, IDS_NAME_WITHOUT_ID, strName);
        Warn(strText);
        return FALSE;
    }
    // One rule for every way a rack changes: the station never holds more slots than its records.
    const int grown = editor.CountAllSlots() - CRemoteIoConfigDlg::GetRackSlotCount(station.racks[rack].nRackId)
        + CRemoteIoConfigDlg::GetRackSlotCount(id);
    // The old rack's slots are taken off before the new ones are added: 60 slots with a 5-slot
    // rack changed to 8 make 63. Exactly kModuleCount still fits.
    if (grown > CRemoteIoConfigDlg::kModuleCount) {
        Warn(CString(MAKEINTRESOURCE(IDS_STATION_LAYOUT_FULL)));
        return FALSE;
    }
    if (editor.m_selection.nKind == CRemoteIoConfigDlg::kNone) {
        station.racks[rack].nRackId = id;
        station.racks[rack].nPowerId = 1;
        station.racks[rack].nReserved1 = 0;
        return TRUE;
    }
    // ChangeRackType is given only the rack's index, so the new type has to be in the selection
    // before the call.
    editor.m_selection.nNewRackType = id;
    editor.ChangeRackType(rack); // the user may keep the modules the smaller rack would drop; closed either way
    return TRUE;
}

// Every refusal comes before the first write to the record, so a refused module leaves the slot as
// it was. An index outside the records closes the dialog without a change.
BOOL CSelectModuleDlg::ApplyModule(const CString& strName)
{
    CRemoteIoConfigDlg& editor = *m_pEditor;
    const int index = editor.m_selection.nIndex;
    if (index < 0 || index >= CRemoteIoConfigDlg::kModuleCount)
        return TRUE;
    const int id = LookupModuleId(strName);
    CString strText;
    if (id == kNoId) {
        AfxFormatString1(strText, IDS_NAME_WITHOUT_ID, strName);
        Warn(strText);
        return FALSE;
    }
    // The serial module is refused in extension racks and on a network of the small family model.
    // Without a document or network the model is unknown and only the rack rule applies.
    if (id == CIoModuleRecord::kSerialModuleId) {
        if (editor.m_selection.nSelectedRack > 0) {
            Warn(CString(MAKEINTRESOURCE(IDS_SCM_MASTER_RACK_ONLY)));
            return FALSE;
        }
        const CTessarinDoc* pDoc = editor.GetDocument();
        const CNetworkConfig* pNetwork = pDoc != nullptr ? pDoc->GetNetwork(g_selectedNetwork) : nullptr;
        if (pNetwork != nullptr && pNetwork->m_nModel == CNetworkConfig::kSmallFamilyModel) {
            Warn(CString(MAKEINTRESOURCE(IDS_SCM_SMALL_SCANNER)));
            return FALSE;
        }
    }
    CIoModuleRecord& module = editor.m_station.modules[index];
    // A name too long for the field is cut, and the terminator is still written.
    std::snprintf(module.szName, sizeof module.szName, "%s", static_cast<LPCTSTR>(strName));
    module.nConfigModuleId = id;
    module.nModuleId = id;
    module.bIdKindOne = CStationOperations::IdKindOne(id);
    // A description that does not load leaves nothing of the slot's previous module behind.
    CStationOperations::ClearDescribedFields(module);
    {
        CModuleLibrary library;
        library.LoadModule(id);
        editor.FillModuleFromLibrary(&module, std::as_const(library).GetDescription(), FALSE);
    }
    // This follows the library fill, so the offsets end at 0 whatever the description set. The
    // rack page reads an offset below 1 as not yet given when offset mapping is on.
    module.nInputDOffset = 0;
    module.nOutputDOffset = 0;
    // These counts must be set after the described fields are cleared and filled, or those steps
    // could overwrite them. FillModuleFromScan gives a serial module the same 20.
    if (module.nModuleId == CIoModuleRecord::kSerialModuleId
        || module.nConfigModuleId == CIoModuleRecord::kSerialModuleId) {
        module.nModuleG = kSerialWords;
        module.nModuleH = kSerialWords;
        editor.FillIoMappingList(0);
    }
    module.bMark = 0;
    return TRUE;
}
