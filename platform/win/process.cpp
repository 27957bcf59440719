#include "win/process.h"

#include "win/errors.h"
#include "win/fileapi.h"
#include "win/hostfs.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace win {

// The host file of a loaded module; provided with the module table.
BOOL ModuleHostPath(HMODULE module, std::string& hostPath);

namespace {

std::string NormaliseAbsolute(const std::string& path)
{
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        std::vector<char> cwd(PATH_MAX);
        absolute = std::string(getcwd(cwd.data(), cwd.size()) ? cwd.data() : "/") + "/" + path;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= absolute.size()) {
        size_t j = absolute.find('/', i);
        if (j == std::string::npos)
            j = absolute.size();
        const std::string part = absolute.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".")
            parts.push_back(part);
        i = j + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

// Quotes an argument as the Windows run-time parses it back: backslashes are literal except before a quote.
std::string QuoteArgument(const std::string& argument)
{
    const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    std::string out = quote ? "\"" : "";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            out.append(backslashes * 2 + 1, '\\');
        else
            out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(quote ? backslashes * 2 : backslashes, '\\');
    if (quote)
        out += '"';
    return out;
}

struct CommandLine {
    std::mutex mutex;
    std::vector<std::string> arguments;
    // Every line handed out stays valid for the run, as the pointer Windows returns does.
    std::deque<std::string> built;
};
CommandLine& commandLine()
{
    static CommandLine c;
    return c;
}

std::string ProgramWindowsPath() { return hostfs::ToWindowsPath(ProgramExecutableHostPath()); }

} // namespace

std::string ProgramExecutableHostPath()
{
    const char* folder = std::getenv("VELTRANE_PROGRAM_DIR");
    if (folder && *folder) {
        const char* name = std::getenv("VELTRANE_PROGRAM_NAME");
        const char* program = name && *name ? name : "veltrane";
        // The path made for the last absolute folder and name is kept while both stand: the readers ask for the
        // program folder on every call. A relative folder is made anew, as it depends on the current folder.
        thread_local std::string lastFolder;
        thread_local std::string lastProgram;
        thread_local std::string lastPath;
        const bool absolute = folder[0] == '/';
        if (absolute && !lastPath.empty() && lastFolder == folder && lastProgram == program)
            return lastPath;
        const std::string base = NormaliseAbsolute(folder);
        std::string path = (base == "/" ? "" : base) + "/" + program + ".exe";
        if (absolute) {
            lastFolder = folder;
            lastProgram = program;
            lastPath = path;
        }
        return path;
    }
    const std::string running = RunningExecutableHostPath();
    return running.empty() ? "/veltrane.exe" : running + ".exe";
}

std::string RunningExecutableHostPath()
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return {};
    return std::string(buffer.data(), size_t(n));
}

void SetCommandLineArguments(int argc, char** argv)
{
    CommandLine& c = commandLine();
    std::lock_guard lock(c.mutex);
    c.arguments.clear();
    for (int i = 1; i < argc && argv; ++i)
        c.arguments.emplace_back(argv[i] ? argv[i] : "");
}

} // namespace win

DWORD GetModuleFileName(HMODULE hModule, LPTSTR lpFilename, DWORD nSize)
{
    std::string path;
    if (!hModule)
        path = win::ProgramWindowsPath();
    else {
        std::string host;
        SetLastError(ERROR_SUCCESS);
        if (!win::ModuleHostPath(hModule, host)) {
            if (GetLastError() == ERROR_SUCCESS)
                SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = win::hostfs::ToWindowsPath(host);
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() < nSize) {
        std::memcpy(lpFilename, path.c_str(), path.size() + 1);
        return DWORD(path.size());
    }
    std::memcpy(lpFilename, path.data(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
}

LPTSTR GetCommandLine()
{
    win::CommandLine& c = win::commandLine();
    std::string line(1, '"');
    line += win::ProgramWindowsPath();
    line += '"';
    std::lock_guard lock(c.mutex);
    for (const std::string& argument : c.arguments) {
        line += ' ';
        line += win::QuoteArgument(argument);
    }
    if (c.built.empty() || c.built.back() != line)
        c.built.push_back(line);
    return c.built.back().data();
}

namespace {

std::atomic<bool> s_family9x { false };

} // namespace

void win::SetVersionFamily9x(bool on) { s_family9x = on; }

DWORD GetVersion()
{
    // The 9x family sets the high bit and keeps no build number in the high word.
    if (s_family9x)
        return 0xC0000000 | (DWORD(10) << 8) | DWORD(4);
    // Build number in the high word, minor then major version in the low word.
    return (DWORD(2600) << 16) | (DWORD(1) << 8) | DWORD(5);
}

namespace {

OSVERSIONINFOEX VersionInfo()
{
    OSVERSIONINFOEX info {};
    info.dwOSVersionInfoSize = sizeof info;
    if (s_family9x) {
        // The build number's high word repeats the major and minor version, as the 9x family reports it.
        info.dwMajorVersion = 4;
        info.dwMinorVersion = 10;
        info.dwBuildNumber = 0x040A0000 | 2222;
        info.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
        std::strcpy(info.szCSDVersion, " A ");
        return info;
    }
    info.dwMajorVersion = 5;
    info.dwMinorVersion = 1;
    info.dwBuildNumber = 2600;
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::strcpy(info.szCSDVersion, "Service Pack 3");
    info.wServicePackMajor = 3;
    info.wServicePackMinor = 0;
    info.wSuiteMask = VER_SUITE_SINGLEUSERTS;
    info.wProductType = VER_NT_WORKSTATION;
    return info;
}

BOOL FillVersion(void* out, DWORD declaredSize)
{
    if (!out || (declaredSize != sizeof(OSVERSIONINFO) && declaredSize != sizeof(OSVERSIONINFOEX))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    OSVERSIONINFOEX info = VersionInfo();
    info.dwOSVersionInfoSize = declaredSize;
    std::memcpy(out, &info, declaredSize);
    return TRUE;
}

} // namespace

BOOL GetVersionEx(LPOSVERSIONINFO lpVersionInformation)
{
    return FillVersion(lpVersionInformation, lpVersionInformation ? lpVersionInformation->dwOSVersionInfoSize : 0);
}

BOOL GetVersionEx(LPOSVERSIONINFOEX lpVersionInformation)
{
    return FillVersion(lpVersionInformation, lpVersionInformation ? lpVersionInformation->dwOSVersionInfoSize : 0);
}

DWORD GetCurrentProcessId() { return DWORD(getpid()); }
