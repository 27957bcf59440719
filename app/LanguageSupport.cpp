#include "afx/afx.h"

#include "app/LanguageSupport.h"

#include "afx/AfxResources.h"
#include "win/process.h"
#include "win/resources.h"
#include "win/version.h"

#include <vector>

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
    if (!::VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &pValue, &length) || length < sizeof(WORD))
        return 0;
    const BYTE* p = static_cast<const BYTE*>(pValue);
    return static_cast<WORD>(p[0] | (p[1] << 8));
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
    char path[MAX_PATH] = {};
    ::GetModuleFileName(nullptr, path, MAX_PATH);
    m_wProgramLangId = GetModuleLanguage(path);
}

void CLanguageSupport::DetectLanguage()
{
    // The global application object may be built before the resource tables have registered themselves.
    if (m_wProgramLangId == 0)
        GetProgramLanguage();
    m_wLangId = m_wProgramLangId;
}

void CLanguageSupport::FreeSatelliteDll()
{
    if (m_hSatellite == nullptr)
        return;
    AfxSetResourceHandle(AfxGetInstanceHandle());
    ::FreeLibrary(m_hSatellite);
    m_hSatellite = nullptr;
}
