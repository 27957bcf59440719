/*
 * Puts on disk and into the registry what the program reads to find the manager. WriteInstallFiles
 * creates the folder first, since the driver list goes into it, then takes the steps the options
 * ask for: driver list, App Paths value, EDS files. The first failure ends it with a message in
 * error, and whatever was written before stays in place. The driver list is either a ready text,
 * written unchanged, or XML built from the configured drivers.
 */
#include "manager/InstallFiles.h"

#include "manager/EdsWriter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kelvor {
namespace {

// Covers the characters that would break an attribute value in double quotes. An apostrophe needs
// no entity there, and other bytes, UTF-8 sequences included, pass through unchanged.
std::string Escape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string DriverElement(const DriverConfig& d)
{
    std::string out = "<Driver DriverID=\"" + std::to_string(d.id) + "\" DriverName=\"" + Escape(d.name)
        + "\" CommInterface=\"" + std::to_string(d.commInterface) + "\" CommType=\"" + std::to_string(d.commType)
        + "\" DriverStatus=\"" + std::to_string(d.status) + "\" TimeOutRetryTime=\""
        + std::to_string(d.timeOutRetryTime) + "\" TimeOutInterval=\"" + std::to_string(d.timeOutInterval) + "\">";
    // Interface 3 is described by its network card and one Remote per target; any other value gets
    // the comInfo pairs as attributes instead.
    if (d.commInterface == 3) {
        out += "<NetInfo MACAddr=\"" + Escape(d.macAddr) + "\" EthCardName=\"" + Escape(d.ethCardName)
            + "\" LocalIPAddr=\"" + Escape(d.localIpAddr) + "\">";
        // A target is four address bytes, then the port with its high byte first: bytes 0x27, 0x10
        // give 39 * 256 + 16 = 10000.
        for (const auto& t : d.targets)
            out += "<Remote RemoteIPAddr=\"" + std::to_string(t[0]) + "." + std::to_string(t[1]) + "."
                + std::to_string(t[2]) + "." + std::to_string(t[3]) + "\" RemotePort=\""
                + std::to_string(t[4] << 8 | t[5]) + "\"/>";
        out += "</NetInfo>";
    } else {
        out += "<ComInfo";
        // Only the value is escaped; the name goes in as it stands and so has to be a valid XML
        // attribute name.
        for (const auto& [name, value] : d.comInfo)
            out += " " + name + "=\"" + Escape(value) + "\"";
        out += "/>";
    }
    return out + "</Driver>";
}

bool WriteText(const std::filesystem::path& path, const std::string& text, std::string& error)
{
    // Binary mode keeps the list's \r\n line ends as they are.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only then, as on a full
    // disk, is still reported.
    out.close();
    if (out)
        return true;
    error = "cannot write " + path.string();
    return false;
}

// The program's form of a host path ("/x/y" is "Z:\x\y").
std::string WindowsPath(const std::string& host)
{
    std::string out = "Z:";
    for (const char c : host)
        out += c == '/' ? '\\' : c;
    return out;
}

bool RegisterAppPath(const std::string& folder, std::string& error)
{
    HKEY key = nullptr;
    const char* name = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KELVOR.exe";
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, name, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        error = "cannot create the registry key App Paths\\KELVOR.exe";
        return false;
    }
    const std::string value = WindowsPath(folder);
    // A REG_SZ value is stored with its terminating zero, hence size() + 1.
    const LONG rc = RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>(value.size() + 1));
    // Closed before rc is looked at, so both outcomes release the key.
    RegCloseKey(key);
    if (rc == ERROR_SUCCESS)
        return true;
    error = "cannot write the registry value Path";
    return false;
}

} // namespace

std::string DefaultFolder()
{
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* home = std::getenv("VELTRANE_HOME"); home && *home)
        return std::string(home) + "/kelvor";
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/veltrane/kelvor";
    const char* user = std::getenv("HOME");
    return std::string(user ? user : ".") + "/.config/veltrane/kelvor";
}

std::string DriverListXml(const KelvorConfig& config)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DriverInfo FileVer=\"1.0\">";
    for (const DriverConfig& d : config.drivers)
        out += DriverElement(d);
    return out + "</DriverInfo>\r\n";
}

bool WriteDriverList(const KelvorConfig& config, const std::string& folder, const std::optional<std::string>& text,
                     std::string& error)
{
    // A given text wins even when it is empty; the drivers' list is built only when there is no
    // text at all.
    return WriteText(std::filesystem::path(folder) / "DriverInfo.dri", text ? *text : DriverListXml(config), error);
}

bool WriteInstallFiles(const KelvorConfig& config, const Options& options, std::string& error)
{
    std::error_code ec;
    // A folder that already exists is no error here, so a repeated start passes.
    std::filesystem::create_directories(options.folder, ec);
    if (ec) {
        error = "cannot create the folder " + options.folder + ": " + ec.message();
        return false;
    }
    if (options.writeDriverList && !WriteDriverList(config, options.folder, config.driverListText, error))
        return false;
    if (options.registerAppPath && !RegisterAppPath(options.folder, error))
        return false;
    if (!options.writeEds.empty() && !WriteEdsFiles(config, options.writeEds, error))
        return false;
    return true;
}

} // namespace kelvor
