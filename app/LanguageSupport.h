// The user-interface language: chosen once at start-up, before any window exists. The program's own resources are
// English; other languages come from resource libraries named after the program and the language.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "win/wintypes.h"

class CLanguageSupport {
public:
    CLanguageSupport();
    ~CLanguageSupport();
    CLanguageSupport(const CLanguageSupport&) = delete;
    CLanguageSupport& operator=(const CLanguageSupport&) = delete;

    // Chooses the language of this run. Until the language libraries are looked for, the program's own language
    // is taken and its own resources stay in use.
    void DetectLanguage();
    // Back to the program's own resources.
    void FreeSatelliteDll();
    // The language of the program file's version information, kept in m_wProgramLangId.
    void GetProgramLanguage();

    WORD m_wLangId = 0;
    CWordArray m_languages;
    WORD m_wProgramLangId = 0;
    HINSTANCE m_hSatellite = nullptr;
};

// The first language of the file's "\VarFileInfo\Translation"; 0 when the file has no version information.
WORD GetModuleLanguage(LPCTSTR lpszFileName);
