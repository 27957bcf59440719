// The About box: program icon, name, version and the maker's web address as a link.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"
#include "uikit/skinnedcontrols/UIStaticHyperLink.h"

class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };
    static constexpr const char* kWebAddress = "http://www.veltrane.example/";

    CAboutDlg();

    CUIStaticHyperLink m_webLink;
    CString m_strVersion;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
