#include "afx/afx.h"

#include "rtu/RtuConfigDlg.h"

#include <algorithm>

CRtuConfigDlg::CRtuConfigDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CRtuConfigDlg::SetFromConfig(const CRtuConfig& config)
{
    m_nInputLength = config.nInputLength;
    m_nOutputLength = config.nOutputLength;
    m_nDiPoints = config.nDiPoints;
    m_nDoPoints = config.nDoPoints;
    m_nSpecialModules = config.nSpecialModules;
    m_nAdapterValue1 = config.nAdapterValue1;
    m_nAdapterValue2 = config.nAdapterValue2;
    m_nDiagInterval = config.nDiagInterval;
    m_nOfflineTreatment = config.nOfflineTreatment;
    m_nErrorTreatment = config.nErrorTreatment;
    m_bControlStatusWords = config.bControlStatusWords;
    std::copy(std::begin(config.specialModules), std::end(config.specialModules), std::begin(m_modules));
}

void CRtuConfigDlg::CopyToConfig(CRtuConfig& config) const
{
    config.nInputLength = m_nInputLength;
    config.nOutputLength = m_nOutputLength;
    config.nDiPoints = m_nDiPoints;
    config.nDoPoints = m_nDoPoints;
    config.nSpecialModules = m_nSpecialModules;
    config.nAdapterValue1 = m_nAdapterValue1;
    config.nAdapterValue2 = m_nAdapterValue2;
    config.nDiagInterval = m_nDiagInterval;
    config.nOfflineTreatment = m_nOfflineTreatment;
    config.nErrorTreatment = m_nErrorTreatment;
    config.bControlStatusWords = m_bControlStatusWords;
    std::copy(std::begin(m_modules), std::end(m_modules), std::begin(config.specialModules));
}
