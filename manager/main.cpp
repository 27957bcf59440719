// kelvor: the stand-in communication manager. See manager/Kelvor.h.
#include "manager/ControlChannel.h"
#include "manager/DemoConfig.h"
#include "manager/InstallFiles.h"
#include "manager/Kelvor.h"
#include "manager/LineOutput.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* kUsage = "usage: kelvor --config <file> [--folder <dir>] [--register-app-path] [--write-driver-list]\n"
                     "              [--write-eds <programdir>] [--control stdio|unix:<path>] [--events] [--log <file>]\n"
                     "              [--demo] [--udp-port <port>]\n";

bool ParseArguments(int argc, char** argv, kelvor::Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--register-app-path")
            options.registerAppPath = true;
        else if (a == "--write-driver-list")
            options.writeDriverList = true;
        else if (a == "--events")
            options.events = true;
        else if (a == "--demo")
            options.demo = true;
        else if (hasValue && a == "--config")
            options.configPath = argv[++i];
        else if (hasValue && a == "--folder")
            options.folder = argv[++i];
        else if (hasValue && a == "--write-eds")
            options.writeEds = argv[++i];
        else if (hasValue && a == "--log")
            options.logPath = argv[++i];
        else if (hasValue && a == "--udp-port") {
            const std::string port = argv[++i];
            if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos
                || std::stoi(port) > 65535) {
                error = "--udp-port " + port + ": give a port 0..65535 (0: a free one)";
                return false;
            }
            options.udpPort = std::stoi(port);
        }
        else if (hasValue && a == "--control") {
            const std::string mode = argv[++i];
            if (mode.rfind("unix:", 0) == 0 && mode.size() > 5) {
                options.controlPath = mode.substr(5);
            } else if (mode != "stdio") {
                error = "--control " + mode + ": give stdio or unix:<path>";
                return false;
            }
        } else {
            error = "unknown or incomplete option " + a;
            return false;
        }
    }
    if (options.configPath.empty() && !options.demo) {
        error = "--config <file> is required";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // kelvor runs the platform headless: its window is a mailbox, never shown on the host's display.
    setenv("VELTRANE_DISPLAY", "none", 1);
    kelvor::Options options;
    std::string error;
    if (!ParseArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "kelvor: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    kelvor::KelvorConfig config;
    if (!options.configPath.empty() && !kelvor::LoadConfigFile(options.configPath, config, error)) {
        std::fprintf(stderr, "kelvor: %s\n", error.c_str());
        return 3;
    }
    if (options.demo && options.configPath.empty()) {
        if (!kelvor::ParseConfig(kelvor::DemoConfigText(), config, error)) {
            std::fprintf(stderr, "kelvor: the demo configuration: %s\n", error.c_str());
            return 3;
        }
    }
    if (options.demo) {
        // A user without hardware: the program must find kelvor's drivers without further steps.
        options.registerAppPath = true;
        options.writeDriverList = true;
    }
    if (options.folder.empty())
        options.folder = kelvor::DefaultFolder();

    const DWORD thread = GetCurrentThreadId();
    kelvor::Kelvor manager(std::move(config), options);
    if (!manager.Start(error)) {
        std::fprintf(stderr, "kelvor: %s\n", error.c_str());
        return 4;
    }
    kelvor::WriteLine({ { "event", "ready" }, { "port", manager.Port() }, { "folder", manager.Folder() },
                        { "window", manager.Config().createWindow ? manager.Config().windowTitle : "" },
                        { "udp", manager.UdpPorts() } });
    kelvor::StartTerminationWatch(thread);
    // With a control socket, standard input is not the channel and its end does not end kelvor.
    if (options.controlPath.empty())
        kelvor::StartStdinReader(thread);
    return manager.Run();
}
