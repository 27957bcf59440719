// What the host programming software passes on the command line, and the project file derived from it.
#include "afx/afx.h"

#include "app/TessarinApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The running program's own path, which the parser has to recognise at the front of a command
// line. It follows VELTRANE_PROGRAM_NAME, as the underscore test relies on.
std::string ProgramPath()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileName(nullptr, path, MAX_PATH);
    return path;
}

struct Expected {
    int languageId;
    std::string projectName;
    int launchedByHost;
    std::vector<int> hostValues;
};

// A line that is not from the host gives a name of 255 blanks, not an empty one, and language 1033
// even where the line says 1028.
const std::string kBlankName(255, ' ');
const Expected kNotHost { 1033, kBlankName, 0, { 0, 0, 0, 0, 0 } };

void Check(const HostLaunchInfoRecord& info, const Expected& e, const std::string& trace)
{
    EXPECT_EQ(info.languageId, e.languageId) << trace;
    EXPECT_EQ(std::string(info.projectName), e.projectName) << trace;
    EXPECT_EQ(info.hostSlot, 0) << trace;
    EXPECT_EQ(info.launchedByHost, e.launchedByHost) << trace;
    EXPECT_EQ(std::vector<int>(info.hostValues, info.hostValues + 5), e.hostValues) << trace;
}

TEST(HostCommandLine, TheGrammarWithAndWithoutTheProgramPathInFront)
{
    // 302 characters, of which the record keeps 255. The suffix _01 is cut off with the rest, yet
    // the line still counts as a host launch.
    const std::string longName = "C:\\" + std::string(296, 'n') + "_01";
    // After the name come six integers, the first into launchedByHost and the other five into
    // hostValues. With a single integer, 7, launchedByHost stays 0 and the value lands in the last
    // place.
    const struct {
        std::string line;
        Expected expected;
    } cases[] = {
        { "\"1033 'C:\\x\\plc_01' 1 2 3 4 5 6\"", { 1033, "C:\\x\\plc_01", 1, { 2, 3, 4, 5, 6 } } },
        { "\"1028 'C:\\x\\plc' 1 0 0 0 0 0\"", kNotHost },
        // A plain file with "_": run through the grammar, but the first integer reads 0.
        { "\"C:\\my files_1\\a.tzd\"", { 0, "", 0, { 0, 0, 0, 0, 0 } } },
        { "C:\\my_files\\a.tzd", { 0, "", 0, { 0, 0, 0, 0, 0 } } },
        { "\"C:\\plain\\a.tzd\"", kNotHost },
        { "\"1033 'C:\\x\\plc_01' 7\"", { 1033, "C:\\x\\plc_01", 0, { 0, 0, 0, 0, 7 } } },
        { "\"1033 'C:\\x\\plc_01'\"", { 1033, "C:\\x\\plc_01", 0, { 0, 0, 0, 0, 0 } } },
        // No closing quote: the name is empty and what follows the opening quote lands in the integers.
        { "\"1033 'C:\\x\\plc_01 1 0 0 0 0 0\"", { 1033, "", 0, { 1, 0, 0, 0, 0 } } },
        { "\"-5 'C:\\x\\a_b' -1 -2 3 -4 5 -6\"", { -5, "C:\\x\\a_b", -1, { -2, 3, -4, 5, -6 } } },
        { "", kNotHost },
        { "x", kNotHost },
        { "\"1033 '" + longName + "' 1 0 0 0 0 0\"", { 1033, longName.substr(0, 255), 1, { 0, 0, 0, 0, 0 } } },
    };
    const std::string program = ProgramPath();
    for (const auto& c : cases) {
        // Each line must give the same result alone, after the quoted program path and after the
        // bare one.
        for (const std::string& line : { c.line, "\"" + program + "\" " + c.line, program + " " + c.line }) {
            HostLaunchInfoRecord info {};
            std::memset(&info, 0x5A, sizeof info); // every field must be written
            CTessarinApp::ParseHostCommandLine(info, line.c_str());
            Check(info, c.expected, line);
        }
    }
}

TEST(HostCommandLine, AnUnderscoreInTheProgramPathDoesNotMakeAHostLaunch)
{
    ::setenv("VELTRANE_PROGRAM_NAME", "vel_trane", 1);
    // Without this check the test could pass with a program path that has no underscore in it.
    ASSERT_NE(ProgramPath().find("vel_trane.exe"), std::string::npos);
    HostLaunchInfoRecord info {};
    // An underscore sends a line through the grammar, so the program's own path has to be dropped
    // before one is looked for.
    CTessarinApp::ParseHostCommandLine(info, ("\"" + ProgramPath() + "\"").c_str());
    Check(info, kNotHost, "program only");
    CTessarinApp::ParseHostCommandLine(info, ("\"" + ProgramPath() + "\" \"C:\\plain\\a.tzd\"").c_str());
    Check(info, kNotHost, "program and a plain file");
    ::unsetenv("VELTRANE_PROGRAM_NAME");
    CTessarinApp::ParseHostCommandLine(info, "\"C:\\my_tools\\veltrane.exe\" \"C:\\plain\\a.tzd\"");
    EXPECT_EQ(info.launchedByHost, 0); // another program's path is not dropped, and reads as no host launch
}

// The name is cut at the first underscore after the last separator, so line_a_b becomes line.dev.
// An underscore in a folder does not count, and without one in the file name the path is empty.
TEST(HostCommandLine, TheHostProjectFileIsCutInTheLastComponentOnly)
{
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        { "C:\\Pro_jects\\Line\\plc_01", "C:\\Pro_jects\\Line\\plc.dev" },
        { "/home/user/line_a_b", "/home/user/line.dev" },
        { "C:\\work\\plant", "" },
        { "C:\\my_work\\plant", "" },
    };
    // HostLaunchInfo is a global, so the test puts it back as it was.
    const HostLaunchInfoRecord kept = HostLaunchInfo;
    for (const auto& c : cases) {
        std::strcpy(HostLaunchInfo.projectName, c.name);
        EXPECT_EQ(std::string(CTessarinApp::GetHostProjectPath()), c.path) << c.name;
    }
    HostLaunchInfo = kept;
}

} // namespace
