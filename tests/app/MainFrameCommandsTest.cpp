// What the main frame does after start-up: the status panes on the virtual clock, the View toggles, the menus of a
// host launch, closing with and without the host's question, and the help documents by language.
#include "StartupFixture.h"

#include "resources/resource.h"
#include "support/CommandState.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/ShellRecorder.h"
#include "win/hostfs.h"
#include "support/SourcePaths.h"
#include "support/VirtualClock.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace apptest;
using testsupport::MessageBoxScript;
using testsupport::Pump;
using testsupport::StatusPaneText;
using testsupport::VirtualClock;

std::vector<std::string> HostLaunch()
{
    return HostArguments(DrivePath("work\\line_a_b"));
}

class MainFrameCommands : public StartupTest {
protected:
    CMainFrame& Start(const std::vector<std::string>& args = {})
    {
        EXPECT_TRUE(StartProgram(args));
        Pump();
        return *Frame();
    }
};

// ---- status panes ----

TEST_F(MainFrameCommands, StandAloneThePanesShowTheSystemChannelFromThreeSeconds)
{
    Start();
    VirtualClock::Advance(2900);
    EXPECT_EQ(CString(StatusPaneText(1).c_str()).Trim(), CString(""));
    EXPECT_EQ(CString(StatusPaneText(2).c_str()).Trim(), CString(""));
    VirtualClock::Advance(400);
    EXPECT_EQ(Doc()->m_nInterfaceType, 1);
    EXPECT_EQ(StatusPaneText(1), "System Channel");
    EXPECT_EQ(StatusPaneText(2), "");
    EXPECT_EQ(StatusPaneText(3), " Offline");
    Doc()->m_bOnline = 1;
    VirtualClock::Advance(300);
    EXPECT_EQ(StatusPaneText(3), " Online");
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneStyle(1) & SBPS_OWNERDRAW, 0u); // the timer writes in BTNTEXT
}

TEST_F(MainFrameCommands, WithATargetAddressThePanesShowTheEthernetChannel)
{
    CMainFrame& f = Start();
    const BYTE ip[4] = { 192, 168, 0, 7 };
    std::copy(ip, ip + 4, f.m_targetIp);
    VirtualClock::Advance(3300);
    EXPECT_EQ(Doc()->m_nInterfaceType, 2);
    EXPECT_EQ(StatusPaneText(1), "Ethernet Channel");
    EXPECT_EQ(StatusPaneText(2), "192.168.0.7");
    EXPECT_EQ(StatusPaneText(3), " Offline");
}

// ---- View toggles ----

TEST_F(MainFrameCommands, ViewCommandsHideAndShowTheirBars)
{
    CMainFrame& f = Start();
    const std::pair<UINT, CControlBar*> toggles[] = { { ID_VIEW_DEVICE_LIST, &f.m_barDevice },
        { ID_VIEW_OUTPUT, &f.m_barOutput }, { ID_VIEW_STANDARD_TOOLBAR, &f.m_wndToolBar },
        { ID_VIEW_NETWORK_TOOLBAR, &f.m_wndNetworkToolBar }, { ID_VIEW_STATUSBAR, &f.m_wndStatusBar } };
    for (const auto& [id, bar] : toggles) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(testsupport::QueryCommandState(id).checked);
        EXPECT_TRUE(testsupport::QueryCommandState(id).enabled);
        f.SendMessage(WM_COMMAND, id);
        Pump();
        EXPECT_FALSE(bar->IsWindowVisible());
        EXPECT_FALSE(testsupport::QueryCommandState(id).checked);
        f.SendMessage(WM_COMMAND, id);
        Pump();
        EXPECT_TRUE(bar->IsWindowVisible());
        EXPECT_TRUE(testsupport::QueryCommandState(id).checked);
    }
}

// ---- host launch ----

TEST_F(MainFrameCommands, AHostLaunchTrimsTheMenus)
{
    CMainFrame& f = Start(HostLaunch());
    CMenu* menu = f.GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 6u);
    CString label;
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
        menu->GetMenuString(i, label, MF_BYPOSITION);
        EXPECT_NE(label, CString("&Setup")) << i;
    }
    CMenu* file = menu->GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuState(ID_FILE_NEW, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(file->GetMenuState(ID_FILE_SAVE_AS, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_NE(file->GetMenuState(ID_FILE_OPEN, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_FALSE(testsupport::QueryCommandState(ID_FILE_OPEN).enabled);
}

TEST_F(MainFrameCommands, AStandAloneStartKeepsEveryMenu)
{
    CMainFrame& f = Start();
    EXPECT_EQ(f.GetMenu()->GetMenuItemCount(), 7u);
    EXPECT_NE(f.GetMenu()->GetSubMenu(0)->GetMenuState(ID_FILE_NEW, MF_BYCOMMAND), static_cast<UINT>(-1));
}

// ---- closing ----

// A host launch with a modified document holding one network with an export id, and the host's ini.
class HostClose : public MainFrameCommands {
protected:
    std::string ini, dev;
    void SetUp() override
    {
        ini = HostPath(DrivePath("work\\line_a.ini"));
        dev = HostPath(DrivePath("work\\line.dev"));
        std::filesystem::copy_file(testsupport::FixturesDir() + "/host/line_a.ini", ini);
        Start(HostLaunch());
        auto* network = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(network);
        network->m_nRemoteIoId = 4;
        Doc()->m_networks.push_back(network);
        Doc()->SetModifiedFlag(TRUE);
    }
    std::string IniText() const
    {
        std::ifstream in(ini, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(HostClose, YesExportsSavesAndCloses)
{
    MessageBoxScript::Expect(IDS_SAVE_CHANGES, IDYES);
    Frame()->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MessageBoxScript::Shown()[0].text, "Do you want to save changes?");
    EXPECT_EQ(MessageBoxScript::Shown()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_TRUE(std::filesystem::exists(dev));
    EXPECT_NE(IniText().find("[RIOINFO_4]"), std::string::npos);
}

TEST_F(HostClose, NoClosesWithoutWriting)
{
    const std::string before = IniText();
    MessageBoxScript::Expect(IDS_SAVE_CHANGES, IDNO);
    Frame()->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dev));
    EXPECT_EQ(IniText(), before);
}

TEST_F(HostClose, CancelKeepsTheWindow)
{
    MessageBoxScript::Expect(IDS_SAVE_CHANGES, IDCANCEL);
    Frame()->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_FALSE(std::filesystem::exists(dev));
}

TEST_F(HostClose, AFailedSaveKeepsTheWindowAndTheChanges)
{
    std::ofstream(dev) << "the host's earlier copy";
    std::filesystem::permissions(dev, std::filesystem::perms::owner_read | std::filesystem::perms::group_read
            | std::filesystem::perms::others_read);
    MessageBoxScript::Expect(IDS_SAVE_CHANGES, IDYES);
    MessageBoxScript::ExpectContaining("line.dev"); // the framework's file message
    Frame()->SendMessage(WM_CLOSE);
    Pump();
    std::filesystem::permissions(dev, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(MessageBoxScript::Shown().size(), 2u);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(MainFrameCommands, StandAloneTheFrameworkAsksItsOwnQuestion)
{
    Start();
    Doc()->SetModifiedFlag(TRUE);
    MessageBoxScript::ExpectText("Save changes to Untitled?", IDNO);
    Frame()->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

// ---- help documents ----

struct HelpCase {
    WORD language;
    std::vector<std::string> present; // documents in the program folder
    UINT command;
    bool key; // F1 instead of the menu command
    std::string opened;   // empty: none, box IDS_FILE_NOT_FOUND
    std::string lastName; // named by the box
};

void PrintTo(const HelpCase& c, std::ostream* os)
{
    *os << std::hex << "0x" << c.language << " " << std::dec << c.command << (c.key ? " F1 " : " ") << c.present.size()
        << " present";
}

class HelpDocuments : public MainFrameCommands, public ::testing::WithParamInterface<HelpCase> { };

TEST_P(HelpDocuments, OpenTheFirstOneThatExists)
{
    const HelpCase& c = GetParam();
    for (const std::string& name : c.present)
        std::ofstream(std::filesystem::path(testsupport::Folders().program) / name) << "document";
    theApp.m_language.m_wProgramLangId = c.language;
    CMainFrame& f = Start();
    if (c.opened.empty())
        MessageBoxScript::ExpectText("Can't find file :" + c.lastName + ".");
    VirtualClock::Advance(2100); // the splash, which takes the first key, has gone
    testsupport::ShellRecorder::Clear();
    if (c.key)
        testsupport::Input::Key(VK_F1);
    else
        f.SendMessage(WM_COMMAND, c.command);
    Pump();
    std::vector<std::string> opened;
    for (const win::ShellExecuteCall& call : testsupport::ShellRecorder::Calls())
        if (call.result > 32)
            opened.push_back(call.file);
    EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.opened });
    for (const win::ShellExecuteCall& call : testsupport::ShellRecorder::Calls()) {
        EXPECT_EQ(call.owner, f.m_hWnd);
        EXPECT_EQ(call.verb, "");
        EXPECT_EQ(call.show, SW_SHOWNORMAL);
        EXPECT_EQ(call.directory.back(), '\\');
    }
    EXPECT_EQ(MessageBoxScript::Shown().size(), c.opened.empty() ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(MainFrame, HelpDocuments,
    ::testing::Values(HelpCase { 0x0409, { "Veltrane-en.chm", "Veltrane-sc.chm" }, ID_HELP, true, "Veltrane-en.chm", "" },
        HelpCase { 0x0404, { "Veltrane-sc.chm", "Veltrane-en.chm" }, ID_HELP, true, "Veltrane-sc.chm", "" },
        HelpCase { 0x0804, { "Veltrane-en.chm" }, ID_HELP, false, "Veltrane-en.chm", "" },
        HelpCase { 0x0404, {}, ID_HELP, true, "", "Veltrane-en.chm" },
        HelpCase { 0x0409, {}, ID_HELP, false, "", "Veltrane-tc.chm" },
        // The HTML manual comes before the compiled one of the same language, and the languages keep their order.
        HelpCase { 0x0409, { "Veltrane-en.html", "Veltrane-en.chm" }, ID_HELP, false, "Veltrane-en.html", "" },
        HelpCase { 0x0804, { "Veltrane-en.html", "Veltrane-sc.chm" }, ID_HELP, true, "Veltrane-sc.chm", "" },
        HelpCase { 0x0404, { "Veltrane-en.html", "Veltrane-sc.html" }, ID_HELP, false, "Veltrane-sc.html", "" },
        HelpCase { 0x0407, { "Veltrane Revision History-TC.pdf" }, ID_HELP_REVISION_HISTORY, false,
            "Veltrane Revision History-TC.pdf", "" },
        HelpCase { 0x0804, {}, ID_HELP_REVISION_HISTORY, false, "", "Veltrane Revision History-EN.pdf" }));

// The program folder as the build makes it carries both help documents: F1 opens the HTML manual, whose links (its
// screenshots) all resolve, and Help > Revision History its PDF.
TEST_F(MainFrameCommands, TheShippedHelpDocumentsOpen)
{
    const std::filesystem::path data = testsupport::DataDir();
    const std::filesystem::path program = testsupport::Folders().program;
    for (const char* name : { "Veltrane-en.html", "Veltrane Revision History-EN.pdf" })
        std::filesystem::copy_file(data / name, program / name);
    std::filesystem::copy(data / "manual", program / "manual");
    std::ifstream manualFile(program / "Veltrane-en.html");
    const std::string manual((std::istreambuf_iterator<char>(manualFile)), std::istreambuf_iterator<char>());
    std::ifstream historyFile(program / "Veltrane Revision History-EN.pdf", std::ios::binary);
    const std::string history((std::istreambuf_iterator<char>(historyFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(history.rfind("%PDF-1.", 0), 0u);
    int links = 0;
    for (const std::string attribute : { "src=\"", "href=\"" }) {
        for (size_t at = manual.find(attribute); at != std::string::npos; at = manual.find(attribute, at + 1)) {
            const size_t from = at + attribute.size();
            const std::string target = manual.substr(from, manual.find('"', from) - from);
            if (target.empty() || target[0] == '#')
                continue;
            EXPECT_TRUE(std::filesystem::is_regular_file(program / target)) << target;
            ++links;
        }
    }
    EXPECT_EQ(links, 4) << "the manual's screenshots, shipped beside it";

    CMainFrame& f = Start();
    VirtualClock::Advance(2100); // the splash, which takes the first key, has gone
    testsupport::ShellRecorder::Clear();
    testsupport::Input::Key(VK_F1);
    Pump();
    f.SendMessage(WM_COMMAND, ID_HELP_REVISION_HISTORY);
    Pump();
    std::vector<std::string> opened;
    for (const win::ShellExecuteCall& call : testsupport::ShellRecorder::Calls())
        if (call.result > 32)
            opened.push_back(call.file);
    EXPECT_EQ(opened, (std::vector<std::string> { "Veltrane-en.html", "Veltrane Revision History-EN.pdf" }));
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

// F1 on a desktop of the test's own that has a program for the HTML manual, through the real opener, which tells
// the test its pid through a FIFO: one that keeps running (a viewer in the foreground) and one that fails once F1
// has returned both leave the program answering at once, the opener still running when the test reads its pid; the
// failing one is let go and has ended before the test looks for a box, and none comes. A desktop with no program for
// the manual's type runs nothing and names the manual that is there.
TEST_F(MainFrameCommands, F1NeverWaitsForTheOpenerAndNamesAManualNoProgramOpens)
{
    const std::string fifo = testsupport::Folders().root + "/opener-pid";
    const std::string release = testsupport::Folders().root + "/opener-release";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    const struct Case {
        const char* name;
        std::string opener;
        bool program; // the desktop has one for text/html
        bool fails;   // the opener fails when the test lets it go; otherwise it runs until killed
    } cases[] = {
        { "a viewer that keeps running", "echo $$ > '" + fifo + "'; exec sleep 10", true, false },
        { "an opener that fails after a delay", "echo $$ > '" + fifo + "'; read word < '" + release + "'; exit 3", true,
            true },
        { "no program for the type", "echo $$ > '" + fifo + "'; exit 3", false, false },
    };
    std::ofstream(std::filesystem::path(testsupport::Folders().program) / "Veltrane-en.html") << "manual";
    theApp.m_language.m_wProgramLangId = 0x0409;
    Start();
    VirtualClock::Advance(2100); // the splash, which takes the first key, has gone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestDesktop desktop(c.opener);
        desktop.Type("text/html", "*.html");
        if (c.program)
            desktop.Program("viewer.desktop", "text/html;");
        // Open for reading before the opener writes, so that its write never waits for the test; and for writing,
        // so that an opener's end is never read as the end of the FIFO.
        const int pidFd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(pidFd, 0);
        if (!c.program)
            MessageBoxScript::ExpectText("No program of this desktop opens "
                + win::hostfs::ToWindowsPath(testsupport::Folders().program) + "\\Veltrane-en.html.");
        testsupport::Input::Key(VK_F1);
        Pump();
        MessageBoxScript::CheckAllAnswered();
        EXPECT_EQ(MessageBoxScript::Shown().size(), c.program ? 0u : 1u);
        if (c.program) {
            // The call has returned; the opener has been started detached and says who it is.
            pollfd ready { pidFd, POLLIN, 0 };
            ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "the opener never ran";
            char text[32] {};
            ASSERT_GT(::read(pidFd, text, sizeof text - 1), 0);
            const pid_t pid = std::atoi(text);
            ASSERT_GT(pid, 1);
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string pidField, command, state;
            stat >> pidField >> command >> state;
            EXPECT_TRUE(!state.empty() && state != "Z" && state != "X") << "the opener had ended before F1 returned";
            if (c.fails) {
                // Let it fail now, and see it gone before looking for a box: its end is news to nobody.
                const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
                ASSERT_GE(ended, 0);
                const int go = ::open(release.c_str(), O_RDWR | O_NONBLOCK);
                ASSERT_GE(go, 0);
                ASSERT_EQ(::write(go, "go\n", 3), 3);
                pollfd gone { ended, POLLIN, 0 };
                EXPECT_EQ(::poll(&gone, 1, 60000), 1) << "the opener never ended";
                ::close(go);
                ::close(ended);
                Pump();
                VirtualClock::Advance(1000);
                Pump();
                EXPECT_TRUE(MessageBoxScript::Shown().empty());
            } else {
                ::kill(pid, SIGKILL);
            }
        }
        ::close(pidFd);
    }
}

} // namespace
