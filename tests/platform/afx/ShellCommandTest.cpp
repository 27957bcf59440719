// The application's start-up commands: the command line, the shell command that makes the first document, a
// frame that cannot be made, file-type registration and recorded help.
#include "FrameFixture.h"

#include "afx/CommandLineInfo.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "win/process.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace framefixture;
using testsupport::MessageBoxScript;

TEST(ShellCommand, CommandLineSwitchesAndNames)
{
    // Each row gives the arguments without the program name. A file name alone turns FileNew into
    // FileOpen, a dash works like a slash, and a switch that is not known, like "/P", is passed
    // over and does not become the file.
    const struct {
        std::vector<const char*> args;
        int command;
        const char* file;
        bool splash;
        const char* printer;
    } cases[] = {
        { {}, CCommandLineInfo::FileNew, "", true, "" },
        { { "C:\\My Files\\a.tst" }, CCommandLineInfo::FileOpen, "C:\\My Files\\a.tst", true, "" },
        { { "/p", "a.tst" }, CCommandLineInfo::FilePrint, "a.tst", true, "" },
        { { "/pt", "a.tst", "PDF", "drv", "port" }, CCommandLineInfo::FilePrintTo, "a.tst", true, "PDF" },
        { { "/Embedding" }, CCommandLineInfo::FileNew, "", false, "" },
        { { "-automation", "b.tst" }, CCommandLineInfo::FileOpen, "b.tst", false, "" },
        { { "/dde" }, CCommandLineInfo::FileDDE, "", true, "" },
        { { "/P", "a.tst" }, CCommandLineInfo::FileOpen, "a.tst", true, "" }, // shell switches are case-sensitive
        // A plain host path is a file, in the program's form of it, whether it exists or not; switches stay.
        { { "/home/me/line.tzd" }, CCommandLineInfo::FileOpen, "Z:\\home\\me\\line.tzd", true, "" },
        { { "/p", "/srv/a b/x.tst" }, CCommandLineInfo::FilePrint, "Z:\\srv\\a b\\x.tst", true, "" },
        { { "/line.tzd" }, CCommandLineInfo::FileOpen, "Z:\\line.tzd", true, "" },
        { { "/Embedding", "/home/x.tst" }, CCommandLineInfo::FileOpen, "Z:\\home\\x.tst", false, "" },
    };
    CWinApp app("Test App");
    for (const auto& c : cases) {
        // Parsing starts after the first entry, the program's own name, so a placeholder has to
        // stand there.
        std::vector<char*> argv { const_cast<char*>("veltrane") };
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        win::SetCommandLineArguments(static_cast<int>(argv.size()), argv.data());
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        const std::string trace = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(static_cast<int>(info.m_nShellCommand), c.command) << trace;
        EXPECT_EQ(std::string(info.m_strFileName), c.file) << trace;
        EXPECT_EQ(info.m_bShowSplash != FALSE, c.splash) << trace;
        EXPECT_EQ(std::string(info.m_strPrinterName), c.printer) << trace;
    }
}

TEST(ShellCommand, AFrameThatCannotBeMadeEndsStartUpWithOneBox)
{
    CTestApp app;
    // The application takes over the template with AddDocTemplate, so there is no delete here.
    auto* pTemplate = new CSingleDocTemplate(9199, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CFrameWnd),
        RUNTIME_CLASS(CTestView)); // no menu or accelerators 9199 anywhere
    pTemplate->m_strDocStrings = kDocStrings;
    app.AddDocTemplate(pTemplate);
    MessageBoxScript::Expect(AFX_IDP_FAILED_TO_CREATE_DOC);
    CCommandLineInfo info;
    // Stands for an empty command line: no text, not a switch, the last parameter. The command
    // stays FileNew, which makes the first document.
    info.ParseParam(nullptr, FALSE, TRUE);
    EXPECT_FALSE(app.ProcessShellCommand(info));
    // The failure leaves nothing half made: no main window and no open document.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
}

// Reads a key's default value. Any failure gives "(missing)", so a test can compare for an absent
// key as for a text.
std::string ClassesValue(const std::string& key)
{
    char value[512] = {};
    LONG size = sizeof value;
    if (::RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
        return "(missing)";
    return value;
}

// The arguments a desktop runs for an Exec value and one file: the value's string escapes undone, then split at
// blanks outside double quotes (inside them a backslash escapes the next character), "%f" the file, "%%" a '%'.
std::vector<std::string> DesktopCommand(const std::string& value, const std::string& file)
{
    std::string text;
    // First pass, for the escapes of the file format; the quoting rules follow in a second pass
    // over the result. A quote inside a quoted argument thus needs two backslashes in the file:
    // the first pass leaves \" and the second a plain quote.
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    std::vector<std::string> args;
    std::string current;
    // Tells an empty argument from no argument: "" counts as one, while several blanks in a row
    // add none.
    bool any = false;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes blanks do not split and a % is an ordinary character, so %f is replaced
        // only outside them.
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < text.size())
                current += text[++i];
            else
                current += c;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ' ') {
            if (any)
                args.push_back(current);
            current.clear();
            any = false;
        } else if (c == '%' && i + 1 < text.size()) {
            const char code = text[++i];
            // The file name goes in whole and is not scanned again, so its blanks and quotes
            // neither split nor end the argument. Unknown codes add no text.
            current += code == 'f' ? file : code == '%' ? std::string("%") : std::string();
            any = true;
        } else {
            current += c;
            any = true;
        }
    }
    // The last argument has no blank after it to close it.
    if (any)
        args.push_back(current);
    return args;
}

TEST(ShellCommand, RegisteringFileTypesWritesTheRegistryAndTheDesktopEntries)
{
    CTestApp app;
    auto* pTemplate = new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
        RUNTIME_CLASS(CTestView));
    pTemplate->m_strDocStrings = kDocStrings;
    // Registration takes its file types from the application's templates, so the template has to
    // be added first.
    app.AddDocTemplate(pTemplate);
    app.EnableShellOpen();
    // TRUE also asks for the print commands, one of which is checked below.
    app.RegisterShellFileTypes(TRUE);

    EXPECT_EQ(ClassesValue(".tst"), "Test.Document");
    EXPECT_EQ(ClassesValue("Test.Document"), "Test Document");
    const std::string open = ClassesValue("Test.Document\\shell\\open\\command");
    // The quotes around %1 keep a path with blanks together as one argument.
    EXPECT_TRUE(open.ends_with(" \"%1\"")) << open;
    EXPECT_NE(ClassesValue("Test.Document\\shell\\print\\command").find("/p \"%1\""), std::string::npos);

    const std::string share = testsupport::Folders().home + "/share";
    const std::string mime = testsupport::ReadHostFile(share + "/mime/packages/Test.Document.xml");
    EXPECT_NE(mime.find("<glob pattern=\"*.tst\"/>"), std::string::npos) << mime;
    const std::string desktop = testsupport::ReadHostFile(share + "/applications/Test.Document.desktop");
    EXPECT_NE(desktop.find("MimeType=application/x-test.document;"), std::string::npos) << desktop;

    // The desktop runs the Exec line with the file for %f: it starts this very executable with that file.
    const size_t exec = desktop.find("\nExec=");
    ASSERT_NE(exec, std::string::npos) << desktop;
    // Six characters, the newline and "Exec=", are skipped. With the match at 100 and the next
    // newline at 130 this takes 24 characters from 106. The second search starts one further on so
    // as not to find the same newline.
    const std::string line = desktop.substr(exec + 6, desktop.find('\n', exec + 1) - exec - 6);
    // Blanks, quotes, a dollar sign and a percent sign are what quoting could spoil; the name must
    // arrive unchanged as one argument.
    const std::string file = "/home/me/My \"Line\" $1 100%.tst";
    const std::vector<std::string> argv = DesktopCommand(line, file);
    // Stops here if the count is wrong, as both entries are read next.
    ASSERT_EQ(argv.size(), 2u) << line;
    // Compares the files themselves and not their paths, so another spelling or a link to the
    // running program is accepted.
    EXPECT_TRUE(std::filesystem::equivalent(argv[0], "/proc/self/exe")) << line;
    EXPECT_EQ(argv[1], file) << line;

    app.UnregisterShellFileTypes();
    EXPECT_EQ(ClassesValue("Test.Document"), "(missing)");
}

TEST(ShellCommand, HelpIsRecorded)
{
    CWinApp app("Test App");
    app.WinHelp(0x20000 + 128);
    EXPECT_EQ(app.m_nWinHelpCalls, 1);
    EXPECT_EQ(app.m_dwLastHelpData, 0x20000u + 128);
    // WinHelp was called with the data alone, so HELP_CONTEXT is its default command.
    EXPECT_EQ(app.m_nLastHelpCmd, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_TRUE(AfxOleInit());
    EXPECT_TRUE(AfxInitRichEdit());
    EXPECT_TRUE(app.Enable3dControlsStatic());
}

} // namespace
