/*
 * Runs the manager on one thread: Start opens the listener, the module search, the control
 * channel, the files and the window, and Run then pumps messages until quit or standby. Greetings
 * arrive at the window procedure and lead, at once or after a timer, to Announce, which posts the
 * port to the greeter. Control lines go through HandleControl and Dispatch to the branch or helper
 * of their command, which answers with a JSON object. Log and Event record what happens; the log's
 * numbering, the greeting count and the configuration are plain members without a lock, so they
 * belong to the loop's thread.
 */
#include "manager/Kelvor.h"

#include "manager/RemoteIoAdapter.h"

#include "manager/ControlChannel.h"
#include "manager/DMemory.h"
#include "manager/InstallFiles.h"
#include "manager/LineOutput.h"
#include "manager/LocalControlServer.h"
#include "manager/Plc.h"
#include "manager/Scanner.h"
#include "manager/Simulation.h"
#include "manager/TcpService.h"
#include "manager/UdpResponder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace kelvor {
namespace {

using nlohmann::json;

constexpr const char* kManagerClass = "KelvorManager";
// The timer of the D registers' counters, beside the delayed announcements' timers (numbered from 1).
constexpr UINT_PTR kCounterTimer = 0x7FFF0001;

// Takes the fields by value and adds the mark of success, so a handler can pass any JSON object;
// an "ok" already in it is overwritten.
json Ok(json fields = json::object())
{
    fields["ok"] = true;
    return fields;
}

json Fail(const std::string& why)
{
    return json { { "ok", false }, { "error", why } };
}

// JSON has no pointer type, so window handles go into logs and events as numbers.
unsigned long long HandleValue(HWND h) { return reinterpret_cast<uintptr_t>(h); }

} // namespace

// The log keeps at least one entry whatever the option says: 0 or -5 becomes 1. logKeep_ reads
// options_, not the moved-from parameter, which works because options_ is declared before it.
Kelvor::Kelvor(KelvorConfig config, Options options)
    : config_(std::move(config)), options_(std::move(options)),
      logKeep_(static_cast<size_t>(std::max(1L, options_.logKeep)))
{
    // Built from the member config_, as the parameter has been moved from. The simulation comes
    // before the TCP service, which is handed a reference to it.
    simulation_ = std::make_unique<Simulation>(config_);
    tcp_ = std::make_unique<TcpService>(*this, *simulation_);
}

// The window goes first, so no greeting or timer reaches a manager half gone. The services were
// given this object and are ended by hand while it is whole: left to member order, log_ and
// faults_, declared after them, would be destroyed before them. tcp_ also has to go before
// simulation_.
Kelvor::~Kelvor()
{
    DestroyManagerWindow();
    control_.reset();
    udp_.reset();
    tcp_.reset();
}

void Kelvor::Crash()
{
    // _Exit runs no destructors or exit handlers and need not flush streams, so output already
    // written is pushed out first.
    std::fflush(stdout);
    std::_Exit(70);
}

int Kelvor::Port() const { return tcp_->Port(); }

json Kelvor::UdpPorts() const
{
    if (!udp_)
        return json();
    return json { { "port", udp_->Port() }, { "listen", udp_->ListenPort() } };
}

// On false the steps already done are not undone here; the destructor closes what was opened.
bool Kelvor::Start(std::string& error)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = ManagerWndProc;
    wc.lpszClassName = kManagerClass;
    // The result is not checked: if an earlier run in this process registered the class, the call
    // fails and that registration, with the same window procedure, still serves.
    RegisterClass(&wc);
    // The listener opens before the window exists, so Port() has its value by the time a greeting
    // can be answered.
    if (!tcp_->Open(error))
        return false;
    // Configured fault rules pass through the same Add as the control channel's; the first one
    // refused ends the start.
    for (const json& rule : config_.faults) {
        int id = 0;
        std::string why;
        if (!faults_.Add(rule, why, id)) {
            error = "faults: " + why;
            return false;
        }
    }
    if (config_.udp) {
        UdpConfig udp = *config_.udp;
        // The option replaces both ports, the one for replies and the one listened on, in a copy;
        // config_ keeps the configured values.
        if (options_.udpPort)
            udp.port = udp.listenPort = *options_.udpPort;
        udp_ = std::make_unique<UdpResponder>(*this, udp);
        if (!udp_->Open(error)) {
            // A responder marked optional may fail to open: the manager goes on with udp_ null,
            // which the other users of udp_ test for, and error is emptied so that a successful
            // start carries no message.
            if (!config_.udp->optional)
                return false;
            std::fprintf(stderr, "kelvor: %s; going on without the module search\n", error.c_str());
            udp_.reset();
            error.clear();
        }
    }
    if (!options_.controlPath.empty()) {
        control_ = std::make_unique<LocalControlServer>([this](const std::string& line) { return HandleControl(line); });
        if (!control_->Open(options_.controlPath, error))
            return false;
    }
    if (!WriteInstallFiles(config_, options_, error))
        return false;
    // The window comes after the files, so a program that can find and greet it also finds the
    // driver list and the registry value in place.
    if (config_.createWindow && !CreateManagerWindow()) {
        error = "cannot create the window " + config_.windowTitle;
        return false;
    }
    StartCounters();
    return true;
}

bool Kelvor::CreateManagerWindow()
{
    // An existing window is kept and counts as success, so creating twice is harmless.
    if (window_)
        return true;
    // Hidden: the window is only a mailbox for the handshake, never shown on the host's display.
    window_ = CreateWindowEx(0, kManagerClass, config_.windowTitle.c_str(), WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                             nullptr, nullptr, nullptr);
    // Set only once the window exists: messages sent during its creation find a null pointer in
    // ManagerWndProc and get the default handling.
    if (window_)
        SetWindowLongPtr(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return window_ != nullptr;
}

void Kelvor::DestroyManagerWindow()
{
    if (!window_)
        return;
    // The pointer is cleared first, so messages sent during the destruction no longer reach this
    // object.
    SetWindowLongPtr(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    window_ = nullptr;
    // The timers went with the window, so these announcements could never fall due. lastGreeter_
    // and greetings_ stay, and a new window goes on counting from there.
    delayed_.clear();
}

LRESULT CALLBACK Kelvor::ManagerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The procedure is static; the object comes from the window's user data and is null before
    // creation ends and once destruction begins.
    auto* self = reinterpret_cast<Kelvor*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self && msg == kGreeting) {
        self->OnGreeting(reinterpret_cast<HWND>(wParam), lParam);
        return 0;
    }
    if (self && msg == WM_TIMER) {
        self->OnTimer(wParam);
        return 0;
    }
    if (msg == WM_CLOSE)
        return 0; // only the control channel, SIGTERM or end of input end kelvor
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void Kelvor::OnGreeting(HWND greeter, LPARAM lParam)
{
    // A greeting with another lParam is logged as ignored; it neither counts nor becomes the last
    // greeter.
    if (lParam != 1) {
        Log(json { { "greeting", HandleValue(greeter) }, { "lParam", lParam }, { "ignored", true } });
        return;
    }
    ++greetings_;
    // Remembered even when no answer follows, because the announce command uses it.
    lastGreeter_ = greeter;
    Event(json { { "event", "greeting" }, { "hwnd", HandleValue(greeter) }, { "count", greetings_ } });
    Log(json { { "greeting", HandleValue(greeter) }, { "lParam", lParam } });
    // With answerAfterGreetings 3, the first two greetings are counted and left unanswered; the
    // third and all later ones are answered.
    if (!config_.announce || greetings_ < config_.answerAfterGreetings)
        return;
    if (config_.handshakeDelayMs <= 0 || !window_) {
        Announce(greeter);
        return;
    }
    // Each delayed answer has its own timer id, so greetings that overlap do not replace one
    // another's timers.
    const UINT_PTR id = nextTimer_++;
    delayed_[id] = greeter;
    SetTimer(window_, id, static_cast<UINT>(config_.handshakeDelayMs), nullptr);
}

void Kelvor::StartCounters()
{
    // Counting D registers count once a second while the window lives (it carries the timer).
    bool counts = false;
    for (const DriverConfig& d : config_.drivers)
        for (const PlcConfig& p : d.plcs)
            counts = counts || !p.dMemory.counting.empty();
    // Setting the timer again under the same id replaces it, so a repeated call does not make the
    // counters run twice as fast.
    if (counts && window_)
        SetTimer(window_, kCounterTimer, 1000, nullptr);
}

void Kelvor::OnTimer(UINT_PTR id)
{
    // This timer is meant to repeat, so it is not killed like the ones below.
    if (id == kCounterTimer) {
        simulation_->CountUp();
        return;
    }
    // Windows timers repeat until killed, while an announcement is due once.
    KillTimer(window_, id);
    const auto it = delayed_.find(id);
    // A timer message without an entry is dropped, since no greeter is known for it.
    if (it == delayed_.end())
        return;
    const HWND greeter = it->second;
    delayed_.erase(it);
    Announce(greeter);
}

void Kelvor::Announce(HWND greeter)
{
    // Posted, never sent: the program may be inside a blocking exchange that lets only painting through.
    const int port = config_.portOverride ? *config_.portOverride : Port();
    const BOOL posted = PostMessage(greeter, kAnnouncement, static_cast<WPARAM>(port), 0);
    // Counted even when posting failed; the log entry and the event tell the two apart by
    // "posted".
    ++announcements_;
    announcedPort_ = port;
    Log(json { { "announced", HandleValue(greeter) }, { "port", port }, { "posted", posted != FALSE } });
    Event(json { { "event", "announced" }, { "hwnd", HandleValue(greeter) }, { "port", port },
                 { "posted", posted != FALSE } });
}

// Does nothing when events are off; in that case a withheld event does not set requestEventDue_
// either.
void Kelvor::Event(json event)
{
    if (!options_.events)
        return;
    // Lets the next request's event through when the options ask for request events only after a
    // withheld one; Log reads and clears the flag.
    if (event.value("event", "") == "withheld")
        requestEventDue_ = true;
    WriteLine(event);
    if (control_)
        control_->Broadcast(event);
}

// An entry's number is the first held number plus the entries held: with logBase_ 5 and 3 entries,
// the new one gets 8. Numbers never repeat, whether entries are trimmed or cleared.
long long Kelvor::Log(json entry)
{
    const long long n = logBase_ + static_cast<long long>(log_.size());
    entry["n"] = n;
    entry["time"] = GetTickCount();
    if (!options_.logPath.empty()) {
        std::ofstream file(options_.logPath, std::ios::app);
        // Invalid UTF-8 in a string would make dump throw; the replace handler writes a substitute
        // character instead.
        file << entry.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    }
    // This has to stand before the push below, which moves the entry away.
    if (entry.contains("request") && (options_.everyRequestEvent || requestEventDue_)) {
        requestEventDue_ = false;
        Event(json { { "event", "request" }, { "n", entry["n"] }, { "connection", entry.value("connection", 0) } });
    }
    log_.push_back(std::move(entry));
    // logKeep_ is at least 1, so the entry just added survives the trimming.
    TrimLog();
    return n;
}

// logBase_ moves up with each entry dropped, so the remaining ones keep their numbers: 2001
// entries from 0 with a limit of 2000 leave 1 to 2000.
void Kelvor::TrimLog()
{
    while (log_.size() > logKeep_) {
        log_.pop_front();
        ++logBase_;
    }
}

void Kelvor::Violation(int connection, const std::string& what, const std::string& bytes)
{
    ++violations_;
    Log(json { { "connection", connection }, { "violation", what }, { "bytes", bytes } });
    Event(json { { "event", "violation" }, { "connection", connection }, { "what", what } });
}

json Kelvor::Status() const
{
    return Ok(json { { "port", Port() }, { "connections", tcp_->ConnectionCount() },
                     { "requests", tcp_->Requests() }, { "replies", tcp_->Replies() },
                     { "greetings", greetings_ }, { "announcements", announcements_ },
                     { "announcementsDue", delayed_.size() }, { "announcedPort", announcedPort_ },
                     { "violations", violations_ }, { "window", window_ != nullptr },
                     { "folder", options_.folder }, { "datagrams", udp_ ? udp_->Datagrams() : 0 }, { "udp", UdpPorts() },
                     { "faults", faults_.Describe() } });
}

// Gives the held entries numbered since or later: with entries 3 to 6 held, since 5 gives 5 and 6,
// and "next" is 7, the value to pass next time.
json Kelvor::LogSince(long long since) const
{
    json entries = json::array();
    for (size_t i = 0; i < log_.size(); ++i)
        if (logBase_ + static_cast<long long>(i) >= since)
            entries.push_back(log_[i]);
    // "first": the oldest entry still held; a reader whose since lies before it missed the ones between.
    return Ok(json { { "entries", entries }, { "next", logBase_ + static_cast<long long>(log_.size()) },
                     { "first", logBase_ }, { "keep", logKeep_ } });
}

// Turns every refusal it foresees into an answer object: text that does not parse, a missing or
// non-string "cmd", a value ReadChecked refuses, and a JSON exception from a handler.
json Kelvor::HandleControl(const std::string& line)
{
    json command;
    std::string error;
    if (!ParseJson(line, command, error))
        return Fail("not a command object: " + error);
    if (!command.is_object() || !command.contains("cmd") || !command["cmd"].is_string())
        return Fail("not a command object");
    // A command's values are read before it acts, so a refused value leaves everything as it was.
    json answer;
    try {
        if (!ReadChecked([&] { answer = Dispatch(command); }, error))
            return Fail(error);
    } catch (const json::exception& e) {
        return Fail(e.what());
    }
    return answer;
}

// Dispatch refuses whatever is not in this list before it looks at the branches, so a new command
// needs both a name here and a branch there.
const std::vector<std::string>& Kelvor::ControlCommands()
{
    static const std::vector<std::string> names { "status", "quit", "standby", "log", "window", "announce", "listener",
        "plc", "scanner", "node", "adapter", "dmem", "driver", "reply", "handshake", "driverList", "fault", "release",
        "connections" };
    return names;
}

json Kelvor::Dispatch(const json& command)
{
    const std::string cmd = command["cmd"];
    const std::vector<std::string>& names = ControlCommands();
    if (std::find(names.begin(), names.end(), cmd) == names.end()) {
        std::string known;
        for (const std::string& name : names)
            known += (known.empty() ? "" : ", ") + name;
        return Fail("unknown command '" + cmd + "' (commands: " + known + ")");
    }
    const ConfigReader r(command, "");
    if (cmd == "status")
        return Status();
    if (cmd == "quit") {
        quitting_ = true;
        // Only queues the end of the loop: Run still delivers this answer before GetMessage
        // reports the quit.
        PostQuitMessage(0);
        return Ok();
    }
    if (cmd == "standby") {
        // The run ends, the process stays for the next start on its standard channel (a socket channel would
        // go with the run).
        if (!options_.controlPath.empty())
            return Fail("standby needs the standard channel");
        return Ok(json { { "standby", true } }); // Run returns on this answer

    }
    if (cmd == "log") {
        // All three values are read before the limit changes. A given "keep" takes effect even
        // together with "clear".
        const bool clear = r.Bool("clear", false);
        const long long since = r.Long("since", 0, std::numeric_limits<long long>::max(), 0);
        const long long keep = r.Long("keep", 1, 999999999, static_cast<long long>(logKeep_));
        logKeep_ = static_cast<size_t>(keep);
        TrimLog();
        if (clear) {
            // Clearing moves the base past the dropped entries: base 10 with 5 entries becomes 15,
            // so a reader's "next" stays valid.
            logBase_ += static_cast<long long>(log_.size());
            log_.clear();
            return Ok();
        }
        return LogSince(since);
    }
    if (cmd == "window") {
        const std::string action = r.String("action", "");
        if (action == "destroy") {
            DestroyManagerWindow();
            return Ok();
        }
        if (action == "create") {
            if (!CreateManagerWindow())
                return Fail("cannot create the window");
            // The counters' timer went with the old window and has to be set on the new one.
            StartCounters();
            return Ok();
        }
        return Fail("window: action is destroy or create");
    }
    if (cmd == "announce") {
        // The command works whatever config_.announce says and without the delay, but it needs a
        // window to post to.
        if (!lastGreeter_)
            return Fail("nobody has greeted yet");
        Announce(lastGreeter_);
        return Ok();
    }
    if (cmd == "listener") {
        const std::string action = r.String("action", "");
        if (action == "close") {
            tcp_->CloseListener();
            return Ok();
        }
        if (action == "open") {
            std::string error;
            if (!tcp_->OpenListener(error))
                return Fail(error);
            return Ok(json { { "port", Port() } });
        }
        return Fail("listener: action is close or open");
    }
    if (cmd == "plc" || cmd == "scanner" || cmd == "node" || cmd == "adapter" || cmd == "dmem")
        return Simulated(cmd, command);
    if (cmd == "driver")
        return Driver(command);
    if (cmd == "reply") {
        // The reply form while kelvor runs: replies padded to their expected length or cut at their body.
        config_.pad = r.Bool("pad", config_.pad);
        return Ok(json { { "pad", config_.pad } });
    }
    if (cmd == "handshake") {
        // The answer to greetings while kelvor runs, as the configuration's handshake object gives it at start;
        // answerAfterGreetings counts from this call on, and a null portOverride announces the real port again.
        const bool announce = r.Bool("announce", config_.announce);
        const int after = r.Int("answerAfterGreetings", 1, 1000000, 1);
        const int delayMs = r.Int("delayMs", 0, 600000, config_.handshakeDelayMs);
        // Three cases: null removes the override, a number replaces it, and leaving the key out
        // keeps the current one.
        std::optional<int> portOverride = config_.portOverride;
        if (r.GivenAsNull("portOverride"))
            portOverride.reset();
        else if (r.Has("portOverride"))
            portOverride = r.Int("portOverride", 0, 65535, 0);
        // Assigned only after all reads succeeded, so a bad value later in the command cannot
        // leave half of it in force.
        config_.announce = announce;
        // The configured threshold counts all greetings, hence the sum: after 4 greetings a value
        // of 2 gives 6, so the fifth stays unanswered and the sixth is answered.
        if (r.Has("answerAfterGreetings"))
            config_.answerAfterGreetings = static_cast<int>(greetings_) + after;
        config_.handshakeDelayMs = delayMs;
        config_.portOverride = portOverride;
        return Ok();
    }
    if (cmd == "driverList") {
        // The driver list file written again: a text given as it stands (a spoiled one), or null for the list of
        // the configured drivers.
        std::optional<std::string> text;
        if (!r.GivenAsNull("text"))
            text = r.String("text", "", 1 << 24);
        std::string error;
        if (!WriteDriverList(config_, options_.folder, text, error))
            return Fail(error);
        return Ok();
    }
    if (cmd == "fault")
        return Fault(command);
    if (cmd == "release") {
        // The total covers both transports; without a module search running, the UDP share is 0.
        const int released = tcp_->Release() + (udp_ ? udp_->Release() : 0);
        return Ok(json { { "released", released } });
    }
    if (cmd == "connections") {
        tcp_->CloseConnections();
        return Ok();
    }
    // Reached only by a name in ControlCommands that has no branch above.
    return Fail("command '" + cmd + "' is listed but has no handler");
}

json Kelvor::Fault(const json& command)
{
    // "clear" wins over "list", and both win over "add", when a command gives several.
    if (ConfigReader(command, "").Bool("clear", false)) {
        faults_.Clear();
        return Ok();
    }
    if (ConfigReader(command, "").Bool("list", false))
        return Ok(FaultRules::Kinds());
    if (!command.contains("add"))
        return Fail("fault: give add, clear or list");
    int id = 0;
    std::string error;
    if (!faults_.Add(command["add"], error, id))
        return Fail(error);
    return Ok(json { { "id", id } });
}

json Kelvor::Driver(const json& command)
{
    const ConfigReader r(command, "");
    const int id = r.Int("driver", 0, 0xFFFF, 0);
    auto it = std::find_if(config_.drivers.begin(), config_.drivers.end(), [&](const DriverConfig& d) { return d.id == id; });
    if (it == config_.drivers.end())
        return Fail("no driver with that DriverID");
    const std::string action = r.String("action", "get");
    if (action == "set") {
        // Every value is read before one changes. The driver list file keeps what it said at start: these are the
        // manager's refusals of a driver the program still believes in.
        const int newId = r.Int("id", 0, 0xFFFF, it->id);
        const int status = r.Int("status", 0, 1, it->status);
        const bool error = r.Bool("error", it->error);
        // The default is the present state, so a set that does not mention the targets leaves them
        // as they are.
        const bool hideTargets = r.Bool("hideTargets", !hiddenTargets_[it->id].empty());
        // The reference stays valid when hiddenTargets_[newId] inserts an entry below, as std::map
        // does not move its elements.
        auto& hidden = hiddenTargets_[it->id];
        // Swapping with the empty list takes the targets away and keeps them. Hiding twice changes
        // nothing, as the stash is no longer empty, and showing swaps them back.
        if (hideTargets && hidden.empty())
            hidden.swap(it->targets);
        else if (!hideTargets && !hidden.empty())
            it->targets.swap(hidden);
        // The stash is keyed by DriverID and has to follow the driver to its new id, or a later
        // show would not find it.
        if (newId != it->id)
            hiddenTargets_[newId].swap(hidden);
        it->id = newId;
        it->status = status;
        it->error = error;
    } else if (action != "get") {
        return Fail("driver: action is get or set");
    }
    return Ok(json { { "id", it->id }, { "status", it->status }, { "error", it->error }, { "targets", it->targets.size() } });
}

// Narrows down step by step: driver and station pick the PLC, slot its scanner, mac the node or
// adapter. The PLC's own commands are answered before a scanner is looked for, so they need no
// slot.
json Kelvor::Simulated(const std::string& cmd, const json& command)
{
    const ConfigReader r(command, "");
    const int driver = r.Int("driver", 0, 0xFFFF, 0);
    const int station = r.Int("station", 0, 255, 0);
    const int slot = r.Int("slot", -1, 255, -1);
    const int mac = r.Int("mac", -1, 255, -1);
    const std::string action = r.String("action", "get");
    std::string error;
    Plc* plc = simulation_->FindPlc(static_cast<uint16_t>(driver), static_cast<uint8_t>(station));
    if (!plc)
        return Fail("no PLC at that driver and station");
    if (cmd == "dmem") {
        const json words = plc->Memory().Control(r, error);
        return error.empty() ? Ok(words) : Fail(error);
    }
    if (cmd == "plc") {
        // For plc and scanner, an action other than set simply describes the present state, which
        // is also the answer after a set.
        if (action == "set" && !plc->Apply(command, error))
            return Fail(error);
        return Ok(plc->Describe());
    }
    Scanner* scanner = plc->ScannerOfSlot(slot);
    if (!scanner)
        return Fail("no scanner in that slot");
    if (cmd == "scanner") {
        if (action == "set" && !scanner->Apply(command, error))
            return Fail(error);
        return Ok(scanner->Describe());
    }
    if (cmd == "adapter")
        return Adapter(*scanner, mac, action, command);
    // Only "node" is left at this point, the other commands having returned.
    if (action == "set") {
        if (!command.contains("node"))
            return Fail("node: set takes a node object");
        return scanner->SetNode(command["node"], error) ? Ok() : Fail(error);
    }
    if (action == "remove")
        return scanner->RemoveNode(mac) ? Ok() : Fail("no such node");
    if (action == "get") {
        json node = scanner->DescribeNode(mac);
        return node.is_null() ? Fail("no such node") : Ok(node);
    }
    return Fail("node: action is get, set or remove");
}

json Kelvor::Adapter(Scanner& scanner, int mac, const std::string& action, const json& command)
{
    RemoteIoAdapter* adapter = scanner.AdapterOf(mac);
    if (!adapter)
        return Fail("no remote-I/O adapter at that MAC ID");
    if (action == "set") {
        // Every value is read before one changes: a refused set leaves the hardware as it was.
        RemoteIoAdapter changed = *adapter;
        std::string error;
        // A set without an "adapter" object is read as an empty one.
        const json hardware = command.contains("adapter") ? command["adapter"] : json::object();
        if (!ReadChecked([&] { changed.SetHardware(ConfigReader(hardware, "adapter")); }, error))
            return Fail(error);
        *adapter = changed;
    } else if (action != "get") {
        return Fail("adapter: action is get or set");
    }
    return Ok(adapter->Describe());
}

int Kelvor::Run()
{
    MSG msg;
    // GetMessage gives 0 on the quit message and -1 on an error; both end the loop.
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        // Control calls are posted to the thread, not to a window, so DispatchMessage would have
        // nowhere to deliver them and they are handled here.
        if (msg.hwnd == nullptr && msg.message == kControlMessage) {
            auto* call = reinterpret_cast<ControlCall*>(msg.lParam);
            json answer = HandleControl(call->line);
            if (answer.value("standby", false)) {
                // The answer is stored in the call but not delivered; the call is kept for
                // StandbyCall, so the one waiting for it hears nothing until this run has been
                // taken down.
                call->answer = std::move(answer);
                standbyCall_ = call;
                return 0;
            }
            call->Answer(std::move(answer));
            continue;
        }
        DispatchMessage(&msg);
    }
    return 0;
}

} // namespace kelvor
