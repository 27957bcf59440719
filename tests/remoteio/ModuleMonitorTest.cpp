// The Monitor dialog opened from a monitoring station editor, its read/write list and the Set Value dialog, against
// a PLC model in the test: D registers answered through the monitor's link, every request kept for its frame.
#include "StationPictureFixture.h"

#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "remoteio/ModuleMonitorDlg.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/MessageBoxScript.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace picturetest;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::MessageBoxScript;

// The same id stands in the .mds text, in Module_ID.ini and in the placed record, so the three
// must change together.
constexpr int kTestModule = 0x1F20;
constexpr const char* kMonitorCaption = "Module Configuration :TESTMON-A";
// Place() fills the node with this index and SetUp gives the editor the same number; that is how
// the monitor finds the adapter's tables.
constexpr int kAdapterMac = 9;

// Inputs: a word channel and bit 3 of word 1 (2 words); outputs: a word channel and a 32-bit one (3 words).
// Parameters 1 U16, 2 S16, 4 FLT32 and 12 U16 (limits 0 .. 100) are mapped by the test; 3 (U32) is not.
void InstallMonitorModule()
{
    // The twelve parameter lines are built in a loop; their order gives the numbers 1 to 12 that
    // Group1 lists further down.
    std::string params;
    const char* types[] = { "U16", "S16", "U32", "FLT32", "U16", "U16", "U16", "U16", "U16", "U16", "S16", "U16" };
    for (int n = 1; n <= 12; ++n) {
        // The larger limit comes first in the file: "100,-100" allows -100 to 100 for parameter
        // 11, and "100,0" allows 0 to 100 for parameter 12.
        const std::string limits = n == 12 ? "100,0" : n == 11 ? "100,-100" : "*,*";
        params += "Param" + std::to_string(n) + "=P" + std::to_string(n) + "," + types[n - 1] + ",0,"
            + (n == 4 ? "2" : "1") + "," + limits + ",0,0x01,1,-\n";
    }
    // Version1=100 goes with the sections InDescr0100 and OutDescr0100 and with nVersion 0x100 in
    // PlaceMonitorModule. The channel numbers here repeat the list entries made there.
    const std::string mds = "[Device]\nModule=TESTMON-A\nModuleID=0x1F20\n\n"
        "[ParamClass]\nVerNumber=1\nMaxParamInst=12\nMaxMSToDInst=8\n\n"
        "[Version]\nVersion1=100,Groups1,2,0,0,3,0,0,2,2,0\n\n[Params]\n" + params
        + "\n[Groups1]\nGroup1=All,12,1,2,3,4,5,6,7,8,9,10,11,12\n\n"
          "[InDescr0100]\nInDescr1=In A,0,0,0,1\nInDescr2=In B,1,1,3,1\n\n"
          "[OutDescr0100]\nOutDescr1=Out A,0,0,0,1\nOutDescr2=Out B,0,1,0,2\n";
    testsupport::WriteProgramFile("zrrtuconf/Module/TESTMON-A.mds", mds);
    // The existing Module_ID.ini is read and extended rather than replaced, so the names already
    // in it stay known. It must already exist with a [Module] line, because the insertion point is
    // found from that text.
    std::ifstream in(testsupport::DataDir() + "/zrrtuconf/Module/Module_ID.ini");
    std::stringstream ids;
    ids << in.rdbuf();
    std::string text = ids.str();
    const std::string head = "[Module]";
    // The entry is written both ways, id to name and name to id, directly under the section's
    // heading so that it falls inside [Module].
    text.insert(text.find(head) + head.size(), "\n0X1F20=TESTMON-A\nTESTMON-A=0x1F20");
    testsupport::WriteProgramFile("zrrtuconf/Module/Module_ID.ini", text);
}

CModuleParamRecord& Param(CIoModuleRecord& module, int n)
{
    // Parameters are numbered from 1 and list positions from 0, so *12 is position 11. The
    // reference is to the list's own record, which lets a test change a mapping in place; n must
    // be within the list.
    return module.params.GetAt(module.params.FindIndex(n - 1));
}

void PlaceMonitorModule(CRemoteIoStation& station)
{
    // This is the fixture's Place for a module in a slot, with the station as its first argument,
    // and not the member of ModuleMonitorTest that sets up a scanner.
    Place(station, 0, kTestModule);
    CIoModuleRecord& module = station.modules[0];
    std::snprintf(module.szName, sizeof module.szName, "TESTMON-A");
    module.nVersion = 0x100;
    // The two input and three output words come first in their blocks and the mapped parameters
    // follow. Those take 1 + 1 + 2 + 1 = 5 words, so the polls read 7 input and 8 output words.
    module.nConfigInputLength = 2;
    module.nConfigOutputLength = 3;
    // These codes run parallel to the type names in InstallMonitorModule, position by position; a
    // change to one table needs the same change in the other.
    const int types[] = { 3, 2, 5, 6, 3, 3, 3, 3, 3, 3, 2, 3 };
    for (int n = 1; n <= 12; ++n) {
        CModuleParamRecord param;
        param.nParameterType = types[n - 1];
        param.nFieldType = n == 4 ? 2 : 1;
        // Only mapped parameters get a row in the list and words in the blocks, so this line fixes
        // both the rows *1 *2 *4 *12 and the offsets the tests calculate.
        param.bMapping = n == 1 || n == 2 || n == 4 || n == 12;
        param.strParamText.Format("c%d", n);
        module.params.AddTail(param);
    }
    // The second entry is the single bit, word 1 and bit 3; the second output entry below starts
    // at word 1 and is two words long.
    module.inputList.AddTail(CModuleListEntry { 0, 0, 0, 1, "in a" });
    module.inputList.AddTail(CModuleListEntry { 1, 1, 3, 1, "in b" });
    module.outputList.AddTail(CModuleListEntry { 0, 0, 0, 1, "out a" });
    module.outputList.AddTail(CModuleListEntry { 0, 1, 0, 2, "out b" });
}

// The PLC behind the manager: D registers, the requests as they came, and faults for the next exchanges.
class PlcModel : public CMonitorLink {
public:
    // Silent fails the exchange, ManagerError replaces the reply with a four-byte error, and Short
    // cuts the proper reply to four bytes.
    enum class Fault { None, Silent, ManagerError, Short };

    // The flag selects the scanner family. It is passed on in the link header and also decides how
    // D() turns addresses back into registers, so it must suit the product code given to Place().
    explicit PlcModel(BOOL bCommandFamily) : m_bCommand(bCommandFamily)
    {
        m_driver.DriverID = 3;
        std::snprintf(m_driver.DriverName, sizeof m_driver.DriverName, "Test");
    }

    LinkHeader GetLinkHeader() override
    {
        // The header only points at m_driver, so the model has to outlive each use of the header.
        LinkHeader header;
        header.pDriver = &m_driver;
        header.bCommandFamily = m_bCommand;
        return header;
    }

    int Exchange(const BYTE* pRequest, int nLength, BYTE* pReply, int nReplySize, int nExpected) override
    {
        // The request is kept before any fault is applied, so unanswered requests count as sent
        // too.
        requests.emplace_back(pRequest, pRequest + nLength);
        // One fault is used up per exchange, in order; once the queue is empty, exchanges succeed.
        const Fault fault = faults.empty() ? Fault::None : faults.front();
        if (!faults.empty())
            faults.pop_front();
        // A silent exchange returns before Answer runs, so a write in it leaves the registers as
        // they were. With the other two faults the write still takes effect and only the reply is
        // spoilt.
        if (fault == Fault::Silent)
            return CCommLink::kExchangeFailed;
        std::vector<BYTE> reply = Answer(std::vector<BYTE>(pRequest, pRequest + nLength));
        if (fault == Fault::ManagerError)
            reply = { 0x80, 0, 0, 4 };
        if (fault == Fault::Short)
            reply.resize(4);
        // A good reply is padded with zeros to the length the caller expects. Faulty replies keep
        // their short length, since that is what the caller has to notice.
        if (static_cast<int>(reply.size()) < nExpected && fault == Fault::None)
            reply.resize(static_cast<size_t>(nExpected), 0);
        // The copy is limited to the caller's buffer, and the returned length is the number of
        // bytes really copied.
        const int n = std::min<int>(nReplySize, static_cast<int>(reply.size()));
        std::memcpy(pReply, reply.data(), static_cast<size_t>(n));
        return n;
    }

    // Words are high byte first: the bytes 0x42 0x02 read as 0x4202. Past the end of the frame the
    // result is -1, which matches no command code.
    static int Word(const std::vector<BYTE>& f, size_t at) { return at + 1 < f.size() ? (f[at] << 8) | f[at + 1] : -1; }
    // Turns a request's address back into a D number. In the command family 0x20008000 gives 32768
    // and lower addresses are the number itself; in the other family 0x8000 + 6038 gives 6038, and
    // addresses below 0x8000 have a base of 0x1000.
    int D(int linkAddress) const
    {
        if (m_bCommand)
            return linkAddress >= 0x20000000 ? linkAddress - 0x20000000 : linkAddress;
        return linkAddress >= 0x8000 ? linkAddress - 0x8000 : linkAddress - 0x1000;
    }

    std::vector<BYTE> Answer(const std::vector<BYTE>& f)
    {
        // The reply starts with three bytes, the last copied from byte 10 of the request, so the
        // function or command code follows at byte 3. A request with an unknown code gets these
        // three bytes only.
        std::vector<BYTE> r { 1, 0, f.size() > 10 ? f[10] : BYTE(0) };
        const auto put = [&r](int w) {
            r.push_back(static_cast<BYTE>((w >> 8) & 0xFF));
            r.push_back(static_cast<BYTE>(w & 0xFF));
        };
        // Command read: the word at 13 is the length of the range list and each range takes six
        // bytes from 15 on, a 32-bit address and a count. Two ranges therefore have a length of
        // 12. The reply gives each range's count ahead of its words.
        if (Word(f, 11) == 0x4202) {
            r.insert(r.end(), { 0x42, 0x02, 0, 0 });
            for (size_t at = 15; at + 5 < f.size() && at < 15u + size_t(Word(f, 13)); at += 6) {
                const int d = D((Word(f, at) << 16) | Word(f, at + 2));
                const int count = Word(f, at + 4);
                put(count);
                // Indexing the map creates missing registers with 0, so a register nobody has set
                // reads as zero.
                for (int w = 0; w < count; ++w)
                    put(memory[d + w]);
            }
        } else if (Word(f, 11) == 0x4204) {
            // Command write: each range has an eight-byte head, made of the address, the count and
            // one more word the model passes over, followed by its data. The inner loop moves the
            // position on, so the next range starts right after the last data word.
            for (size_t at = 15; at + 7 < f.size() && at < 15u + size_t(Word(f, 13));) {
                const int d = D((Word(f, at) << 16) | Word(f, at + 2));
                const int count = Word(f, at + 4);
                at += 8;
                for (int w = 0; w < count; ++w, at += 2)
                    memory[d + w] = Word(f, at);
            }
            r.insert(r.end(), { 0x42, 0x04, 0, 0 });
        } else if (f.size() > 11 && f[11] == 3) {
            // Function 3 has a 16-bit address at 12 and a count at 14. The reply carries the byte
            // count, 14 for seven registers, and then the words.
            const int d = D(Word(f, 12));
            const int count = Word(f, 14);
            r.insert(r.end(), { 3, BYTE(2 * count) });
            for (int w = 0; w < count; ++w)
                put(memory[d + w]);
        } else if (f.size() > 11 && f[11] == 6) {
            // Function 6 writes one register, and the reply repeats the five bytes of function,
            // address and value.
            memory[D(Word(f, 12))] = Word(f, 14);
            r.insert(r.end(), f.begin() + 11, f.begin() + 16);
        } else if (f.size() > 11 && f[11] == 16) {
            // Function 16 writes several registers: the byte count stands at 16, so the data
            // starts at 17. The reply repeats function, address and count but not the data.
            const int d = D(Word(f, 12));
            for (int w = 0; w < Word(f, 14); ++w)
                memory[d + w] = Word(f, 17 + 2 * size_t(w));
            r.insert(r.end(), f.begin() + 11, f.begin() + 16);
        }
        return r;
    }

    BOOL m_bCommand;
    DriverRecord m_driver;
    // Keyed by D number, whichever family's address the request used, so tests set and check
    // registers without regard to the frame.
    std::map<int, int> memory;
    std::vector<std::vector<BYTE>> requests;
    std::deque<Fault> faults;
};

class ModuleMonitorTest : public StationPictureTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the steps below use dlg and extend the Module_ID.ini
        // in the data directory.
        StationPictureTest::SetUp();
        InstallMonitorModule();
        SetRacks(dlg->m_station, { 1 });
        PlaceMonitorModule(dlg->m_station);
        dlg->m_station.bOffsetMapping = 0;
        dlg->m_nMacId = kAdapterMac;
        // The selection is global, so it is saved here and put back in TearDown for the tests that
        // follow.
        m_savedNetwork = g_selectedNetwork;
        auto* pNetwork = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(pNetwork);
        apptest::Doc()->m_networks.push_back(pNetwork);
        // The new network is both the selected one and the last in the document. Network() returns
        // the last, so a test must not append another.
        g_selectedNetwork = static_cast<int>(apptest::Doc()->m_networks.size()) - 1;
        apptest::Doc()->m_bOnline = 1;
    }

    void TearDown() override
    {
        apptest::Doc()->m_bOnline = 0;
        g_selectedNetwork = m_savedNetwork;
        StationPictureTest::TearDown();
    }

    CNetworkConfig& Network() { return *apptest::Doc()->m_networks.back(); }

    // The adapter in the scan list of a scanner of the product code; the modular scanner's input table at inputD.
    // Any other scanner's tables lie at its start registers, by default those of unit index 0 of the small family.
    void Place(int productCode, int inputD = -1, int outputD = -1)
    {
        // A negative argument means the family's default table; product code 0x42 is the modular
        // scanner, which has tables of its own.
        if (inputD < 0)
            inputD = productCode == 0x42 ? 1500 : 6037;
        if (outputD < 0)
            outputD = productCode == 0x42 ? 1000 : 6287;
        CNodeConfig& node = Network().m_nodes[kAdapterMac];
        node.m_bInScanList = 1;
        // Node 0 is the scanner that owns the adapter, which is why the product code is stored in
        // node 0 below. With both poll starts at 0, the adapter's data begins at the front of the
        // scanner's tables.
        node.m_nOwnerScanner = 0;
        node.m_nPollInStart = 0;
        node.m_nPollOutStart = 0;
        Network().m_nodes[0].m_nProductCode = productCode;
        // The names are crossed: what a slave puts out is the scanner's input, so the input table
        // goes into m_nSlaveOutStart and the output table into m_nSlaveInStart.
        Network().m_nSlaveOutStart = inputD;
        Network().m_nSlaveInStart = outputD;
    }

    // The monitor is a member of the editor dialog, so its record copy and list state can still be
    // examined after Open has returned.
    CModuleMonitorDlg& Monitor() { return dlg->m_moduleMonitorDlg; }
    CReadWriteListCtrl& List() { return Monitor().m_list; }

    void ClickRow(int row, int column = 1)
    {
        CRect rc;
        List().GetSubItemRect(row, column, LVIR_LABEL, rc);
        // The click lands eight pixels inside the cell, and the messages are pumped so that the
        // row's new state can be read as soon as this returns.
        Input::Click(Input::At(List().GetSafeHwnd(), rc.left + 8, rc.CenterPoint().y));
        testsupport::Pump();
    }

    // Opens the monitor on module 0 while the editor monitors, runs the steps in it, then closes both.
    void Open(PlcModel& plc, const std::vector<Step>& steps)
    {
        std::vector<std::pair<std::string, Step>> captioned;
        for (const Step& step : steps)
            captioned.emplace_back(kMonitorCaption, step);
        Open(plc, captioned);
    }

    // The same with each step's dialog named: the monitor's, or the Set Value dialog it opens.
    void Open(PlcModel& plc, const std::vector<std::pair<std::string, Step>>& steps)
    {
        // The link has to be in place before the monitor opens, since its requests go through it.
        Monitor().m_pLink = &plc;
        DialogScript::Expect(kCaption, [this](DialogScript& d) {
            // The scripted steps are played in the order they are queued here. The first belongs
            // to the editor: with monitoring on, the double click on the module opens the monitor
            // instead of the ordinary editing.
            dlg->m_monitor.bMonitoring = 1;
            const CRect rc = CRemoteIoConfigDlg::CellRect(3, 0);
            Input::DoubleClick(Input::At(d.Dialog(), rc.CenterPoint().x, rc.top + 20));
        });
        for (const auto& [caption, step] : steps)
            DialogScript::Expect(caption, step);
        DialogScript::Expect(kMonitorCaption, [](DialogScript& d) { d.Ok(); });
        // Back in the editor, monitoring and the request state are cleared so that it can close as
        // an idle dialog.
        DialogScript::Expect(kCaption, [this](DialogScript&) {
            dlg->m_monitor.bMonitoring = 0;
            dlg->m_request.nState = 0;
        });
        Run({});
        // The model is a local of the test while the dialog belongs to the fixture, so the pointer
        // must not stay behind.
        Monitor().m_pLink = nullptr;
    }

    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out.emplace_back(List().GetItemText(r, column));
        return out;
    }

    int m_savedNetwork = 0;
};

// ---- the read/write list ----

TEST_F(ModuleMonitorTest, RowsTellTheirKindAndSetShowsOverTheOutputCellOfWritableRows)
{
    Place(0x42);
    PlcModel plc(TRUE);
    struct Seen {
        int kind, entry, number;
        bool shown;
        CRect button, cell;
    };
    // What the steps see is stored in locals and checked after Open, when the dialogs are closed.
    std::vector<Seen> seen;
    int setEntry = -1, setNumber = 0, setStart = -1, outputStart = 0;
    const CIoModuleRecord* setRecord = nullptr;
    std::vector<std::string> indexColumn;
    int listNumber = 0;
    bool hiddenByScroll = false, backAfterSideways = false;
    std::vector<std::pair<std::string, Step>> steps;
    for (const Step& step : std::vector<Step> {
        [&](DialogScript&) {
            indexColumn = Column(0);
            // rows: 2 inputs, 2 outputs, then *1 *2 *4 *12; the record copy's parameter 4 unmapped after listing
            Param(Monitor().m_module, 4).bMapping = 0;
            // Row 1 is the second input, 2 and 3 are the outputs, 4 is *1, 6 is *4 and 7 is *12.
            for (int row : { 1, 2, 3, 4, 6, 7 }) {
                ClickRow(row);
                Seen s { List().m_nRowKind, List().m_nEntryIndex, List().m_nParameterNumber,
                    ::IsWindowVisible(List().m_buttonSet.GetSafeHwnd()) != FALSE, {}, {} };
                List().m_buttonSet.GetWindowRect(&s.button);
                // The button's rectangle is in screen coordinates and the cell's in those of the
                // list, so it is converted before the two are compared.
                List().ScreenToClient(&s.button);
                List().GetSubItemRect(row, CReadWriteListCtrl::kColumnOutput, LVIR_LABEL, s.cell);
                seen.push_back(s);
            }
            Param(Monitor().m_module, 4).bMapping = 1;
            ClickRow(7); // *12: Set shown
            // A vertical scroll moves the row away from under the button, so the button is hidden;
            // the sideways scroll that follows places it again.
            List().SendMessage(WM_VSCROLL, SB_LINEDOWN);
            hiddenByScroll = !::IsWindowVisible(List().m_buttonSet.GetSafeHwnd());
            List().SendMessage(WM_HSCROLL, SB_LINERIGHT);
            backAfterSideways = ::IsWindowVisible(List().m_buttonSet.GetSafeHwnd()) != FALSE;
            List().ClassifyRow(List().GetItemCount());
            seen.push_back({ List().m_nRowKind, 0, List().m_nParameterNumber, false, {}, {} });
            // Selects the first output row for the next step. That step posts the click instead of
            // sending it, because Set Value is modal and a sent click would not return until it
            // closed.
            ClickRow(2);
            Monitor().GetOutputStart(outputStart);
        },
        [&](DialogScript&) { List().m_buttonSet.PostMessage(BM_CLICK); },
    })
        steps.emplace_back(kMonitorCaption, step);
    steps.emplace_back("Set Value", [&](DialogScript& d) {
        const CSetValueDlg& set = List().m_setValueDlg;
        setEntry = set.m_nOutputEntry;
        setNumber = set.m_nParameterNumber;
        setStart = set.m_nOutputStart;
        setRecord = set.m_pModule;
        listNumber = List().m_nParameterNumber;
        d.Cancel();
    });
    Open(plc, steps);
    EXPECT_EQ(indexColumn, (std::vector<std::string> { "---", "---", "---", "---", "*1", "*2", "*4", "*12" }));
    // Six clicked rows and the one past the end. The test stops here on a mismatch because the
    // lines below index the vector.
    ASSERT_EQ(seen.size(), 7u);
    // input row 1: kind 1, hidden
    EXPECT_EQ(seen[0].kind, 1);
    EXPECT_EQ(seen[0].entry, 1);
    EXPECT_FALSE(seen[0].shown);
    // output rows: kind 2, over the right 40 pixels of the Output cell, 2 short of its bottom
    for (int i : { 1, 2 }) {
        EXPECT_EQ(seen[i].kind, 2);
        // seen[1] is list row 2, the first output, so the entry number counts from the start of
        // the outputs and not of the list.
        EXPECT_EQ(seen[i].entry, i - 1);
        EXPECT_TRUE(seen[i].shown);
        EXPECT_EQ(seen[i].button, CRect(seen[i].cell.right - 40, seen[i].cell.top, seen[i].cell.right,
                                      seen[i].cell.bottom - 2));
    }
    // *1 mapped: shown; *4 unmapped in the copy: hidden; *12: kind 3, number 12, shown
    EXPECT_EQ(seen[3].kind, 3);
    EXPECT_EQ(seen[3].number, 1);
    EXPECT_TRUE(seen[3].shown);
    EXPECT_EQ(seen[4].number, 4);
    EXPECT_FALSE(seen[4].shown);
    EXPECT_EQ(seen[5].kind, 3);
    EXPECT_EQ(seen[5].number, 12);
    EXPECT_TRUE(seen[5].shown);
    EXPECT_TRUE(hiddenByScroll);
    EXPECT_TRUE(backAfterSideways);
    // a row equal to the count is past the last one
    EXPECT_EQ(seen[6].kind, 0);
    EXPECT_EQ(seen[6].number, -1);
    // Set... on output row 2 (entry 0)
    EXPECT_EQ(setEntry, 0);
    EXPECT_EQ(setStart, outputStart);
    EXPECT_EQ(setRecord, &Monitor().m_module);
    EXPECT_EQ(setNumber, listNumber);
}

// ---- the poll ----

TEST_F(ModuleMonitorTest, BlocksAreReadInTurnFromWhereModuleConfigurationShowsThemAndTheirValuesShown)
{
    // With product code 0x40 the tables start at the defaults 6037 and 6287, and the model must be
    // of the family without command codes.
    Place(0x40); // the Modbus-code family
    PlcModel plc(FALSE);
    int inStart = 0, outStart = 0;
    std::vector<std::string> inputs, outputs;
    std::vector<std::vector<BYTE>> requests;
    CPoint editorStarts;
    Open(plc, {
        [&](DialogScript&) {
            // A failed ASSERT leaves only this step; the script goes on and the dialogs still
            // close.
            ASSERT_TRUE(Monitor().GetInputStart(inStart));
            ASSERT_TRUE(Monitor().GetOutputStart(outStart));
            editorStarts = CPoint(Monitor().m_nInputStart, Monitor().m_nOutputStart);
            // input block: word channel, bit 3 of word 1, *1 U16, *2 S16, *4 FLT32 (2 words); *12 U16
            const int in[] = { 0x1F, 0x0004, 65535, 0xFFFF, 0x0000, 0x3F80, 7 };
            // 32-bit values have their low word first: 0x0000, 0x3F80 is 0x3F800000, or 1.0. The
            // word 0x0004 makes the bit channel show H1, so bit 3 is counted from 1. 0xFFFF is
            // 65535 as U16 and -1 as S16.
            for (int w = 0; w < 7; ++w)
                plc.memory[inStart + w] = in[w];
            // output block: word channel, 32-bit channel (low first), *1, *2, *4, *12
            const int out[] = { 0, 0x5678, 0x1234, 5, 0xFFFE, 0, 0x4000, 100 };
            for (int w = 0; w < 8; ++w)
                plc.memory[outStart + w] = out[w];
            // Leaves only the requests of the three polls below, whose order is then checked.
            plc.requests.clear();
            Monitor().PollOnce();
            Monitor().PollOnce();
            Monitor().PollOnce();
            requests = plc.requests;
            inputs = Column(CReadWriteListCtrl::kColumnInput);
            outputs = Column(CReadWriteListCtrl::kColumnOutput);
        },
    });
    EXPECT_EQ(editorStarts, CPoint(inStart, outStart)) << "the editor's addresses";
    EXPECT_EQ(inStart, 6037 + 1);
    ASSERT_EQ(requests.size(), 3u);
    // function 3 at the register + 0x8000, 16 bytes: input, output, input again
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].size(), 16u);
        EXPECT_EQ(requests[i][11], 3);
        EXPECT_EQ(PlcModel::Word(requests[i], 12), (i % 2 == 0 ? inStart : outStart) + 0x8000);
        // Seven words are 2 input + 5 parameter words, and eight are 3 output + 5 parameter words.
        EXPECT_EQ(PlcModel::Word(requests[i], 14), i % 2 == 0 ? 7 : 8);
    }
    // Channel rows fill only the column of their own direction, while parameter rows show a value
    // in both.
    EXPECT_EQ(inputs, (std::vector<std::string> { "H1F", "H1", "", "", "65535", "-1", "1.000000", "7" }));
    EXPECT_EQ(outputs, (std::vector<std::string> { "", "", "H0", "H12345678", "5", "-2", "2.000000", "100" }));
}

// D32768 and above have another address base in the command family, so a block across that border
// needs two ranges, which fit in one request. A block above 120 words needs a further request. One
// PollOnce sends all the requests of a block.
TEST_F(ModuleMonitorTest, CommandFamilyReadsSplitAtTheExtendedRegistersAndLargeBlocksInChunks)
{
    const struct {
        int inputD;         // the scanner's input table: the block starts 6 registers later
        int configInput;    // present words; 5 mapped parameter words follow
        // First case: 32746 + 6 = 32752 and 27 + 5 = 32 words, so 16 lie up to D32767 and 16 from
        // D32768. Third case: 1494 + 6 = 1500 and 125 + 5 = 130 words, read as 120 and 10.
        std::vector<std::vector<int>> ranges; // per request: (D, count) ranges
    } cases[] = {
        { 32746, 27, { { 32752, 16, 32768, 16 } } },
        { 32760, 2, { { 32766, 2, 32768, 5 } } },
        { 1494, 125, { { 1500, 120 }, { 1620, 10 } } },
    };
    for (const auto& c : cases) {
        // Changes the editor's record before the monitor is opened; the outputs are removed so
        // that only the input length varies between cases.
        dlg->m_station.modules[0].nConfigInputLength = c.configInput;
        dlg->m_station.modules[0].nConfigOutputLength = 0;
        dlg->m_station.modules[0].outputList.RemoveAll();
        Place(0x42, c.inputD);
        PlcModel plc(TRUE);
        int start = 0;
        std::vector<std::vector<BYTE>> requests;
        std::string firstValue;
        Open(plc, {
            [&](DialogScript&) {
                Monitor().GetInputStart(start);
                // A value in the block's first register shows that the joined pieces end up at the
                // right rows, whichever way the block was split.
                plc.memory[start] = 0x2A;
                plc.requests.clear();
                Monitor().PollOnce();
                requests = plc.requests;
                firstValue = List().GetItemText(0, CReadWriteListCtrl::kColumnInput);
            },
        });
        ASSERT_EQ(requests.size(), c.ranges.size()) << c.inputD;
        for (size_t i = 0; i < requests.size(); ++i) {
            const std::vector<BYTE>& f = requests[i];
            EXPECT_EQ(PlcModel::Word(f, 11), 0x4202);
            std::vector<int> ranges;
            for (size_t at = 15; at + 5 < f.size(); at += 6) {
                const int address = (PlcModel::Word(f, at) << 16) | PlcModel::Word(f, at + 2);
                ranges.push_back(address >= 0x20000000 ? address - 0x20000000 : address);
                ranges.push_back(PlcModel::Word(f, at + 4));
            }
            EXPECT_EQ(ranges, c.ranges[i]) << c.inputD;
        }
        EXPECT_EQ(firstValue, "H2A") << c.inputD;
    }
}

// Covers two ways of ending the poll: repeated silence stops it with a message, while one error
// from the manager ends monitoring altogether. In both the list is disabled and later polls send
// nothing.
TEST_F(ModuleMonitorTest, UnansweredAndRefusedReadsRepeatThenStopAndManagerErrorsEndMonitoring)
{
    Place(0x40);
    PlcModel plc(FALSE);
    int state = -1;
    BOOL listEnabled = TRUE;
    size_t sent = 0;
    std::vector<std::string> before;
    Open(plc, {
        [&](DialogScript&) {
            // a short reply and two silences: the same read each time, nothing shown
            plc.faults = { PlcModel::Fault::Short, PlcModel::Fault::Silent, PlcModel::Fault::Silent };
            for (int i = 0; i < 3; ++i)
                Monitor().PollOnce();
            before = Column(CReadWriteListCtrl::kColumnInput);
            // the third silence in a row stops the poll with one message
            MessageBoxScript::Expect(IDS_MONITOR_TIMEOUT);
            // The short reply came first and does not count as silence, so this is the third
            // silence after the two before it, and the fourth request in all.
            plc.faults = { PlcModel::Fault::Silent };
            Monitor().PollOnce();
            state = Monitor().m_nPollState;
            listEnabled = List().IsWindowEnabled();
            sent = plc.requests.size();
            // This poll must send nothing; the request count taken just above is compared with the
            // final one.
            Monitor().PollOnce();
        },
    });
    EXPECT_EQ(before, std::vector<std::string>(8, ""));
    EXPECT_EQ(sent, 4u);
    EXPECT_EQ(plc.requests.size(), 4u) << "no read after the stop";
    // Equal frames show that the poll does not move on to the output block until the input read
    // has been answered.
    for (const auto& f : plc.requests)
        EXPECT_EQ(f, plc.requests[0]);
    EXPECT_EQ(state, CModuleMonitorDlg::kPollStopped);
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);

    // A manager error: its text, the project offline, the editor out of monitoring, no later read.
    PlcModel failing(FALSE);
    BYTE monitoringAfter = 1;
    int requestState = -1;
    Open(failing, {
        [&](DialogScript&) {
            MessageBoxScript::ExpectContaining("");
            failing.faults = { PlcModel::Fault::ManagerError };
            Monitor().PollOnce();
            // These two must be read inside the step, because Open clears both itself before the
            // editor closes and a later check would pass in any case.
            monitoringAfter = dlg->m_monitor.bMonitoring;
            requestState = dlg->m_request.nState;
            Monitor().PollOnce();
            listEnabled = List().IsWindowEnabled();
        },
    });
    EXPECT_EQ(apptest::Doc()->m_bOnline, 0);
    EXPECT_EQ(monitoringAfter, 0);
    EXPECT_EQ(requestState, 0);
    EXPECT_EQ(failing.requests.size(), 1u);
    EXPECT_FALSE(listEnabled);
}

// ---- Set Value ----

TEST_F(ModuleMonitorTest, SetValueChecksTheTypedValueAndTheMonitorSendsTheWriteOnItsNextTick)
{
    Place(0x40); // the Modbus-code family
    // Mapped before opening, so *11 has a row and a word of its own and moves *12 one register on.
    Param(dlg->m_station.modules[0], 11).bMapping = 1; // S16, limits -100 .. 100
    PlcModel plc(FALSE);
    int out = 0;
    struct Send {
        int device;         // item of the device combo; -1 keeps it
        const char* value;  // into the value edit, or the float edit with float set
        bool useFloat;
        UINT message;       // 0: sent
        const char* extra;  // the message's text after the string, if any
        std::vector<int> words; // the registers written, from the register the item names
        int register_;      // offset from the output start
    };
    // outputs: item 0 D+0 (16 bits), item 1 D+1 (32 bits); parameters *1 *2 *4 *11 *12 at D+3 onward
    const std::vector<Send> sends = {
        { -1, "K100", false, 0, "", { 100 }, 0 },
        { -1, "K70000", false, IDS_VALUE_RANGE, "0x0 to 0xFFFF.", {}, 0 },
        { -1, "K", false, IDS_VALUE_PREFIX_REQUIRED, "", {}, 0 },
        { -1, "B102", false, IDS_VALUE_PREFIX_REQUIRED, "", {}, 0 },
        { 1, "H12345678", false, 0, "", { 0x5678, 0x1234 }, 1 },
        { 1, "1.5", true, 0, "", { 0, 0x3FC0 }, 1 },
        { 1, "1.2.3", true, IDS_FLOAT_NUMBER_REQUIRED, "", {}, 1 },
        { 6, "K101", false, IDS_VALUE_RANGE, "0x0 to 0x64.", {}, 0 },
        { 6, "K100", false, 0, "", { 100 }, 3 + 1 + 1 + 2 + 1 },
        { 5, "HFF9C", false, 0, "", { 0xFF9C }, 3 + 1 + 1 + 2 },
    };
    std::vector<std::string> problems;
    std::string initialValue, log;
    int online12 = 0;
    BOOL refusedWhileWaiting = TRUE;
    Open(plc, std::vector<std::pair<std::string, Step>> {
        { kMonitorCaption, [&](DialogScript&) {
            Monitor().GetOutputStart(out);
            ClickRow(2); // output entry 0
        } },
        { kMonitorCaption, [&](DialogScript&) { List().m_buttonSet.PostMessage(BM_CLICK); } },
        { "Set Value", [&](DialogScript& d) {
                CSetValueDlg& set = List().m_setValueDlg;
                CString text;
                set.m_editValue.GetWindowText(text);
                initialValue = text;
                for (const Send& c : sends) {
                    // SetCurSel sends no notification to the parent, so the selection change is
                    // delivered by hand; without it the dialog would still work with the previous
                    // device.
                    if (c.device >= 0 && c.device != set.m_comboDevice.GetCurSel()) {
                        set.m_comboDevice.SetCurSel(c.device);
                        set.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SET_VALUE_DEVICE, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(set.m_comboDevice.GetSafeHwnd()));
                    }
                    set.m_checkFloat.SetCheck(c.useFloat ? BST_CHECKED : BST_UNCHECKED);
                    (c.useFloat ? set.m_editFloat : set.m_editValue).SetWindowText(c.value);
                    if (c.message != 0) {
                        CString expected;
                        expected.LoadString(c.message);
                        // Queued before SendValue, since the message box appears during that call.
                        MessageBoxScript::ExpectText(std::string(expected) + c.extra);
                    }
                    plc.requests.clear();
                    const BOOL built = set.SendValue();
                    // Only the first row, K100 at offset 0, meets this condition, so the refusal
                    // is tried once. The value typed here must not reach the PLC: the register is
                    // still expected to hold 100.
                    if (built && c.words.size() == 1 && c.register_ == 0) {
                        // a second Send before the hand-over builds nothing
                        set.m_editValue.SetWindowText("K1");
                        refusedWhileWaiting = !set.SendValue();
                    }
                    // SendValue only builds the request; the monitor sends it when its timer runs.
                    // Moving the virtual clock by two hand-over periods gives it time to do so.
                    testsupport::VirtualClock::Advance(2 * CSetValueDlg::kHandOverMs);
                    std::vector<int> written;
                    // A register the model has never touched gives -1, so a missing write cannot
                    // pass for a written 0.
                    for (size_t w = 0; w < c.words.size(); ++w)
                        written.push_back(plc.memory.count(out + c.register_ + int(w))
                                ? plc.memory[out + c.register_ + int(w)] : -1);
                    // The monitor may also poll during that time, so only write functions are
                    // counted. An accepted value makes exactly one write, even when it takes two
                    // registers.
                    const size_t writes = std::count_if(plc.requests.begin(), plc.requests.end(),
                        [](const std::vector<BYTE>& f) { return f[11] == 6 || f[11] == 16; });
                    // Mismatches are collected with their details so that one failing value does
                    // not hide the others.
                    if (bool(built) != (c.message == 0) || written != c.words || writes != (c.message == 0 ? 1u : 0u))
                        problems.push_back(std::string(c.value) + " built " + std::to_string(built) + " writes "
                            + std::to_string(writes) + " requests " + std::to_string(plc.requests.size())
                            + " first " + (written.empty() ? "-" : std::to_string(written[0])));
                }
                set.m_log.GetWindowText(text);
                log = text;
                // Taken from the monitor's own record copy: the value written to *12 has to arrive
                // there as well as in the PLC.
                online12 = Param(Monitor().m_module, 12).nParamWordC;
                d.Cancel();
            } },
    });
    EXPECT_EQ(initialValue, "H");
    EXPECT_TRUE(refusedWhileWaiting);
    EXPECT_EQ(problems, std::vector<std::string> {});
    EXPECT_EQ(online12, 100);
    const std::string d0 = "D" + std::to_string(out);
    const std::string d1 = "D" + std::to_string(out + 1) + " ~ D" + std::to_string(out + 2);
    // The first log line belongs to the first accepted value; a value of two registers names both,
    // joined by "~".
    EXPECT_EQ(log.substr(0, log.find('\n')), "Data0x64\t\tDMapping:" + d0);
    EXPECT_NE(log.find("\nDataFloat:1.5\t\tDMapping:" + d1), std::string::npos) << log;
}

// The same path in the command family, where one value may lie on both sides of D32768. It must
// then go out as one request with two ranges.
TEST_F(ModuleMonitorTest, SetValueWritesWithTheCommandCodeAndSplitsAtTheExtendedRegisters)
{
    const struct {
        int outputD; // the scanner's output table: the module's block starts 6 registers later
        int device;
        const char* value;
        // Each range is address high, address low, two further words and the data. 1504 + 6 = 1510
        // is 0x05E6. In the second case the block starts at 32766 and item 1 one later, so the low
        // word goes to D32767 (0x7FFF) and the high word to D32768 (0x20008000).
        std::vector<int> data; // the words of the 0x4204 request
        std::string log;
    } cases[] = {
        { 1504, 0, "K100", { 0, 0x05E6, 1, 1, 0x64 }, "Data0x64\t\tDMapping:D1510" },
        { 32760, 1, "H12345678", { 0, 0x7FFF, 1, 1, 0x5678, 0x2000, 0x8000, 1, 1, 0x1234 },
            "Data0x12345678\t\tDMapping:D32767 ~ D32768" },
    };
    for (const auto& c : cases) {
        Place(0x42, 1500, c.outputD);
        PlcModel plc(TRUE);
        std::vector<int> data;
        std::string log;
        Open(plc, std::vector<std::pair<std::string, Step>> {
            { kMonitorCaption, [&](DialogScript&) {
                ClickRow(2);
                // The click is posted so that this step can end before the modal Set Value dialog
                // opens and the next step begins.
                List().m_buttonSet.PostMessage(BM_CLICK);
            } },
            { "Set Value", [&](DialogScript& d) {
                CSetValueDlg& set = List().m_setValueDlg;
                if (c.device != set.m_comboDevice.GetCurSel()) {
                    set.m_comboDevice.SetCurSel(c.device);
                    set.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SET_VALUE_DEVICE, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(set.m_comboDevice.GetSafeHwnd()));
                }
                set.m_editValue.SetWindowText(c.value);
                plc.requests.clear();
                EXPECT_TRUE(set.SendValue());
                testsupport::VirtualClock::Advance(2 * CSetValueDlg::kHandOverMs);
                // Reads may pass in the same time, so only 0x4204 requests are gathered. Their
                // words are joined, so a second write would make the comparison fail.
                for (const auto& f : plc.requests)
                    if (PlcModel::Word(f, 11) == 0x4204)
                        for (size_t at = 15; at + 1 < f.size(); at += 2)
                            data.push_back(PlcModel::Word(f, at));
                CString text;
                set.m_log.GetWindowText(text);
                log = text;
                d.Cancel();
            } },
        });
        EXPECT_EQ(data, c.data) << c.value;
        // The whole log is compared, so a write with two ranges must leave a single entry.
        EXPECT_EQ(log, c.log);
    }
}

} // namespace
