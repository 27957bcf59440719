// ShellExecute in tests: nothing runs; every call is recorded with what the shell would have done.
#pragma once

#include "win/shell.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ShellRecorder {
public:
    // The calls of the current test, in order.
    static std::vector<win::ShellExecuteCall> Calls();
    static void Clear();
};

} // namespace testsupport

namespace testsupport {

// A desktop of the test's own for ShellExecute's real path: the recorder taken away, the XDG folders of types,
// programs and associations under the test's home (nothing of the machine's counts), and the opener a shell script
// of the test. All is put back when it goes.
class TestDesktop {
public:
    explicit TestDesktop(const std::string& openerScript);
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // Files matching glob ("*.html") are of the type.
    void Type(const std::string& mimeType, const std::string& glob);
    // A desktop entry applications/<id> ('-' in id a subfolder when subfolder) in the user's data folder, or in
    // the system's when system; extra lines go into its group. Its program is /bin/true unless extra names one.
    void Program(const std::string& id, const std::string& mimeTypes, const std::string& extra = "",
        bool system = false, bool subfolder = false);
    // A line "type=ids" of a group of the user's mimeapps.list ("Default Applications", "Added Associations",
    // "Removed Associations").
    void Associate(const std::string& group, const std::string& mimeType, const std::string& ids);

private:
    std::vector<std::pair<std::string, std::string>> m_saved; // variable, value ("\x01" for unset)
    std::string m_dataHome, m_dataDir, m_configHome;
    std::vector<std::pair<std::string, std::string>> m_associations;
    win::ShellExecuteSink m_recorder;
};

} // namespace testsupport
