/*
 * Walks the configuration's drivers, PLCs, units and scanner nodes and writes a device description
 * file for each node that asks for one, plus an icon table line where an icon is given.
 * IdentityKey ties the two together: it names the file and starts the table line. Description
 * files are rewritten on each run, while the table only grows. The walk stops at the first write
 * it sees fail, and what was written before stays.
 */
#include "manager/EdsWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelvor {
namespace {

namespace fs = std::filesystem;

std::string EdsText(const NodeConfig& node, const std::string& key)
{
    const NodeIdentity& n = node.identity;
    std::ostringstream t;
    t << "$ Device description written by kelvor for the simulated node " << key << "\r\n"
      << "[File]\r\n\tDescText = \"kelvor simulated device\";\r\n\tFileRev = 1.0;\r\n"
      << "[Device]\r\n"
      << "\tVendCode = " << n.vendor << ";\r\n"
      << "\tProdType = " << n.deviceType << ";\r\n"
      << "\tProdCode = " << n.productCode << ";\r\n"
      << "\tMajRev = " << n.major << ";\r\n\tMinRev = " << n.minor << ";\r\n"
      << "\tProdName = \"" << (n.name.empty() ? "Simulated Device" : n.name) << "\";\r\n"
      << "[IO_Info]\r\n\tDefault = 0x0001;\r\n"
      << "\tPollInfo = 0x0001, 1, 1;\r\n"
      << "\tInput1 = " << node.input << ", 0, 0x0001, \"Input\", 6, \"20 04 24 01 30 03\", \"\";\r\n"
      << "\tOutput1 = " << node.output << ", 0, 0x0001, \"Output\", 6, \"20 04 24 02 30 03\", \"\";\r\n";
    return t.str();
}

// Adds key's line to the icon table unless a line for it is there already.
bool AddIconLine(const fs::path& table, const std::string& key, int icon)
{
    // A table that cannot be opened reads as empty, and the append below then creates it if it is
    // missing.
    std::string text;
    if (std::ifstream in(table, std::ios::binary); in) {
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    std::istringstream lines(text);
    // Only the key is compared, so a line already there keeps its icon number even when icon
    // differs.
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, key.size(), key) == 0)
            return true;
    char line[40];
    std::snprintf(line, sizeof line, "%-20s     %05d\r\n", key.c_str(), icon);
    std::ofstream out(table, std::ios::binary | std::ios::app);
    out << line;
    return static_cast<bool>(out);
}

} // namespace

std::string IdentityKey(int vendor, int deviceType, int productCode, int major, int minor)
{
    // Each part is cut to 16 bits, so the key is 20 hex digits: vendor 1001, type 7, product 1,
    // revision 1.1 gives 03E90007000100010001.
    char key[32];
    std::snprintf(key, sizeof key, "%04X%04X%04X%04X%04X", vendor & 0xFFFF, deviceType & 0xFFFF,
                  productCode & 0xFFFF, major & 0xFFFF, minor & 0xFFFF);
    return key;
}

bool WriteEdsFiles(const KelvorConfig& config, const std::string& programDir, std::string& error)
{
    const fs::path eds = fs::path(programDir) / "EDS";
    const fs::path sys = fs::path(programDir) / "SYS";
    // With ec the two calls report failure without throwing; a folder that is missing shows up
    // when a file in it cannot be written.
    std::error_code ec;
    fs::create_directories(eds, ec);
    fs::create_directories(sys, ec);
    for (const DriverConfig& d : config.drivers)
        for (const PlcConfig& p : d.plcs)
            for (const UnitConfig& u : p.units) {
                if (!u.scanner)
                    continue;
                for (const NodeConfig& node : u.scanner->nodes) {
                    if (!node.eds)
                        continue;
                    const NodeIdentity& n = node.identity;
                    const std::string key = IdentityKey(n.vendor, n.deviceType, n.productCode, n.major, n.minor);
                    // Nodes of equal identity share one file, and the last one written sets its
                    // text.
                    std::ofstream out(eds / (key + ".eds"), std::ios::binary | std::ios::trunc);
                    out << EdsText(node, key);
                    if (!out) {
                        error = "cannot write " + (eds / (key + ".eds")).string();
                        return false;
                    }
                    if (!node.icon)
                        continue;
                    if (!AddIconLine(sys / "deviceicon.cfg", key, *node.icon)) {
                        error = "cannot write " + (sys / "deviceicon.cfg").string();
                        return false;
                    }
                }
            }
    return true;
}

} // namespace kelvor
