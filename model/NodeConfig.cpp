/*
 * Resets a node in separate groups of fields, which the two full resets combine, and tells which
 * parameter slots hold values of the node's own. The state reset clears the node flag, so from
 * then on HoldsParamValue answers false for each slot, even if parameter records remain.
 */
#include "model/NodeConfig.h"

#include "model/VendorIds.h"

#include "afx/LastingString.h"

namespace {

// Shared by every default node, so that a new network holds no text of its own; lasting, so that a copy of them
// (128 in every new network) costs no count.
const CString& DefaultName()
{
    // The 13 is the length of the text exactly as spelled here; change both together.
    static const CString name = AfxMakeLastingString("Unkown Device", 13);
    return name;
}

const CString& DefaultIcon()
{
    static const CString icon = AfxMakeLastingString("99999", 5); // no icon
    return icon;
}

} // namespace

void CNodeConfig::SetIdentityDefaults()
{
    m_nVendorId = kHomeVendorId;
    m_nDeviceType = 12;
    m_nProductCode = 16;
    m_nMajorRev = 1;
    m_nMinorRev = 1;
    m_strName = DefaultName();
    m_strIcon = DefaultIcon();
}

void CNodeConfig::SetConnectionDefaults()
{
    m_bPolled = 0;
    m_bStrobed = 0;
    m_bCosCyclic = 0;
    m_bCyclic = 0;
    m_nPollInStart = 0;
    m_nPollInSize = 4;
    m_nPollOutStart = 0;
    m_nPollOutSize = 4;
    m_nStrobeInStart = 0;
    m_nStrobeInSize = 0;
    m_nCosInStart = 0;
    m_nCosInSize = 0;
    m_nCosOutStart = 0;
    m_nCosOutSize = 0;
    m_nHeartbeat = 250;
    m_nAckTimeout = 16;
    m_nInhibitTime = 1;
    m_nKeyMask = 0;
}

void CNodeConfig::SetStateDefaults()
{
    m_bIsScanner = 0;
    m_bInScanList = 0;
    m_nNodeFlag = 0;
    m_nStatus = kStatusMatch;
    m_nOwnerScanner = kNoScanner;
}

void CNodeConfig::ClearParamValues() { m_params.Clear(); }

bool CNodeConfig::HoldsParamValue(int i) const
{
    if (m_nNodeFlag == 0 || i < 0 || i >= kParamCount)
        return false;
    // Storage comes in blocks of 256, so writing slot 1100 makes slots 1024 to 1279 all count as
    // held.
    return i < kStoredParamCount || m_params.HasStorage(i);
}

void CNodeConfig::SetDefaults()
{
    // This call relies on special modules and parameter values being empty already, so a node that
    // has been in use needs the two clears below as well.
    SetNewNodeDefaults();
    m_rtu.ClearSpecialModules();
    ClearParamValues();
}

void CNodeConfig::SetNewNodeDefaults()
{
    SetIdentityDefaults();
    SetConnectionDefaults();
    SetStateDefaults();
    m_rtu.SetDefaults();
}
