// The RTU Configuration dialog's online exchange: one explicit message per step through the engine's mailbox, one
// step per reply, on the dialog's 50 ms timer.
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "rtu/RtuConfigDlg.h"

#include "model/NetworkConfig.h"
#include "model/NodeConfig.h"
#include "online/ExplicitRequestBlock.h"

#include <algorithm>
#include <iterator>

namespace {

// Object classes the requests address. The adapter is instance 1 of its class, a slot is the
// instance of the module class with its own number (1-8), and gateway instance 1 holds the serial
// settings while 2 and up hold the stations.
constexpr int kAdapterClass = 0x9A;
constexpr int kModuleClass = 0x9B;
constexpr int kGatewayClass = 0x9D;
// A reset is an ordinary attribute write: kResetValue goes to this attribute of the adapter. The
// setup download steps around number 13 for that reason.
constexpr BYTE kResetAttribute = 13;
constexpr int kResetValue = 10;
constexpr BYTE kDiagnosisAttribute = 8;
constexpr BYTE kStatusAttribute = 4;
// Top bit of a station's first word; the low byte carries the station id. Station 5 enabled is
// 0x8005, disabled 0x0005.
constexpr int kEnabledBit = 0x8000;
constexpr int kLastGatewayInstance = 9; // instances 2-9: stations 1-8

// A scanned count: whatever the adapter says, never past the entries that hold it.
int ScannedCount(int nValue, int nMax) { return std::clamp(nValue, 0, nMax); }

} // namespace

// Drives the whole exchange as a state machine: m_nStep, m_nInstance and m_nAttribute name the
// next request. An idle mailbox gets that request posted, and a reply moves the three on. A tick
// that takes a reply posts nothing itself; the next request waits for a later tick that finds the
// mailbox idle.
void CRtuConfigDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerId) {
        if (!IsDocumentOnline()) {
            // The link went down under a running operation: it cannot go on, and it must not stay busy.
            if (m_bBusy)
                EndWith(AfxLoadText(IDS_COMMUNICATION_ERROR));
        } else {
            switch (ExplicitMailbox::Poll()) {
            case ExplicitRequestRecord::kIdle:
                // If the post is not accepted, the step variables stay as they are, so the next
                // idle tick tries the same request again.
                PostStepRequest();
                break;
            case ExplicitRequestRecord::kReplyReady: {
                // Taken out of the mailbox first; bytes the reply did not carry read as 0.
                ExplicitReplyRecord reply = ExplicitReplyBlock;
                // The start is capped at the size of the buffer, so a length larger than the array
                // fills nothing instead of running past the end. A one-byte reply 05 then reads as
                // the value 5, not as 5 plus a leftover high byte.
                std::fill(reply.data + std::min<int>(reply.dataLength, sizeof reply.data), std::end(reply.data),
                    BYTE(0));
                ExplicitMailbox::Consume();
                // An error response stops the operation at the current step; the remaining slots
                // or stations are not tried. What was already stored in the dialog or the node
                // stays.
                if (reply.service == explicitservice::kErrorResponse) {
                    CString text;
                    text.Format("%02X %02X", reply.data[0], reply.data[1]);
                    EndWith(AfxLoadText(IDS_RTU_ERROR_CODE) + text);
                } else if (m_nStep == StepNone) {
                    EndOnlineOperation();
                } else {
                    // The value travels low byte first, so bytes 34 12 give 0x1234. The result
                    // lies between 0 and 65535 and is not sign-extended.
                    OnReply(reply.data[0] + 256 * reply.data[1]);
                }
                break;
            }
            case ExplicitRequestRecord::kFailed: {
                // The text is copied before Consume, because the reply block belongs to the
                // mailbox and may be reused once it is released.
                const CString text = ExplicitReplyBlock.failureText;
                ExplicitMailbox::Consume();
                EndWith(text);
                break;
            }
            default:
                break; // pending or taken: the engine waits and retries on its own
            }
        }
    }
    CDialog::OnTimer(nIDEvent);
}

// The text has to be in m_strDiagnostics before the operation ends, since the end is what displays
// it.
void CRtuConfigDlg::EndWith(const CString& strText)
{
    m_strDiagnostics = strText;
    EndOnlineOperation();
}

// Gives a growing row of marks so that the user sees progress while the text itself stays the
// same. The counter wraps at six: at 5 it returns five marks and goes back to 0. It moves once per
// accepted request, not once per tick.
CString CRtuConfigDlg::NextProgressMark()
{
    static const char* const marks[] = { " ", " #", " ##", " ###", " ####", " #####" };
    const CString mark = marks[m_nProgress % 6];
    m_nProgress = static_cast<BYTE>((m_nProgress + 1) % 6);
    return mark;
}

CString CRtuConfigDlg::ModuleOrdinalText(int k)
{
    // The eight ordinal strings must keep consecutive resource ids, because k is added to the
    // first one. Outside 1-8 the text is empty; gateway instance 1, passed as 0, relies on that.
    return k >= 1 && k <= 8 ? AfxLoadText(IDS_RTU_ORDINAL1 + static_cast<UINT>(k - 1)) : CString();
}

// The status is compared as a whole value, not bit by bit, so 3 gives the unknown text and not two
// messages.
CString CRtuConfigDlg::ModuleStatusText(int nStatus)
{
    switch (nStatus) {
    case 0: return AfxLoadText(IDS_RTU_NO_ERROR);
    case 1: return AfxLoadText(IDS_RTU_MODULE_OFFLINE);
    case 2: return AfxLoadText(IDS_RTU_MODULE_ERROR);
    case 4: return AfxLoadText(IDS_RTU_MODULE_MISMATCH);
    case 8: return AfxLoadText(IDS_RTU_MODULE_CONFIG_INVALID);
    default: return AfxLoadText(IDS_RTU_MODULE_UNKNOWN);
    }
}

CString CRtuConfigDlg::SlaveStatusText(int nStatus)
{
    switch (nStatus) {
    case 0: return AfxLoadText(IDS_RTU_NO_ERROR);
    case 1: return AfxLoadText(IDS_RTU_SLAVE_ERROR);
    case 2: return AfxLoadText(IDS_RTU_SLAVE_CRC);
    case 3: return AfxLoadText(IDS_RTU_SLAVE_TIMEOUT);
    case 4: return AfxLoadText(IDS_RTU_SLAVE_DISABLED);
    default: return AfxLoadText(IDS_RTU_SLAVE_UNKNOWN);
    }
}

// Lays out one slot for download so that the index in m_attributeBlock equals the attribute
// number; PostStepRequest sends the element at m_nAttribute. It must therefore run before the
// first request of each slot. The download layout differs from the scanned one: the code goes out
// as attribute 8 but is read back from attribute 1.
void CRtuConfigDlg::BuildModuleBlock(int nSlot)
{
    // The download sends every word of 20-35 and 50-65 however few links are configured, so unused
    // links must read 0. With two input links, 20-23 are filled and 24-35 go out as zeros.
    std::fill(std::begin(m_attributeBlock), std::end(m_attributeBlock), 0);
    if (nSlot < 1 || nSlot > CRtuConfig::kSpecialModules)
        return;
    const RtuModuleEntry& entry = m_modules[nSlot - 1];
    // The counts are clamped for the loops so that a bad count cannot index past links.
    const int inputs = std::clamp(entry.nInputLinks, 0, RtuModuleEntry::kLinks);
    const int outputs = std::clamp(entry.nOutputLinks, 0, RtuModuleEntry::kLinks);
    m_attributeBlock[5] = entry.nWorkMode;
    m_attributeBlock[6] = entry.nInputLinks;
    m_attributeBlock[7] = entry.nOutputLinks;
    m_attributeBlock[8] = entry.nCode;
    // With work mode 0 the link words are neither filled here nor sent; OnReply tests the same
    // condition after attribute 8, and the two must stay in agreement.
    if (entry.nWorkMode > 0) {
        for (int j = 0; j < inputs; ++j) {
            m_attributeBlock[20 + 2 * j] = entry.links[j].nInputCr;
            m_attributeBlock[21 + 2 * j] = entry.links[j].nInputLength;
        }
        for (int j = 0; j < outputs; ++j) {
            m_attributeBlock[50 + 2 * j] = entry.links[j].nOutputCr;
            m_attributeBlock[51 + 2 * j] = entry.links[j].nOutputLength;
        }
    }
}

// Reads the node's own record and not the dialog's working copy. Instance 1 gives the serial
// settings, instance 2 gives stations[0] and instance 9 gives stations[7]. Without a node, or for
// another instance, the block stays zero.
void CRtuConfigDlg::BuildGatewayBlock(int nInstance)
{
    std::fill(std::begin(m_attributeBlock), std::end(m_attributeBlock), 0);
    const CNodeConfig* pNode = Node();
    if (pNode == nullptr)
        return;
    const CModbusGatewayConfig& gateway = pNode->m_rtu.gateway;
    if (nInstance == 1) {
        m_attributeBlock[1] = gateway.nBaudIndex;
        m_attributeBlock[2] = gateway.nDataBitsIndex;
        m_attributeBlock[3] = gateway.nParityIndex;
        m_attributeBlock[4] = gateway.nStopBitsIndex;
        m_attributeBlock[5] = gateway.nModeIndex;
    } else if (nInstance >= 2 && nInstance <= kLastGatewayInstance) {
        const CModbusGatewayStation& station = gateway.stations[nInstance - 2];
        // Masking the id to a byte keeps it out of the enable bit. OnReply looks at this same word
        // to decide whether the rest of the station is sent.
        m_attributeBlock[1] = (station.nStationId & 0xFF) + (station.bEnable ? kEnabledBit : 0);
        m_attributeBlock[2] = station.nReadLinks;
        m_attributeBlock[3] = station.nWriteLinks;
        for (int i = 0; i < CModbusGatewayStation::kLinks; ++i) {
            // Address and length alternate, so read link 0 sits at 10 and 11, link 1 at 12 and 13;
            // write links follow the same pattern from 30.
            m_attributeBlock[10 + 2 * i] = station.readLinks[i].nAddress;
            m_attributeBlock[11 + 2 * i] = station.readLinks[i].nLength;
            m_attributeBlock[30 + 2 * i] = station.writeLinks[i].nAddress;
            m_attributeBlock[31 + 2 * i] = station.writeLinks[i].nLength;
        }
    }
}

// Takes a module's links from its RCF table in place of scanned ones. A direction whose table
// length is not positive is left untouched, so the caller clears both link counts first; otherwise
// an old count would survive. At most one link per direction results, in links[0].
void CRtuConfigDlg::ApplyAutoLinks(int nCode, int nSlot)
{
    if (nSlot < 1 || nSlot > CRtuConfig::kSpecialModules)
        return;
    CRcfTable table;
    table.Read(nCode);
    RtuModuleEntry& entry = m_modules[nSlot - 1];
    if (table.m_nLinkLen[rcf::Input] > 0) {
        entry.nInputLinks = 1;
        entry.links[0].nInputLength = table.m_nLinkLen[rcf::Input];
        entry.links[0].nInputCr = table.m_nLinkCr[rcf::Input];
    }
    if (table.m_nLinkLen[rcf::Output] > 0) {
        entry.nOutputLinks = 1;
        entry.links[0].nOutputLength = table.m_nLinkLen[rcf::Output];
        entry.links[0].nOutputCr = table.m_nLinkCr[rcf::Output];
    }
}

// Sends the request the current step describes and changes no step variable; moving on is left to
// OnReply. That split is what makes repeating a refused post harmless to the sequence.
void CRtuConfigDlg::PostStepRequest()
{
    const BYTE a = m_nAttribute;
    const BYTE n = m_nInstance;
    auto get = [this](int nClass, int nInstance, BYTE nAttribute) {
        const BYTE data[1] = { nAttribute };
        return ExplicitMailbox::Post(explicitservice::kGetAttributeSingle, m_nMacId, nClass, nInstance, data, 1);
    };
    auto set = [this](int nClass, int nInstance, BYTE nAttribute, int nValue) {
        // A set carries the attribute number and then the value, low byte first: 0x8005 to
        // attribute 1 goes out as 01 05 80.
        const BYTE data[3] = { nAttribute, static_cast<BYTE>(nValue & 0xFF), static_cast<BYTE>((nValue >> 8) & 0xFF) };
        return ExplicitMailbox::Post(explicitservice::kSetAttributeSingle, m_nMacId, nClass, nInstance, data, 3);
    };
    // Both values are looked up whatever the step is, so both need their own bound: at attribute
    // 50 of a module the index is valid for the block but beyond the 16 setup words.
    const int setupValue = a < std::size(m_setupAttributes) ? m_setupAttributes[a] : 0;
    const int blockValue = a < std::size(m_attributeBlock) ? m_attributeBlock[a] : 0;
    CString progress;
    bool posted = false;
    switch (m_nStep) {
    case StepGetAdapterSetup:
        posted = get(kAdapterClass, 1, a);
        progress = AfxLoadText(IDS_RTU_GET_SETUP);
        break;
    case StepGetSpecialModule:
        posted = get(kModuleClass, n, a);
        progress = AfxLoadText(IDS_RTU_GET) + ModuleOrdinalText(n) + AfxLoadText(IDS_RTU_AIAO_DATA);
        break;
    case StepGetGateway:
        posted = get(kGatewayClass, n, a);
        // Station instances start at 2, so the ordinal shown is one less than the instance.
        progress = AfxLoadText(IDS_RTU_GET) + ModuleOrdinalText(n - 1) + AfxLoadText(IDS_RTU_SLAVE_CONFIG);
        break;
    case StepSetAdapterSetup:
        posted = set(kAdapterClass, 1, a, setupValue);
        progress = AfxLoadText(IDS_RTU_DOWNLOAD_SETUP);
        break;
    case StepSetSpecialModule:
        posted = set(kModuleClass, n, a, blockValue);
        progress = AfxLoadText(IDS_RTU_DOWNLOAD_WORD) + ModuleOrdinalText(n) + AfxLoadText(IDS_RTU_AIAO_DATA);
        break;
    case StepSetGateway:
        posted = set(kGatewayClass, n, a, blockValue);
        progress = AfxLoadText(IDS_RTU_DOWNLOAD_WORD)
            + (n == 1 ? AfxLoadText(IDS_RTU_GATEWAY_PARAMETERS)
                      : ModuleOrdinalText(n - 1) + AfxLoadText(IDS_RTU_SLAVE_CONFIG));
        break;
    // Reset and the diagnosis steps do not set posted, so the text shown before them stays up
    // without a progress mark.
    case StepResetAdapter: set(kAdapterClass, 1, kResetAttribute, kResetValue); break;
    case StepGetAdapterDiagnosis: get(kAdapterClass, 1, kDiagnosisAttribute); break;
    case StepGetModuleStatus: get(kModuleClass, n, kStatusAttribute); break;
    case StepGetSlaveStatus: get(kGatewayClass, n, kStatusAttribute); break;
    default: break;
    }
    // Text and mark change only when the mailbox accepted the request; a refused post leaves the
    // display still.
    if (posted) {
        m_strDiagnostics = progress + NextProgressMark();
        ShowDiagnostics();
    }
}

// Advances the state machine by one reply. For set steps the value is not used: any reply that is
// not an error confirms the write. Blocks for the next slot or station are built here, before the
// next tick posts from them.
void CRtuConfigDlg::OnReply(int nValue)
{
    switch (m_nStep) {
    case StepGetAdapterSetup: OnAdapterSetupReply(nValue); break;
    case StepGetSpecialModule: OnSpecialModuleReply(nValue); break;
    case StepGetGateway: OnGatewayReply(nValue); break;
    case StepSetAdapterSetup:
        if (m_nAttribute < 12) {
            ++m_nAttribute;
        } else if (m_nAttribute == 12) {
            // Attributes 13 and 14 are skipped. 13 is the reset attribute, and writing a setup
            // word to it in passing would address the reset in the middle of the download.
            m_nAttribute = 15;
        } else if (m_nSpecialModules > 0) {
            // Reached once attribute 15 is confirmed. Modules are downloaded from attribute 5 on;
            // 1-4 are read by the scan but not written.
            BuildModuleBlock(1);
            m_nStep = StepSetSpecialModule;
            m_nInstance = 1;
            m_nAttribute = 5;
            m_strDiagnostics = AfxLoadText(IDS_RTU_DOWNLOAD_MODULES);
            ShowDiagnostics();
        } else {
            GatewayDecision();
        }
        break;
    case StepSetSpecialModule: {
        const int slot = std::clamp<int>(m_nInstance, 1, CRtuConfig::kSpecialModules);
        const BYTE a = m_nAttribute;
        // A slot is written as 5-8, then 20-35 and 50-65, two runs of eight link pairs. Work mode
        // 0 ends the slot after 8; otherwise it takes 4 + 16 + 16 = 36 requests.
        if (a < 8)
            ++m_nAttribute;
        else if (a == 8 && m_modules[slot - 1].nWorkMode > 0)
            m_nAttribute = 20;
        else if (a >= 20 && a < 35)
            ++m_nAttribute;
        else if (a == 35)
            m_nAttribute = 50;
        else if (a >= 50 && a < 65)
            ++m_nAttribute;
        else
            NextDownloadedSlot();
        break;
    }
    case StepSetGateway: {
        const BYTE a = m_nAttribute;
        const BYTE n = m_nInstance;
        bool nextStation = false;
        if (n == 1) {
            if (a < 5) {
                ++m_nAttribute;
            } else {
                m_nInstance = 2;
                m_nAttribute = 1;
                BuildGatewayBlock(2);
            }
        } else if (n <= kLastGatewayInstance) {
            if (a == 1)
                nextStation = (m_attributeBlock[1] & kEnabledBit) == 0;
            if (a == 1 && !nextStation)
                m_nAttribute = 2;
            else if (a == 2)
                m_nAttribute = 3;
            else if (a == 3)
                m_nAttribute = 10;
            else if ((a >= 10 && a < 25) || (a >= 30 && a < 45))
                ++m_nAttribute;
            else if (a == 25)
                m_nAttribute = 30;
            else if (a == 45)
                nextStation = true;
        } else {
            m_nStep = StepResetAdapter;
        }
        // The instance and the block have to change together, or the new station would be sent the
        // previous one's words. After the last station the reset follows.
        if (nextStation) {
            if (n < kLastGatewayInstance) {
                m_nInstance = static_cast<BYTE>(n + 1);
                BuildGatewayBlock(m_nInstance);
                m_nAttribute = 1;
            } else {
                m_nStep = StepResetAdapter;
            }
        }
        break;
    }
    case StepResetAdapter: EndWith(AfxLoadText(IDS_RTU_FINISHED)); break;
    case StepGetAdapterDiagnosis: OnDiagnosisReply(nValue); break;
    case StepGetModuleStatus: {
        const int count = ScannedCount(m_nSpecialModules, CRtuConfig::kSpecialModules);
        const int slot = std::clamp<int>(m_nInstance, 1, CRtuConfig::kSpecialModules);
        m_modules[slot - 1].nStatus = nValue;
        // Slots are asked in turn up to the configured count. The diagnosis word kept from the
        // first reply then decides whether the slaves follow: 0x0104 reads the modules and then
        // the slaves, 0x0004 ends with the module report.
        if (m_nInstance < count) {
            ++m_nInstance;
        } else if (m_nDiagnosisWord & 0x0100) {
            m_strDiagnostics = AfxLoadText(IDS_RTU_GET_SLAVE_DIAGNOSIS);
            ShowDiagnostics();
            m_nStep = StepGetSlaveStatus;
            m_nInstance = 2;
        } else {
            EndWith(StatusReport(FALSE));
        }
        break;
    }
    case StepGetSlaveStatus: {
        // Instances 2-9 map to m_slaveStatus[0] to [7]; the clamp keeps the index inside the
        // array.
        const int station = std::clamp<int>(m_nInstance, 2, kLastGatewayInstance) - 2;
        m_slaveStatus[station] = nValue;
        if (m_nInstance < kLastGatewayInstance)
            ++m_nInstance;
        else
            EndWith(StatusReport(TRUE));
        break;
    }
    default: EndOnlineOperation(); break;
    }
}

// Collects the attributes in m_setupAttributes and copies them to the dialog's fields after number
// 15 has arrived. A scan that fails before then leaves the adapter fields as they were.
void CRtuConfigDlg::OnAdapterSetupReply(int nValue)
{
    const BYTE a = m_nAttribute;
    if (a < std::size(m_setupAttributes))
        m_setupAttributes[a] = nValue;
    if (a < 15) {
        ++m_nAttribute;
        return;
    }
    const int* t = m_setupAttributes;
    m_nInputLength = static_cast<BYTE>(t[1]);
    m_nOutputLength = static_cast<BYTE>(t[2]);
    m_nDiPoints = static_cast<BYTE>(t[3]);
    m_nDoPoints = static_cast<BYTE>(t[4]);
    // The clamp matters beyond the display: this count sets how many slots the scan visits, and it
    // must not exceed the entries in m_modules.
    m_nSpecialModules = static_cast<BYTE>(ScannedCount(t[5], CRtuConfig::kSpecialModules));
    m_nAdapterValue1 = t[8];
    m_nAdapterValue2 = t[9];
    m_nDiagInterval = static_cast<BYTE>(t[10]);
    m_nOfflineTreatment = static_cast<BYTE>(t[11]);
    m_nErrorTreatment = static_cast<BYTE>(t[12]);
    m_bControlStatusWords = static_cast<BYTE>(t[15]);
    m_nStep = StepGetSpecialModule;
    m_nInstance = 1;
    m_nAttribute = 1;
    m_strDiagnostics = AfxLoadText(IDS_RTU_GET_MODULES);
    ShowDiagnostics();
    UpdatePictures();
}

// Scans one slot into m_attributeBlock, indexed by attribute number: 1-9 first, then for a mode
// other than Auto the link words 20-35 and 50-65. The block is not cleared between slots; each
// word used has been read again for the current slot by the time it is copied.
void CRtuConfigDlg::OnSpecialModuleReply(int nValue)
{
    const BYTE a = m_nAttribute;
    const int slot = std::clamp<int>(m_nInstance, 1, CRtuConfig::kSpecialModules);
    RtuModuleEntry& entry = m_modules[slot - 1];
    if (a < std::size(m_attributeBlock))
        m_attributeBlock[a] = nValue;
    const int* b = m_attributeBlock;
    if (a < 9) {
        ++m_nAttribute;
    } else if (a == 9) {
        entry.nCode = b[1];
        entry.nInputLength = b[2];
        entry.nOutputLength = b[3];
        entry.nStatus = b[4];
        entry.nWorkMode = static_cast<BYTE>(b[5]);
        entry.nInputLinks = ScannedCount(b[6], RtuModuleEntry::kLinks);
        entry.nOutputLinks = ScannedCount(b[7], RtuModuleEntry::kLinks);
        // In Auto mode the counts the module reported are dropped and the links come from the
        // model's RCF table. An unknown model ends with no links. The link attributes are not
        // requested, so the slot is done after nine replies.
        if (entry.nWorkMode == RtuModuleEntry::Auto) {
            entry.nInputLinks = 0;
            entry.nOutputLinks = 0;
            if (IsKnownModel(entry.nCode))
                ApplyAutoLinks(entry.nCode, slot);
            UpdatePictures();
            NextScannedSlot();
        } else {
            m_nAttribute = 20;
        }
    } else if ((a >= 20 && a < 35) || (a >= 50 && a < 65)) {
        ++m_nAttribute;
    } else if (a == 35) {
        m_nAttribute = 50;
    } else {
        // Reached at attribute 65, when both link runs are complete. The loops use the clamped
        // counts stored at attribute 9; links past those counts keep their earlier contents.
        UpdatePictures();
        for (int j = 0; j < entry.nInputLinks; ++j) {
            entry.links[j].nInputCr = b[20 + 2 * j];
            entry.links[j].nInputLength = b[21 + 2 * j];
        }
        for (int j = 0; j < entry.nOutputLinks; ++j) {
            entry.links[j].nOutputCr = b[50 + 2 * j];
            entry.links[j].nOutputLength = b[51 + 2 * j];
        }
        NextScannedSlot();
    }
}

// Moves to the next slot's first attribute, or on to the gateway after the last slot. An adapter
// whose revision has no gateway finishes here, so it is not asked for a class it lacks.
void CRtuConfigDlg::NextScannedSlot()
{
    if (m_nInstance < m_nSpecialModules) {
        ++m_nInstance;
        m_nAttribute = 1;
    } else if (IsBeforeGateway()) {
        EndWith(AfxLoadText(IDS_RTU_FINISHED));
    } else {
        m_nStep = StepGetGateway;
        m_nInstance = 1;
        m_nAttribute = 1;
    }
}

// The next slot's block is built along with the change of instance, since the requests that follow
// read from it.
void CRtuConfigDlg::NextDownloadedSlot()
{
    if (m_nInstance < m_nSpecialModules && m_nInstance < CRtuConfig::kSpecialModules) {
        ++m_nInstance;
        m_nAttribute = 5;
        BuildModuleBlock(m_nInstance);
    } else {
        GatewayDecision();
    }
}

// Ends the module part of a download. The gateway is sent when the node exists, its revision is at
// least 1.3 and nSpare is above 0; in the other cases the reset comes next. Revision 1.2 goes
// straight to the reset, 2.0 qualifies.
void CRtuConfigDlg::GatewayDecision()
{
    const CNodeConfig* pNode = Node();
    const bool laterRevision
        = pNode != nullptr && (pNode->m_nMajorRev > 1 || (pNode->m_nMajorRev == 1 && pNode->m_nMinorRev >= 3));
    if (laterRevision && pNode->m_rtu.gateway.nSpare > 0) {
        BuildGatewayBlock(1);
        m_nStep = StepSetGateway;
        m_nInstance = 1;
        m_nAttribute = 1;
        m_strDiagnostics = AfxLoadText(IDS_RTU_DOWNLOAD_GATEWAY);
        ShowDiagnostics();
    } else {
        m_nStep = StepResetAdapter;
    }
}

// Scans the gateway into the node's record. The node is looked up again for each reply, since the
// exchange spans many ticks; if it is gone, the operation ends with an error.
void CRtuConfigDlg::OnGatewayReply(int nValue)
{
    const BYTE a = m_nAttribute;
    const BYTE n = m_nInstance;
    if (a < std::size(m_attributeBlock))
        m_attributeBlock[a] = nValue;
    const int* b = m_attributeBlock;
    CNodeConfig* pNode = Node();
    if (pNode == nullptr) {
        EndWith(AfxLoadText(IDS_COMMUNICATION_ERROR));
        return;
    }
    CModbusGatewayConfig& gateway = pNode->m_rtu.gateway;
    if (n == 1) {
        if (a < 5) {
            ++m_nAttribute;
        } else {
            // The serial settings are stored together after the fifth word, so an interrupted read
            // leaves the previous set whole.
            gateway.nBaudIndex = b[1];
            gateway.nDataBitsIndex = b[2];
            gateway.nParityIndex = b[3];
            gateway.nStopBitsIndex = b[4];
            gateway.nModeIndex = b[5];
            m_nInstance = 2;
            m_nAttribute = 1;
        }
        return;
    }
    // Guards the index below: stations has no entry for an instance past the last one.
    if (n > kLastGatewayInstance) {
        EndWith(AfxLoadText(IDS_RTU_FINISHED));
        return;
    }
    CModbusGatewayStation& station = gateway.stations[n - 2];
    bool nextStation = false;
    if (a == 1) {
        if (b[1] & kEnabledBit) {
            m_nAttribute = 2;
        } else {
            // A disabled station is finished after one word. Its id is set to 1 whatever the
            // adapter reported, and its link lists are left as they were.
            station.bEnable = 0;
            station.nStationId = 1;
            nextStation = true;
        }
    } else if (a == 2) {
        m_nAttribute = 3;
    } else if (a == 3) {
        m_nAttribute = 10;
    } else if ((a >= 10 && a < 25) || (a >= 30 && a < 45)) {
        ++m_nAttribute;
    } else if (a == 25) {
        m_nAttribute = 30;
    } else {
        // Reached at attribute 45, so the station is written in one go and is not marked enabled
        // with half its links. The mask removes the enable bit from the id: 0x8005 gives 5.
        station.bEnable = 1;
        station.nStationId = b[1] & 0xFF;
        station.nReadLinks = ScannedCount(b[2], CModbusGatewayStation::kLinks);
        station.nWriteLinks = ScannedCount(b[3], CModbusGatewayStation::kLinks);
        for (int i = 0; i < CModbusGatewayStation::kLinks; ++i) {
            station.readLinks[i].nAddress = b[10 + 2 * i];
            station.readLinks[i].nLength = static_cast<BYTE>(b[11 + 2 * i]);
            station.writeLinks[i].nAddress = b[30 + 2 * i];
            station.writeLinks[i].nLength = static_cast<BYTE>(b[31 + 2 * i]);
        }
        nextStation = true;
    }
    if (nextStation) {
        if (n < kLastGatewayInstance) {
            m_nInstance = static_cast<BYTE>(n + 1);
            m_nAttribute = 1;
        } else {
            EndWith(AfxLoadText(IDS_RTU_FINISHED));
        }
    }
}

// Tests the bits in a fixed order and the first match wins, so 0x0003 reports missing modules and
// not the mismatch. Two cases need more requests: 0x000C asks each slot for its status and 0x0100
// asks the slaves. The word is saved first because the slot step checks its slave bit later.
void CRtuConfigDlg::OnDiagnosisReply(int nValue)
{
    m_nDiagnosisWord = nValue;
    if (nValue == 0) {
        EndWith(AfxLoadText(IDS_RTU_NO_ERROR));
    } else if (nValue & 0x0001) {
        EndWith(AfxLoadText(IDS_RTU_NO_MODULES));
    } else if (nValue & 0x0002) {
        EndWith(AfxLoadText(IDS_RTU_CONFIG_MISMATCH));
    } else if (nValue & 0x000C) {
        m_strDiagnostics = AfxLoadText(IDS_RTU_GET_MODULE_DIAGNOSIS);
        ShowDiagnostics();
        m_nStep = StepGetModuleStatus;
        m_nInstance = 1;
    } else if (nValue & 0x0010) {
        EndWith(AfxLoadText(IDS_RTU_CONFIG_INCORRECT));
    } else if (nValue & 0x0020) {
        EndWith(AfxLoadText(IDS_RTU_LOW_VOLTAGE));
    } else if (nValue & 0x0040) {
        EndWith(AfxLoadText(IDS_RTU_UNKNOWN_MODULE));
    } else if (nValue & 0x0080) {
        EndWith(AfxLoadText(IDS_RTU_LIMIT_EXCEEDED));
    } else if (nValue & 0x0100) {
        m_strDiagnostics = AfxLoadText(IDS_RTU_GET_SLAVE_DIAGNOSIS);
        ShowDiagnostics();
        m_nStep = StepGetSlaveStatus;
        m_nInstance = 2;
    } else {
        EndOnlineOperation(); // the text stays the one the operation started with
    }
}

// Builds one line per configured slot and then either the eight slave lines or a single line for
// normal slaves. Lines end in CR LF because a Windows multi-line edit control breaks lines on that
// pair.
CString CRtuConfigDlg::StatusReport(BOOL bSlaves) const
{
    CString report;
    CString line;
    const int count = ScannedCount(m_nSpecialModules, CRtuConfig::kSpecialModules);
    for (int k = 1; k <= count; ++k) {
        line.Format("AIAO %d: ", k);
        report += line + ModuleStatusText(m_modules[k - 1].nStatus) + "\r\n";
    }
    if (!bSlaves) {
        report += AfxLoadText(IDS_RTU_SLAVES_NORMAL) + "\r\n";
        return report;
    }
    for (int s = 1; s <= 8; ++s) {
        line.Format("Slave %d: ", s);
        report += line + SlaveStatusText(m_slaveStatus[s - 1]) + "\r\n";
    }
    return report;
}
