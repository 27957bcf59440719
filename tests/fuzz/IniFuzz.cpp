// An ini file read through the profile functions as the program reads its tables: the section names, each
// section's lines, and the first keys of each as text and as a number.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "win/profilestore.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare();
    const std::string hostPath = fuzz::WriteProgramFile("SYS/fuzz.ini", data, size);
    fuzz::SettleFile(hostPath);
    const std::string path = fuzz::WindowsPath(hostPath);
    // The caller's buffers, made once: the program's own are on its stack, not made per call.
    static std::vector<char> names(4096);
    static std::vector<char> lines(4096);
    GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), path.c_str());
    int sections = 0;
    for (const char* name = names.data(); *name != '\0' && sections < 8; name += std::strlen(name) + 1, ++sections) {
        GetPrivateProfileSection(name, lines.data(), static_cast<DWORD>(lines.size()), path.c_str());
        int keys = 0;
        for (const char* line = lines.data(); *line != '\0' && keys < 8; line += std::strlen(line) + 1, ++keys) {
            const std::string key(line, std::strcspn(line, "="));
            char value[256];
            GetPrivateProfileString(name, key.c_str(), "", value, sizeof value, path.c_str());
            GetPrivateProfileInt(name, key.c_str(), 0, path.c_str());
        }
    }
    // The parse the profile calls keep is dropped, as a write of the file drops it: all an input allocates is freed
    // within it, so libFuzzer's leak check never runs an input twice to tell a kept parse from a leak.
    static const std::string cached = [&] {
        std::string host;
        win::detail::ResolveProfilePath(path.c_str(), host);
        return host;
    }();
    win::detail::ForgetProfile(cached);
    return 0;
}
