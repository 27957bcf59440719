// The About box: program icon, name, version and the maker's web address as a link.
#pragma once

#include "afx/Dialog.h"
#include "uikit/controls/UIStaticHyperLink.h"

class CAboutDlg : public CDialog {
public:
    enum { IDD = 100 };
    static constexpr UINT IDC_WEB_LINK = 1171;
    static constexpr UINT IDC_VERSION = 1172;
    static constexpr const char* kWebAddress = "http://www.veltrane.example/";

    CAboutDlg();

    CUIStaticHyperLink m_webLink;
    CString m_strVersion;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
