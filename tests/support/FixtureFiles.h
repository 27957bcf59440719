// Fixture files in tests: copied from tests/fixtures/ into the test's program folder, the program's (Windows) form
// of their paths, and the file-error box a test expects of a file.
#pragma once

#include "afx/String.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/SourcePaths.h"
#include "support/WindowsPath.h"

#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

inline std::string FixtureBytes(const std::string& relative)
{
    std::ifstream in(testsupport::FixturesDir() + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program's path of a file below the program folder ("SYS/a.ini").
inline std::string ProgramPath(const std::string& relative)
{
    return WindowsPath(Folders().program + "/" + relative);
}

// Writes bytes below the program folder and returns the program's path of the file.
inline std::string Install(const std::string& relative, const std::string& bytes)
{
    WriteProgramFile(relative, bytes);
    return ProgramPath(relative);
}

inline std::string InstallFixture(const std::string& relative, const std::string& fixture)
{
    return Install(relative, FixtureBytes(fixture));
}

inline std::string HostBytes(const std::string& relative) { return ReadHostFile(Folders().program + "/" + relative); }

// The framework's file-error box for a cause's text id, naming the file as the program passed it.
inline std::string FileErrorText(UINT id, const std::string& path)
{
    CString format;
    format.LoadString(id);
    std::string text(format);
    const size_t at = text.find("%1");
    return at == std::string::npos ? text : text.replace(at, 2, path);
}

inline void ExpectFileError(UINT id, const std::string& path) { MessageBoxScript::ExpectText(FileErrorText(id, path)); }

} // namespace testsupport
