// kelvor: the stand-in communication manager. See manager/Kelvor.h.
#include "manager/ControlChannel.h"
#include "manager/DemoConfig.h"
#include "manager/InstallFiles.h"
#include "manager/Kelvor.h"
#include "manager/LineOutput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* kUsage = "usage: kelvor --config <file> [--folder <dir>] [--register-app-path] [--write-driver-list]\n"
                     "              [--write-eds <programdir>] [--control stdio|unix:<path>] [--events] [--log <file>]\n"
                     "              [--log-keep <entries>] [--request-events all|after-withheld] [--demo]\n"
                     "              [--udp-port <port>]\n";

using nlohmann::json;

bool ParseArguments(const std::vector<std::string>& argv, kelvor::Options& options, std::string& error)
{
    const size_t argc = argv.size();
    for (size_t i = 0; i < argc; ++i) {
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
        else if (hasValue && a == "--log-keep") {
            const std::string keep = argv[++i];
            if (keep.empty() || keep.size() > 9 || keep.find_first_not_of("0123456789") != std::string::npos
                || std::stol(keep) < 1) {
                error = "--log-keep " + keep + ": give a number of entries 1..999999999";
                return false;
            }
            options.logKeep = std::stol(keep);
        }
        else if (hasValue && a == "--request-events") {
            const std::string which = argv[++i];
            if (which != "all" && which != "after-withheld") {
                error = "--request-events " + which + ": give all or after-withheld";
                return false;
            }
            options.everyRequestEvent = which == "all";
        }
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

// One run of the manager from its arguments: how it ended (the exit status of a run that failed to start, or of the
// process once it quit), and the standby call that ended it instead, to be answered once the run is gone.
struct RunEnd {
    int status = 0;
    kelvor::ControlCall* standby = nullptr;
};

RunEnd RunManager(const std::vector<std::string>& args, bool firstRun)
{
    // kelvor runs the platform headless: its window is a mailbox, never shown on the host's display.
    setenv("VELTRANE_DISPLAY", "none", 1);
    kelvor::Options options;
    std::string error;
    if (!ParseArguments(args, options, error)) {
        std::fprintf(stderr, "kelvor: %s\n%s", error.c_str(), kUsage);
        return { 2 };
    }
    kelvor::KelvorConfig config;
    if (!options.configPath.empty() && !kelvor::LoadConfigFile(options.configPath, config, error)) {
        std::fprintf(stderr, "kelvor: %s\n", error.c_str());
        return { 3 };
    }
    if (options.demo && options.configPath.empty()) {
        if (!kelvor::ParseConfig(kelvor::DemoConfigText(), config, error)) {
            std::fprintf(stderr, "kelvor: the demo configuration: %s\n", error.c_str());
            return { 3 };
        }
    }
    if (options.demo) {
        // A user without hardware: the program must find kelvor's drivers without further steps.
        options.registerAppPath = true;
        options.writeDriverList = true;
    }
    if (options.folder.empty())
        options.folder = kelvor::DefaultFolder();
    if (!firstRun && !options.controlPath.empty()) {
        std::fprintf(stderr, "kelvor: a run after standby keeps the standard channel\n");
        return { 2 };
    }

    const DWORD thread = GetCurrentThreadId();
    kelvor::Kelvor manager(std::move(config), options);
    if (!manager.Start(error)) {
        std::fprintf(stderr, "kelvor: %s\n", error.c_str());
        return { 4 };
    }
    kelvor::WriteLine({ { "event", "ready" }, { "port", manager.Port() }, { "folder", manager.Folder() },
                        { "window", manager.Config().createWindow ? manager.Config().windowTitle : "" },
                        { "udp", manager.UdpPorts() } });
    if (firstRun) {
        kelvor::StartTerminationWatch(thread);
        // With a control socket, standard input is not the channel and its end does not end kelvor.
        if (options.controlPath.empty())
            kelvor::StartStdinReader(thread);
    }
    return { manager.Run(), manager.StandbyCall() };
}

// Between runs: the control channel's next start ({"cmd":"start","args":[...],"env":["NAME=value",...],
// "cwd":"..."}: a run as a new process with that command line, environment and folder would make), or its end.
// Answers every other command with a refusal. The start call, or null at quit, end of input or SIGTERM.
kelvor::ControlCall* AwaitStart(std::vector<std::string>& args)
{
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd != nullptr || msg.message != kelvor::kControlMessage)
            continue; // left by the run that ended
        auto* call = reinterpret_cast<kelvor::ControlCall*>(msg.lParam);
        const json command = json::parse(call->line, nullptr, false);
        const std::string cmd = command.is_object() && command.contains("cmd") && command["cmd"].is_string()
            ? command["cmd"].get<std::string>() : std::string();
        if (cmd == "quit") {
            call->Answer(json { { "ok", true } });
            return nullptr;
        }
        const json argList = command.is_object() ? command.value("args", json()) : json();
        const json envList = command.is_object() ? command.value("env", json::array()) : json();
        const bool strings = [&] {
            for (const json* list : { &argList, &envList })
                for (const json& item : *list)
                    if (!item.is_string())
                        return false;
            return argList.is_array() && envList.is_array() && command.value("cwd", json("")).is_string();
        }();
        if (cmd != kelvor::Kelvor::kStartCommand || !strings) {
            call->Answer(json { { "ok", false }, { "error", "in standby: give start with args, env and cwd as strings" } });
            continue;
        }
        args = argList.get<std::vector<std::string>>();
        // putenv keeps the strings themselves: they live here until the next start replaces them.
        static std::vector<std::string> environment;
        clearenv();
        environment = envList.get<std::vector<std::string>>();
        for (std::string& entry : environment)
            putenv(entry.data());
        const std::string cwd = command.value("cwd", "");
        std::error_code failed;
        if (!cwd.empty())
            std::filesystem::current_path(cwd, failed);
        if (failed)
            std::fprintf(stderr, "kelvor: cannot change to the folder %s\n", cwd.c_str());
        return call;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    for (bool first = true;; first = false) {
        const RunEnd end = RunManager(args, first);
        if (!end.standby)
            return end.status;
        // The run is gone: nothing of it is left to find.
        end.standby->Answer(std::move(end.standby->answer));
        kelvor::ControlCall* start = AwaitStart(args);
        if (!start)
            return 0;
        // Answered at once: the run's ready line follows, or the process ends as a new one would have failed.
        start->Answer(json { { "ok", true } });
    }
}
