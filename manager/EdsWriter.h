// --write-eds: a small EDS of kelvor's own for every configured node identity, and its line of the icon table, so
// that the program's browse shows named devices.
#pragma once

#include "manager/KelvorConfig.h"

#include <string>

namespace kelvor {

// The identity key of the file name and the icon table: vendor, device type, product code, major, minor revision.
std::string IdentityKey(int vendor, int deviceType, int productCode, int major, int minor);

bool WriteEdsFiles(const KelvorConfig& config, const std::string& programDir, std::string& error);

} // namespace kelvor
