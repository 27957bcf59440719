// The device catalogue's fixture, written into the test's program folder by a routine: a dozen EDS files (chosen by
// name per test), the icons of the default program folder plus one corrupt icon, and the SYS tables.
#pragma once

#include "afx/TreeCtrl.h"

#include <functional>
#include <initializer_list>
#include <set>
#include <string>

namespace catalogtest {

// Every EDS file the fixture knows, by file name.
constexpr const char* kTarvoRev11 = "0F0F000C004200010001.eds";  // ZR40DNET-3C of vendor 3855, 1.1
constexpr const char* kTarvoRev12 = "0F0F000C004200010002.eds";  // ... 1.2
constexpr const char* kTarvoRev13 = "0F0F000C004200010003.eds";  // ... 1.3
constexpr const char* kPartnerRev11 = "0044000C004200010001.eds"; // ZR40DNET-3C of vendor 68, sorts first, 1.1
constexpr const char* kPartnerRev12 = "0044000C004200010002.eds"; // ... 1.2
constexpr const char* kBlockOfExample = "03E90007000100010001.eds"; // "IO16 Block" of vendor 1001
constexpr const char* kBlockOfSensor = "03EA0007000100010001.eds";  // "IO16 Block" of vendor 1002
constexpr const char* kNewType = "03EC0009000100010001.eds";     // type 9 and vendor 1004 in no table
constexpr const char* kObsoleteType = "03EB0064000200010001.eds"; // type 100, only in [obsolete]; corrupt icon
constexpr const char* kNoTypeText = "03EA0063000100010001.eds";  // type 99 without ProdTypeStr; icon file missing
constexpr const char* kRenamed = "my device.eds";               // not named by its key; no icon line
constexpr const char* kDotted = "a.b.eds";                      // a second dot in the name

// The SYS tables, the icons and the EDS files named.
void InstallCatalogFixture(std::initializer_list<const char*> edsFiles);
void InstallEds(const char* edsFile);
void RemoveEds(const char* edsFile);

// The default program folder of the sources (data/): EDS, ICON and SYS.
void InstallSampleProgramFolder();
// The stems of the EDS files in the test's program folder.
std::multiset<std::string> InstalledKeys();

// Reading a Device List: "Device Type" (0) or "Vendor" (1); the first item with the text below parent, depth
// first; the keys of the device items (data other than 0) below parent through lookup; the pixel at the centre of
// an item's image as the desktop shows it.
HTREEITEM Branch(const CTreeCtrl& tree, int index);
HTREEITEM FindItem(const CTreeCtrl& tree, HTREEITEM parent, const char* text);
// The first device item below parent, depth first, whose serial lookup gives the identity key; null when none.
HTREEITEM FindDeviceItem(const CTreeCtrl& tree, HTREEITEM parent, const CString& key,
    const std::function<CString(int)>& lookup);
std::multiset<std::string> DeviceKeys(const CTreeCtrl& tree, HTREEITEM parent,
    const std::function<CString(int)>& lookup);
COLORREF ImageCentre(const CTreeCtrl& tree, HTREEITEM item);

} // namespace catalogtest
