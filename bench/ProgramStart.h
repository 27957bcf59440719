// The program started inside a benchmark's process, as the online and window benchmarks run it: folders of its own,
// no screen, no splash window; and, beside a kelvor whose window is up, its first driver chosen and the manager
// connected.
#pragma once

#include "afx/afx.h"
#include "app/MainFrame.h"
#include "app/TessarinApp.h"
#include "app/TessarinView.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace benchstart {

// The program folder (root/program with its EDS, ICON, SYS and temp folders) and the user's (root/home), the
// environment pointing at them, with no screen. Returns the program folder.
inline std::string MakeFolders(const std::string& root)
{
    const std::string program = root + "/program";
    for (const char* folder : { "EDS", "ICON", "SYS", "temp" })
        std::filesystem::create_directories(program + "/" + folder);
    std::filesystem::create_directories(root + "/home");
    setenv("VELTRANE_HOME", (root + "/home").c_str(), 1);
    setenv("VELTRANE_PROGRAM_DIR", program.c_str(), 1);
    setenv("VELTRANE_DISPLAY", "none", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return program;
}

// kelvor (VELTRANE_KELVOR, or bin/kelvor beside the benchmarks' folder) started on config with its folder under root,
// writing its driver list and EDS files into the program folder, killed with this process; extra arguments follow.
// Its process and the write end of its standard input go to pid and input.
inline bool LaunchKelvor(const std::string& root, const std::string& config, const std::string& program,
                         const std::vector<std::string>& extra, pid_t& pid, int& input)
{
    std::string kelvor;
    if (const char* path = std::getenv("VELTRANE_KELVOR"); path && *path)
        kelvor = path;
    else
        kelvor = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "kelvor").string();
    int pipeIn[2];
    if (pipe2(pipeIn, O_CLOEXEC) != 0)
        return false;
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pipeIn[0], 0);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        std::vector<std::string> args { kelvor, "--config", config, "--folder", root + "/kelvor",
                                        "--register-app-path", "--write-driver-list", "--write-eds", program };
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(kelvor.c_str(), argv.data());
        _exit(127);
    }
    close(pipeIn[0]);
    input = pipeIn[1];
    return pid > 0;
}

// The program's main frame once its instance has started (no splash window), or null.
inline CMainFrame* StartProgram()
{
    static char name[] = "veltrane";
    static char embedding[] = "/Embedding"; // no splash window
    static char* argv[] = { name, embedding };
    win::SetCommandLineArguments(2, argv);
    AfxWinInit();
    if (!theApp.InitInstance())
        return nullptr;
    return DYNAMIC_DOWNCAST(CMainFrame, theApp.m_pMainWnd);
}

// The program started beside a kelvor already launched: once kelvor's window is up (20 s at most), the driver table
// loaded, the greeting answered with the port (pump(done, seconds) dispatches messages meanwhile), its first driver
// chosen as the Communication Setting dialog chooses it, and the manager connected. The view, or null.
template <class Pump>
CTessarinView* StartBesideKelvor(Pump pump)
{
    const auto start = std::chrono::steady_clock::now();
    while (::FindWindow(nullptr, "KELVOR") == nullptr) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > 20)
            return nullptr;
        usleep(10000);
    }
    CMainFrame* frame = StartProgram();
    CTessarinView* v = frame ? DYNAMIC_DOWNCAST(CTessarinView, frame->GetActiveView()) : nullptr;
    if (v == nullptr)
        return nullptr;
    DriverTable& drivers = frame->m_commLink.m_drivers;
    if (!CCommLink::LoadDriverTable(drivers))
        return nullptr;
    frame->AnnounceToManager();
    pump([&] { return drivers.nManagerPort != -1; }, 10);
    frame->m_pSelectedDriver = &drivers.drivers[0];
    v->GetDocument()->m_nInterfaceType = 1;
    return v->ConnectManager() == 1 ? v : nullptr;
}

} // namespace benchstart
