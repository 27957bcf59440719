/*
 * Picks the resource library that supplies the user-interface strings and points the framework's
 * resource handle at it. DetectLanguage runs down a list of candidate languages; for each one
 * LoadLanguageDll tries up to three forms of the id, and LoadSatelliteDll turns a form into a file
 * name beside the program and loads it. m_wLangId, m_hSatellite and the global resource handle
 * change together and have to stay in step. The menu half scans the same folder, and a command id
 * is an index into m_languages, so OnLanguageCommand depends on the list built when the menu was
 * last updated.
 */
#include "afx/afx.h"

#include "app/LanguageSupport.h"

#include "afx/AfxResources.h"
#include "afx/CmdUI.h"
#include "afx/Menu.h"
#include "model/HostLaunchInfo.h"
#include "resources/resource.h"
#include "win/fileapi.h"
#include "win/menu.h"
#include "win/nls.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/resources.h"
#include "win/version.h"

#include <cstdlib>
#include <vector>

namespace {

CString ProgramPath()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileName(nullptr, path, MAX_PATH);
    return path;
}

// The program's path with its extension replaced: "…\veltrane.exe" and "CHS.dll" give "…\veltraneCHS.dll".
CString ProgramPathWithExtension(const CString& extension)
{
    CString path = ProgramPath();
    // With no dot in the file name, a dot in a folder name must not be taken for the extension. In
    // "C:\app.1\tool" the dot lies before the last backslash, so nothing is cut.
    const int slash = path.ReverseFind('\\');
    const int dot = path.ReverseFind('.');
    if (dot > slash)
        path = path.Left(dot);
    return path + extension;
}

// The notice's text with the application's name for %1. Only %1 is replaced: a translation that names another
// insert keeps it as text rather than read an argument that does not exist.
CString SubstituteFirstInsert(const CString& text, const CString& name)
{
    CString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        // The digit after "%1" is checked so that "%12" stays as text instead of becoming the name
        // followed by "2". The length tests keep the look-ahead inside the string when "%" or "%1"
        // ends it.
        const bool insert = text[i] == '%' && i + 1 < text.GetLength() && text[i + 1] == '1'
            && !(i + 2 < text.GetLength() && text[i + 2] >= '0' && text[i + 2] <= '9');
        if (insert) {
            result += name;
            // Steps over the "1"; the loop's own increment then passes the "%".
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// F is the function's pointer type, which takes no arguments. Looking the name up at run time lets
// the program start on systems whose kernel32 lacks the function; there the result is 0, which
// callers read as unknown.
template <class F>
WORD CallKernelLanguageFunction(const char* name)
{
    const HMODULE kernel = ::GetModuleHandle("kernel32.dll");
    if (kernel == nullptr)
        return 0;
    const auto function = reinterpret_cast<F>(::GetProcAddress(kernel, name));
    return function ? function() : 0;
}

} // namespace

WORD GetModuleLanguage(LPCTSTR lpszFileName)
{
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSize(lpszFileName, &handle);
    if (size == 0)
        return 0;
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfo(lpszFileName, handle, size, block.data()))
        return 0;
    void* pValue = nullptr;
    UINT length = 0;
    // The value is an array of language and code page pairs. Only the first WORD is needed, so
    // anything shorter than that counts as no language.
    if (!::VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &pValue, &length) || length < sizeof(WORD))
        return 0;
    const BYTE* p = static_cast<const BYTE*>(pValue);
    // The language is stored low byte first: the bytes 04 08 give 0x0804.
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

WORD GetUserUiLanguage()
{
    return CallKernelLanguageFunction<LANGID (*)()>("GetUserDefaultUILanguage");
}

WORD GetSystemUiLanguage()
{
    if (const WORD lang = CallKernelLanguageFunction<LANGID (*)()>("GetSystemDefaultUILanguage"); lang != 0)
        return lang;
    // Systems without the function: Windows 95 and 98 keep the resource locale in the user's desktop settings.
    if ((::GetVersion() & 0x80000000) == 0)
        return 0;
    HKEY key = nullptr;
    // The key's default value holds the locale as hexadecimal text, so "00000409" gives 0x0409.
    // The cast to WORD drops the sort bits above the language.
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop\\ResourceLocale", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    char value[17] = {};
    DWORD type = 0;
    // One byte less than the buffer, so the text stays terminated even if the registry value has
    // no terminating zero.
    DWORD size = 16;
    WORD lang = 0;
    if (::RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS
        && type == REG_SZ)
        lang = static_cast<WORD>(std::strtoul(value, nullptr, 16));
    ::RegCloseKey(key);
    return lang;
}

CString GetLanguageDisplayName(WORD lang)
{
    const LCID locale = MAKELCID(lang, SORT_DEFAULT);
    char buffer[128] = {};
    UINT codePage = 0;
    // A language without an ANSI code page reports 0 here, and the English name is then passed
    // over for the language's own name further down.
    if (::GetLocaleInfo(locale, LOCALE_IDEFAULTANSICODEPAGE, buffer, sizeof buffer))
        codePage = static_cast<UINT>(std::strtoul(buffer, nullptr, 10));
    CString text;
    bool found = ::GetLocaleInfo(locale, LOCALE_SENGLANGUAGE, buffer, sizeof buffer) != 0;
    if (found) {
        text = buffer;
        char abbreviation[8] = {};
        ::GetLocaleInfo(locale, LOCALE_SABBREVLANGNAME, abbreviation, sizeof abbreviation);
        text += CString(" (") + abbreviation + ")";
    }
    // The name must survive the trip through the language's code page into the program's.
    if (found && codePage != 0) {
        // A length of -1 makes the conversion include the terminating zero, so the buffers filled
        // below are complete strings. The first call only measures, and MB_ERR_INVALID_CHARS makes
        // it fail on bytes that are invalid in the code page.
        const int units = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
        std::vector<WCHAR> wide(static_cast<size_t>(std::max(units, 0)));
        found = units > 0 && ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, wide.data(), units) > 0;
        if (found) {
            // UTF-8 writes every character, and takes no default character.
            const bool utf8 = ::GetACP() == CP_UTF8;
            BOOL usedDefault = FALSE;
            const int bytes = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, nullptr, 0, utf8 ? nullptr : "X",
                utf8 ? nullptr : &usedDefault);
            std::vector<char> out(static_cast<size_t>(std::max(bytes, 0)));
            // A substituted default character means that the name cannot be written in the
            // program's code page, which counts as not found just as a failed call does.
            found = bytes > 0
                && ::WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, out.data(), bytes, utf8 ? nullptr : "X",
                       utf8 ? nullptr : &usedDefault) > 0
                && !usedDefault;
            if (found)
                text = out.data();
        }
    } else {
        found = false;
    }
    if (found)
        return text;
    if (::GetLocaleInfo(locale, LOCALE_SLANGUAGE, buffer, sizeof buffer))
        return buffer;
    text.Format("%u - ???", static_cast<unsigned>(lang));
    return text;
}

CLanguageSupport::CLanguageSupport()
{
    GetProgramLanguage();
}

CLanguageSupport::~CLanguageSupport()
{
    FreeSatelliteDll();
}

void CLanguageSupport::GetProgramLanguage()
{
    // May leave 0, in which case DetectLanguage reads it again.
    m_wProgramLangId = GetModuleLanguage(ProgramPath());
}

void CLanguageSupport::DetectLanguage()
{
    // The global application object may be built before the resource tables have registered themselves.
    if (m_wProgramLangId == 0)
        GetProgramLanguage();
    // A stored 0 means no choice: LoadLanguageDll refuses it and the next candidate is tried.
    WORD profile = 0;
    if (CWinApp* pApp = AfxGetApp(); pApp != nullptr)
        profile = static_cast<WORD>(pApp->GetProfileInt("", "LanguageId", 0));
    // A host's language replaces the profile's choice even when it is 0; the system's languages
    // then decide.
    if (HostLaunchInfo.launchedByHost != 0)
        profile = static_cast<WORD>(HostLaunchInfo.languageId);
    const WORD candidates[] = { profile, GetUserUiLanguage(), GetSystemUiLanguage(), ::GetUserDefaultLangID(),
        ::GetSystemDefaultLangID(), m_wProgramLangId };
    for (const WORD candidate : candidates) {
        // LoadLanguageDll works on the member and may change it, so each candidate has to be
        // stored afresh. After success the member holds the form that loaded, not necessarily the
        // candidate itself.
        m_wLangId = candidate;
        if (LoadLanguageDll())
            return;
    }
}

bool CLanguageSupport::LoadLanguageDll()
{
    if (m_wLangId == 0)
        return false;
    if (LoadSatelliteDll())
        return true;
    // The upper six bits are the sublanguage and the lower ten the primary language. 0x0C04 has
    // sublanguage 3, so the tries are 0x0C04, 0x0004 and 0x0404. 0x0409 has sublanguage 1, so it
    // is tried as 0x0409 and 0x0009 only, its default form having come first.
    const WORD sub = static_cast<WORD>(m_wLangId >> 10);
    if (sub != 0) {
        m_wLangId = static_cast<WORD>(m_wLangId & 0x3FF);
        if (LoadSatelliteDll())
            return true;
    }
    if (sub != 1) {
        m_wLangId = static_cast<WORD>((m_wLangId & 0x3FF) | 0x400);
        if (LoadSatelliteDll())
            return true;
    }
    return false;
}

bool CLanguageSupport::LoadSatelliteDll()
{
    if (m_wLangId == m_wProgramLangId) {
        FreeSatelliteDll();
        // Also when the library in use is held aside (OnLanguageCommand): the program's own resources serve now.
        AfxSetResourceHandle(AfxGetInstanceHandle());
        return true;
    }
    // Room for three letters and the terminator. A longer abbreviation makes the call fail, and
    // the language counts as having no library.
    char abbreviation[4] = {};
    if (!::GetLocaleInfo(MAKELCID(m_wLangId, SORT_DEFAULT), LOCALE_SABBREVLANGNAME, abbreviation, 4))
        return false;
    const HINSTANCE hLibrary = ::LoadLibrary(ProgramPathWithExtension(CString(abbreviation) + ".dll"));
    if (hLibrary == nullptr)
        return false;
    // The old library goes only after the new one has loaded, so a failed attempt leaves the
    // resources in use untouched. The handle is set afterwards because FreeSatelliteDll points it
    // back at the program.
    FreeSatelliteDll();
    m_hSatellite = hLibrary;
    AfxSetResourceHandle(hLibrary);
    return true;
}

void CLanguageSupport::FreeSatelliteDll()
{
    if (m_hSatellite == nullptr)
        return;
    // The handle is moved away before the library is unloaded, so that no resource lookup goes to
    // an unloaded module.
    AfxSetResourceHandle(AfxGetInstanceHandle());
    ::FreeLibrary(m_hSatellite);
    m_hSatellite = nullptr;
}

void CLanguageSupport::FindLanguageDlls()
{
    m_languages.RemoveAll();
    if (m_wProgramLangId != 0)
        m_languages.Add(m_wProgramLangId);
    // Three wildcards stand for the abbreviation. The search returns bare file names, so the
    // folder is kept to rebuild each full path.
    const CString pattern = ProgramPathWithExtension("???.dll");
    const CString folder = pattern.Left(pattern.ReverseFind('\\') + 1);
    WIN32_FIND_DATA found {};
    const HANDLE hFind = ::FindFirstFile(pattern, &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        // In a do-while loop, continue still evaluates the condition, so the search moves on to
        // the next file.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // The sub-menu's command ids run out after 256 entries.
        if (m_languages.GetSize() > static_cast<INT_PTR>(kLastLanguageCommand - kFirstLanguageCommand))
            break;
        if (const WORD lang = GetModuleLanguage(folder + found.cFileName); lang != 0)
            m_languages.Add(lang);
    } while (::FindNextFile(hFind, &found));
    ::FindClose(hFind);
}

void CLanguageSupport::BuildLanguageMenu(CCmdUI* pCmdUI)
{
    FindLanguageDlls();
    CMenu popup;
    popup.CreatePopupMenu();
    const UINT count = static_cast<UINT>(m_languages.GetSize());
    UINT checked = 0;
    for (UINT k = 0; k < count; ++k) {
        // The id's offset is the index into m_languages, which OnLanguageCommand reverses.
        const UINT id = kFirstLanguageCommand + k;
        popup.AppendMenu(MF_STRING, id, GetLanguageDisplayName(m_languages[k]));
        if (m_languages[k] == m_wLangId)
            checked = id;
    }
    if (checked != 0)
        popup.CheckMenuRadioItem(kFirstLanguageCommand, kFirstLanguageCommand + count - 1, checked, MF_BYCOMMAND);
    if (pCmdUI->m_pMenu != nullptr) {
        const HMENU hMenu = pCmdUI->m_pMenu->GetSafeHmenu();
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_SUBMENU;
        ::GetMenuItemInfo(hMenu, pCmdUI->m_nID, FALSE, &info);
        // The structure started zeroed, so this is null when the item had no sub-menu. If the
        // replacement fails, popup is not detached and its destructor destroys the new menu while
        // the old one stays in place.
        const HMENU hOld = info.hSubMenu;
        info.hSubMenu = popup.GetSafeHmenu();
        if (::SetMenuItemInfo(hMenu, pCmdUI->m_nID, FALSE, &info)) {
            popup.Detach(); // the menu owns it now
            // The sub-menu of the previous opening goes: it is rebuilt each time.
            if (hOld != nullptr)
                ::DestroyMenu(hOld);
        }
    }
    pCmdUI->Enable(TRUE);
}

void CLanguageSupport::OnLanguageCommand(UINT nID, BOOL applyNow)
{
    // The first test also keeps the unsigned subtraction in the second from wrapping around.
    if (nID < kFirstLanguageCommand || nID - kFirstLanguageCommand >= static_cast<UINT>(m_languages.GetSize()))
        return;
    const WORD lang = m_languages[nID - kFirstLanguageCommand];
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr)
        pApp->WriteProfileInt("", "LanguageId", lang);
    if (applyNow) {
        DetectLanguage();
        return;
    }
    // The notice speaks the chosen language; the library in use before is kept aside meanwhile and then put back
    // as it was, whatever happens to the files in between.
    const WORD kept = m_wLangId;
    const HINSTANCE hKept = m_hSatellite;
    // With the member cleared, the loading below cannot free the library in use. If no library
    // loads for the chosen language, the resource handle has not moved and the notice appears in
    // the language in use.
    m_hSatellite = nullptr;
    m_wLangId = lang;
    LoadLanguageDll();
    CString text;
    text.LoadString(IDS_LANGUAGE_RESTART);
    // The text has already been copied into a string, so the temporary library can go before the
    // message box is shown.
    FreeSatelliteDll();
    m_hSatellite = hKept;
    AfxSetResourceHandle(hKept != nullptr ? hKept : AfxGetInstanceHandle());
    m_wLangId = kept;
    const CString appName = pApp != nullptr && pApp->m_pszAppName != nullptr ? pApp->m_pszAppName : "";
    AfxMessageBox(SubstituteFirstInsert(text, appName), MB_ICONINFORMATION);
}
