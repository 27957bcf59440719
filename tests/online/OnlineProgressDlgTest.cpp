// The progress dialog of online operations, run modally while scripted steps play the engine: each step reads what
// the dialog shows after its last poll, writes the engine's next state, and lets one 30 ms poll pass.
#include "online/OnlineProgressDlg.h"

#include "model/TessarinDoc.h"
#include "online/OnlineOperationState.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"
#include "support/VirtualClock.h"
#include "win/tickclock.h"

#include "afx/afx.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::DialogScript;
using testsupport::MessageBoxScript;
using testsupport::VirtualClock;

// The dialog and the scripted steps share this one global record: a step writes to it, and the
// dialog reads it at its next poll.
OnlineOperationStateRecord& State() { return OnlineOperationState; }

struct Bar {
    int low = -1;
    int high = -1;
    int pos = -1;
    bool operator==(const Bar&) const = default;
};

// The test framework uses this to print a bar when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Bar& bar)
{
    return out << bar.low << ".." << bar.high << " at " << bar.pos;
}

Bar BarOf(const DialogScript& d)
{
    PBRANGE range {};
    // The message fills in both limits through the pointer. Its return value would give only one
    // of them and is not used.
    SendMessage(d.Item(IDC_PROGRESS_BAR), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    return Bar { range.iLow, range.iHigh, static_cast<int>(SendMessage(d.Item(IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0)) };
}

std::string Caption(const DialogScript& d)
{
    char text[256] = "";
    GetWindowText(d.Dialog(), text, sizeof text);
    return text;
}

// Lets one poll of the dialog pass once the step has returned.
void Poll() { win::AdvanceVirtualClock(COnlineProgressDlg::kPollMs); }

class OnlineProgressDlgTest : public ::testing::Test {
protected:
    // The record is global and outlives each test, so it is cleared on both sides. A finished flag
    // left over would close the next dialog at its first poll.
    void SetUp() override { State() = {}; }
    void TearDown() override { State() = {}; }

    // After the last step, the poll that closes the dialog: within one period.
    void ExpectClosedWithin(INT_PTR result, ULONGLONG since)
    {
        EXPECT_EQ(result, IDOK);
        // The caller must take the time before it lets the last poll pass, or the difference would
        // not include that poll.
        EXPECT_LE(VirtualClock::Now() - since, COnlineProgressDlg::kPollMs);
    }
};

TEST_F(OnlineProgressDlgTest, GoingOnlineScansModulesOnTheirRangeThenBrowsesNodesOnTheirs)
{
    State().operationKind = OnlineOperationStateRecord::kBrowse;
    State().moduleScanActive = 1;
    State().moduleScanCount = 3;
    COnlineProgressDlg dlg;
    dlg.m_strText = "Scanning modules ";
    ULONGLONG closing = 0;
    // Steps run in the order they are queued. This first one sees the dialog before any poll,
    // still with the starter's text and the range of the node addresses.
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PROGRESS_TEXT), "Scanning modules ") << "the starter's text until the first poll";
        EXPECT_EQ(BarOf(d), (Bar { 0, 63, 0 }));
        EXPECT_EQ(Caption(d), "");
        Poll();
    });
    DialogScript::Expect([](DialogScript& d) {
        // The count is added to the starter's text with a space of its own, which gives two spaces
        // here. While modules are scanned the bar runs to 8 instead of 63.
        EXPECT_EQ(d.Text(IDC_PROGRESS_TEXT), "Scanning modules  3");
        EXPECT_EQ(BarOf(d), (Bar { 0, 8, 3 }));
        State().moduleScanActive = 0;
        State().currentNode = 5;
        Poll();
    });
    DialogScript::Expect([&closing](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PROGRESS_TEXT), "Browsing Node 5 ");
        EXPECT_EQ(BarOf(d), (Bar { 0, 63, 5 })) << "the node scan runs over all node addresses again";
        State().currentNode = 63;
        State().finished = 1;
        // Taken before Poll, because that moves the virtual clock on by a whole period.
        closing = VirtualClock::Now();
        Poll();
    });
    const INT_PTR result = dlg.DoModal();
    ExpectClosedWithin(result, closing);
    EXPECT_EQ(dlg.m_strText, "Browse network completed.");
}

TEST_F(OnlineProgressDlgTest, ABrowseEndsAtNodeSixtyFourOrOnItsFlag)
{
    // Each round sets only one of the two reasons to close: node 64 without the flag, then the
    // flag at node 12. No step is queued, so the dialog has to end by its own poll.
    for (const bool flag : { false, true }) {
        SCOPED_TRACE(flag ? "finished" : "node 64");
        State() = {};
        State().operationKind = OnlineOperationStateRecord::kBrowse;
        State().currentNode = flag ? 12 : 64;
        State().finished = flag ? 1 : 0;
        COnlineProgressDlg dlg;
        const ULONGLONG start = VirtualClock::Now();
        const INT_PTR result = dlg.DoModal();
    ExpectClosedWithin(result, start);
        EXPECT_EQ(dlg.m_strText, "Browse network completed.");
    }
}

TEST_F(OnlineProgressDlgTest, ADownloadNamesItsNetworkAndClosesOnlyOnItsFlag)
{
    CTessarinDoc doc;
    for (const char* name : { "Line A", "Line B" }) {
        auto* network = new CNetworkConfig;
        network->m_strName = name;
        doc.m_networks.push_back(network);
    }
    // The list gives the order of the transfer as positions in the document's networks. Index 0
    // leads to network 1, "Line B", and index 1 to network 0, "Line A".
    std::vector<int> modules { 1, 0 };
    int index = 0;
    State().operationKind = OnlineOperationStateRecord::kDownload;
    COnlineProgressDlg dlg;
    // The dialog gets pointers, so it notices when a step changes index. The document, the list
    // and the index must all outlive DoModal.
    dlg.WatchTransfer(&doc, &modules, &index);
    ULONGLONG closing = 0;
    DialogScript::Expect([](DialogScript&) { Poll(); });
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(Caption(d), "Line B");
        EXPECT_EQ(d.Text(IDC_PROGRESS_TEXT), "Download Node 0 to scanner");
        State().currentNode = 63;
        Poll();
    });
    DialogScript::Expect([&index](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PROGRESS_TEXT), "Download Node 63 to scanner") << "node 63 alone does not end it";
        EXPECT_EQ(BarOf(d).pos, 63);
        // The transfer moves on to its next network and the node count starts again at 0. The
        // caption must follow at the next poll.
        index = 1;
        State().currentNode = 0;
        Poll();
    });
    DialogScript::Expect([&closing](DialogScript& d) {
        EXPECT_EQ(Caption(d), "Line A") << "the next network of the transfer";
        State().currentNode = 17;
        State().finished = 1;
        closing = VirtualClock::Now();
        Poll();
    });
    const INT_PTR result = dlg.DoModal();
    ExpectClosedWithin(result, closing);
    EXPECT_EQ(dlg.m_strText, "Download completed.");
}

TEST_F(OnlineProgressDlgTest, AnUploadPassesNodeSixtyThreeAndClosesOnItsFlag)
{
    State().operationKind = OnlineOperationStateRecord::kUpload;
    State().currentNode = 4;
    COnlineProgressDlg dlg;
    ULONGLONG closing = 0;
    DialogScript::Expect([](DialogScript&) { Poll(); });
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PROGRESS_TEXT), "Upload Node 4 from scanner");
        EXPECT_EQ(Caption(d), "") << "no transfer to name";
        // The scanner itself, or an entry, at MAC ID 63: the upload goes on.
        State().currentNode = 63;
        Poll();
    });
    // The node stays at 63 through a second poll and the dialog is still open for the next step,
    // so the number alone never ends an upload.
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PROGRESS_TEXT), "Upload Node 63 from scanner");
        Poll();
    });
    DialogScript::Expect([&closing](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PROGRESS_TEXT), "Upload Node 63 from scanner");
        // The upload ends at node 20, so it is the flag that closes the dialog and not the
        // position reached.
        State().currentNode = 20;
        State().finished = 1;
        closing = VirtualClock::Now();
        Poll();
    });
    const INT_PTR result = dlg.DoModal();
    ExpectClosedWithin(result, closing);
    EXPECT_EQ(dlg.m_strText, "Upload completed.");
}

TEST_F(OnlineProgressDlgTest, AFailedOperationClosesWithoutACompletionText)
{
    for (const BYTE kind : { OnlineOperationStateRecord::kBrowse, OnlineOperationStateRecord::kDownload,
             OnlineOperationStateRecord::kUpload }) {
        SCOPED_TRACE(static_cast<int>(kind));
        State() = {};
        State().operationKind = kind;
        State().currentNode = 63;
        // The failure is set before the dialog opens, so the first poll already finds it. Node 63
        // is there to show that a high node is not taken for a completed run.
        State().EndFailed();
        COnlineProgressDlg dlg;
        dlg.m_strText = "Start";
        const ULONGLONG start = VirtualClock::Now();
        const INT_PTR result = dlg.DoModal();
    ExpectClosedWithin(result, start);
        // Even the starter's text is removed. The result is IDOK as after a success, so the empty
        // text is what tells a caller that the operation failed.
        EXPECT_EQ(dlg.m_strText, "");
        // Both flags must be cleared before another operation starts, or its dialog would close at
        // once.
        State().ClearOutcome();
        EXPECT_EQ(State().finished, 0);
        EXPECT_EQ(State().failed, 0);
    }
}

TEST_F(OnlineProgressDlgTest, OkAndEscEndTheWaitApart)
{
    State().operationKind = OnlineOperationStateRecord::kDownload;
    State().currentNode = 9;
    COnlineProgressDlg ok;
    // The operation is still running when OK is pressed. The result is the same IDOK a completed
    // operation gives, so the result alone does not prove completion.
    DialogScript::Expect([](DialogScript& d) { d.Ok(); });
    EXPECT_EQ(ok.DoModal(), IDOK);

    COnlineProgressDlg esc;
    DialogScript::Expect([](DialogScript& d) { d.Key("Esc"); });
    EXPECT_EQ(esc.DoModal(), IDCANCEL);
}

// The engine's timer, which may hold a box open when the operation ends.
class CEngineStandIn : public CWnd {
public:
    afx_msg void OnTimer(UINT_PTR)
    {
        // The box below runs its own message loop, in which this timer would fire again and open
        // another box.
        KillTimer(1);
        // Set before the box opens, so that the dialog's poll, which runs while the box is
        // waiting, finds the operation finished.
        State().finished = 1;
        AfxMessageBox("The engine's box", MB_OK);
        // Reached only once the box is answered. A completion text found here was therefore
        // written while the box was still open.
        m_strTextAfterBox = m_pDialog != nullptr ? m_pDialog->m_strText : CString();
    }
    COnlineProgressDlg* m_pDialog = nullptr;
    CString m_strTextAfterBox;
    DECLARE_MESSAGE_MAP()
};

// Without this entry the timer message would never reach OnTimer, and the box the script expects
// would not appear.
BEGIN_MESSAGE_MAP(CEngineStandIn, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(OnlineProgressDlgTest, TheDialogEndsFromInsideABoxOfTheEngineOnceTheBoxIsAnswered)
{
    CEngineStandIn engine;
    // The timer needs a window to belong to. This one is created without the visible style and
    // takes no part in the dialog.
    ASSERT_TRUE(engine.CreateEx(0, AfxRegisterWndClass(0), "engine", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // Due with the dialog's first poll and set first, so its tick comes first and the poll runs inside the box.
    engine.SetTimer(1, COnlineProgressDlg::kPollMs, nullptr);
    State().operationKind = OnlineOperationStateRecord::kDownload;
    State().currentNode = 40;
    MessageBoxScript::ExpectText("The engine's box");
    COnlineProgressDlg dlg;
    // Must be set before DoModal, since the timer fires while the dialog runs and OnTimer reads
    // the text through this pointer.
    engine.m_pDialog = &dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(engine.m_strTextAfterBox, "Download completed.") << "the poll inside the box ended the dialog";
    EXPECT_EQ(dlg.m_strText, "Download completed.");
    // The window is destroyed here, while the object that handles its messages still exists.
    engine.DestroyWindow();
}

} // namespace
