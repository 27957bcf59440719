// The host's hardware configuration: its scanner modules read from the host project's ini file at start-up.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/TessarinApp.h"
#include "model/TessarinDoc.h"
#include "win/profile.h"

#include <memory>

namespace {

constexpr int kHostSlots = 12;
constexpr int kModuleIdLength = 256; // 255 characters and the terminator

// The host names the modular family's DeviceNet scanners by these two module ids.
bool IsScannerModuleId(CString moduleId)
{
    moduleId.MakeUpper();
    return moduleId == _T("0X58C1") || moduleId == _T("0X58C2");
}

} // namespace

void CTessarinView::LoadHardwareConfigModules(int)
{
    theApp.m_nHostImportState = 100;
    if (HostLaunchInfo.launchedByHost == 0)
        return;
    CTessarinDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    const CString path = pDoc->GetHostIniPath();
    pDoc->m_hostModules.clear();
    // An empty name would make the profile functions read the system's own ini file.
    if (path.IsEmpty())
        return;

    // The caption is that of a network with the entry's values.
    const auto caption = std::make_unique<CNetworkConfig>();
    for (int slot = 0; slot < kHostSlots; ++slot) {
        CString section;
        section.Format(_T("SLOT1%d"), slot);
        TCHAR moduleId[kModuleIdLength] = {};
        ::GetPrivateProfileString(section, _T("MODULE_ID"), _T(""), moduleId, kModuleIdLength, path);
        if (!IsScannerModuleId(moduleId))
            continue;

        HostModuleEntry entry;
        entry.nModel = 0;
        entry.nRack = 1;
        entry.nSlot = static_cast<BYTE>(slot);
        entry.nScannerAddress = -1;
        entry.nScannerMode = CNetworkConfig::Undecided;
        caption->m_nModel = entry.nModel;
        caption->m_nRack = entry.nRack;
        caption->m_nSlot = entry.nSlot;
        caption->m_nScannerAddress = entry.nScannerAddress;
        caption->m_nScannerMode = entry.nScannerMode;
        entry.strName = pDoc->GetNetworkCaption(caption.get());
        entry.nSyncId = static_cast<int>(::GetPrivateProfileInt(section, _T("SYNCH_ID"), -1, path));
        entry.nInputStart = static_cast<int>(::GetPrivateProfileInt(section, _T("InputAddr"), -1, path));
        entry.nOutputStart = static_cast<int>(::GetPrivateProfileInt(section, _T("OutputAddr"), -1, path));
        pDoc->m_hostModules.push_back(entry);
    }
}
