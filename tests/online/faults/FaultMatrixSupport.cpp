/*
 * Drives one online operation at a time through the program's own menu commands and its
 * explicit-message mailbox while kelvor, which plays the manager, breaks the exchange, and records
 * what the user would have seen. Run points current_ at its local Outcome; the standing dialog
 * handler installed by SetUp fills that Outcome while the operation's dialogs are open, and Run
 * then adds the boxes, output lines and flags. Prepare has to bring the program to the operation's
 * starting point before Run, and CheckInvariants judges the Outcome afterwards. The grid functions
 * deal operations and fault rows to test programs, and one table of failure texts serves both to
 * accept boxes and to name them.
 */
#include "FaultMatrixSupport.h"

#include "model/NetworkConfig.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"
#include "online/OnlineProgressDlg.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/VirtualClock.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <thread>

namespace faultmatrix {

// The order here is the order in which GridShares deals the rows, so changing it moves rows
// between programs and renames tests. The local static is built on the first call, and the
// returned reference stays valid until the program exits.
const std::vector<Op>& AllOps()
{
    static const std::vector<Op> ops { Op::Online,   Op::Update,   Op::Setting, Op::Browse,
                                       Op::Download, Op::Upload, Op::Explicit, Op::Withdraw };
    return ops;
}

// Update is not among them: it goes online again from an online document, so Prepare goes online
// for it first.
bool StartsOffline(Op op) { return op == Op::Online || op == Op::Setting; }

// The units only have meaning against the budget of GridShares. One row taken through all eight
// operations weighs 1+2+1+5+2+2+1+1 = 15.
size_t RowWeight(Op op)
{
    switch (op) {
    case Op::Browse: return 5;
    case Op::Download:
    case Op::Upload:
    case Op::Update: return 2;
    default: return 1;
    }
}

// Deals greedily in order and never goes back to fill a gap. With count 2 and budget 6 the
// programs are: Online 0,1 with Update 0,1; Setting 0,1; Browse 0; Browse 1; Download 0,1 with
// Upload 0; Upload 1 with Explicit 0,1 and Withdraw 0,1.
std::vector<Shares> GridShares(size_t count, size_t budget)
{
    std::vector<Shares> out;
    // Starting as if a program were already full makes the first row open the first program;
    // otherwise out.back() would be called on an empty vector.
    size_t used = budget;
    for (const Op op : AllOps())
        for (size_t row = 0; row < count; ++row) {
            // A row heavier than the whole budget still gets a program, because the weight is only
            // tested before the row is added. With budget 4 each Browse row, weighing 5, runs
            // alone.
            if (used + RowWeight(op) > budget) {
                out.emplace_back();
                used = 0;
            }
            // A new share starts in a fresh program or when the operation changes, so an operation
            // split between two programs has a share in both.
            if (out.back().empty() || out.back().back().op != op)
                out.back().push_back(Share { op, {} });
            out.back().back().rows.push_back(row);
            used += RowWeight(op);
        }
    return out;
}

// Collects the pairs in a set, so a pair taken twice counts once: this proves coverage, not that
// each pair runs a single time. EXPECT rather than ASSERT lists every gap in one run.
void ExpectEveryRowAndOperationTaken(const std::vector<Shares>& programs, size_t count,
                                     const std::function<std::string(size_t)>& rowName)
{
    std::set<std::pair<Op, size_t>> taken;
    for (const Shares& shares : programs)
        for (const Share& share : shares)
            for (const size_t row : share.rows)
                taken.insert({ share.op, row });
    for (const Op op : AllOps())
        for (size_t row = 0; row < count; ++row)
            EXPECT_TRUE(taken.count({ op, row })) << "no program takes " << rowName(row) << " in " << OpName(op);
}

// Modbus with one Browse share whose first row is named "a.b" grows to "ModbusBrowse_from_a.b_",
// loses the closing underscore and ends as "ModbusBrowse_from_a_b".
std::string SharesName(Family family, const Shares& shares, const std::function<std::string(size_t)>& rowName)
{
    std::string name = FamilyName(family);
    for (const Share& share : shares) {
        name += OpName(share.op);
        if (!share.rows.empty())
            name += "_from_" + rowName(share.rows.front()) + "_";
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    // Test names may hold only letters, digits and underscores, while row names can contain dots.
    for (char& c : name)
        if (c == '.')
            c = '_';
    return name;
}

using namespace apptest;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

namespace {

// The bound of one operation in engine ticks of 10 ms: a link give-up (five failed exchanges of at most 5000 ms,
// each inside one tick), the poll rule's two restarts of 500 polls, eleven block cycles, a browse of 64 nodes.
constexpr int kMaxTicks = 30000;
// The step of RunProgress, whose bound is therefore 30000 ticks of 10 ms, or 300 seconds of
// virtual time.
constexpr int kEngineMs = 10;
// After an operation: at most this many ticks, ending once the engine was idle for the last few.
constexpr int kClosingTicks = 20;
// These ticks must be consecutive: Run counts from zero again after a busy one.
constexpr int kIdleTicks = 3;

struct Named {
    const char* name;
    UINT id;
};

// NAMED(PLC_TIMEOUT) becomes { "PLC_TIMEOUT", IDS_PLC_TIMEOUT }, so the short name in a result
// table is the id without its prefix.
#define NAMED(x) { #x, IDS_##x }
// A failure box whose id is missing here is neither accepted by SetUp's rule nor passed by
// CheckInvariants. The searches take the first match, so where two ids carry the same text the
// earlier entry gives the name.
const Named kFailureTexts[] = {
    NAMED(CANNOT_CONNECT_MANAGER), NAMED(COMMUNICATION_ERROR), NAMED(COMMUNICATION_FAILED),
    NAMED(DOWNLOAD_FAILED), NAMED(DOWNLOAD_FAILED_BOX), NAMED(DOWNLOAD_STOPPED), NAMED(MGR_AUTODETECT_FAILED),
    NAMED(MGR_COMM_TIMEOUT), NAMED(MGR_DRIVER_ERROR), NAMED(MGR_DRIVER_ID), NAMED(MGR_DRIVER_STOPPED),
    NAMED(MGR_DUPLICATE_SEND), NAMED(MGR_HANDSHAKE_TIMEOUT), NAMED(MGR_IP_INCORRECT), NAMED(MGR_NOT_SUPPORTED),
    NAMED(MGR_PORT_OPEN_FAILED), NAMED(MGR_SOCKET_502), NAMED(MGR_UNKNOWN_ERROR), NAMED(MPU_UNSUPPORTED),
    NAMED(NO_MPU_RESPONSE), NAMED(NO_MPU_RESPONSE_BOX), NAMED(NO_NETWORK_RESPONSE), NAMED(NO_SCANNER_FOUND),
    { "TRANSFER_LINK_FAILED", IDS_EXPLICIT_LINK_FAILED },
    NAMED(NO_SCANNER_RESPONSE_BOX), NAMED(ONLINE_MODE_FAILED), NAMED(SCANNER_ONLINE_REFUSED),
    NAMED(PLC_IS_MODULAR), NAMED(PLC_IS_NOT_MODULAR), NAMED(COMMAND_UNDEFINED), NAMED(PLC_ACTION_TYPE),
    NAMED(PLC_BEGIN_ADDRESS), NAMED(PLC_BID_RANGE), NAMED(PLC_BYTE_LENGTH), NAMED(PLC_CHECKSUM),
    NAMED(PLC_CLEAR_LOG_FAILED), NAMED(PLC_COPROCESSOR), NAMED(PLC_COPROCESSOR_ACCESS), NAMED(PLC_DATA),
    NAMED(PLC_DATA_AREA), NAMED(PLC_IN_RUN_MODE), NAMED(PLC_IO_ACCESS), NAMED(PLC_IO_COMM), NAMED(PLC_IO_FAULTY),
    NAMED(PLC_IO_MISMATCH), NAMED(PLC_IO_MISSING), NAMED(PLC_IO_NOT_CONFIGURED), NAMED(PLC_IO_READ_WRONG),
    NAMED(PLC_IO_SETTING_MISSING), NAMED(PLC_MAIN_PROCESSOR), NAMED(PLC_MODULE_RUNNING), NAMED(PLC_NIO_COUNT),
    NAMED(PLC_PACKET_FORM), NAMED(PLC_PACKET_TOO_LONG), NAMED(PLC_PACKET_TOO_SHORT), NAMED(PLC_RACK_COMM),
    NAMED(PLC_RACK_COUNT), NAMED(PLC_SID_RANGE), NAMED(PLC_TIMEOUT), NAMED(PLC_WORD_COUNT),
    NAMED(NO_MODULE_FOUND), NAMED(UNIT_COMM_FAILED), NAMED(DRIVER_LIST_UNREADABLE),
};
#undef NAMED

// Loads the string from the program's resources, so comparisons follow the real wording when a
// text is edited.
std::string Text(UINT id) { return CString(MAKEINTRESOURCE(id)).GetString(); }

// GetWindowText counts the terminating null in the buffer size but not in its result: a caption of
// 5 characters needs 6 bytes and is then cut back to 5. A window without text gives an empty
// string.
std::string WindowTextOf(HWND hwnd)
{
    std::string text(static_cast<size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The length test comes first because the subtraction would wrap around for a text shorter than
// the tail.
bool EndsWithCompleted(const std::string& text)
{
    const std::string tail = "completed.";
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Join(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& s : items)
        out += (out.empty() ? "" : "|") + s;
    return out;
}

} // namespace

const char* FamilyName(Family family) { return family == Family::Modbus ? "Modbus" : "Command"; }

// These words become part of the test names through SharesName, so changing one renames tests.
const char* OpName(Op op)
{
    switch (op) {
    case Op::Online: return "Online";
    case Op::Browse: return "Browse";
    case Op::Download: return "Download";
    case Op::Upload: return "Upload";
    case Op::Explicit: return "Explicit";
    case Op::Update: return "Update";
    case Op::Setting: return "Setting";
    case Op::Withdraw: return "Withdraw";
    }
    return "?";
}

// Used twice: as the rule by which SetUp accepts message boxes, and by CheckInvariants on the
// boxes recorded. A table text ending in a colon matches as a prefix, any other only as a whole.
bool KnownFailureText(const std::string& text)
{
    for (const Named& n : kFailureTexts) {
        const std::string known = Text(n.id);
        // Formatted texts: their fixed part, the code after it.
        if (text == known || (!known.empty() && known.back() == ':' && text.rfind(known, 0) == 0))
            return true;
    }
    return false;
}

// For a formatted text the code is kept behind the name, so two different codes stay distinct in a
// table. An unknown text comes back in quotes, which is how TextOfName recognises it.
std::string ShortName(const std::string& text)
{
    for (const Named& n : kFailureTexts) {
        const std::string known = Text(n.id);
        if (text == known)
            return n.name;
        if (!known.empty() && known.back() == ':' && text.rfind(known, 0) == 0)
            return std::string(n.name) + text.substr(known.size());
    }
    return "\"" + text + "\"";
}

// The inverse of ShortName, for names read from a table.
std::string TextOfName(const std::string& name)
{
    // The quotes mark a literal text; one character is dropped at each end.
    if (!name.empty() && name.front() == '"')
        return name.substr(1, name.size() - 2);
    for (const Named& n : kFailureTexts) {
        const std::string prefix = n.name;
        if (name == prefix)
            return Text(n.id);
        // A formatted text's name carries its code after the name ("SCANNER_ONLINE_REFUSED3C").
        if (name.rfind(prefix, 0) == 0 && Text(n.id).back() == ':' && name.size() > prefix.size())
            return Text(n.id) + name.substr(prefix.size());
    }
    // The question mark makes an unknown name stand out in a comparison instead of passing as a
    // text.
    return "?" + name;
}

// Leaves out ticks, lines and questions, so a table does not change with timing or wording. A run
// that failed offline with one box reads "F off boxes=NO_MPU_RESPONSE_BOX".
std::string Outcome::Summary() const
{
    std::string out = std::string(failed ? "F" : "ok") + (online ? " on" : " off") + " boxes=";
    for (size_t i = 0; i < boxes.size(); ++i)
        out += (i ? "|" : "") + ShortName(boxes[i]);
    return out;
}

namespace {

// The Message Output code of the note on an explicit answer cut to the command-code family's read.
constexpr const char* kAnswerCutNote = "121 ";

} // namespace

// The fuller form for assertion messages. The tick count covers RunProgress only; the mailbox
// waits of Explicit and Withdraw are counted apart and do not appear in it.
std::string Outcome::Describe() const
{
    std::ostringstream out;
    out << (failed ? "F" : "ok") << " " << (online ? "on" : "off");
    std::vector<std::string> names;
    for (const std::string& b : boxes)
        names.push_back(ShortName(b));
    out << " boxes=" << Join(names);
    if (!notes.empty())
        out << " notes=" << Join(notes);
    out << " lines=" << Join(lines) << " questions=" << questions.size() << " ticks=" << ticks << (dialogEnded ? "" : " HUNG");
    return out.str();
}

// Vendor 1001 and product codes 1 and 2 have to agree with what AddEntries writes into the
// project, and the vendor id is also the answer CheckInvariants expects from node 4.
json MatrixConfig(Family family)
{
    json nodes = json::array();
    nodes.push_back(onlinetest::Node(4, 1001, 1, "Block A"));
    nodes.push_back(onlinetest::Node(12, 1001, 2, "Block B"));
    if (family == Family::Modbus)
        return onlinetest::Config(json { onlinetest::Scanner(0, 0, nodes), 0, 0, 0, 0, 0, 0, 0 });
    return onlinetest::CommandPlcConfig(json { onlinetest::ModuleScanner(0, 0, nodes), 0, 0, 0, 0, 0 });
}

void MatrixTest::SetUp()
{
    OnlineTest::SetUp();
    // Created before any operation runs and released last in TearDown, so it spans the base
    // fixture's teardown too.
    watchdog_ = std::make_unique<testsupport::HangWatchdog>();
    // The operations run from inside their progress dialogs' loops, as the program runs them.
    testsupport::PumpWithoutIdleInModalLoops();
    MessageBoxScript::AcceptWhere(KnownFailureText);
    // Progress dialogs run the engine to their end; questions (stop the PLC, back to RUN) are answered yes.
    dialogs_ = std::make_unique<testsupport::StandingModalStep>(
        [](const win::ModalLoop& loop) { return std::string(loop.kind) == "dialog"; },
        [this](win::ModalLoop& loop) {
            // The branches run from the particular to the catch-all, and a dialog is recognised by
            // its controls or its title. Each has to lead to the dialog's end, because the command
            // sent by Run does not return while a modal loop is running.
            const HWND dialog = loop.window;
            // Asked first, so that a test can claim a dialog the branches below would also
            // recognise.
            if (ownDialog_ && ownDialog_(dialog))
                return;
            if (GetDlgItem(dialog, IDC_PROGRESS_BAR) && GetDlgItem(dialog, IDC_PROGRESS_TEXT)) {
                RunProgress(dialog);
                return;
            }
            // The question's text is kept because CheckInvariants counts a question as having told
            // the user of a failure.
            if (const HWND line = GetDlgItem(dialog, IDC_LINE1)) {
                if (current_)
                    current_->questions.push_back(WindowTextOf(line));
                SendMessage(dialog, WM_COMMAND, IDOK, 0);
                return;
            }
            // Communication Setting as an operation: the user keeps the driver it shows.
            if (WindowTextOf(dialog) == "Communication Setting" && current_ && current_->reply == "setting") {
                // RunSetting replaces the "setting" marker, so a second Communication Setting in
                // the same run falls through to the next branch and is cancelled.
                RunSetting(dialog);
                return;
            }
            // Going online without a driver offers the setting: the user leaves it.
            if (WindowTextOf(dialog) == "Communication Setting") {
                if (current_)
                    current_->questions.push_back("Communication Setting");
                SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            // The failure is not fatal and the dialog is still cancelled, so that its loop can end
            // and the test can go on to report.
            ADD_FAILURE() << "an unexpected dialog \"" << WindowTextOf(dialog) << "\"";
            SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        });
}

// The dialog step goes first because its handler captures this fixture and uses current_.
void MatrixTest::TearDown()
{
    dialogs_.reset();
    OnlineTest::TearDown();
    watchdog_.reset();
}

// Runs inside the dialog's modal loop and moves the virtual clock itself, since nothing else
// advances it there. It relies on the finished flag being clear when the dialog opens; a flag left
// set would end the loop after zero ticks.
void MatrixTest::RunProgress(HWND dialog)
{
    // A tick can close the dialog, hence the window check each time. Only repeats in a row are
    // dropped: texts A, A, B, A are kept as A, B, A.
    const auto record = [&] {
        if (!current_ || !IsWindow(dialog))
            return;
        const std::string text = WindowTextOf(GetDlgItem(dialog, IDC_PROGRESS_TEXT));
        if (!text.empty() && (current_->texts.empty() || current_->texts.back() != text))
            current_->texts.push_back(text);
    };
    int ticks = 0;
    while (ticks < kMaxTicks && !OnlineOperationState.finished) {
        VirtualClock::Advance(kEngineMs);
        record();
        ++ticks;
    }
    // Added rather than assigned, because one operation can open more than one progress dialog.
    if (current_)
        current_->ticks += ticks;
    // One more poll period lets the dialog notice the end, and its last text is recorded if the
    // window is still there.
    if (OnlineOperationState.finished) {
        VirtualClock::Advance(COnlineProgressDlg::kPollMs);
        record();
        return;
    }
    if (current_)
        current_->dialogEnded = false;
    // The bound ran out, so OK stops the operation. With dialogEnded false, Describe prints HUNG
    // and CheckInvariants fails the run.
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
}

// A reply or failure waiting in the mailbox counts as idle, since it is then the requester's turn
// and not the engine's. The mailbox is polled once so that both comparisons see the same state.
bool MatrixTest::EngineIdle()
{
    const int mailbox = ExplicitMailbox::Poll();
    return view->m_engine.nOnlineStartTicks == 0 && view->m_engine.nDownloadStartTicks == 0
        && view->m_engine.nUploadStartTicks == 0
        && view->m_scan.nScanRequested == 0 && !OnlineOperationState.moduleScanActive && !view->m_scan.nBrowseRunning
        && !view->m_transfer.bRunning && mailbox != ExplicitRequestRecord::kPending
        && mailbox != ExplicitRequestRecord::kTaken;
}

// The caller has checked that current_ is set.
void MatrixTest::RunSetting(HWND dialog)
{
    const HWND combo = GetDlgItem(dialog, IDC_DRIVER_COMBO);
    const LRESULT selected = SendMessage(combo, CB_GETCURSEL, 0, 0);
    // Clearing the marker lets an empty reply mean that the dialog opened without a driver, while
    // a remaining "setting" means that it never opened. Run treats both as failure.
    current_->reply.clear();
    if (selected != CB_ERR) {
        // The length reported by the combo box excludes the terminating null that CB_GETLBTEXT
        // writes, hence the extra byte and the resize after the copy.
        std::string name(static_cast<size_t>(SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0)) + 1, '\0');
        name.resize(static_cast<size_t>(
            SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(name.data()))));
        current_->reply = name;
    }
    // Without a driver only Cancel closes the dialog.
    SendMessage(dialog, WM_COMMAND, IsWindowEnabled(GetDlgItem(dialog, IDOK)) ? IDOK : IDCANCEL, 0);
}

void MatrixTest::ConnectTicks()
{
    // A refused connect greets again, and the manager's answer comes in real time: after each greeting the
    // announcement is awaited before the next tick.
    // A manager that does not answer the greeting is not waited for; a late answer is (kelvor's own timer).
    for (int tick = 0; tick < 12 && view->m_link.nPendingLinkAction != 0; ++tick) {
        // Taken before the tick, so that a greeting sent during the tick shows as a higher count.
        const json before = kelvor.Command("status");
        VirtualClock::Advance(100);
        json after = kelvor.Command("status");
        if (after.value("greetings", 0) == before.value("greetings", 0))
            continue;
        // These are real sleeps, at most 100 of 50 ms, or 5 seconds for one greeting. The virtual
        // clock stands still meanwhile, so the program's own timers do not run out during the
        // wait.
        for (int wait = 0; wait < 100 && after.value("announcementsDue", 0) > 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            after = kelvor.Command("status");
        }
        // Only a new announcement is followed by waiting for its port; a greeting left unanswered
        // goes straight to the next tick.
        if (after.value("announcements", 0) > before.value("announcements", 0))
            onlinetest::AwaitManagerPort(after.value("announcedPort", 0), 5000);
    }
}

// The patch is applied before the driver's name is read, so DriverName() gives the patched name.
void MatrixTest::StartFamily(Family family, Op op, const std::function<void(json&)>& patch)
{
    family_ = family;
    json config = MatrixConfig(family);
    if (patch)
        patch(config);
    driverName_ = config["drivers"][0].value("name", "");
    Start(config);
    // A fatal assertion inside Start only leaves Start itself, so its result has to be asked for
    // here before going on.
    if (!testing::Test::HasFatalFailure())
        Prepare(op);
}

// Runs all shares in one program, so the state one row leaves behind is what the next row meets.
void MatrixTest::RunShares(Family family, const Shares& shares, bool cleanRun, const std::function<void(Op, size_t)>& row)
{
    if (shares.empty())
        return;
    StartFamily(family, shares.front().op);
    for (const Share& share : shares) {
        if (testing::Test::HasFatalFailure())
            return;
        // StartFamily has already prepared the first share's operation; preparing it again would
        // repeat the going online, and for an upload the download as well.
        if (&share != &shares.front())
            Prepare(share.op);
        for (const size_t index : share.rows) {
            if (testing::Test::HasFatalFailure())
                return;
            row(share.op, index);
        }
        // Once per share, after its last row, and not after every row.
        if (cleanRun && !testing::Test::HasFatalFailure())
            CheckCleanRun(share.op);
    }
}

// The assertions return from this method only, so a caller has to test for a fatal failure before
// using the program further.
void MatrixTest::RestartManager(Op op, const json& config)
{
    ASSERT_TRUE(kelvor.Stop());
    ASSERT_TRUE(kelvor.Start(config, { "--register-app-path", "--write-driver-list", "--write-eds",
                                       testsupport::Folders().program }));
    const json& driver = config["drivers"][0];
    // The target address is taken only where commInterface is 3; otherwise it stays empty and the
    // IP box is left alone.
    const std::string target = driver.value("commInterface", 1) == 3 ? driver["targets"][0].value("ip", "") : "";
    Frame()->SendMessage(WM_COMMAND, ID_SETUP_COMMUNICATION, 0);
    testsupport::DialogScript::Expect("Communication Setting", [&](testsupport::DialogScript& d) {
        d.Pick(IDC_DRIVER_COMBO, driver.value("name", ""));
        d.Type(IDC_STATION_EDIT, "1");
        if (!target.empty())
            d.Pick(IDC_IP_COMBO, target);
        d.Ok();
    });
    VirtualClock::Advance(100);
    Prepare(op);
}

// Uses Run for its own steps, so an online document is first taken offline and then online again.
// A failure here is fatal, because the operation under test would start from the wrong state.
void MatrixTest::Prepare(Op op)
{
    g_selectedNetwork = 0;
    if (StartsOffline(op))
        return;
    const Outcome online = Run(Op::Online);
    ASSERT_FALSE(online.failed) << online.Describe();
    ASSERT_EQ(Doc()->m_networks.size(), 1u);
    // An upload needs something to fetch. The two entries expected are MAC IDs 4 and 12 from
    // AddEntries.
    if (op == Op::Upload) {
        const Outcome download = Run(Op::Download);
        ASSERT_FALSE(download.failed) << download.Describe();
        ASSERT_EQ(ScannerState()["entries"].size(), 2u);
    }
    Requests();
}

// Writes what a download should carry over. MAC ID 4 gets 2 input bytes starting at 8 and MAC ID
// 12 gets 4 starting at 24, so the areas do not overlap. The differing sizes let
// ScannerMatchesProject tell the entries apart.
void MatrixTest::AddEntries()
{
    for (const int mac : { 4, 12 }) {
        CNodeConfig& node = Network().m_nodes[mac];
        node.m_nVendorId = 1001;
        node.m_nDeviceType = 7;
        node.m_nProductCode = mac == 4 ? 1 : 2;
        node.m_nMajorRev = 1;
        node.m_nMinorRev = 1;
        node.m_bPolled = 1;
        node.m_nPollInSize = mac == 4 ? 2 : 4;
        node.m_nPollOutSize = 1;
        node.m_nPollInStart = 2 * mac;
        node.m_nHeartbeat = 500;
        node.m_bInScanList = 1;
        node.m_nOwnerScanner = 0;
    }
}

// Asks kelvor directly and not through the program, so the check does not depend on what the
// program believes. The address is fixed, so a patched configuration has to keep the scanner at
// this driver, station and slot.
json MatrixTest::ScannerState()
{
    return kelvor.Call(json { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 }, { "slot", 0 } });
}

// An answer without the field reads as stopped.
bool MatrixTest::PlcRunning()
{
    return kelvor.Call(json { { "cmd", "plc" }, { "driver", 2 }, { "station", 1 } }).value("run", false);
}

void MatrixTest::SetPlcRunning()
{
    kelvor.Call(json { { "cmd", "plc" }, { "driver", 2 }, { "station", 1 }, { "action", "set" }, { "run", true } });
}

// Compares sets of MAC ID and poll input size, so the order of entries does not matter and other
// fields are not looked at. After AddEntries the project side is 4/2 and 12/4. The text in why is
// written only on a mismatch.
bool MatrixTest::ScannerMatchesProject(std::string& why)
{
    std::set<std::pair<int, int>> scanner;
    // The default of -1 lies outside the MAC IDs 0 to 63, so an entry with a missing field shows
    // up as a mismatch.
    for (const json& e : ScannerState().value("entries", json::array()))
        scanner.insert({ e.value("mac", -1), e.value("pollIn", -1) });
    std::set<std::pair<int, int>> project;
    for (int mac = 0; mac < 64; ++mac) {
        const CNodeConfig& node = Network().m_nodes[mac];
        if (node.m_bInScanList && node.m_nOwnerScanner == Network().m_nScannerAddress)
            project.insert({ mac, node.m_nPollInSize });
    }
    if (scanner == project)
        return true;
    std::ostringstream out;
    out << "scanner:";
    for (const auto& [mac, in] : scanner)
        out << " " << mac << "/" << in;
    out << "; project:";
    for (const auto& [mac, in] : project)
        out << " " << mac << "/" << in;
    why = out.str();
    return false;
}

// The command usually returns only after the operation's dialogs have closed, so most of the
// Outcome is filled from the handler during SendMessage. The rest is worked out after the closing
// ticks.
Outcome MatrixTest::Run(Op op)
{
    Outcome outcome;
    current_ = &outcome;
    // The lists of boxes and output lines keep growing across runs; the counts taken here separate
    // this run's additions from the earlier ones.
    const size_t boxesBefore = MessageBoxScript::Shown().size();
    const size_t linesBefore = OutputLines().size();
    OnlineOperationState.ClearOutcome();
    switch (op) {
    case Op::Online:
        // The command is a toggle: when already online, the first one goes offline and the second
        // starts the connection under test.
        if (Doc()->m_bOnline)
            Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
        ConnectTicks();
        break;
    case Op::Setting:
        // The setting is grey while online: Network > Online first goes offline, without an exchange. The
        // dialog's handler reads the driver shown into reply.
        if (Doc()->m_bOnline)
            Frame()->SendMessage(WM_COMMAND, ID_NETWORK_ONLINE, 0);
        // A marker telling the dialog handler that this Communication Setting is the operation
        // itself and not an offer to be cancelled.
        outcome.reply = "setting";
        Frame()->SendMessage(WM_COMMAND, ID_SETUP_COMMUNICATION, 0);
        ConnectTicks();
        break;
    case Op::Update:
        // The user confirms; the progress dialog runs the going-online steps again.
        MessageBoxScript::Expect(IDS_UPDATE_QUESTION, IDOK);
        Frame()->SendMessage(WM_COMMAND, ID_PROJECT_UPDATE, 0);
        // Entered by hand, as it is a message box and not a dialog the handler sees. The loop over
        // the shown boxes below skips it, so it does not count as a failure report.
        outcome.questions.push_back(Text(IDS_UPDATE_QUESTION));
        break;
    case Op::Browse:
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_SCAN, 0);
        break;
    case Op::Download:
        AddEntries();
        // Put in RUN before every download, so the operation has to stop the PLC and bring it
        // back, which CheckInvariants verifies.
        SetPlcRunning();
        // Both commands: the network's own for the command family, the project's for the Modbus family.
        Frame()->SendMessage(WM_COMMAND, family_ == Family::Modbus ? ID_PROJECT_DOWNLOAD : ID_NETWORK_DOWNLOAD, 0);
        break;
    case Op::Upload:
        // Takes both nodes off the scan list, so a match afterwards shows that the upload put them
        // back.
        for (const int mac : { 4, 12 })
            Network().m_nodes[mac].m_bInScanList = 0;
        // The opposite pairing to the download's, so that between them the two families use both
        // menu commands in each direction.
        Frame()->SendMessage(WM_COMMAND, family_ == Family::Modbus ? ID_NETWORK_UPLOAD : ID_PROJECT_UPLOAD, 0);
        break;
    case Op::Explicit: {
        // A requester asks node 4 for its vendor id through the mailbox, and waits for its end.
        const BYTE attribute[] = { 1 };
        if (!ExplicitMailbox::Post(0x0E, 4, 1, 1, attribute, 1))
            ADD_FAILURE() << "the mailbox refused the request";
        int ticks = 0;
        while (ticks < kMaxTicks && (ExplicitMailbox::Poll() == ExplicitRequestRecord::kPending
                                     || ExplicitMailbox::Poll() == ExplicitRequestRecord::kTaken)) {
            Tick();
            ++ticks;
        }
        const int state = ExplicitMailbox::Poll();
        outcome.dialogEnded = state != ExplicitRequestRecord::kPending && state != ExplicitRequestRecord::kTaken;
        if (state == ExplicitRequestRecord::kReplyReady) {
            outcome.reply = onlinetest::HexBytes(ExplicitReplyBlock.data, ExplicitReplyBlock.dataLength);
            // A response carries the request's service with the top bit set: 0x0E + 0x80 = 0x8E.
            // Any other service goes into the lines, so that the failure counts as reported.
            if (ExplicitReplyBlock.service != 0x8E)
                outcome.lines.push_back("response " + std::to_string(ExplicitReplyBlock.service) + " " + outcome.reply);
        } else if (state == ExplicitRequestRecord::kFailed) {
            outcome.lines.push_back(ExplicitReplyBlock.failureText.GetString());
        }
        outcome.failed = state != ExplicitRequestRecord::kReplyReady || ExplicitReplyBlock.service != 0x8E;
        // Comes after everything needed has been copied out of the reply block.
        ExplicitMailbox::Consume();
        break;
    }
    case Op::Withdraw: {
        // The requester posts, the engine takes the request and sends its first requests, and the requester closes
        // in the middle of the exchange: the request ends with the mailbox idle and nothing in the reply.
        ExplicitReplyBlock.service = 0;
        // With the block emptied first, anything found in it after the withdrawal must have been
        // written during this run.
        ExplicitReplyBlock.dataLength = 0;
        ExplicitReplyBlock.failureText.Empty();
        const BYTE attribute[] = { 1 };
        if (!ExplicitMailbox::Post(0x0E, 4, 1, 1, attribute, 1))
            ADD_FAILURE() << "the mailbox refused the request";
        int ticks = 0;
        while (ticks < kMaxTicks && ExplicitMailbox::Poll() == ExplicitRequestRecord::kPending) {
            Tick();
            ++ticks;
        }
        // The engine took it and sent its first request; a request already ended is the requester's to read.
        const bool taken = ExplicitMailbox::Poll() == ExplicitRequestRecord::kTaken;
        ExplicitMailbox::Withdraw();
        // The tick count carries on from the first loop, so both waits share one bound.
        while (ticks < kMaxTicks && ExplicitMailbox::Poll() == ExplicitRequestRecord::kTaken) {
            Tick();
            ++ticks;
        }
        // A request the engine ended before the withdrawal is read by the requester as it closes.
        const int state = ExplicitMailbox::Poll();
        outcome.dialogEnded = state != ExplicitRequestRecord::kPending && state != ExplicitRequestRecord::kTaken;
        // Judged only if the engine had really taken the request and the mailbox ended idle; in
        // the other cases replyDropped keeps its default of true.
        if (taken && state == ExplicitRequestRecord::kIdle)
            outcome.replyDropped = ExplicitReplyBlock.service == 0 && ExplicitReplyBlock.dataLength == 0
                && ExplicitReplyBlock.failureText.IsEmpty();
        if (state == ExplicitRequestRecord::kFailed)
            outcome.lines.push_back(ExplicitReplyBlock.failureText.GetString());
        ExplicitMailbox::Withdraw();
        break;
    }
    }
    // The closing steps and what the link does after the end: the engine runs on until nothing is armed or
    // running any more (a download's return of the PLC to RUN, a withdrawn request's last read), and a few ticks
    // beyond, for anything late.
    for (int i = 0, idle = 0; i < kClosingTicks && idle < kIdleTicks; ++i) {
        Tick();
        // A busy tick starts the count again: idle, busy, idle, idle, idle ends after 5 ticks. If
        // the engine never settles, the loop stops at 20.
        idle = EngineIdle() ? idle + 1 : 0;
    }
    // Cleared only after the closing ticks, so dialogs that come late are still recorded. It must
    // not outlive this call, because outcome is a local variable.
    current_ = nullptr;
    const std::vector<testsupport::ShownMessageBox> shown = MessageBoxScript::Shown();
    for (size_t i = boxesBefore; i < shown.size(); ++i)
        if (shown[i].id != IDS_UPDATE_QUESTION)
            outcome.boxes.push_back(shown[i].text);
    const std::vector<std::string> lines = OutputLines();
    // A line starting with the note's code only informs, and in the lines it would make a
    // successful explicit message look like a reported failure.
    for (size_t i = linesBefore; i < lines.size(); ++i)
        (lines[i].rfind(kAnswerCutNote, 0) == 0 ? outcome.notes : outcome.lines).push_back(lines[i]);
    // The mailbox's own failure texts and node responses count as reports of an explicit message.
    outcome.online = Doc()->m_bOnline != 0;
    outcome.finished = OnlineOperationState.finished != 0;
    // What counts as failure depends on the operation. Going online needs an online document
    // besides a clear flag, a withdrawal has to stay online and silent, and Explicit keeps the
    // value its own case set.
    if (op == Op::Setting) {
        // The setting did not open, or offered no driver; a link failure on the way is failure too.
        outcome.failed = outcome.reply.empty() || outcome.reply == "setting" || !outcome.boxes.empty();
        outcome.online = Doc()->m_bOnline != 0;
    } else if (op == Op::Online || op == Op::Update)
        outcome.failed = !outcome.online || OnlineOperationState.failed;
    else if (op == Op::Withdraw)
        outcome.failed = !outcome.online || !outcome.boxes.empty() || !outcome.lines.empty();
    else if (op != Op::Explicit)
        outcome.failed = OnlineOperationState.failed != 0;
    return outcome;
}

// The checks use EXPECT, so one run reports every broken invariant together with the trace of its
// Outcome.
void MatrixTest::CheckInvariants(Op op, const Outcome& outcome, bool data)
{
    SCOPED_TRACE(outcome.Describe());
    EXPECT_TRUE(outcome.dialogEnded) << "the operation did not end within its bound";
    for (const std::string& box : outcome.boxes)
        EXPECT_TRUE(KnownFailureText(box)) << "a box with an unknown text: " << box;
    // Notes are left out on purpose, as they may come with a success.
    const bool reported = !outcome.boxes.empty() || !outcome.lines.empty();
    if (outcome.failed) {
        EXPECT_TRUE(reported || outcome.questions.empty() == false) << "a failure nobody was told of";
        // Every text shown is looked at, not just the last, so a completion message that was soon
        // replaced is still caught.
        for (const std::string& text : outcome.texts)
            EXPECT_FALSE(EndsWithCompleted(text)) << "a completion text after a failure: " << text;
    } else {
        EXPECT_FALSE(reported) << "a success with a failure message";
    }
    std::string why;
    if (!data)
        return;
    if (op == Op::Download) {
        if (!outcome.failed) {
            EXPECT_TRUE(ScannerMatchesProject(why)) << "a download reported complete left " << why;
        }
        // Asked only while the document is online. A stopped PLC is then accepted only with a
        // failure the user was told of, so a download reported as successful must leave it
        // running.
        if (outcome.online && !PlcRunning()) {
            EXPECT_TRUE(outcome.failed && reported) << "the PLC was left stopped without a word";
        }
    }
    if ((op == Op::Upload || op == Op::Download) && !outcome.failed) {
        // A command refused as grey leaves the failed flag clear and would pass for a success;
        // only the finished flag shows that the transfer ran.
        EXPECT_TRUE(outcome.finished) << "a transfer reported complete that never ran (its command grey?)";
    }
    if (op == Op::Upload && !outcome.failed) {
        EXPECT_TRUE(ScannerMatchesProject(why)) << "an upload reported complete brought " << why;
    }
    if (op == Op::Explicit && !outcome.failed) {
        // Vendor 1001 is 0x03E9, sent low byte first.
        EXPECT_EQ(outcome.reply, "E9 03") << "node 4's vendor id";
    }
    if (op == Op::Setting && !outcome.failed) {
        EXPECT_EQ(outcome.reply, DriverName()) << "the driver the setting shows";
        EXPECT_TRUE(Frame()->m_pSelectedDriver != nullptr && DriverName() == Frame()->m_pSelectedDriver->DriverName)
            << "the setting's OK keeps the driver";
    }
    if (op == Op::Withdraw) {
        EXPECT_TRUE(outcome.replyDropped) << "a withdrawn request's response reached the mailbox";
    }
}

// Shows that the fault left no lasting damage: the same program must manage the operation again
// without a restart.
void MatrixTest::CheckCleanRun(Op op)
{
    // Both come before any step below, so that neither going online again nor the operation meets
    // an armed fault.
    kelvor.ClearFaults();
    kelvor.Release();
    if (!StartsOffline(op) && !Doc()->m_bOnline) {
        const Outcome online = Run(Op::Online);
        ASSERT_FALSE(online.failed) << "going online again: " << online.Describe();
    }
    const Outcome clean = Run(op);
    SCOPED_TRACE("the clean run after the fault");
    CheckInvariants(op, clean);
    EXPECT_FALSE(clean.failed) << clean.Describe();
    // CheckInvariants accepts known failure boxes; a clean run may show none at all.
    EXPECT_TRUE(clean.boxes.empty()) << clean.Describe();
}

} // namespace faultmatrix
