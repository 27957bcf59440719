/*
 * Turns a registry key and the keys below it into text that a test can compare. DumpRegistry opens
 * the top key and hands it to DumpKey, which writes the path, then the sorted values, then calls
 * itself for the subkeys it can open, all appending to one string. FormatData picks the layout by
 * value type and uses Quoted for strings and Hex for raw bytes.
 */
#include "support/RegistryDump.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace testsupport {
namespace {

// Folds ASCII letters only, so the sort order does not depend on the locale.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; });
    return s;
}

// Control bytes become escapes, so a newline shows as \x0a and cannot break the layout of one line
// per value; bytes from 0x80 up pass through unchanged.
std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Hex(const std::string& data)
{
    std::string out;
    for (const char c : data) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%s%02x", out.empty() ? "" : " ", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}

std::string FormatData(DWORD type, const std::string& data)
{
    char text[64];
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // One closing NUL is dropped and a missing one is noted, so the same string stored with
        // and without it dumps differently; further NULs show as \x00.
        const bool terminated = !data.empty() && data.back() == '\0';
        return std::string(type == REG_SZ ? "REG_SZ " : "REG_EXPAND_SZ ")
            + Quoted(terminated ? data.substr(0, data.size() - 1) : data) + (terminated ? "" : " (no NUL)");
    }
    case REG_MULTI_SZ:
        return "REG_MULTI_SZ " + Quoted(data);
    case REG_DWORD:
        if (data.size() == 4) {
            DWORD v = 0;
            // The low byte is stored first: 2a 00 00 00, read from the last byte back, gives
            // 0x0000002a.
            for (int i = 3; i >= 0; --i)
                v = (v << 8) | static_cast<unsigned char>(data[size_t(i)]);
            std::snprintf(text, sizeof text, "REG_DWORD 0x%08x", v);
            return text;
        }
        return "REG_DWORD (size " + std::to_string(data.size()) + ") " + Hex(data);
    case REG_BINARY:
        return "REG_BINARY " + Hex(data);
    default:
        std::snprintf(text, sizeof text, "type %u ", static_cast<unsigned>(type));
        return text + Hex(data);
    }
}

void DumpKey(HKEY key, const std::string& path, std::string& out)
{
    out += path + "\n";
    std::vector<std::pair<std::string, std::string>> lines;
    for (DWORD i = 0;; ++i) {
        std::string name(16384, '\0');
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD size = 0;
        // With no data buffer this yields only the name, type and length; the data is then fetched
        // by name into a buffer of that size.
        if (RegEnumValue(key, i, name.data(), &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        std::string data(size, '\0');
        const std::string valueName = name.substr(0, nameSize);
        RegQueryValueEx(key, valueName.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size);
        lines.emplace_back(Upper(valueName),
            "  " + (valueName.empty() ? std::string("@") : valueName) + " = " + FormatData(type, data) + "\n");
    }
    // The upper-cased name decides the order and the printed line settles ties.
    std::sort(lines.begin(), lines.end());
    for (const auto& [sortKey, line] : lines)
        out += line;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyEx(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY sub = nullptr;
        if (RegOpenKeyEx(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS)
            continue;
        // An empty path gets no leading backslash before the subkey's name.
        DumpKey(sub, path.empty() ? std::string(name) : path + "\\" + name, out);
        RegCloseKey(sub);
    }
}

} // namespace

std::string DumpRegistry(HKEY root, const char* subKey)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    std::string out;
    DumpKey(key, subKey ? subKey : "", out);
    RegCloseKey(key);
    return out;
}

} // namespace testsupport
