// The application object: start-up (stand-alone or launched by the host programming software), the host's
// command line, the splash's claim on the first key or click, and the About box.
#pragma once

#include "app/LanguageSupport.h"
#include "model/HostLaunchInfo.h"
#include "uikit/skins/UISkinnedApp.h"

class CTessarinApp : public CUISkinnedApp {
public:
    CTessarinApp();

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Fills info from the process's whole command line (the program's own path in front is skipped).
    static void ParseHostCommandLine(HostLaunchInfoRecord& info, LPCTSTR lpszCommandLine);
    // The host's project file: the last component of the host project's name cut before its first "_", with
    // ".dev"; empty when that component holds no "_".
    static CString GetHostProjectPath();

    CLanguageSupport m_language;
    int m_nHostImportState = 100; // 0: the host's hardware configuration waits to be imported

protected:
    afx_msg void OnAppAbout();
    DECLARE_MESSAGE_MAP()
};

extern CTessarinApp theApp;
