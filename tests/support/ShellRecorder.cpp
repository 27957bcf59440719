/*
 * Records ShellExecute calls for tests, and can swap that recording for a private desktop setup. A
 * per-test hook installs Record as the sink, and ShellRecorder copies or clears the list under one
 * mutex. TestDesktop takes the sink out, points the XDG variables at its own folders and sets a
 * script as the opener; Type, Program and Associate then write the files there, and the destructor
 * puts the variables and the sink back.
 */
#include "support/ShellRecorder.h"

#include "support/Harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace testsupport {
namespace {

struct Recorder {
    std::mutex mutex;
    std::vector<win::ShellExecuteCall> calls;
};

// Built on first use, so it exists whichever static initialiser asks for it first.
Recorder& TheRecorder()
{
    static Recorder recorder;
    return recorder;
}

void Record(const win::ShellExecuteCall& call)
{
    Recorder& recorder = TheRecorder();
    std::lock_guard lock(recorder.mutex);
    recorder.calls.push_back(call);
}

const PerTestHook s_hook(
    [] {
        ShellRecorder::Clear();
        win::SetShellExecuteSink(Record);
    },
    [] {
        // The sink goes before the list is cleared, so later calls do not fill it again.
        win::SetShellExecuteSink(nullptr);
        ShellRecorder::Clear();
    });

} // namespace

std::vector<win::ShellExecuteCall> ShellRecorder::Calls()
{
    Recorder& recorder = TheRecorder();
    std::lock_guard lock(recorder.mutex);
    // The copy is made while the lock is held, so the caller can walk it while more calls arrive.
    return recorder.calls;
}

void ShellRecorder::Clear()
{
    Recorder& recorder = TheRecorder();
    std::lock_guard lock(recorder.mutex);
    recorder.calls.clear();
}

} // namespace testsupport

namespace testsupport {
namespace {

// Marks a variable that was absent, as distinct from one set to an empty string.
constexpr const char* kUnset = "\x01";

void Append(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::app) << text;
}

} // namespace

TestDesktop::TestDesktop(const std::string& openerScript)
{
    const std::string root = Folders().home + "/desktop";
    m_dataHome = root + "/data-home";
    m_dataDir = root + "/data-dir";
    m_configHome = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : Folders().home + "/.config";
    const std::pair<const char*, std::string> vars[] = { { "XDG_DATA_HOME", m_dataHome },
        { "XDG_DATA_DIRS", m_dataDir }, { "XDG_CONFIG_HOME", m_configHome },
        { "XDG_CONFIG_DIRS", root + "/config-dir" }, { "XDG_CURRENT_DESKTOP", kUnset } };
    for (const auto& [name, value] : vars) {
        const char* old = getenv(name);
        m_saved.emplace_back(name, old ? old : kUnset);
        if (value == kUnset)
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    // A desktop of its own: nothing of an earlier one stays.
    std::filesystem::remove_all(root);
    // The config home is not placed under root, so removing root does not cover this file, and
    // associations of an earlier desktop would carry over.
    std::filesystem::remove(m_configHome + "/mimeapps.list");
    std::filesystem::create_directories(root);
    const std::string opener = root + "/opener.sh";
    std::ofstream(opener) << "#!/bin/sh\n" << openerScript << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // Taking the sink out returns the one that was set, which the destructor needs.
    m_recorder = win::SetShellExecuteSink(nullptr);
    win::SetShellOpenerForTesting(opener);
}

TestDesktop::~TestDesktop()
{
    win::SetShellOpenerForTesting({});
    win::SetShellExecuteSink(m_recorder);
    for (const auto& [name, value] : m_saved) {
        if (value == kUnset)
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

void TestDesktop::Type(const std::string& mimeType, const std::string& glob)
{
    // A line reads weight, type, pattern, as in 50:text/html:*.html; repeated calls add lines.
    Append(m_dataHome + "/mime/globs2", "50:" + mimeType + ":" + glob + "\n");
}

void TestDesktop::Program(const std::string& id, const std::string& mimeTypes, const std::string& extra, bool system,
    bool subfolder)
{
    std::string relative = id;
    // Only the first '-' becomes a slash: acme-view.desktop is written as acme/view.desktop. With
    // subfolder set, id must contain one.
    if (subfolder)
        relative[relative.find('-')] = '/';
    const std::string path = (system ? m_dataDir : m_dataHome) + "/applications/" + relative;
    std::string text = "[Desktop Entry]\nType=Application\nName=" + id + "\n";
    if (extra.find("Exec=") == std::string::npos)
        text += "Exec=/bin/true %f\n";
    text += "MimeType=" + mimeTypes + "\n" + extra;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::trunc) << text;
}

void TestDesktop::Associate(const std::string& group, const std::string& mimeType, const std::string& ids)
{
    // Each call rewrites the whole file from all lines kept so far, so earlier associations stay.
    // A group other than the three below is never written.
    m_associations.emplace_back(group, mimeType + "=" + ids);
    std::string text;
    for (const char* g : { "Default Applications", "Added Associations", "Removed Associations" }) {
        text += std::string("[") + g + "]\n";
        for (const auto& [group2, line] : m_associations)
            if (group2 == g)
                text += line + "\n";
    }
    std::filesystem::create_directories(m_configHome);
    std::ofstream(m_configHome + "/mimeapps.list", std::ios::trunc) << text;
}

} // namespace testsupport
