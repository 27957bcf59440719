// The manager itself: its KELVOR window and the handshake, the control channel's commands and the events. It lives
// on the thread that runs its message loop; every other thread reaches it through that thread's queue.
#pragma once

#include "manager/FaultRules.h"
#include "manager/KelvorConfig.h"
#include "win/win32.h"

#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kelvor {

struct ControlCall;
class LocalControlServer;
class Scanner;
class Simulation;
class TcpService;
class UdpResponder;

constexpr UINT kGreeting = WM_USER + 200;     // wParam: the greeter's window, lParam 1
constexpr UINT kAnnouncement = WM_USER + 201; // wParam: our port

// The log in memory holds the last entries only, so a plant that serves a monitor for hours stays its size.
constexpr long kDefaultLogKeep = 2000;

struct Options {
    std::string configPath;
    std::string folder;
    bool registerAppPath = false;
    bool writeDriverList = false;
    std::string writeEds;
    bool events = false;
    // --request-events after-withheld: a request's event only for the first request read after a withheld event
    // (all a client that waits out withheld replies needs), instead of one for every request
    bool everyRequestEvent = true;
    std::string logPath;
    // --log-keep: the entries the log holds in memory, the last ones (the --log file has them all)
    long logKeep = kDefaultLogKeep;
    bool demo = false;
    std::string controlPath; // --control unix:<path>; empty: the control channel is standard input and output
    std::optional<int> udpPort; // --udp-port: the module search's port in place of the configured one (0: a free one)
};

class Kelvor {
public:
    Kelvor(KelvorConfig config, Options options);
    ~Kelvor();
    Kelvor(const Kelvor&) = delete;
    Kelvor& operator=(const Kelvor&) = delete;

    // Window, listener and files; false with a message when any of them fails.
    bool Start(std::string& error);
    // Runs the message loop until quit or standby; the exit status.
    int Run();
    // The standby command that ended Run, unanswered until the manager is gone (null after a quit): its answer
    // tells that nothing of this run (window, listener, connections) remains.
    ControlCall* StandbyCall() const { return standbyCall_; }

    // One control line; the answer object. Called on the loop's thread.
    nlohmann::json HandleControl(const std::string& line);
    // Every command a run's control channel answers; any other is refused, naming these.
    static const std::vector<std::string>& ControlCommands();
    // The command the standard channel takes between runs, after standby (besides quit).
    static constexpr const char* kStartCommand = "start";
    void Event(nlohmann::json event);
    // A log entry (request/reply/violation ...): numbered, kept until "log clear" or until the log holds its
    // number of entries (--log-keep, or the log command's "keep") after it; its number.
    long long Log(nlohmann::json entry);
    FaultRules& Faults() { return faults_; }
    // The crash fault: ends the process at once, as a crashing manager would (no clean-up, no answer).
    [[noreturn]] void Crash();
    // A protocol violation of a client: logged, counted and reported as an event.
    void Violation(int connection, const std::string& what, const std::string& bytes);

    const KelvorConfig& Config() const { return config_; }
    int Port() const;
    // The module-search responder's ports ({"port", "listen"}), null when it is not running.
    nlohmann::json UdpPorts() const;
    const std::string& Folder() const { return options_.folder; }

    static LRESULT CALLBACK ManagerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    bool CreateManagerWindow();
    void DestroyManagerWindow();
    void OnGreeting(HWND greeter, LPARAM lParam);
    void Announce(HWND greeter);
    void OnTimer(UINT_PTR id);
    void StartCounters();
    nlohmann::json Status() const;
    nlohmann::json LogSince(long long since) const;
    void TrimLog();
    nlohmann::json Dispatch(const nlohmann::json& command);
    nlohmann::json Simulated(const std::string& cmd, const nlohmann::json& command);
    // The control channel's `adapter` command on the remote-I/O adapter at mac: get, or set its hardware live.
    nlohmann::json Adapter(Scanner& scanner, int mac, const std::string& action, const nlohmann::json& command);
    // The manager's routing of a driver changed while it runs: its DriverID, status, error flag and targets.
    nlohmann::json Driver(const nlohmann::json& command);
    nlohmann::json Fault(const nlohmann::json& command);

    KelvorConfig config_;
    // The Ethernet targets a driver control call took away, by DriverID, until it gives them back.
    std::map<int, std::vector<std::array<uint8_t, 6>>> hiddenTargets_;
    Options options_;
    HWND window_ = nullptr;
    std::unique_ptr<Simulation> simulation_;
    std::unique_ptr<TcpService> tcp_;
    std::unique_ptr<UdpResponder> udp_;
    std::unique_ptr<LocalControlServer> control_;
    FaultRules faults_;
    HWND lastGreeter_ = nullptr;
    long long greetings_ = 0;
    long long announcements_ = 0;
    int announcedPort_ = 0; // the port the last announcement named
    long long violations_ = 0;
    std::map<UINT_PTR, HWND> delayed_; // pending delayed announcements by timer id
    UINT_PTR nextTimer_ = 1;
    std::deque<nlohmann::json> log_;
    long long logBase_ = 0; // number of the first entry in log_
    size_t logKeep_ = 0;
    bool requestEventDue_ = false; // a withheld event went out since the last request's event
    bool quitting_ = false;
    ControlCall* standbyCall_ = nullptr;
};

} // namespace kelvor
