// The manager's installation as the program finds it: its folder, the driver list in it and the App Paths value
// naming the folder.
#pragma once

#include "manager/Kelvor.h"

#include <optional>
#include <string>

namespace kelvor {

// The default folder: kelvor/ beside the registry ($VELTRANE_HOME, else $XDG_CONFIG_HOME/veltrane, else
// ~/.config/veltrane).
std::string DefaultFolder();

// The driver list's XML text for the configured drivers.
std::string DriverListXml(const KelvorConfig& config);

// Writes the driver list into the folder: text as it stands, or the configured drivers' list when there is none;
// false with a message.
bool WriteDriverList(const KelvorConfig& config, const std::string& folder, const std::optional<std::string>& text,
                     std::string& error);

// Creates the folder and writes what the options ask for; false with a message.
bool WriteInstallFiles(const KelvorConfig& config, const Options& options, std::string& error);

} // namespace kelvor
