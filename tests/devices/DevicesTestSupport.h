// Helpers of the device tests: fixtures copied into the test's program folder, and the program's (Windows) form of
// the test's host paths.
#pragma once

#include "afx/String.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/WindowsPath.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace devicestest {

inline std::string FixtureBytes(const std::string& relative)
{
    std::ifstream in(std::string(VELTRANE_FIXTURES_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using testsupport::WindowsPath;

// The program's path of a file below the program folder ("SYS/a.ini").
inline std::string ProgramPath(const std::string& relative)
{
    return WindowsPath(testsupport::Folders().program + "/" + relative);
}

// Writes bytes below the program folder and returns the program's path of the file.
inline std::string Install(const std::string& relative, const std::string& bytes)
{
    testsupport::WriteProgramFile(relative, bytes);
    return ProgramPath(relative);
}

inline std::string InstallFixture(const std::string& relative, const std::string& fixture)
{
    return Install(relative, FixtureBytes(fixture));
}

inline std::string HostBytes(const std::string& relative)
{
    return testsupport::ReadHostFile(testsupport::Folders().program + "/" + relative);
}

// The framework's file-error box for a cause's text id, naming the file as the program passed it.
inline std::string FileErrorText(UINT id, const std::string& path)
{
    CString format;
    format.LoadString(id);
    std::string text(format);
    const size_t at = text.find("%1");
    return at == std::string::npos ? text : text.replace(at, 2, path);
}

inline void ExpectFileError(UINT id, const std::string& path)
{
    testsupport::MessageBoxScript::ExpectText(FileErrorText(id, path));
}

} // namespace devicestest
