/*
 * Writes the layout of control bars to the application profile and reads it back. Each entry has a
 * numbered section of its own, and a summary section holds the number of entries and the screen
 * size. Loading trusts that number and reads sections from 0 up to it, so saving writes the
 * entries first and the summary last. The profile is reached through AfxGetApp(), so the
 * application object must exist before either is called.
 */
#include "afx/DockState.h"

#include "afx/AfxFormat.h"
#include "afx/WinApp.h"
#include "win/sysparams.h"

IMPLEMENT_DYNAMIC(CDockState, CObject)

namespace {

CString BarSection(LPCTSTR lpszProfileName, int nIndex)
{
    CString section;
    section.Format("%s-Bar%d", lpszProfileName, nIndex);
    return section;
}

CString SummarySection(LPCTSTR lpszProfileName)
{
    CString section;
    section.Format("%s-Summary", lpszProfileName);
    return section;
}

// The cast back to int restores negative values such as the -1 used for an unset position.
int ReadInt(LPCTSTR section, LPCTSTR key, int nDefault)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt(section, key, nDefault));
}

} // namespace

// Returns FALSE when the id is missing or 0, with the other fields untouched. Other missing values
// take defaults, so an incomplete section still loads.
BOOL CControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex)
{
    const CString section = BarSection(lpszProfileName, nIndex);
    m_nBarID = static_cast<UINT>(ReadInt(section, "BarID", 0));
    if (m_nBarID == 0)
        return FALSE;
    m_bVisible = ReadInt(section, "Visible", TRUE);
    m_bHorz = ReadInt(section, "Horz", TRUE);
    m_bFloating = ReadInt(section, "Floating", FALSE);
    m_nMRUWidth = static_cast<UINT>(ReadInt(section, "MRUWidth", 32767));
    m_pointPos = CPoint(ReadInt(section, "XPos", -1), ReadInt(section, "YPos", -1));
    m_bDocking = ReadInt(section, "Docking", FALSE);
    // Without the flag these fields keep what they held before, since SaveState does not write
    // them either.
    if (m_bDocking) {
        m_uMRUDockID = static_cast<UINT>(ReadInt(section, "MRUDockID", 0));
        m_rectMRUDockPos = CRect(ReadInt(section, "MRUDockLeftPos", 0), ReadInt(section, "MRUDockTopPos", 0),
            ReadInt(section, "MRUDockRightPos", 0), ReadInt(section, "MRUDockBottomPos", 0));
        m_dwMRUFloatStyle = static_cast<DWORD>(ReadInt(section, "MRUFloatStyle", 0));
        m_ptMRUFloatPos = CPoint(ReadInt(section, "MRUFloatXPos", -1), ReadInt(section, "MRUFloatYPos", -1));
    }
    const int count = ReadInt(section, "Bars", 0);
    // Derived from the list instead of stored, so a dock bar saved with an empty list comes back
    // with m_bDockBar FALSE.
    m_bDockBar = count > 0;
    m_arrBarID.RemoveAll();
    for (int i = 0; i < count; ++i) {
        CString key;
        key.Format("Bar#%d", i);
        // Passing through UINT first keeps a negative int from being sign-extended when pointers
        // are 64 bits wide. A missing key gives 0, which reads as a row separator.
        m_arrBarID.Add(reinterpret_cast<void*>(static_cast<UINT_PTR>(static_cast<UINT>(ReadInt(section, key, 0)))));
    }
    return TRUE;
}

// Uses &= so that a failed write does not stop the later ones; the result is TRUE only if all
// succeed.
BOOL CControlBarInfo::SaveState(LPCTSTR lpszProfileName, int nIndex)
{
    const CString section = BarSection(lpszProfileName, nIndex);
    CWinApp* app = AfxGetApp();
    BOOL ok = app->WriteProfileInt(section, "BarID", static_cast<int>(m_nBarID));
    ok &= app->WriteProfileInt(section, "Visible", m_bVisible);
    ok &= app->WriteProfileInt(section, "Horz", m_bHorz);
    ok &= app->WriteProfileInt(section, "Floating", m_bFloating);
    ok &= app->WriteProfileInt(section, "MRUWidth", static_cast<int>(m_nMRUWidth));
    ok &= app->WriteProfileInt(section, "XPos", m_pointPos.x);
    ok &= app->WriteProfileInt(section, "YPos", m_pointPos.y);
    ok &= app->WriteProfileInt(section, "Docking", m_bDocking);
    if (m_bDocking) {
        ok &= app->WriteProfileInt(section, "MRUDockID", static_cast<int>(m_uMRUDockID));
        ok &= app->WriteProfileInt(section, "MRUDockLeftPos", m_rectMRUDockPos.left);
        ok &= app->WriteProfileInt(section, "MRUDockTopPos", m_rectMRUDockPos.top);
        ok &= app->WriteProfileInt(section, "MRUDockRightPos", m_rectMRUDockPos.right);
        ok &= app->WriteProfileInt(section, "MRUDockBottomPos", m_rectMRUDockPos.bottom);
        ok &= app->WriteProfileInt(section, "MRUFloatStyle", static_cast<int>(m_dwMRUFloatStyle));
        ok &= app->WriteProfileInt(section, "MRUFloatXPos", m_ptMRUFloatPos.x);
        ok &= app->WriteProfileInt(section, "MRUFloatYPos", m_ptMRUFloatPos.y);
    }
    const int count = m_bDockBar ? static_cast<int>(m_arrBarID.GetSize()) : 0;
    // Written even when 0, so that Bar# keys left from an earlier, longer list are not read again.
    ok &= app->WriteProfileInt(section, "Bars", count);
    for (int i = 0; i < count; ++i) {
        CString key;
        key.Format("Bar#%d", i);
        ok &= app->WriteProfileInt(section, key, static_cast<int>(reinterpret_cast<UINT_PTR>(m_arrBarID[i])));
    }
    return ok;
}

CDockState::~CDockState() { Clear(); }

// The array stores plain pointers, so each must be cast back for its destructor to run. Emptying
// the array afterwards allows repeated calls.
void CDockState::Clear()
{
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
    m_arrBarInfo.RemoveAll();
}

// Replaces the current entries, so pointers to the old ones become invalid.
void CDockState::LoadState(LPCTSTR lpszProfileName)
{
    Clear();
    const CString summary = SummarySection(lpszProfileName);
    // Falls back to the current screen size, which makes any scaling from the saved size neutral.
    m_sizeScreen = CSize(ReadInt(summary, "ScreenCX", ::GetSystemMetrics(SM_CXSCREEN)),
        ReadInt(summary, "ScreenCY", ::GetSystemMetrics(SM_CYSCREEN)));
    const int count = ReadInt(summary, "Bars", 0);
    for (int i = 0; i < count; ++i) {
        auto* info = new CControlBarInfo;
        if (!info->LoadState(lpszProfileName, i)) {
            delete info; // a damaged entry is left out
            continue;
        }
        m_arrBarInfo.Add(info);
    }
}

// The index advances only after a successful save, so the numbering has no gaps. If the second of
// three entries fails, the third is written over section 1 and Bars becomes 2.
void CDockState::SaveState(LPCTSTR lpszProfileName)
{
    int saved = 0;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
        if (static_cast<CControlBarInfo*>(m_arrBarInfo[i])->SaveState(lpszProfileName, saved))
            ++saved;
    const CString summary = SummarySection(lpszProfileName);
    CWinApp* app = AfxGetApp();
    app->WriteProfileInt(summary, "Bars", saved);
    // Stores the size of the screen in use now, not m_sizeScreen, which may still describe the one
    // loaded earlier.
    app->WriteProfileInt(summary, "ScreenCX", ::GetSystemMetrics(SM_CXSCREEN));
    app->WriteProfileInt(summary, "ScreenCY", ::GetSystemMetrics(SM_CYSCREEN));
}
