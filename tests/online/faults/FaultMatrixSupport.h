// Running the online operations through the program against a kelvor that breaks them on purpose: the operation
// started as a user starts it, every progress dialog and question answered as they come (a fault decides which come),
// every box and Message Output line recorded, and the invariants every run must keep checked.
#pragma once

#include "OnlineFixture.h"

#include "support/HangWatchdog.h"
#include "support/Pump.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace faultmatrix {

using nlohmann::json;

enum class Family { Modbus, Command };
// Going online (Network > Online) and going online again (PROJECT > Update); an explicit message whose requester
// waits for its end, and one whose requester withdraws while the engine exchanges it.
// Setup > Communication Setting, which connects and reads the manager's driver list again, is an operation too.
enum class Op { Online, Update, Setting, Browse, Download, Upload, Explicit, Withdraw };

const char* FamilyName(Family family);
const char* OpName(Op op);

// Every operation of the grid.
const std::vector<Op>& AllOps();
// The operations a user starts offline, so that a run does not go online first: going online, and Communication
// Setting, which is grey while online.
bool StartsOffline(Op op);

// One program's share of a grid: operations in turn, each against the rows (indexes into the grid's table of fault
// kinds, failure modes or seeds) it takes. The clean run that ends each row leaves the program where the next starts.
struct Share {
    Op op;
    std::vector<size_t> rows;
};
using Shares = std::vector<Share>;
// Every pair of a grid of count rows for one family, dealt to programs: the operations in turn, each row weighed
// by what a run of its operation costs (a browse walks 64 MAC IDs; a transfer writes and reads blocks), and a
// program takes rows up to budget units, so that starting the program and going online are paid a few times per
// grid, not once per operation, while each program stays a test of its own that ends in a short while.
std::vector<Shares> GridShares(size_t count, size_t budget);
// What one row of op weighs against a program's budget.
size_t RowWeight(Op op);
// Fails for each row of count (named by rowName) and each operation that no program takes.
void ExpectEveryRowAndOperationTaken(const std::vector<Shares>& programs, size_t count,
                                     const std::function<std::string(size_t)>& rowName);
// A test's name: the family, and each operation with the name of its first row.
std::string SharesName(Family family, const Shares& shares, const std::function<std::string(size_t)>& rowName);

// One way of arming a kind: a label and its rules.
struct Variant {
    std::string label;
    json rules;
    // False where the fault is the scanner's own word, sound in form (a count of no entries): what the program
    // takes from it cannot equal what the scanner holds.
    bool data = true;
};

struct Kind {
    std::string name; // kelvor's name of the action
    std::vector<Variant> variants;
};

// Every rule action of kelvor, each with the ways the grid arms it.
const std::vector<Kind>& Kinds();

// What one run of an operation showed.
struct Outcome {
    bool dialogEnded = true;           // every progress dialog reached its end without the OK that stops it
    bool failed = false;               // the operation's own flag (going online: the document stayed offline)
    bool finished = false;             // the operation's end flag: a command refused as grey never sets it
    bool online = false;               // the document afterwards
    std::vector<std::string> boxes;    // texts of the boxes shown, in order
    std::vector<std::string> lines;    // new Message Output lines
    std::vector<std::string> notes;    // new Message Output lines that inform rather than report a failure (an
                                       // explicit answer longer than the family's read: its first bytes are shown)
    std::vector<std::string> texts;    // every progress text shown
    std::vector<std::string> questions;
    std::string reply;                 // an explicit message's response data ("E9 03"); the driver Communication
                                       // Setting showed chosen
    bool replyDropped = true;          // a withdrawn request: no response or failure text reached the mailbox
    int ticks = 0;                     // engine ticks under the progress dialogs
    std::string Describe() const;
    // How the tables give an end: "<F|ok> <on|off> boxes=<short names>".
    std::string Summary() const;
};

// A box text the program may show for a failure (the texts of the online work's string ids, formatted ones by their
// fixed part); ShortName gives an id's name for the table ("NO_MPU_RESPONSE_BOX"), or the text itself.
bool KnownFailureText(const std::string& text);
std::string ShortName(const std::string& text);
std::string TextOfName(const std::string& name);

// The network both families share: a master scanner at MAC ID 0 with two nodes on its network, the PLC in RUN.
json MatrixConfig(Family family);

class MatrixTest : public onlinetest::OnlineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // kelvor with the family's network (config changed by patch first), the program online; for upload a first
    // clean download leaves the project's entries in the scanner.
    void StartFamily(Family family, Op op, const std::function<void(json&)>& patch = {});
    // The manager quits and starts again with config (its driver list written again); the user chooses its driver
    // in Communication Setting, and the program is brought to where op starts.
    void RestartManager(Op op, const json& config);
    // The family's program, then each share's rows in turn (row(op, index)), the program brought to where each
    // operation starts; with cleanRun each operation ends with a clean run. Stops at a fatal failure.
    void RunShares(Family family, const Shares& shares, bool cleanRun, const std::function<void(Op, size_t)>& row);
    // Online, and for an upload the project's entries downloaded first.
    void Prepare(Op op);
    // Puts the project and the PLC where op starts from (the entries to download, an emptied scan list before an
    // upload, the PLC in RUN), then runs op to its end under its dialogs.
    Outcome Run(Op op);
    // The invariants every run keeps, whatever the fault; with data, the transfers' data too (random bytes can pass
    // for a reply, so hostile runs leave that to the matrix).
    void CheckInvariants(Op op, const Outcome& outcome, bool data = true);
    // With no fault armed: going online again where needed, then op succeeds silently with the right data.
    void CheckCleanRun(Op op);
    // The data invariants: after a download the scanner's entries are the project's; after an upload the other way.
    bool ScannerMatchesProject(std::string& why);

    json ScannerState();
    bool PlcRunning();
    void SetPlcRunning();
    CNetworkConfig& Network() { return *apptest::Doc()->m_networks[0]; }
    void AddEntries();

    // The name of the driver the family's manager offers first, which the program uses.
    const std::string& DriverName() const { return driverName_; }

    // A dialog an operation of the test opens itself (the Ethernet Setting's search): its handler runs it to its
    // end and closes it, returning true; false leaves the dialog to the matrix's own handling.
    std::function<bool(HWND)> ownDialog_;

    Family family_ = Family::Modbus;
    std::string driverName_;
    std::unique_ptr<testsupport::HangWatchdog> watchdog_;

private:
    void RunProgress(HWND dialog);
    void RunSetting(HWND dialog);
    // Nothing armed or running in the engine, and no explicit request waiting or under way.
    bool EngineIdle();
    // The connect timer's ticks of Network > Online and Communication Setting, each greeting's answer awaited.
    void ConnectTicks();
    std::unique_ptr<testsupport::StandingModalStep> dialogs_;
    Outcome* current_ = nullptr;
};

} // namespace faultmatrix
