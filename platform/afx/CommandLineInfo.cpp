/*
 * Turns arguments, fed one at a time, into a shell command plus file and printer names. ParseParam
 * hands an argument to the switch or the name parser, then calls ParseLast, which settles the
 * result on the final call. Order matters: printer, driver and port names are taken only once "pt"
 * has been seen.
 */
#include "afx/CommandLineInfo.h"

#include "win/crt.h"

CCommandLineInfo::CCommandLineInfo()
    : m_nShellCommand(FileNew)
{
}

void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast)
{
    // A null argument is skipped, yet ParseLast still runs, so the final call settles the result.
    if (pszParam) {
        if (bFlag)
            ParseParamFlag(pszParam);
        else
            ParseParamNotFlag(pszParam);
    }
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam)
{
    // Shell switches are case-sensitive, the automation ones are not.
    if (::lstrcmp(pszParam, "pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (::lstrcmp(pszParam, "p") == 0)
        m_nShellCommand = FilePrint;
    else if (::lstrcmpi(pszParam, "Register") == 0 || ::lstrcmpi(pszParam, "Regserver") == 0)
        m_nShellCommand = AppRegister;
    else if (::lstrcmpi(pszParam, "Unregister") == 0 || ::lstrcmpi(pszParam, "Unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (::lstrcmp(pszParam, "dde") == 0)
        m_nShellCommand = FileDDE;
    else if (::lstrcmpi(pszParam, "Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (::lstrcmpi(pszParam, "Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

// After "pt", the names a b c d fill file, printer, driver and port in turn; further names are
// dropped.
void CCommandLineInfo::ParseParamNotFlag(const char* pszParam)
{
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    if (!bLast)
        return;
    // An explicit switch keeps its command; only the initial FileNew becomes FileOpen.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}
