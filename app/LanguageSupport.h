// The user-interface language: chosen once at start-up, before any window exists. The program's own resources are
// English; other languages come from resource libraries beside the program, named after it and the language's
// three-letter abbreviation ("veltraneCHS.dll").
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "resources/resource.h"
#include "win/wintypes.h"

class CCmdUI;

class CLanguageSupport {
public:
    static constexpr UINT kFirstLanguageCommand = ID_LANGUAGE_FIRST;
    static constexpr UINT kLastLanguageCommand = ID_LANGUAGE_LAST;

    CLanguageSupport();
    ~CLanguageSupport();
    CLanguageSupport(const CLanguageSupport&) = delete;
    CLanguageSupport& operator=(const CLanguageSupport&) = delete;

    // Chooses the language of this run: the profile's choice (or the host's), the user's and the system's
    // languages, and last the program's own; the first whose library loads is kept.
    void DetectLanguage();
    // m_wLangId, then its neutral form, then its default sublanguage; false when none loads.
    bool LoadLanguageDll();
    // The library of exactly m_wLangId (the program's own resources for the program's language).
    bool LoadSatelliteDll();
    // Back to the program's own resources.
    void FreeSatelliteDll();
    // The program's language and the language of every library beside the program that has version information.
    void FindLanguageDlls();
    // Gives Setup > Language Setting its sub-menu of m_languages, the language in use radio-checked.
    void BuildLanguageMenu(CCmdUI* pCmdUI);
    // Stores the language of a sub-menu command as the profile's choice and tells the user, in that language, to
    // restart; with applyNow the choice is detected at once instead.
    void OnLanguageCommand(UINT nID, BOOL applyNow);
    // The language of the program file's version information, kept in m_wProgramLangId.
    void GetProgramLanguage();

    WORD m_wLangId = 0;
    CWordArray m_languages;
    WORD m_wProgramLangId = 0;
    HINSTANCE m_hSatellite = nullptr;
};

// The first language of the file's "\VarFileInfo\Translation"; 0 when the file has no version information.
WORD GetModuleLanguage(LPCTSTR lpszFileName);
// The languages the system reports for its user interface, looked up by name in "kernel32.dll"; 0 when unknown.
WORD GetUserUiLanguage();
WORD GetSystemUiLanguage();
// "English (ENU)"; the language's own name when its English one cannot be written in the program's code page;
// "1234 - ???" for a language the system does not know.
CString GetLanguageDisplayName(WORD lang);
