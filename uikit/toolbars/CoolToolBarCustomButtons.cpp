// The cool tool bar's hosted controls: a process-wide list of control templates, slots that host a template's control
// as a separator of the control's width, and the records that follow their slots through inserts, deletes and moves.
#include "uikit/toolbars/UICoolToolBar.h"

#include "afx/Archive.h"
#include "uikit/toolbars/CoolToolBarComboBox.h"

#include <algorithm>

namespace {

// The templates in their registration order (a template index is a position here), and their records by control id.
std::vector<UINT>& TemplateKeys()
{
    // A static inside the function is built at its first use, so templates can be registered from
    // other static initialisers.
    static std::vector<UINT> keys;
    return keys;
}

std::map<UINT, CustomButtonInfo>& TemplateRecords()
{
    static std::map<UINT, CustomButtonInfo> records;
    return records;
}

} // namespace

// Returns the new template's position, 0 for the first one, or -1 for a null control, a zero id or
// an id already taken. Both containers are filled together, and the other functions rely on every
// key having a record.
int CUICoolToolBar::RegisterCustomTemplate(const CustomButtonInfo& info)
{
    if (info.pControl == nullptr || info.nID == 0 || TemplateRecords().count(info.nID) != 0)
        return -1;
    TemplateRecords()[info.nID] = info;
    TemplateKeys().push_back(info.nID);
    return static_cast<int>(TemplateKeys().size()) - 1;
}

// Only the records are dropped. The controls are not deleted here, so they remain the business of
// whoever registered them.
void CUICoolToolBar::RemoveCustomTemplates()
{
    TemplateKeys().clear();
    TemplateRecords().clear();
}

int CUICoolToolBar::GetCustomTemplateCount() { return static_cast<int>(TemplateKeys().size()); }

CustomButtonInfo CUICoolToolBar::GetCustomTemplate(int nTemplate)
{
    if (nTemplate < 0 || nTemplate >= GetCustomTemplateCount())
        return {};
    // Returns a copy, so changing it does not alter the registered template.
    return TemplateRecords()[TemplateKeys()[static_cast<size_t>(nTemplate)]];
}

int CUICoolToolBar::FindCustomTemplate(UINT nID)
{
    const auto& keys = TemplateKeys();
    const auto it = std::find(keys.begin(), keys.end(), nID);
    return it != keys.end() ? static_cast<int>(it - keys.begin()) : -1;
}

// Writes the count, then for each template five numbers of four bytes and whatever its control
// adds. LoadTemplateSettings reads in exactly this order, so both have to change together.
void CUICoolToolBar::SaveTemplateSettings(CArchive& ar)
{
    ar << static_cast<DWORD>(TemplateKeys().size());
    for (UINT id : TemplateKeys()) {
        const CustomButtonInfo& record = TemplateRecords()[id];
        ar << static_cast<DWORD>(record.nID) << record.nWidth << record.nHeight << record.dwShowMask << record.nImage;
        record.pControl->SaveSettings(ar);
    }
}

void CUICoolToolBar::LoadTemplateSettings(CArchive& ar, size_t nBytes)
{
    DWORD count = 0;
    ar >> count;
    // Five numbers per template: a count the bytes cannot hold is damage.
    if (count > (nBytes - 4) / 20)
        return;
    for (DWORD n = 0; n < count; ++n) {
        DWORD id = 0, mask = 0;
        int width = 0, height = 0, image = 0;
        ar >> id >> width >> height >> mask >> image;
        const auto it = TemplateRecords().find(id);
        // Settings of a template not registered now end the read: its own settings cannot be skipped.
        if (it == TemplateRecords().end())
            return;
        it->second.nWidth = width;
        it->second.nHeight = height;
        // Only the three orientation bits are kept: 1 for vertical, 2 for horizontal, 4 for
        // floating.
        it->second.dwShowMask = mask & 7;
        it->second.nImage = image;
        it->second.pControl->LoadSettings(ar);
    }
}

BOOL CUICoolToolBar::InsertCustomButton(int nIndex, int nTemplate, DWORD dwStyle, DWORD dwExStyle, LPCTSTR lpszClass,
    LPCTSTR lpszName)
{
    if (m_hWnd == nullptr || nIndex < 0 || nIndex > ButtonCount() || nTemplate < 0 || nTemplate >= GetCustomTemplateCount())
        return FALSE;
    // The slot starts as a separator without image or text. PositionCustomControl later gives it
    // the control's id and width.
    TBBUTTON placeholder {};
    placeholder.iBitmap = -1;
    placeholder.fsStyle = TBSTYLE_SEP;
    placeholder.iString = -1;
    // The flag marks the insertion as the bar's own. The earlier value is put back instead of
    // FALSE, so a call made during another internal change does not end that change's marking.
    const BOOL wasInternal = m_bInternalChange;
    m_bInternalChange = TRUE;
    const BOOL inserted = SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&placeholder)) != 0;
    m_bInternalChange = wasInternal;
    if (!inserted)
        return FALSE;
    CustomButtonInfo info;
    // Without a control the slot is useless, so a failure takes it out again and the bar is as
    // before.
    if (!CreateCustomControl(nTemplate, info, dwStyle, dwExStyle, lpszClass, lpszName)) {
        m_bInternalChange = TRUE;
        SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex));
        m_bInternalChange = wasInternal;
        return FALSE;
    }
    m_customButtons[nIndex] = info;
    RecalcLayout(TRUE, TRUE);
    return TRUE;
}

// The first bar gets the template's own window and later bars get copies. Info is filled only on
// success.
BOOL CUICoolToolBar::CreateCustomControl(int nTemplate, CustomButtonInfo& info, DWORD dwStyle, DWORD dwExStyle,
    LPCTSTR lpszClass, LPCTSTR lpszName)
{
    if (nTemplate < 0 || nTemplate >= GetCustomTemplateCount())
        return FALSE;
    const UINT key = TemplateKeys()[static_cast<size_t>(nTemplate)];
    CustomButtonInfo& record = TemplateRecords()[key];
    if (record.pControl == nullptr)
        return FALSE;
    CWnd* pWnd = record.pControl->GetControlWnd();
    if (pWnd != nullptr && ::IsWindow(pWnd->m_hWnd)) {
        // The template's window serves another bar: this bar gets a copy.
        CCoolToolBarControl* pCopy = record.pControl->CopyForBar(this);
        if (pCopy == nullptr)
            return FALSE;
        // The copy shares the template's id, size and show mask. Only the control pointer differs.
        info = record;
        info.pControl = pCopy;
        return TRUE;
    }
    if (!record.pControl->CreateInBar(record.nID, this, dwStyle, dwExStyle, lpszClass, lpszName))
        return FALSE;
    pWnd = record.pControl->GetControlWnd();
    if (pWnd == nullptr || !::IsWindow(pWnd->m_hWnd))
        return FALSE;
    info = record;
    TemplateRecords()[record.nID] = info;
    return TRUE;
}

// The pointer leads into the bar's map and is good only until that record is removed.
const CustomButtonInfo* CUICoolToolBar::GetCustomButton(int nIndex) const
{
    const auto it = m_customButtons.find(nIndex);
    return it != m_customButtons.end() ? &it->second : nullptr;
}

int CUICoolToolBar::FindCustomButtonByControlId(UINT nID) const
{
    for (const auto& [index, info] : m_customButtons) {
        if (info.nID == nID)
            return index;
    }
    return -1;
}

// Floating wins over the docking side. A bar with no orientation style at all counts as
// horizontal.
DWORD CUICoolToolBar::OrientationBit() const
{
    if (IsFloating())
        return 4;
    return ((m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_ANY)) ? 2 : 1;
}

// Fits the slot and its control to the bar's present orientation. If the show mask allows the
// control, the slot is a separator with the control over it, otherwise an ordinary button stands
// in and the control is hidden.
BOOL CUICoolToolBar::PositionCustomControl(int nIndex)
{
    const CustomButtonInfo* pInfo = GetCustomButton(nIndex);
    if (pInfo == nullptr || pInfo->pControl == nullptr || m_hWnd == nullptr)
        return FALSE;
    CWnd* pWnd = pInfo->pControl->GetControlWnd();
    if (pWnd == nullptr || !::IsWindow(pWnd->m_hWnd))
        return FALSE;
    // A copy, because the button messages below could change the map that pInfo points into.
    const CustomButtonInfo info = *pInfo;
    const bool barVisible = (GetStyle() & WS_VISIBLE) != 0;
    const bool shown = info.dwShowMask == 7 || (info.dwShowMask & OrientationBit()) != 0;
    TBBUTTON b {};
    GetButton(nIndex, &b);
    if (shown) {
        CRect placed;
        pWnd->GetWindowRect(&placed);
        const int width = info.nWidth > 0 ? info.nWidth : placed.Width();
        // For a separator, iBitmap holds the width. The slot is rewritten only if something
        // differs, which spares needless updates.
        if (!(b.fsStyle & TBSTYLE_SEP) || b.iBitmap != width || b.idCommand != static_cast<int>(info.nID))
            SetButtonInfo(nIndex, info.nID, TBBS_SEPARATOR, width);
        CRect r;
        GetToolBarCtrl().GetItemRect(nIndex, &r);
        r.DeflateRect(2, 0);
        // A control 16 high in a slot 22 high moves down by 3. One taller than the slot starts at
        // its top and extends below it.
        if (info.nHeight > 0) {
            if (info.nHeight < r.Height())
                r.top += (r.Height() - info.nHeight) / 2;
            r.bottom = r.top + info.nHeight;
        }
        // Combo boxes get a further shift derived from the first button's bottom edge: 22 gives 1
        // pixel, 30 gives 5.
        if (pWnd->IsKindOf(RUNTIME_CLASS(CComboBox))) {
            CRect first;
            GetToolBarCtrl().GetItemRect(0, &first);
            r.OffsetRect(0, (first.bottom - 22) / 2 + 1);
        }
        pWnd->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
            SWP_NOZORDER | SWP_NOACTIVATE | (barVisible ? 0 : SWP_NOREDRAW));
        pWnd->ShowWindow(SW_SHOWNA);
    } else {
        if ((b.fsStyle & TBSTYLE_SEP) || b.idCommand != static_cast<int>(info.nID))
            SetButtonInfo(nIndex, info.nID, TBBS_BUTTON, info.nImage);
        TBBUTTONINFO style {};
        style.cbSize = sizeof style;
        style.dwMask = TBIF_STYLE | TBIF_BYINDEX;
        if (SendMessage(TB_GETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&style)) != -1) {
            style.fsStyle |= TBSTYLE_AUTOSIZE;
            SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&style));
        }
        pWnd->ShowWindow(SW_HIDE);
    }
    // Placing a child must not show or hide the bar itself.
    if (((GetStyle() & WS_VISIBLE) != 0) != barVisible)
        ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(barVisible ? (GetStyle() | WS_VISIBLE) : (GetStyle() & ~WS_VISIBLE)));
    return TRUE;
}

// An nLast of -1 means up to the last button.
void CUICoolToolBar::PositionCustomControls(int nFirst, int nLast)
{
    if (m_customButtons.empty() || m_hWnd == nullptr)
        return;
    if (nLast == -1)
        nLast = ButtonCount() - 1;
    // The indexes are collected first, because positioning sends messages that could change the
    // map during the loop.
    std::vector<int> indexes;
    for (const auto& entry : m_customButtons) {
        if (entry.first >= nFirst && entry.first <= nLast)
            indexes.push_back(entry.first);
    }
    for (int i : indexes)
        PositionCustomControl(i);
}

// ---- the combo-box control ----

BOOL CCoolToolBarComboBox::CreateInBar(UINT nID, CUICoolToolBar* pBar, DWORD dwStyle, DWORD, LPCTSTR, LPCTSTR)
{
    // One object serves one window only, so a second bar has to go through CopyForBar.
    if (pBar == nullptr || m_hWnd != nullptr)
        return FALSE;
    // Hidden until the bar places it in its slot.
    if (!Create((dwStyle & ~WS_VISIBLE) | WS_CHILD | WS_VSCROLL | m_dwComboStyle, CRect(0, 0, 100, m_nListHeight), pBar,
            nID))
        return FALSE;
    // Items are added only here, so a later SetItems does not reach a window that already exists.
    for (const CString& item : m_items)
        AddString(item);
    return TRUE;
}

CCoolToolBarControl* CCoolToolBarComboBox::CopyForBar(CUICoolToolBar* pBar)
{
    if (m_hWnd == nullptr || pBar == nullptr)
        return nullptr;
    auto* pCopy = new CCoolToolBarComboBox(m_dwComboStyle, m_nListHeight);
    pCopy->m_items = m_items;
    pCopy->m_bCopy = true;
    if (!pCopy->CreateInBar(static_cast<UINT>(GetDlgCtrlID()), pBar, GetStyle(), 0, nullptr, nullptr)) {
        delete pCopy;
        return nullptr;
    }
    return pCopy;
}

// A template's own object survives the loss of its window and can be created again. A copy is
// deleted by PostNcDestroy during DestroyWindow, so nothing may touch it after this call.
void CCoolToolBarComboBox::DestroyControl()
{
    if (m_hWnd != nullptr)
        DestroyWindow(); // a copy goes with its window
    else if (m_bCopy)
        delete this;
}

void CCoolToolBarComboBox::PostNcDestroy()
{
    CComboBox::PostNcDestroy();
    // Has to stay the last step, since no member can be used once the object is gone.
    if (m_bCopy)
        delete this;
}
