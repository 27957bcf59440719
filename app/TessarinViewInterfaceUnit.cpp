// Going online through the PC interface unit (interface type 3): the engine alternates between preparing one
// DeviceNet message for the current MAC ID and decoding what the unit received, walking MAC IDs 0..63 with an
// explicit connection each: allocate, read the identity, release, then place the node.
#include "afx/afx.h"

#include "app/InterfaceUnitTransport.h"
#include "app/TessarinView.h"

#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/ExplicitRequestBlock.h"
#include "online/OnlineOperationState.h"
#include "online/ScannerFrames.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kFrameStart = 0x02;
constexpr int kGroup2Base = 0x400;
constexpr int kUnconnectedRequest = 6;
constexpr int kExplicitRequest = 4;
constexpr BYTE kBodyLength = 6;
constexpr BYTE kAllocate = 0x4B;
constexpr BYTE kRelease = 0x4C;
constexpr BYTE kAllocateReply = 0xCB;
constexpr BYTE kDeviceNetClass = 3;
constexpr BYTE kIdentityClass = 1;
constexpr BYTE kExplicitChoice = 1;
constexpr BYTE kListEnd = 9;
constexpr BYTE kAttributeLength = 4;
constexpr int kSerialStep = 5;
constexpr int kReleaseStep = 6;

// A received frame: its data length, then the data from byte 8 (data byte 1 the response service).
constexpr int kLengthByte = 0;
constexpr int kServiceByte = 9;
constexpr int kValueLow = 10;
constexpr int kValueHigh = 11;

// The identity attribute each step 1..5 reads.
constexpr BYTE kStepAttribute[] = { 0, 1, 2, 3, 4, 6 };

} // namespace

void CTessarinView::SetInterfaceUnitTransport(std::unique_ptr<CInterfaceUnitTransport> pTransport)
{
    m_pUnitTransport = pTransport != nullptr ? std::move(pTransport) : std::make_unique<CNullInterfaceUnitTransport>();
}

void CTessarinView::StepInterfaceUnit()
{
    if (m_engine.bStepReady)
        BuildInterfaceUnitFrame();
    else
        HandleInterfaceUnitReply();
}

void CTessarinView::BuildInterfaceUnitFrame()
{
    const int step = m_scan.nIdentityAttribute;
    if (step < 0 || step > kReleaseStep)
        return;
    const CTessarinDoc* doc = GetDocument();
    const BYTE unitMac = doc->m_comm.m_nUnitMacId;
    const int messageId = step == 0 ? kUnconnectedRequest : kExplicitRequest;
    const int canId = kGroup2Base + OnlineOperationState.currentNode * 8 + messageId;
    BYTE* f = m_engine.txBuffer;
    std::memset(f, 0, CInterfaceUnitTransport::kFrameSize);
    f[0] = kFrameStart;
    f[1] = static_cast<BYTE>(canId >> 8);
    f[2] = static_cast<BYTE>(canId);
    f[3] = kBodyLength;
    f[4] = unitMac;
    if (step == 0 || step == kReleaseStep) {
        const BYTE body[] = { step == 0 ? kAllocate : kRelease, kDeviceNetClass, 1, kExplicitChoice, unitMac };
        std::copy(std::begin(body), std::end(body), f + 5);
    } else {
        const BYTE body[] = { explicitservice::kGetAttributeSingle, kIdentityClass, 1, 0, kStepAttribute[step] };
        std::copy(std::begin(body), std::end(body), f + 5);
    }
    m_engine.bStepReady = 0;
    m_pUnitTransport->Send(f);
}

void CTessarinView::HandleInterfaceUnitReply()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    CInterfaceUnitTransport::Frame frames[CInterfaceUnitTransport::kMaxFrames] {};
    const int received = m_pUnitTransport->Receive(frames);
    if (received == CInterfaceUnitTransport::kReceiveFailed) {
        // The walk ends before the box, whose loop keeps the engine ticking; the progress dialog closes on it.
        m_engine.bStepReady = 1;
        op.moduleScanActive = 0;
        op.EndFailed();
        AfxMessageBox(IDS_UNIT_COMM_FAILED);
        return;
    }
    const int count = std::clamp(received, 0, CInterfaceUnitTransport::kMaxFrames);
    for (int i = 0; i < count && op.moduleScanActive; ++i) {
        const BYTE* frame = frames[i];
        if (frame[kLengthByte] >= kListEnd)
            break;
        TakeInterfaceUnitFrame(frame);
        m_engine.bStepReady = 1;
    }
}

void CTessarinView::TakeInterfaceUnitFrame(const BYTE* pFrame)
{
    ScannedNodeInfo& entry = m_scan.nodes[OnlineOperationState.currentNode];
    const bool attribute =
        pFrame[kLengthByte] == kAttributeLength && pFrame[kServiceByte] == explicitservice::kGetAttributeReply;
    const int value = pFrame[kValueLow] + 256 * pFrame[kValueHigh];
    switch (m_scan.nIdentityAttribute) {
    case 0:
        if (pFrame[kServiceByte] == kAllocateReply)
            m_scan.nIdentityAttribute = 1;
        break;
    case 1:
    case 2:
    case 3:
        if (!attribute)
            break;
        (m_scan.nIdentityAttribute == 1 ? entry.nVendorId : m_scan.nIdentityAttribute == 2 ? entry.nDeviceType
                                                                                 : entry.nProductCode) = value;
        ++m_scan.nIdentityAttribute;
        break;
    case 4:
        if (!attribute)
            break;
        entry.nMajorRev = pFrame[kValueLow];
        entry.nMinorRev = pFrame[kValueHigh];
        m_scan.nIdentityAttribute = kSerialStep;
        break;
    case kSerialStep:
        m_scan.nIdentityAttribute = kReleaseStep;
        break;
    case kReleaseStep:
        CompleteInterfaceUnitNode();
        break;
    default:
        break;
    }
}

void CTessarinView::CompleteInterfaceUnitNode()
{
    const BYTE mac = OnlineOperationState.currentNode;
    ScannedNodeInfo& entry = m_scan.nodes[mac];
    const CString fullName = LookupScannedDevice(entry);
    if (fullName.IsEmpty()) {
        entry.strName = "Unknown Device";
        entry.strIcon = "99999";
    }
    GiveNewNodeDefaultConnection(mac, fullName);
    entry.nNodeFlag = 0;
    // The identity goes through the placement: a node already on the canvas is compared, not overwritten.
    MatchNodeWithEds(mac, FALSE);
    Invalidate();
    m_scan.nIdentityAttribute = 0;
    NextInterfaceUnitNode();
}

void CTessarinView::NextInterfaceUnitNode()
{
    OnlineOperationStateRecord& op = OnlineOperationState;
    if (op.currentNode < scannerframes::kLastNode) {
        ++op.currentNode;
        return;
    }
    op.moduleScanActive = 0;
    // The walk is over: its progress dialog closes.
    op.finished = 1;
}
