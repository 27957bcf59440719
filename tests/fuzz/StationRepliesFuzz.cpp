// The replies the station editor takes from the manager during its online work, dispatched by its request timer as
// in the program. The first byte chooses the operation the editor starts (scan, upload, download, serial module
// download, monitor, or any request state at an attribute and slot of the next two bytes); the rest are the replies,
// each a service byte (0xFF: the engine's failure instead), a length byte and up to that many data bytes.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "model/StationOperations.h"
#include "online/ExplicitRequestBlock.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct Editor : CRemoteIoConfigDlg {
    using CRemoteIoConfigDlg::OnTimer;
    void Tick() { OnTimer(kRequestTimer); }
};

constexpr int kMacId = 5;
constexpr int kSerialIndex = 1;
constexpr int kMaxExchanges = 4096;

// A station of one configured module (the seed work file's) and a serial module behind it, read once, and the
// editor, made once: its module libraries and dialogs take megabytes that no reply reads.
CRemoteIoStation* g_station = nullptr;
Editor* g_editor = nullptr;

class Replies {
public:
    Replies(const uint8_t* data, size_t size) : m_p(data), m_end(data + size) {}
    bool Empty() const { return m_p == m_end; }
    // Answers the request the editor posted with the next reply.
    void Answer()
    {
        ExplicitRequestBlock.state = ExplicitRequestRecord::kTaken;
        const BYTE service = Next();
        if (service == 0xFF) {
            ExplicitMailbox::Fail(_T("The manager does not answer."));
            return;
        }
        const size_t length = std::min<size_t>(Next(), static_cast<size_t>(m_end - m_p));
        ExplicitReplyBlock.service = service;
        ExplicitReplyBlock.dataLength = static_cast<BYTE>(length);
        std::memcpy(ExplicitReplyBlock.data, m_p, length);
        m_p += length;
        ExplicitMailbox::Complete(ExplicitRequestRecord::kReplyReady);
    }
    BYTE Next() { return m_p < m_end ? *m_p++ : 0; }

private:
    const uint8_t* m_p;
    const uint8_t* m_end;
};

void Start(Editor& editor, Replies& replies)
{
    switch (replies.Next() % 6) {
    case 0: // Scan
        for (int r = 1; r < CRemoteIoStation::kRackCount; ++r) {
            editor.m_scan.racks[r].nRackId = CRemoteIoConfigDlg::kNoRack;
            editor.m_scan.racks[r].slots.Clear();
        }
        for (CIoModuleRecord& module : editor.m_scan.modules)
            CStationOperations::ClearIoModuleRecord(&module);
        editor.m_request.nCurrentAttribute = 1;
        editor.m_request.nCurrentSlot = 1;
        editor.ClearStationAttributeTable(&editor.m_station);
        editor.BeginRequest(1);
        break;
    case 1: // Upload
        editor.m_request.nCurrentAttribute = 1;
        editor.m_request.nCurrentSlot = 1;
        editor.ResetRemoteIoStation(&editor.m_station);
        editor.BeginRequest(11);
        break;
    case 2: // Download
        if (editor.StartStationDownload())
            editor.BeginRequest(editor.m_request.nState);
        break;
    case 3: // Download SCM
        if (!editor.BuildSerialModuleDownload(kSerialIndex) || editor.m_serial.requests.empty())
            break;
        editor.m_serial.nModuleIndex = kSerialIndex;
        editor.m_serial.request = editor.m_serial.requests.front();
        editor.BeginRequest(editor.m_serial.request.bWrite ? 19 : 20);
        break;
    case 4: // Monitor, once the work file matched
        editor.m_monitor.bStarting = 1;
        editor.BeginRequest(25);
        break;
    default: {
        const int state = 1 + replies.Next() % 25;
        editor.m_request.nCurrentAttribute = replies.Next();
        editor.m_request.nCurrentSlot = replies.Next();
        editor.BeginRequest(state);
        break;
    }
    }
}

// The editor idle, with the station it starts from, as every input finds it: each input leaves it so, so that what
// the input allocated is freed within it and libFuzzer need not run the input again to look for a leak.
void Settle(Editor& editor)
{
    editor.EndOnlineOperation();
    ExplicitRequestBlock = {};
    ExplicitReplyBlock = {};
    CStationOperations::CopyRemoteIoStation(&editor.m_station, g_station);
    editor.m_station.nMacId = kMacId;
    editor.m_serial.requests.clear();
    editor.m_serial.requests.shrink_to_fit();
    editor.m_serial.nRequestPos = 0;
    editor.m_serial.nBusyReplies = 0;
    editor.m_serial.bErrorShown = 0;
    editor.m_request.bTimeoutShown = 0;
    // The wrappers a dialog's messages made for their handles go as the program's idle pass lets them go.
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CWnd::DeleteTempMap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Prepare({ "zrrtuconf" });
    fuzz::AnswerDialogs();
    static const char kWorkFile[] = "[RTU]\r\nMacID=5\r\nRackNumber=1\r\nRackID0=1\r\nPowerID0=1\r\n"
                                    "[Module0]\r\nConfigModuleID=4097\r\nConfigInputPresentLength=4\r\n"
                                    "[Module0~Parameter1]\r\nParameterType=1\r\nFieldType=10\r\n"
                                    "listUnionValue0=2\r\nlistUnionValue1=3\r\n";
    fuzz::WriteProgramFile("temp/5.tmp", reinterpret_cast<const uint8_t*>(kWorkFile), sizeof kWorkFile - 1);
    static const auto station = std::make_unique<CRemoteIoStation>();
    CRemoteIoConfigDlg::LoadStationFile(station.get(), kMacId);
    CIoModuleRecord& serial = station->modules[kSerialIndex];
    serial.nConfigModuleId = serial.nModuleId = CIoModuleRecord::kSerialModuleId;
    serial.pSerial = std::make_unique<CSerialModuleConfig>();
    serial.pSerial->nDRange[5] = 8;
    serial.pSerial->nDRange[7] = 8;
    serial.pSerial->areas[CSerialModuleConfig::AreaI1].nWords = 4;
    serial.pSerial->com1Modbus.lists[0].items.resize(2);
    g_station = station.get();
    static const auto editor = std::make_unique<Editor>();
    g_editor = editor.get();
    Settle(*editor);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Editor* const editor = g_editor;
    Replies replies(data, size);
    Start(*editor, replies);
    // Ticks post a request and dispatch its reply; the run ends with the replies, or when the editor is idle.
    for (int n = 0; n < kMaxExchanges && !replies.Empty(); ++n) {
        editor->Tick();
        if (ExplicitRequestBlock.state != ExplicitRequestRecord::kPending)
            break;
        replies.Answer();
        editor->Tick();
    }
    Settle(*editor);
    return 0;
}
