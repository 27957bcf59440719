// An ini file read through the profile functions as the program reads its tables: the section names, each
// section's lines, and the first keys of each as text and as a number.
#include "FuzzSupport.h"

#include "afx/afx.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare();
    const std::string hostPath = fuzz::WriteProgramFile("SYS/fuzz.ini", data, size);
    fuzz::SettleFile(hostPath);
    const std::string path = fuzz::WindowsPath(hostPath);
    std::vector<char> names(4096);
    GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), path.c_str());
    int sections = 0;
    for (const char* name = names.data(); *name != '\0' && sections < 8; name += std::strlen(name) + 1, ++sections) {
        std::vector<char> lines(4096);
        GetPrivateProfileSection(name, lines.data(), static_cast<DWORD>(lines.size()), path.c_str());
        int keys = 0;
        for (const char* line = lines.data(); *line != '\0' && keys < 8; line += std::strlen(line) + 1, ++keys) {
            const std::string key(line, std::strcspn(line, "="));
            char value[256];
            GetPrivateProfileString(name, key.c_str(), "", value, sizeof value, path.c_str());
            GetPrivateProfileInt(name, key.c_str(), 0, path.c_str());
        }
    }
    return 0;
}
