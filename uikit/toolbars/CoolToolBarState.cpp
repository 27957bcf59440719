// The cool tool bar's saved state: its buttons, texts and hosted-control positions, the control's own button state
// and the bar's properties in the application profile.
#include "uikit/toolbars/UICoolToolBar.h"

#include "afx/Archive.h"
#include "afx/Exception.h"
#include "afx/MemFile.h"
#include "afx/WinApp.h"
#include "win/registry.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Written and read once per process: the settings of the hosted-control templates.
bool s_templateSettingsSaved = false;
// Separate from the flag for saving, so loading the settings does not stop a later save.
bool s_templateSettingsLoaded = false;

// The smallest saved button: command id, image, style, text flag and an empty text's length byte.
constexpr UINT kMinSavedButton = 4 + 4 + 1 + 4 + 1;

// The order must match the colour indices of m_colours, because saving and loading pair name i
// with colour i. A name missing at the end would leave a null pointer in the table.
const char* const kColourNames[CUICoolToolBar::clrCount] = {
    "DefaultTextColor", "HotTextColor", "SelectedTextColor", "CheckedTextColor",
    "DefaultBkColor", "HotBkColor", "SelectedBkColor", "CheckedBkColor",
    "DefaultBorderColor", "HotBorderColor", "SelectedBorderColor", "CheckedBorderColor",
};

// A binary profile value followed by the integer "<name>_Size" holding its length.
void WriteSizedBinary(CWinApp* pApp, LPCTSTR lpszSection, const CString& name, CMemFile& file)
{
    // The length is taken before Detach, which hands the buffer over and leaves the file empty.
    // The buffer comes from the file's malloc-style allocation, hence free below.
    const auto size = static_cast<UINT>(file.GetLength());
    BYTE* data = file.Detach();
    pApp->WriteProfileBinary(lpszSection, name, data, size);
    pApp->WriteProfileInt(lpszSection, name + "_Size", static_cast<int>(size));
    free(data);
}

// The bytes of a binary value as far as both its "_Size" integer and the stored value reach; empty when the value
// or its size is missing or the two disagree.
std::vector<BYTE> ReadSizedBinary(CWinApp* pApp, LPCTSTR lpszSection, const CString& name, bool* pHasSize = nullptr)
{
    // The default of -1 tells a missing size from a stored 0. Both give an empty result, but
    // pHasSize is false for the missing one alone.
    const int declared = static_cast<int>(pApp->GetProfileInt(lpszSection, name + "_Size", -1));
    if (pHasSize != nullptr)
        *pHasSize = declared != -1;
    if (declared <= 0)
        return {};
    LPBYTE data = nullptr;
    UINT bytes = 0;
    if (!pApp->GetProfileBinary(lpszSection, name, &data, &bytes))
        return {};
    // The profile call allocates the block with new[], and the owner frees it on each way out from
    // here.
    std::unique_ptr<BYTE[]> owned(data);
    // A declared 40 against 38 stored bytes gives nothing at all rather than a shortened value.
    if (static_cast<UINT>(declared) != bytes)
        return {};
    return std::vector<BYTE>(data, data + bytes);
}

// "<entry>_<what>": the name of one of the bar's values.
CString EntryValueName(LPCTSTR lpszEntry, LPCTSTR lpszWhat)
{
    CString name;
    // For the entry "Main" and "ButtonsSettings" the name is "Main_ButtonsSettings", and its
    // length is kept under "Main_ButtonsSettings_Size".
    name.Format("%s_%s", lpszEntry, lpszWhat);
    return name;
}

// The control's own button state under the profile's root key, sub-key lpszSection, value lpszEntry.
void SaveRestoreControl(CWnd* pBar, BOOL bSave, LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    HKEY root = AfxGetApp()->GetAppRegistryKey();
    if (root == nullptr)
        return;
    // The structure just borrows the key and both strings, which is enough because SendMessage
    // returns after the control has finished with them.
    TBSAVEPARAMS params {root, lpszSection, lpszEntry};
    // TRUE makes the control write its state, FALSE makes it rebuild its buttons from the stored
    // one.
    pBar->SendMessage(TB_SAVERESTORE, bSave, reinterpret_cast<LPARAM>(&params));
    ::RegCloseKey(root);
}

} // namespace

// Clears both flags so that the next save and the next load handle the template settings again
// within the same process.
void CUICoolToolBar::ResetTemplateSettingsForTest()
{
    s_templateSettingsSaved = false;
    s_templateSettingsLoaded = false;
}

CString CUICoolToolBar::GetRememberedText(UINT nID) const
{
    const auto it = m_rememberedTexts.find(nID);
    return it != m_rememberedTexts.end() ? it->second : CString();
}

void CUICoolToolBar::SetRememberedText(UINT nID, const CString& text)
{
    // An empty text removes the entry, so the map holds no empty texts from here and an empty
    // result of GetRememberedText means that nothing is remembered.
    if (text.IsEmpty())
        m_rememberedTexts.erase(nID);
    else
        m_rememberedTexts[nID] = text;
}

HKEY CUICoolToolBar::OpenProfileSection(LPCTSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    // Without a registry key and a profile name there is no section to open. The caller must close
    // the key that is returned.
    if (pApp == nullptr || pApp->m_pszRegistryKey == nullptr || pApp->m_pszProfileName == nullptr)
        return nullptr;
    return pApp->GetSectionKey(lpszSection);
}

// ---- saving ----

BOOL CUICoolToolBar::SaveBarState(LPCTSTR lpszSection, LPCTSTR lpszEntry, BOOL bProperties)
{
    if (lpszSection == nullptr || lpszEntry == nullptr || m_hWnd == nullptr)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    if (IsCustomizable(FALSE) || IsCustomizable(TRUE)) {
        // The key is opened just to find out whether the registry profile can be reached, and
        // closed at once. On failure the method ends here, before the template settings and
        // properties are written.
        HKEY key = OpenProfileSection("");
        if (key == nullptr)
            return FALSE;
        ::RegCloseKey(key);
        SaveButtons(lpszSection, lpszEntry);
    }
    if (!s_templateSettingsSaved && pApp != nullptr) {
        // The first bar to get here writes the settings for the whole process, under its own
        // section; later bars skip them.
        s_templateSettingsSaved = true;
        CMemFile file;
        {
            // The archive lives in a block of its own so that it is flushed and gone before the
            // file's length is taken and its buffer detached.
            CArchive ar(&file, CArchive::store);
            SaveTemplateSettings(ar);
            ar.Close();
        }
        WriteSizedBinary(pApp, lpszSection, "Toolbars_CustomButtonsSettings", file);
    }
    if (bProperties && pApp != nullptr) {
        CString section;
        // Section "Bars" and entry "Main" put the properties under "Bars_Main", apart from the
        // button values, which stay in "Bars".
        section.Format("%s_%s", lpszSection, lpszEntry);
        SaveProperties(section);
    }
    return TRUE;
}

// Writes three things that LoadButtons needs together: the list of buttons with their texts, the
// positions of hosted controls, and the control's own state, which carries the order of the
// buttons.
void CUICoolToolBar::SaveButtons(LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    CWinApp* pApp = AfxGetApp();
    const CString buttonsName = EntryValueName(lpszEntry, "ButtonsSettings");
    const CString positionsName = EntryValueName(lpszEntry, "CustomButtonsPositions");

    CMemFile buttons;
    {
        CArchive ar(&buttons, CArchive::store);
        const int count = ButtonCount();
        ar << count;
        for (int i = 0; i < count; ++i) {
            TBBUTTON b {};
            GetButton(i, &b);
            const CString shown = GetButtonText(i);
            // The field order and widths are a stored format: 4 bytes of id, 4 of image, 1 of
            // style and 4 of flag, then the text. A change here must be matched in LoadButtons and
            // in kMinSavedButton.
            ar << b.idCommand << static_cast<int>(b.iBitmap) << static_cast<BYTE>(b.fsStyle);
            // The flag tells what the text after it is: 1 for a text shown on the button, 0 for
            // one that is remembered while hidden, which may be empty.
            ar << static_cast<int>(!shown.IsEmpty());
            ar << (shown.IsEmpty() ? GetRememberedText(static_cast<UINT>(b.idCommand)) : shown);
        }
        ar.Close();
    }
    WriteSizedBinary(pApp, lpszSection, buttonsName, buttons);

    CMemFile positions;
    {
        CArchive ar(&positions, CArchive::store);
        // A 4-byte count followed by 8 bytes for each control, its index and its id;
        // RestoreCustomButtons checks the count against these sizes.
        ar << static_cast<DWORD>(m_customButtons.size());
        for (const auto& [index, info] : m_customButtons)
            ar << index << static_cast<DWORD>(info.nID);
        ar.Close();
    }
    WriteSizedBinary(pApp, lpszSection, positionsName, positions);

    SaveRestoreControl(this, TRUE, lpszSection, lpszEntry);
}

void CUICoolToolBar::SaveProperties(const CString& section)
{
    CWinApp* pApp = AfxGetApp();
    const DWORD style = GetStyle();
    pApp->WriteProfileInt(section, "Cool", m_bCool ? 1 : 0);
    pApp->WriteProfileInt(section, "Gripper", (GetBarStyle() & CBRS_GRIPPER) ? 1 : 0);
    pApp->WriteProfileInt(section, "Separator", m_bSeparators ? 1 : 0);
    pApp->WriteProfileInt(section, "Flat", (style & TBSTYLE_FLAT) ? 1 : 0);
    pApp->WriteProfileInt(section, "List", (style & TBSTYLE_LIST) ? 1 : 0);
    pApp->WriteProfileInt(section, "DropDownArrow", IsDropDownArrow() ? 1 : 0);
    pApp->WriteProfileInt(section, "Indent", m_nIndent);
    // A colour whose bits are all set is stored as -1, which loading takes for a missing value and
    // leaves the current colour in place.
    for (int i = 0; i < clrCount; ++i)
        pApp->WriteProfileInt(section, kColourNames[i], static_cast<int>(m_colours[i]));
    pApp->WriteProfileInt(section, "TextType", m_nTextType);
    // Asked of the control, since the bar keeps no copy here; LoadProperties compares with the
    // same query.
    pApp->WriteProfileInt(section, "TextRows", static_cast<int>(SendMessage(TB_GETTEXTROWS)));
    pApp->WriteProfileInt(section, "MinButtonsWidth", m_nMinButtonWidth);
    pApp->WriteProfileInt(section, "MaxButtonsWidth", m_nMaxButtonWidth);
    pApp->WriteProfileInt(section, "Customizable", m_bAdvancedCustomization ? 1 : 0);
}

// ---- loading ----

BOOL CUICoolToolBar::LoadBarState(LPCTSTR lpszSection, LPCTSTR lpszEntry, BOOL bProperties)
{
    if (lpszSection == nullptr || lpszEntry == nullptr || m_hWnd == nullptr)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return FALSE;
    BOOL bLayout = FALSE;
    // Properties come first because "Customizable" may switch on the level that decides below
    // whether the buttons are loaded. That works if the command list was set beforehand, as
    // SetCustomizable refuses to switch on without one.
    if (bProperties) {
        CString section;
        section.Format("%s_%s", lpszSection, lpszEntry);
        bLayout = LoadProperties(section);
    }
    if (!s_templateSettingsLoaded && pApp->GetProfileInt(lpszSection, "Toolbars_CustomButtonsSettings_Size", -1)
            != static_cast<UINT>(-1)) {
        // The flag is set once a size entry has been found, so a section without settings leaves
        // the chance to the next bar loaded.
        s_templateSettingsLoaded = true;
        std::vector<BYTE> data = ReadSizedBinary(pApp, lpszSection, "Toolbars_CustomButtonsSettings");
        if (data.size() >= 4) {
            CMemFile file;
            // The file reads straight from the vector's memory, so the vector must live, unchanged
            // in size, until the Detach below.
            file.Attach(data.data(), static_cast<UINT>(data.size()));
            try {
                CArchive ar(&file, CArchive::load);
                LoadTemplateSettings(ar, data.size());
            } catch (CException* e) {
                e->Delete(); // the templates read so far keep their settings
            }
            file.Detach();
        }
    }
    // This has to follow the template settings, because hosted controls are put back with the
    // values of their templates.
    if (IsCustomizable(FALSE) || IsCustomizable(TRUE)) {
        HKEY key = OpenProfileSection("");
        if (key == nullptr)
            return FALSE;
        ::RegCloseKey(key);
        LoadButtons(lpszSection, lpszEntry);
        bLayout = TRUE; // the restored buttons are laid out afresh
    }
    if (bLayout) {
        const DWORD buttonSize = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
        // With text rows the present button size is kept. Without them the size follows the image,
        // 7 wider and 6 higher: a 16 by 15 image gives 23 by 21.
        if (SendMessage(TB_GETTEXTROWS) > 0)
            SetSizes(CSize(LOWORD(buttonSize), HIWORD(buttonSize)), m_sizeImage);
        else
            SetSizes(CSize(m_sizeImage.cx + 7, m_sizeImage.cy + 6), m_sizeImage);
        SendMessage(TB_AUTOSIZE);
        m_bDelayedButtonLayout = TRUE;
        RecalcLayout(TRUE, FALSE);
    } else {
        // Nothing that affects the layout has changed, so just the hosted controls are placed
        // again.
        PositionCustomControls(0, -1);
    }
    return TRUE;
}

// Applies the values that are present and leaves the others as they are, -1 meaning missing. The
// result tells the caller whether a new layout is needed.
BOOL CUICoolToolBar::LoadProperties(const CString& section)
{
    CWinApp* pApp = AfxGetApp();
    auto read = [&](const char* name) { return static_cast<int>(pApp->GetProfileInt(section, name, -1)); };
    BOOL bLayout = FALSE;
    int v = read("Customizable");
    if (v != -1)
        SetCustomizable(v != 0, TRUE);
    if ((v = read("Cool")) != -1)
        m_bCool = v != 0;
    if ((v = read("Gripper")) != -1)
        SetBarStyle(v ? (GetBarStyle() | CBRS_GRIPPER) : (GetBarStyle() & ~CBRS_GRIPPER));
    if ((v = read("Separator")) != -1)
        m_bSeparators = v != 0;
    if ((v = read("Flat")) != -1)
        ModifyStyle(v ? 0 : TBSTYLE_FLAT, v ? TBSTYLE_FLAT : 0);
    if ((v = read("List")) != -1) {
        // The list style moves the text beside the image and so changes button widths, hence the
        // layout request.
        ModifyStyle(v ? 0 : TBSTYLE_LIST, v ? TBSTYLE_LIST : 0);
        bLayout = TRUE;
    }
    if ((v = read("DropDownArrow")) != -1)
        SetDropDownArrow(v != 0);
    // The indent is remembered if the control accepted it, so the member stays in step with the
    // control.
    if ((v = read("Indent")) != -1 && SendMessage(TB_SETINDENT, static_cast<WPARAM>(v)))
        m_nIndent = v;
    for (int i = 0; i < clrCount; ++i) {
        if ((v = read(kColourNames[i])) != -1)
            m_colours[i] = static_cast<COLORREF>(v);
    }
    if ((v = read("TextType")) != -1 && v >= 0 && v != m_nTextType) {
        // Type 3 is applied in two steps, first 4 and then 3; the other types are set directly.
        if (v == 3)
            SetButtonTextType(0, 0xFFFFFFFF, 4);
        SetButtonTextType(0, 0xFFFFFFFF, v);
        bLayout = TRUE;
    }
    // Compared with the control's present value, so an unchanged row count does not force a
    // layout.
    if ((v = read("TextRows")) != -1 && v >= 0 && v != static_cast<int>(SendMessage(TB_GETTEXTROWS))) {
        SendMessage(TB_SETMAXTEXTROWS, static_cast<WPARAM>(v));
        bLayout = TRUE;
    }
    const int minWidth = read("MinButtonsWidth");
    const int maxWidth = read("MaxButtonsWidth");
    // One width may be stored without the other; the one that is missing keeps its present value.
    // A new minimum alone is sent to the control but does not ask for a layout, a new maximum
    // does.
    if ((minWidth != -1 && minWidth != m_nMinButtonWidth) || (maxWidth != -1 && maxWidth != m_nMaxButtonWidth)) {
        if (minWidth != -1)
            m_nMinButtonWidth = minWidth;
        if (maxWidth != -1 && maxWidth != m_nMaxButtonWidth) {
            m_nMaxButtonWidth = maxWidth;
            bLayout = TRUE;
        }
        // A negative limit is sent as 0. A minimum of -1 and a maximum of 120 go out as the pair 0
        // and 120, minimum in the low word.
        SendMessage(TB_SETBUTTONWIDTH, 0, MAKELONG(std::max(m_nMinButtonWidth, 0), std::max(m_nMaxButtonWidth, 0)));
    }
    return bLayout;
}

// The order matters: hosted controls are taken off, the control rebuilds its buttons, saved images
// and texts are applied by command id, and then the hosted controls go back into their slots.
void CUICoolToolBar::LoadButtons(LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    CWinApp* pApp = AfxGetApp();
    const CString buttonsName = EntryValueName(lpszEntry, "ButtonsSettings");

    const CString positionsName = EntryValueName(lpszEntry, "CustomButtonsPositions");
    bool hasPositions = false;
    const std::vector<BYTE> positions = ReadSizedBinary(pApp, lpszSection, positionsName, &hasPositions);
    std::map<UINT, CustomButtonInfo> kept;
    // The controls come off before the control rebuilds its buttons, because the rebuild would
    // make the indices in m_customButtons stale. Without a saved list of positions they are left
    // where they are.
    if (static_cast<int>(pApp->GetProfileInt(lpszSection, positionsName + "_Size", -1)) > 0)
        kept = TakeCustomButtons();

    const BOOL wasInternal = m_bInternalChange;
    // The rebuild and the changes after it are marked as the bar's own; the earlier value is put
    // back at the end.
    m_bInternalChange = TRUE;
    SaveRestoreControl(this, FALSE, lpszSection, lpszEntry);

    std::vector<BYTE> data = ReadSizedBinary(pApp, lpszSection, buttonsName);
    if (!data.empty()) {
        CMemFile file;
        file.Attach(data.data(), static_cast<UINT>(data.size()));
        try {
            CArchive ar(&file, CArchive::load);
            int count = 0;
            ar >> count;
            // A count the bytes cannot hold is damage: nothing of it is read.
            if (count < 0 || static_cast<UINT>(count) > (data.size() - 4) / kMinSavedButton)
                count = 0;
            // A value of 60 bytes leaves 56 after the count, room for four buttons of 14 bytes at
            // least. A count of 4 is read, a count of 5 has been set to 0.
            for (int i = 0; i < count; ++i) {
                int id = 0, image = 0, shows = 0;
                BYTE style = 0;
                CString text;
                // The whole record is read before anything is skipped, otherwise the next button
                // would start in the middle of this one.
                ar >> id >> image >> style >> shows;
                ar >> text;
                if (style & TBSTYLE_SEP)
                    continue;
                // Buttons are matched by command, not by place in the list, since their order has
                // already come from the control's state. A command that the bar does not have is
                // passed over.
                const int index = CommandToIndex(static_cast<UINT>(id));
                if (index < 0)
                    continue;
                // The low byte comes from the saved style and the higher bits from the present
                // one: 0x30010 with a saved 0x12 becomes 0x30012.
                SetButtonInfo(index, static_cast<UINT>(id), (GetButtonStyle(index) & ~0xFFu) | style, image);
                if (shows)
                    SetButtonText(index, text);
                else if (!text.IsEmpty())
                    SetRememberedText(static_cast<UINT>(id), text);
            }
        } catch (CException* e) {
            e->Delete(); // the rest of a damaged value is skipped
        }
        file.Detach();
    }
    if (hasPositions)
        RestoreCustomButtons(positions, kept);
    // Controls that found no slot again go with their records.
    for (auto& [id, info] : kept) {
        // RestoreCustomButtons removes from the map what it has placed, so no control still in use
        // is destroyed here.
        if (info.pControl != nullptr)
            info.pControl->DestroyControl();
    }
    // The text type is applied again because the buttons and texts have just been replaced.
    SetButtonTextType(0, 0xFFFFFFFF, m_nTextType);
    m_bInternalChange = wasInternal;
}

std::map<UINT, CustomButtonInfo> CUICoolToolBar::TakeCustomButtons()
{
    std::map<UINT, CustomButtonInfo> kept;
    while (!m_customButtons.empty()) {
        // Slots are removed from the last to the first, so a deletion does not shift the indices
        // still waiting in the map.
        const auto last = std::prev(m_customButtons.end());
        const int index = last->first;
        CustomButtonInfo info = last->second;
        m_customButtons.erase(last);
        CWnd* pWnd = info.pControl != nullptr ? info.pControl->GetControlWnd() : nullptr;
        // A control that wants to be discarded on a rebuild is destroyed. One with a live window
        // is kept, one for an id. If slots 2 and 7 carry the same id, 7 is met first and kept, and
        // 2 is destroyed.
        if (info.pControl != nullptr && info.pControl->IsDiscardedOnRebuild())
            info.pControl->DestroyControl();
        else if (pWnd != nullptr && ::IsWindow(pWnd->m_hWnd) && kept.count(info.nID) == 0)
            kept[info.nID] = info;
        else if (info.pControl != nullptr)
            info.pControl->DestroyControl();
        const BOOL wasInternal = m_bInternalChange;
        m_bInternalChange = TRUE;
        SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index));
        m_bInternalChange = wasInternal;
    }
    return kept;
}

void CUICoolToolBar::RestoreCustomButtons(const std::vector<BYTE>& positions, std::map<UINT, CustomButtonInfo>& kept)
{
    if (positions.size() < 4)
        return;
    std::vector<std::pair<int, UINT>> saved;
    CMemFile file;
    // The cast is needed for Attach; the archive is opened for loading and does not write to the
    // bytes.
    file.Attach(const_cast<BYTE*>(positions.data()), static_cast<UINT>(positions.size()));
    try {
        CArchive ar(&file, CArchive::load);
        DWORD count = 0;
        ar >> count;
        // An index and a control id each: a count the bytes cannot hold is damage.
        if (count <= (positions.size() - 4) / 8) {
            // With 20 bytes there is room for (20 - 4) / 8 = 2 entries.
            for (DWORD n = 0; n < count; ++n) {
                int index = 0;
                DWORD id = 0;
                ar >> index >> id;
                saved.emplace_back(index, id);
            }
        }
    } catch (CException* e) {
        e->Delete();
        // The list is read completely before the bar is touched, so a damaged one places no
        // controls instead of some of them.
        saved.clear();
    }
    file.Detach();
    // Ascending order lets a saved index fit at the moment of its insertion: with controls at 2
    // and 5, slot 2 must exist before 5 names the right place.
    std::sort(saved.begin(), saved.end());
    for (const auto& [index, id] : saved) {
        // An index equal to the button count appends. One beyond it is skipped, and so is a second
        // entry for a slot that has already been filled.
        if (index < 0 || index > ButtonCount() || HasCustomControl(index))
            continue;
        // The control's restored state brings the slot back under the control's id: it is made again here.
        TBBUTTON b {};
        // The slot is deleted when it carries the control's id; a different button there stays and
        // is pushed up by the insertion.
        if (GetButton(index, &b) && static_cast<UINT>(b.idCommand) == id)
            SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index));
        const auto it = kept.find(id);
        if (it != kept.end()) {
            TBBUTTON placeholder {};
            placeholder.iBitmap = -1;
            placeholder.fsStyle = TBSTYLE_SEP;
            placeholder.iString = -1;
            // On failure the control remains in kept, and LoadButtons then destroys it.
            if (!SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&placeholder)))
                continue;
            // The template's settings (perhaps just loaded) with the control that was kept.
            CustomButtonInfo info = it->second;
            const int nTemplate = FindCustomTemplate(id);
            if (nTemplate >= 0) {
                // The template overwrites the whole record, so the pointer to the living control
                // is carried across.
                CCoolToolBarControl* pControl = info.pControl;
                info = GetCustomTemplate(nTemplate);
                info.pControl = pControl;
            }
            m_customButtons[index] = info;
            // Taken out of the map, since the bar's own record now holds the control and the
            // caller destroys what is left.
            kept.erase(it);
        } else if (const int nTemplate = FindCustomTemplate(id); nTemplate >= 0) {
            // No control was kept for this id, so a new one is made from its template. Without a
            // template the entry is dropped.
            InsertCustomButton(index, nTemplate, WS_CHILD | WS_VISIBLE, 0, AfxRegisterWndClass(CS_DBLCLKS), nullptr);
        }
    }
}
