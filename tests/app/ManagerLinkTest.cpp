// The link to the communication manager as the running program uses it against kelvor: the greeting and the port
// announcement, the connect timer behind Network > Online and Setup > Communication Setting, the one exchange
// every online operation sends through, the Communication Setting dialog and the host's driver choice.
#include "OnlineFixture.h"

#include "app/TessarinView.h"
#include "online/CommRequestBuilder.h"
#include "online/OnlineOperationState.h"
#include "support/CommandState.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/KelvorFixture.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "win/windowimpl.h"
#include "win/winsock.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace apptest;
using nlohmann::json;
using testsupport::DialogScript;
using testsupport::KelvorFixture;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;
using Bytes = std::vector<BYTE>;

// The manager's answer to a greeting, which is WM_USER + 200. The port comes in wParam.
constexpr UINT kAnnouncement = WM_USER + 201;

// The ids 2, 7, 9, 4 and 5 differ from the positions 0 to 4, so taking one for the other shows up
// in the tests.
json Drivers()
{
    return json::parse(R"({ "drivers": [
        { "id": 2, "name": "SIM-SYS-1", "commInterface": 1,
          "plcs": [ { "station": 1, "family": "modbus", "run": true, "strictAddresses": false } ] },
        { "id": 7, "name": "SIM-ETH-1", "commInterface": 3,
          "netInfo": { "MACAddr": "02:00:00:00:00:01", "LocalIPAddr": "127.0.0.1" },
          "targets": [ { "ip": "127.0.0.11", "port": 502 }, { "ip": "127.0.0.12", "port": 502 } ] },
        { "id": 9, "name": "SIM-LKB", "commInterface": 5 },
        { "id": 4, "name": "SIM-SER-2", "commInterface": 2 },
        { "id": 5, "name": "SIM-ETH-6", "commInterface": 6, "targets": [ { "ip": "127.0.0.13", "port": 600 } ] } ] })");
}

CTessarinView* View() { return DYNAMIC_DOWNCAST(CTessarinView, Frame()->GetActiveView()); }

// Reading 20 holding registers of station 1: 16 bytes out, 51 expected back.
int BuildRead(BYTE* out, int size, BYTE station = 1)
{
    // The reply has 11 bytes before the data and two for each register: 11 + 2 * 20 = 51. With two
    // registers it is 11 + 4 = 15.
    return CCommRequestBuilder().BuildRegisterRequest(station, 0, 3, 0, 20, out, size);
}

class ManagerLinkTest : public StartupTest {
protected:
    // kelvor first (the frame greets as it is created), then the program, then the 3 s after which the frame
    // chooses the channel.
    void Start(const json& config = Drivers(), const std::vector<std::string>& args = {})
    {
        // The manager must run before the program does, or the greeting sent at the frame's
        // creation would reach nobody.
        ASSERT_TRUE(kelvor.Start(config, { "--register-app-path", "--write-driver-list" }));
        ASSERT_TRUE(StartProgram(args));
        testsupport::Pump();
        view = View();
        ASSERT_NE(view, nullptr);
        VirtualClock::Advance(3000);
    }

    // The answer to the greeting of the frame's creation (the port given, or any).
    bool Greeted(int port = 0) { return AwaitPort(port); }

    // Sent, not posted, so the command's handler has ended on return. The connecting itself is
    // left to the timer and needs Tick.
    void Command(UINT id) { Frame()->SendMessage(WM_COMMAND, id, 0); }
    // Until the frame holds an announced port (or the one given), pumping meanwhile (real time, bounded). The
    // announcement may also have been handled already, during the last tick.
    bool AwaitPort(int port = 0) { return onlinetest::AwaitManagerPort(port); }
    // One period of the connect timer. Dialogs and boxes opened by the tick run within this call,
    // so their script must be set up before it.
    void Tick() { VirtualClock::Advance(100); }
    // KillTimer succeeds only for a timer that exists, which answers the question but also stops
    // the timer. Ask only when the timer is no longer needed.
    bool TimerRunning() { return view->KillTimer(CTessarinView::kConnectTimer) != FALSE; }
    int Greetings() { return kelvor.Command("status").value("greetings", -1); }
    int Connections() { return kelvor.Command("status").value("connections", -1); }
    // kelvor's count of open connections once it noticed the closes (real time, bounded).
    int SettledConnections(int expected)
    {
        // At most 200 rounds of 10 ms, about 2 s. The last count is returned even if it is not the
        // expected one, so a failure shows the real number.
        int n = -1;
        for (int i = 0; i < 200 && (n = Connections()) != expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return n;
    }

    // Until the link's socket holds at least `bytes` unread bytes (real time, bounded): kelvor sends a fault's
    // surplus as it pleases, possibly after the reply the exchange has already taken.
    bool AwaitUnread(DWORD bytes)
    {
        DWORD waiting = 0;
        // At most 500 rounds of 10 ms, about 5 s. FIONREAD tells how much waits without taking it,
        // so the bytes are still there for the next exchange to deal with. For 0 bytes the first
        // look suffices.
        for (int i = 0; i < 500; ++i) {
            if (Frame()->m_commLink.m_socket.IOCtl(FIONREAD, &waiting) && waiting >= bytes)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Chooses a driver in the dialog (opened by Setup > Communication Setting) and presses OK.
    void ChooseDriver(const std::string& name)
    {
        ASSERT_TRUE(Greeted());
        Command(ID_SETUP_COMMUNICATION);
        // The name is captured by value, as the script keeps this function and runs it later,
        // inside the tick.
        DialogScript::Expect("Communication Setting", [name](DialogScript& d) {
            d.Pick(IDC_DRIVER_COMBO, name);
            d.Ok();
        });
        Tick();
        ASSERT_EQ(MessageBoxScript::PendingCount(), 0u);
    }

    // Setup > Communication Setting, then a connected tick (after the table reload the manager is greeted again).
    void ConnectWith(const std::string& name)
    {
        ChooseDriver(name);
        // The dialog reloaded the driver list: the first tick greets again.
        Command(ID_NETWORK_ONLINE);
        // The port must be known again before the next tick can connect.
        Tick();
        ASSERT_TRUE(AwaitPort());
        // The progress dialog of going online; closed by its OK, as the engine does not run yet.
        DialogScript::Expect([](DialogScript& d) { d.Ok(); });
        Tick();
        // Only checked here; an assertion in a helper ends the helper, not the test that called
        // it.
        ASSERT_TRUE(view->m_link.bManagerConnected);
    }

    int Exchange(BYTE* reply, int size, int expected = 51)
    {
        // Sends the read of 20 registers through the same port object as the online operations.
        // The result is the number of bytes received, or a value that says why there are none.
        BYTE request[255];
        const int length = BuildRead(request, sizeof request);
        return view->m_link.port.Exchange(request, length, reply, size, expected);
    }

    KelvorFixture kelvor;
    CTessarinView* view = nullptr;
};

TEST_F(ManagerLinkTest, WithoutTheManagerOnlineShowsTheMessageAtTheFirstTick)
{
    json config = Drivers();
    // Without its window the manager cannot be found, so there is nobody to greet and no reason to
    // try again on later ticks.
    config["window"] = { { "create", false } };
    Start(config);
    Command(ID_NETWORK_ONLINE);
    MessageBoxScript::Expect(IDS_CANNOT_CONNECT_MANAGER);
    Tick();
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    // The command must be over completely: no action left waiting and no timer that would bring
    // the message up again.
    EXPECT_EQ(view->m_link.nPendingLinkAction, 0);
    EXPECT_FALSE(TimerRunning());
}

// A top-level window that greets the manager while it handles WM_CREATE, as the frame does, and waits there until
// the manager answered: the answer must reach a window still being created.
struct CreatingGreeter {
    // Static because a window procedure has no object to refer to. The test resets them before
    // each use.
    static inline KelvorFixture* kelvor = nullptr;
    static inline std::optional<json> announced;
    static inline WPARAM port = 0;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_CREATE) {
            ::PostMessage(kelvor->Window(), WM_USER + 200, reinterpret_cast<WPARAM>(hwnd), 1);
            // The manager reports the window it answered as a number, so the handle is turned into
            // one to find the right event.
            const auto value = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd));
            // Waits without handling messages, so the answer stays in the queue while the window
            // is still in WM_CREATE. PumpUntil in the test fetches it later.
            announced = kelvor->WaitEvent("announced", [&](const json& e) { return e.value("hwnd", 0ULL) == value; });
            // 0 lets the creation go on; -1 would end it.
            return 0;
        }
        if (msg == kAnnouncement) {
            port = wParam;
            return 1;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
};

TEST_F(ManagerLinkTest, TheAnswerToAGreetingSentDuringCreationReachesTheWindow)
{
    Start();
    CreatingGreeter::kelvor = &kelvor;
    CreatingGreeter::announced.reset();
    CreatingGreeter::port = 0;
    WNDCLASS wc {};
    wc.lpfnWndProc = CreatingGreeter::Proc;
    wc.lpszClassName = "CreatingGreeter";
    RegisterClass(&wc);
    const HWND hwnd = CreateWindowEx(0, wc.lpszClassName, "greeter", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                     nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(CreatingGreeter::announced.has_value());
    EXPECT_TRUE(CreatingGreeter::announced->value("posted", false)) << "the handle is valid from WM_NCCREATE on";
    EXPECT_TRUE(testsupport::PumpUntil([] { return CreatingGreeter::port != 0; }, std::chrono::seconds(30)));
    EXPECT_EQ(CreatingGreeter::port, static_cast<WPARAM>(kelvor.Port()));
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    DestroyWindow(hwnd);
    UnregisterClass(wc.lpszClassName, nullptr);
}

TEST_F(ManagerLinkTest, AManagerThatNeverAnnouncesIsGreetedAtElevenTicksThenGivenUp)
{
    json config = Drivers();
    // The manager takes greetings but never tells its port, so each tick finds the port still
    // unknown.
    config["handshake"] = { { "announce", false } };
    Start(config);
    // Awaited before the command, so that it is not mistaken for the greeting of the first tick.
    ASSERT_TRUE(kelvor.WaitEvent("greeting")) << "the frame greets as it is created";
    Command(ID_NETWORK_ONLINE);
    for (int tick = 1; tick <= 10; ++tick) {
        Tick();
        ASSERT_TRUE(kelvor.WaitEvent("greeting")) << tick;
    }
    // The eleventh tick greets once more and then gives up, so the box is scripted only now.
    MessageBoxScript::Expect(IDS_CANNOT_CONNECT_MANAGER);
    Tick();
    ASSERT_TRUE(kelvor.WaitEvent("greeting"));
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_FALSE(TimerRunning());
    // One greeting from the frame's creation and one from each of the eleven ticks.
    EXPECT_EQ(Greetings(), 12);
}

TEST_F(ManagerLinkTest, OnlineWithoutADriverOffersTheDialogAndGoesOnWithTheChosenOne)
{
    Start();
    ASSERT_TRUE(Greeted());
    Command(ID_NETWORK_ONLINE);
    DialogScript::Expect("Communication Setting", [](DialogScript& d) { d.Cancel(); });
    Tick();
    // Cancel must leave no driver chosen, or the second attempt below would go on without asking.
    EXPECT_EQ(Frame()->m_pSelectedDriver, nullptr);
    EXPECT_EQ(view->m_link.nPendingLinkAction, 0);
    EXPECT_EQ(view->m_engine.nOnlineStartTicks, 0) << "Cancel ends the command";
    EXPECT_FALSE(TimerRunning());

    Command(ID_NETWORK_ONLINE);
    Tick(); // the reload of the cancelled dialog made the port unknown: this tick greets
    ASSERT_TRUE(AwaitPort());
    DialogScript::Expect("Communication Setting", [](DialogScript& d) {
        d.Pick(IDC_DRIVER_COMBO, "SIM-SYS-1");
        d.Ok();
    });
    std::string text;
    int startTicks = -1;
    DialogScript::Expect([&](DialogScript& d) {
        text = d.Text(IDC_PROGRESS_TEXT);
        // Read while the progress dialog is open, since closing it ends the operation.
        startTicks = view->m_engine.nOnlineStartTicks;
        d.Ok();
    });
    Tick();
    EXPECT_EQ(text, "Scanning modules ");
    EXPECT_EQ(startTicks, 1) << "the engine is armed while the dialog runs";
    ASSERT_NE(Frame()->m_pSelectedDriver, nullptr);
    EXPECT_STREQ(Frame()->m_pSelectedDriver->DriverName, "SIM-SYS-1");
    EXPECT_EQ(Doc()->m_nInterfaceType, 1);
    // Closing the progress dialog brings the engine back to step 0.
    EXPECT_EQ(view->m_engine.nStep, 0);
}

TEST_F(ManagerLinkTest, OnlineWhileOnlineGoesOfflineAtOnce)
{
    Start();
    // The flags are set directly, as going offline needs no connection to have been made.
    Doc()->m_bOnline = 1;
    Doc()->m_bOnlineAlt = 1;
    EXPECT_TRUE(testsupport::QueryCommandState(ID_NETWORK_ONLINE).checked);
    const int greetings = Greetings();
    Command(ID_NETWORK_ONLINE);
    EXPECT_EQ(Doc()->m_bOnline, 0);
    EXPECT_EQ(Doc()->m_bOnlineAlt, 0);
    EXPECT_FALSE(TimerRunning());
    EXPECT_FALSE(testsupport::QueryCommandState(ID_NETWORK_ONLINE).checked);
    EXPECT_EQ(Greetings(), greetings) << "no connect attempt";
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST_F(ManagerLinkTest, EveryOnlineIsANewConnectionAndTheOldOneCloses)
{
    Start();
    ConnectWith("SIM-SYS-1");
    EXPECT_EQ(SettledConnections(1), 1);
    // Remembered to show that the second command did not simply keep the open socket.
    const SOCKET first = Frame()->m_commLink.m_socket.m_hSocket;
    Command(ID_NETWORK_ONLINE);
    DialogScript::Expect([](DialogScript& d) { d.Ok(); });
    Tick();
    EXPECT_TRUE(view->m_link.bManagerConnected);
    EXPECT_NE(Frame()->m_commLink.m_socket.m_hSocket, first);
    EXPECT_EQ(SettledConnections(1), 1) << "the old connection was closed";
}

TEST_F(ManagerLinkTest, AWithheldReplyFailsTheExchangeAtTheTimeOutWithTimersHeld)
{
    Start();
    ConnectWith("SIM-SYS-1");
    BYTE reply[255];
    // First a normal exchange, which shows that the failure below comes from the fault alone.
    ASSERT_EQ(Exchange(reply, sizeof reply), 51) << "a reply that comes";
    EXPECT_EQ(reply[3], 3);

    // Applies once, to requests with function code 3, the one BuildRead uses.
    kelvor.Fault(json { { "match", { { "fc", 3 } } }, { "action", { { "noReply", true } } }, { "times", 1 } });
    constexpr UINT_PTR kProbe = 99;
    // Falls due long before the 5 s are over, so it would tick during the wait if timers were not
    // held.
    view->SetTimer(kProbe, 100, nullptr);
    const ULONGLONG start = VirtualClock::Now();
    EXPECT_EQ(Exchange(reply, sizeof reply), CCommLink::kExchangeFailed);
    const ULONGLONG waited = VirtualClock::Now() - start;
    EXPECT_GE(waited, 5000u);
    // The wait goes in slices and notices the end only between two of them, hence up to one slice
    // more than 5000 ms.
    EXPECT_LE(waited, 5000u + win::kSocketSliceMs);
    ASSERT_TRUE(kelvor.WaitWithheld());
    MSG msg;
    // Looks without removing. The message waits in the queue, so the view's timer handler did not
    // run in the middle of the exchange.
    EXPECT_TRUE(::PeekMessage(&msg, view->m_hWnd, WM_TIMER, WM_TIMER, PM_NOREMOVE))
        << "the timer that fell due waited for the end of the call";
    view->KillTimer(kProbe);
    // A time-out left armed would cut short a later call on the same socket.
    EXPECT_FALSE(Frame()->m_commLink.m_socket.IsTimeOutArmed());
}

TEST_F(ManagerLinkTest, EachExchangeReadsItsOwnReply)
{
    Start();
    ConnectWith("SIM-SYS-1");
    BYTE reply[255];
    BYTE clean[255];
    // The undisturbed reply, which the replies under each fault must equal byte for byte.
    ASSERT_EQ(Exchange(clean, sizeof clean), 51);

    // Each fault with the bytes it leaves behind the reply.
    const std::pair<json, DWORD> faults[] = {
        { { { "extraBytes", 5 } }, 5 },
        { { { "duplicate", true } }, 51 },
        { { { "split", { { "sizes", { 5, 11 } }, { "gapMs", 20 } } } }, 0 },
    };
    for (const auto& [action, surplus] : faults) {
        SCOPED_TRACE(action.dump());
        kelvor.Fault(json { { "match", { { "fc", 3 } } }, { "action", action }, { "times", 1 } });
        ASSERT_EQ(Exchange(reply, sizeof reply), 51);
        EXPECT_EQ(0, std::memcmp(reply, clean, 51));
        // Without this wait the next exchange might start before the surplus is there, and the
        // test would pass without having tried anything.
        ASSERT_TRUE(AwaitUnread(surplus)) << "the surplus arrived";
        // The next exchange: the surplus of the last one is gone.
        std::memset(reply, 0xAA, sizeof reply);
        ASSERT_EQ(Exchange(reply, sizeof reply), 51);
        EXPECT_EQ(0, std::memcmp(reply, clean, 51));
        // The buffer was filled with 0xAA before the call, so a 0 just past the 51 bytes can only
        // come from the exchange.
        EXPECT_EQ(reply[51], 0) << "the buffer was cleared";
    }

    // A held reply that comes after its time-out is discarded before the next request goes.
    kelvor.Fault(json { { "match", { { "fc", 3 } } }, { "action", { { "hold", true } } }, { "times", 1 } });
    // The manager keeps the reply back, and the exchange gives up before it is released.
    EXPECT_EQ(Exchange(reply, sizeof reply), CCommLink::kExchangeFailed);
    ASSERT_TRUE(kelvor.WaitWithheld());
    EXPECT_EQ(kelvor.Release(), 1);
    // Time for the released reply to reach the socket, in real time, as it travels outside the
    // virtual clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    BYTE request[255];
    // Asks for 2 registers instead of 20, so the two replies cannot be confused: this one counts 4
    // data bytes, the late one 40.
    const int length = CCommRequestBuilder().BuildRegisterRequest(1, 0, 3, 0, 2, request, sizeof request);
    ASSERT_EQ(view->m_link.port.Exchange(request, length, reply, sizeof reply, 15), 15);
    EXPECT_EQ(reply[4], 4) << "two registers' byte count, not the held reply's";
}

TEST_F(ManagerLinkTest, APeerThatClosesGivesNothingAndASendAfterwardsFails)
{
    Start();
    ConnectWith("SIM-SYS-1");
    BYTE reply[255];
    kelvor.Fault(json { { "match", { { "fc", 3 } } }, { "action", { { "close", "before" } } }, { "times", 1 } });
    // A closed connection gives 0, distinct from the kExchangeFailed of a time-out.
    EXPECT_EQ(Exchange(reply, sizeof reply), 0);
    EXPECT_EQ(SettledConnections(0), 0);
    // A reply cut by the close is no reply either: its first bytes must not pass for a short error reply.
    ConnectWith("SIM-SYS-1");
    // Five bytes are enough to hold a first byte and a code at index 3, which is what an error
    // reply is read from.
    kelvor.Fault(json { { "match", { { "fc", 3 } } }, { "action", { { "close", { { "afterBytes", 5 } } } } }, { "times", 1 } });
    EXPECT_EQ(Exchange(reply, sizeof reply), 0);
    EXPECT_EQ(SettledConnections(0), 0);
    // The closed peer resets the next sends: the program fails them and lives.
    int result = 0;
    // A send to a closed peer may still succeed until its reset has come back, so up to three
    // attempts are allowed.
    for (int i = 0; i < 3 && result != CCommLink::kExchangeFailed; ++i)
        result = Exchange(reply, sizeof reply);
    EXPECT_EQ(result, CCommLink::kExchangeFailed);
}

TEST_F(ManagerLinkTest, AnnouncementsOutsideThePortRangeAreIgnored)
{
    Start();
    ASSERT_TRUE(Greeted());
    const int port = Frame()->m_commLink.m_drivers.nManagerPort;
    EXPECT_EQ(port, kelvor.Port());
    // 0 is no port, and 70000 does not fit in 16 bits: cut to them it would become 4464, which
    // looks like a valid port.
    for (const WPARAM bad : { WPARAM { 0 }, WPARAM { 70000 } }) {
        EXPECT_EQ(Frame()->SendMessage(kAnnouncement, bad, 0), 1);
        EXPECT_EQ(Frame()->m_commLink.m_drivers.nManagerPort, port) << bad;
    }
    // The largest port is accepted, although no listener is there: the range is the only thing
    // looked at here.
    Frame()->SendMessage(kAnnouncement, 65535, 0);
    EXPECT_EQ(Frame()->m_commLink.m_drivers.nManagerPort, 65535) << "the last valid announcement wins";
}

TEST_F(ManagerLinkTest, AnAnnouncedPortNobodyListensOnIsRefusedElevenTimes)
{
    json config = Drivers();
    // The manager answers, but names port 1 instead of its own, so the greeting works and the
    // connecting fails.
    config["handshake"] = { { "portOverride", 1 } };
    Start(config);
    ASSERT_TRUE(Greeted(1));
    ASSERT_TRUE(kelvor.WaitEvent("greeting"));
    Command(ID_NETWORK_ONLINE);
    for (int tick = 1; tick <= 10; ++tick) {
        Tick();
        ASSERT_TRUE(kelvor.WaitEvent("greeting")) << "a refused connect greets again, tick " << tick;
    }
    // Same limit as for a manager that never announces: ten quiet ticks, then the box at the
    // eleventh.
    MessageBoxScript::Expect(IDS_CANNOT_CONNECT_MANAGER);
    Tick();
    ASSERT_TRUE(kelvor.WaitEvent("greeting"));
    EXPECT_FALSE(view->m_link.bManagerConnected);
    EXPECT_FALSE(TimerRunning());
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
}

TEST_F(ManagerLinkTest, AfterTheManagersListenerReopensTheNextOnlineLearnsTheNewPort)
{
    Start();
    ConnectWith("SIM-SYS-1");
    const int oldPort = Frame()->m_commLink.m_drivers.nManagerPort;
    ASSERT_TRUE(kelvor.Call(json { { "cmd", "listener" }, { "action", "close" } }).value("ok", false));
    const json opened = kelvor.Call(json { { "cmd", "listener" }, { "action", "open" } });
    ASSERT_TRUE(opened.value("ok", false));
    // With the same port the old number would still work, and the test would not show that the new
    // one was learnt.
    ASSERT_NE(opened.value("port", 0), oldPort);
    // The refused connect greets again; the announcement of the new port comes meanwhile.
    const int greetings = Greetings();
    // The count is taken before the command, so the event looked for below must be a greeting this
    // attempt caused.
    Command(ID_NETWORK_ONLINE);
    Tick();
    EXPECT_FALSE(view->m_link.bManagerConnected);
    EXPECT_TRUE(kelvor.WaitEvent("greeting", [&](const json& e) { return e.value("count", 0) > greetings; }));
    // Waits for the new port itself, as the frame still holds the old one until the announcement
    // is handled.
    ASSERT_TRUE(AwaitPort(opened.value("port", 0)));
    DialogScript::Expect([](DialogScript& d) { d.Ok(); });
    Tick();
    EXPECT_TRUE(view->m_link.bManagerConnected);
}

TEST_F(ManagerLinkTest, CommandStates)
{
    Start();
    using testsupport::QueryCommandState;
    EXPECT_TRUE(QueryCommandState(ID_NETWORK_ONLINE).enabled);
    EXPECT_FALSE(QueryCommandState(ID_NETWORK_ONLINE).checked);
    EXPECT_FALSE(QueryCommandState(ID_SETUP_PC_INTERFACE).enabled);
    // While offline the command stays enabled, and its check mark follows the interface type: set
    // for 1, clear for 2.
    Doc()->m_nInterfaceType = 1;
    EXPECT_TRUE(QueryCommandState(ID_SETUP_COMMUNICATION).enabled);
    EXPECT_TRUE(QueryCommandState(ID_SETUP_COMMUNICATION).checked);
    Doc()->m_nInterfaceType = 2;
    EXPECT_TRUE(QueryCommandState(ID_SETUP_COMMUNICATION).enabled);
    EXPECT_FALSE(QueryCommandState(ID_SETUP_COMMUNICATION).checked);
    Doc()->m_nInterfaceType = 1;
    // Being online disables the command and also takes its check mark away, although the type is 1
    // again.
    Doc()->m_bOnline = 1;
    EXPECT_FALSE(QueryCommandState(ID_SETUP_COMMUNICATION).enabled);
    EXPECT_FALSE(QueryCommandState(ID_SETUP_COMMUNICATION).checked);
    EXPECT_TRUE(QueryCommandState(ID_NETWORK_ONLINE).checked);
    EXPECT_FALSE(QueryCommandState(ID_SETUP_PC_INTERFACE).enabled);
    // Upload and Download show no state until their commands are mapped with them.
    EXPECT_FALSE(QueryCommandState(ID_NETWORK_UPLOAD).enabled);
    EXPECT_FALSE(QueryCommandState(ID_NETWORK_DOWNLOAD).enabled);
}

TEST_F(ManagerLinkTest, TheDialogFollowsTheKindOfDriver)
{
    Start();
    ASSERT_TRUE(Greeted());
    // A station different from 0, so that the dialog's first text shows it came from the document.
    Doc()->m_comm.m_nStation = 5;
    // kelvor lists remote targets for kind 3 only: the kind-6 driver's target is written here.
    std::ofstream(kelvor.Folder() + "/DriverInfo.dri")
        << "<DriverInfo FileVer=\"1.0\">"
           "<Driver DriverID=\"2\" DriverName=\"SIM-SYS-1\" CommInterface=\"1\"/>"
           "<Driver DriverID=\"7\" DriverName=\"SIM-ETH-1\" CommInterface=\"3\"><NetInfo LocalIPAddr=\"127.0.0.1\">"
           "<Remote RemoteIPAddr=\"127.0.0.11\" RemotePort=\"502\"/></NetInfo></Driver>"
           "<Driver DriverID=\"9\" DriverName=\"SIM-LKB\" CommInterface=\"5\"/>"
           "<Driver DriverID=\"4\" DriverName=\"SIM-SER-2\" CommInterface=\"2\"/>"
           "<Driver DriverID=\"5\" DriverName=\"SIM-ETH-6\" CommInterface=\"6\"><NetInfo LocalIPAddr=\"127.0.0.1\">"
           "<Remote RemoteIPAddr=\"127.0.0.13\" RemotePort=\"600\"/></NetInfo></Driver>"
           "</DriverInfo>";
    Command(ID_SETUP_COMMUNICATION);
    // What the dialog shows at one moment. It is copied out, because the checks run after the
    // dialog has closed.
    struct Seen {
        std::vector<std::string> drivers;
        bool stationShown, stationEnabled, ipEnabled;
        std::string station, ip;
    };
    std::vector<Seen> seen;
    DialogScript::Expect("Communication Setting", [&](DialogScript& d) {
        const auto look = [&] {
            seen.push_back({ {}, d.Visible(IDC_STATION_EDIT), d.Enabled(IDC_STATION_EDIT), d.Enabled(IDC_IP_COMBO),
                             d.Text(IDC_STATION_EDIT), d.Text(IDC_IP_COMBO) });
        };
        look();
        const HWND combo = d.Item(IDC_DRIVER_COMBO);
        const int count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT is given no buffer size, so the buffer must be larger than any name in
            // the list.
            char name[64] {};
            ::SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
            seen.back().drivers.push_back(name);
        }
        d.Type(IDC_STATION_EDIT, "12");
        d.Pick(IDC_DRIVER_COMBO, "SIM-ETH-1"); // leaving the edit stores 12 for SIM-SYS-1
    });
    // Each later step looks at the dialog after the last choice, then makes the next one ("" ends it).
    for (const char* next : { "SIM-LKB", "SIM-SER-2", "SIM-ETH-6", "SIM-SYS-1", "" }) {
        // The choice is captured by value, since the loop is long over when the script runs this
        // step.
        DialogScript::Expect([&seen, next](DialogScript& d) {
            seen.push_back({ {}, d.Visible(IDC_STATION_EDIT), d.Enabled(IDC_STATION_EDIT), d.Enabled(IDC_IP_COMBO),
                             d.Text(IDC_STATION_EDIT), d.Text(IDC_IP_COMBO) });
            if (*next != '\0')
                d.Pick(IDC_DRIVER_COMBO, next);
            else
                d.Cancel();
        });
    }
    Tick();
    // One look at the opened dialog and one at each of the five steps. An assertion, because the
    // entries are indexed below.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].drivers, (std::vector<std::string> { "SIM-SYS-1", "SIM-ETH-1", "SIM-LKB", "SIM-SER-2",
                                   "SIM-ETH-6" }));
    // Kind 1 first, with the caller's station.
    EXPECT_TRUE(seen[0].stationShown && seen[0].stationEnabled);
    EXPECT_FALSE(seen[0].ipEnabled);
    // Entry 0 is the state before the first choice; entry n shows the dialog after the n-th one.
    EXPECT_EQ(seen[0].station, "5");
    // Kind 3: its targets.
    EXPECT_TRUE(seen[1].ipEnabled);
    EXPECT_EQ(seen[1].ip, "127.0.0.11");
    // Kind 5: neither.
    EXPECT_FALSE(seen[2].stationShown);
    EXPECT_FALSE(seen[2].ipEnabled);
    // Kind 2: the station it holds (none yet).
    EXPECT_TRUE(seen[3].stationShown && seen[3].stationEnabled);
    // The 12 typed earlier belongs to another driver and must not show up here.
    EXPECT_EQ(seen[3].station, "0");
    // Kind 6: its target.
    EXPECT_TRUE(seen[4].ipEnabled);
    EXPECT_EQ(seen[4].ip, "127.0.0.13");
    // Back to kind 1: the station stored for it when the edit lost the focus.
    EXPECT_EQ(seen[5].station, "12");
    // The station typed for the driver stayed inside the dialog, and neither the selection nor the
    // document took it.
    EXPECT_EQ(Frame()->m_pSelectedDriver, nullptr) << "Cancel changes nothing";
    EXPECT_EQ(Doc()->m_comm.m_nStation, 5);
}

TEST_F(ManagerLinkTest, TheSecondTargetOfAnEthernetDriverGoesIntoLaterFrames)
{
    Start();
    ASSERT_TRUE(Greeted());
    Command(ID_SETUP_COMMUNICATION);
    // The targets are listed only once the driver is chosen, so the address is picked in a second
    // step.
    DialogScript::Expect("Communication Setting", [](DialogScript& d) { d.Pick(IDC_DRIVER_COMBO, "SIM-ETH-1"); });
    DialogScript::Expect([](DialogScript& d) {
        d.Pick(IDC_IP_COMBO, "127.0.0.12");
        d.Ok();
    });
    Tick();
    EXPECT_EQ(Doc()->m_nInterfaceType, 2);
    BYTE frame[64];
    ASSERT_EQ(BuildRead(frame, sizeof frame), 16);
    EXPECT_EQ(Bytes(frame, frame + 10), (Bytes { 1, 0, 0, 7, 0x7F, 0, 0, 0x0C, 0x01, 0xF6 }));
    // Gives the status bar time to take over the new address.
    VirtualClock::Advance(300);
    EXPECT_EQ(testsupport::StatusPaneText(2), "127.0.0.12");

    // The PC interface unit's driver: interface type 3.
    Command(ID_SETUP_COMMUNICATION);
    Tick();
    // Opening the dialog reloads the driver list, which makes the port unknown, so the first tick
    // greets and the second opens the dialog.
    ASSERT_TRUE(AwaitPort());
    DialogScript::Expect("Communication Setting", [](DialogScript& d) {
        d.Pick(IDC_DRIVER_COMBO, "SIM-LKB");
        d.Ok();
    });
    Tick();
    EXPECT_EQ(Doc()->m_nInterfaceType, 3);
}

TEST_F(ManagerLinkTest, TheStationIsCheckedAndGoesIntoByteTen)
{
    Start();
    ASSERT_TRUE(Greeted());
    Command(ID_SETUP_COMMUNICATION);
    bool stillOpen = false;
    // 248 is one above the largest station allowed. OK must bring up the message and leave the
    // dialog open.
    DialogScript::Expect("Communication Setting", [](DialogScript& d) {
        d.Pick(IDC_DRIVER_COMBO, "SIM-SYS-1");
        d.Type(IDC_STATION_EDIT, "248");
        d.Ok();
    });
    MessageBoxScript::ExpectContaining("247");
    // Runs on the same dialog after the message was closed. If OK had been accepted, this step
    // would not be reached and stillOpen would stay false.
    DialogScript::Expect("Communication Setting", [&](DialogScript& d) {
        stillOpen = true;
        d.Type(IDC_STATION_EDIT, "247");
        d.Ok();
    });
    Tick();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Doc()->m_comm.m_nStation, 247);
    BYTE frame[64];
    ASSERT_EQ(BuildRead(frame, sizeof frame, Doc()->m_comm.m_nStation), 16);
    // The station travels as a single byte, and 247 still fits.
    EXPECT_EQ(frame[10], 247);
}

TEST_F(ManagerLinkTest, WithoutDriversOnlyCancelCloses)
{
    Start(json::parse(R"({ "drivers": [] })"));
    ASSERT_TRUE(Greeted());
    Command(ID_SETUP_COMMUNICATION);
    // Both start with values the checks refuse, so the test fails if the dialog never opens.
    int count = -1;
    bool okEnabled = true;
    DialogScript::Expect("Communication Setting", [&](DialogScript& d) {
        count = static_cast<int>(::SendMessage(d.Item(IDC_DRIVER_COMBO), CB_GETCOUNT, 0, 0));
        okEnabled = d.Enabled(IDOK);
        d.Cancel();
    });
    Tick();
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(okEnabled);
}

TEST_F(ManagerLinkTest, AfterAReloadWithFewerDriversOnlineOffersTheDialogInsteadOfDriverZero)
{
    Start();
    // The last but one entry, chosen because the shorter list written below no longer reaches it.
    ChooseDriver("SIM-SER-2"); // record 3
    ASSERT_NE(Frame()->m_pSelectedDriver, nullptr);
    // The manager now lists one driver; the dialog reloads it and is cancelled.
    std::ofstream(kelvor.Folder() + "/DriverInfo.dri")
        << "<DriverInfo FileVer=\"1.0\"><Driver DriverID=\"2\" DriverName=\"SIM-SYS-1\" CommInterface=\"1\"/>"
           "</DriverInfo>";
    Command(ID_SETUP_COMMUNICATION);
    Tick();
    ASSERT_TRUE(AwaitPort());
    DialogScript::Expect("Communication Setting", [](DialogScript& d) { d.Cancel(); });
    Tick();
    // The selection points to a record in the driver table, not to a copy. The reload empties that
    // record, so the pointer is not null but the driver has no name.
    EXPECT_STREQ(Frame()->m_pSelectedDriver->DriverName, "") << "the same position, now empty";

    // The command must see that the record is empty; a test for a null pointer would not be
    // enough.
    Command(ID_NETWORK_ONLINE);
    Tick();
    ASSERT_TRUE(AwaitPort());
    bool offered = false;
    DialogScript::Expect("Communication Setting", [&](DialogScript& d) {
        offered = true;
        d.Cancel();
    });
    Tick();
    EXPECT_TRUE(offered);
    BYTE frame[64];
    // The builder writes nothing and returns 0, so callers must not send when the length is 0.
    EXPECT_EQ(BuildRead(frame, sizeof frame), 0) << "no frame with DriverID 0";
}

class HostLinkTest : public ManagerLinkTest {
protected:
    // Writes the host's settings and then starts the program as the host would. The file must be
    // complete before the start, which reads it.
    void StartHost(const std::string& driver, const std::string& ip, const std::string& port)
    {
        std::filesystem::create_directories(HostPath(DrivePath("plant")));
        std::ofstream(HostPath(DrivePath("plant\\line.ini")))
            << "[COM_MAN]\r\nDRIVER_NAME=" << driver << "\r\nTARGET_IP=" << ip << "\r\nTARGET_PORT=" << port << "\r\n";
        Start(Drivers(), HostArguments(DrivePath("plant\\line_01")));
    }
};

TEST_F(HostLinkTest, TheHostsDriverAndTargetAreSelected)
{
    StartHost("SIM-ETH-1", "127.0.0.11", "502");
    ASSERT_NE(Frame()->m_pSelectedDriver, nullptr);
    // Found by its name in the list: position 1, although its id is 7.
    EXPECT_EQ(Frame()->m_pSelectedDriver, &Frame()->m_commLink.m_drivers.drivers[1]);
    EXPECT_EQ(Doc()->m_nInterfaceType, 2) << "chosen from the target 3 s after start";
    BYTE frame[64];
    ASSERT_EQ(BuildRead(frame, sizeof frame), 16);
    // 0x0B is the 11 at the end of the host's address, so the target reaches the frame without the
    // dialog.
    EXPECT_EQ(Bytes(frame, frame + 10), (Bytes { 1, 0, 0, 7, 0x7F, 0, 0, 0x0B, 0x01, 0xF6 }));
    // Under a host the choice of the driver is the host's, so the command is off although the
    // document is offline.
    EXPECT_FALSE(testsupport::QueryCommandState(ID_SETUP_COMMUNICATION).enabled);
}

TEST_F(HostLinkTest, AnUnknownDriverSelectsNoneButTheTargetIsApplied)
{
    StartHost("NOT-THERE", "127.0.0.11", "503");
    // No driver is put in place of the unknown one; the target below is taken independently of
    // that.
    EXPECT_EQ(Frame()->m_pSelectedDriver, nullptr);
    EXPECT_EQ(Bytes(Frame()->m_targetIp, Frame()->m_targetIp + 4), (Bytes { 127, 0, 0, 11 }));
    // 503 is 0x01F7, high byte first. The port differs by one from the drivers' 502, so it can
    // only come from the host's file.
    EXPECT_EQ(Bytes(Frame()->m_targetPort, Frame()->m_targetPort + 2), (Bytes { 0x01, 0xF7 }));
}

class HostAddressTest : public HostLinkTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(HostAddressTest, AnAddressThatIsNotFourNumbersLeavesTheTarget)
{
    StartHost("SIM-SYS-1", GetParam(), "");
    EXPECT_EQ(Bytes(Frame()->m_targetIp, Frame()->m_targetIp + 4), (Bytes { 0, 0, 0, 0 }));
    EXPECT_EQ(Frame()->m_pSelectedDriver, &Frame()->m_commLink.m_drivers.drivers[0]);
    // The bad address does not stop the choice of the driver: its kind 1 still gives interface
    // type 1.
    EXPECT_EQ(Doc()->m_nInterfaceType, 1);
}

// Too few parts, letters, a number above 255, too many parts, an empty part and a surplus
// character at the end.
INSTANTIATE_TEST_SUITE_P(Bad, HostAddressTest,
                         ::testing::Values("10.0.1", "a.b.c.d", "300.1.1.1", "1.2.3.4.5", "1..2.3", "1.2.3.4x"));

} // namespace
