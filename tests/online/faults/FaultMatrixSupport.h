// Running the online operations through the program against a kelvor that breaks them on purpose: the operation
// started as a user starts it, every progress dialog and question answered as they come (a fault decides which come),
// every box and Message Output line recorded, and the invariants every run must keep checked.
#pragma once

#include "OnlineFixture.h"

#include "support/HangWatchdog.h"
#include "support/Pump.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace faultmatrix {

using nlohmann::json;

enum class Family { Modbus, Command };
enum class Op { Online, Browse, Download, Upload, Explicit };

const char* FamilyName(Family family);
const char* OpName(Op op);

// Every operation of the grid.
const std::vector<Op>& AllOps();
// The whole grid costs about ten minutes of processor time under the sanitizers, more than a test run can give it:
// a plain run takes going online and explicit messages, in both families, and the first seed of the hostile runs;
// VELTRANE_FAULT_MATRIX=full takes every operation and seed.
bool FullMatrix();
const std::vector<Op>& MatrixOps();

// What one run of an operation showed.
struct Outcome {
    bool dialogEnded = true;           // every progress dialog reached its end without the OK that stops it
    bool failed = false;               // the operation's own flag (going online: the document stayed offline)
    bool finished = false;             // the operation's end flag: a command refused as grey never sets it
    bool online = false;               // the document afterwards
    std::vector<std::string> boxes;    // texts of the boxes shown, in order
    std::vector<std::string> lines;    // new Message Output lines
    std::vector<std::string> texts;    // every progress text shown
    std::vector<std::string> questions;
    std::string reply;                 // an explicit message's response data ("E9 03")
    int ticks = 0;                     // engine ticks under the progress dialogs
    std::string Describe() const;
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

    Family family_ = Family::Modbus;
    std::unique_ptr<testsupport::HangWatchdog> watchdog_;

private:
    void RunProgress(HWND dialog);
    std::unique_ptr<testsupport::StandingModalStep> dialogs_;
    Outcome* current_ = nullptr;
};

} // namespace faultmatrix
