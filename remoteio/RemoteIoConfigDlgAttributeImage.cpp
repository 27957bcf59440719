// The encodings between module records and the station's attribute table (entry k = attribute k): a module's
// configuration attributes (class 0x9B), its parameter word image (class 0x9D), the adapter's attributes, a module
// rebuilt from uploaded attributes; and the reply handlers of the configuration handshake that brackets a download
// (class 0x9D instance 69: open, ready, commit, discard) and of the parameter upload.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "afx/AfxFormat.h"
#include "model/SerialRange.h"
#include "model/StationOperations.h"
#include "online/ExplicitRequestBlock.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/StationRequestStates.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using enum stationrequest::State;

// A parameter of this field type keeps its value as separate choice texts in unionPairs as well as
// in strInitial.
constexpr int kFieldUnion = 10;
constexpr int kLastEntry = CRemoteIoStation::kAttributeCount - 1;
// In a parameter image, entry 1 holds the word count and the values follow from entry 2, so value
// word n sits in entry n + 1.
constexpr int kCountEntry = 1;
constexpr int kFirstValueEntry = 2;
constexpr int kNoCount = 255;
// Attributes 43 ... 46 carry the serial configuration's input start and words, output start and words.
constexpr int kSerialFirstAttribute = 43;
constexpr int kSerialAttributes = 4;
constexpr int kSerialRangeFirst = serialrange::kSerialInStart;
constexpr int kSerialDescriptions = 20;
// Where the download proper resumes after the handshake: the adapter's attributes from 8.
constexpr int kFirstAdapterAttribute = 8;

// Takes bits 11 to 13 of the module id, giving 0 to 7: 0x0800 gives 1 and 0x1000 gives 2.
int ModuleFamily(int nConfigModuleId) { return (nConfigModuleId >> 11) & 7; }

// A value text read as hexadecimal: its 32 bits, so "ffffffff" keeps meaning -1 for a signed type.
unsigned HexBits(const CString& text) { return static_cast<unsigned>(CModuleLibrary::ParseHexValue(text)); }

// Writes lowercase hex without prefix or leading zeros, so 0 becomes "0". HexBits reads the same
// form back.
CString HexText(unsigned value)
{
    CString text;
    text.Format(_T("%x"), value);
    return text;
}

// The words a parameter's value takes in the download image.
int ImageWords(const CModuleParamRecord& param)
{
    // A union is sized by its parameter type alone, before the double-word test that decides for
    // the other field types.
    if (param.nFieldType == kFieldUnion)
        return param.nParameterType == 3 ? 1 : 2;
    return CStationOperations::IsDoubleWordParam(param) ? 2 : 1;
}

// The image words of all parameters, whatever the count in entry 1 says.
int CountImageWords(const CIoModuleRecord& module)
{
    int words = 0;
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;)
        words += ImageWords(module.params.GetNext(pos));
    return words;
}

// The union's choices as a base-2 number, choice 0 the lowest bit: the choice texts joined from the highest and read
// as binary digits up to the first other character.
unsigned UnionBits(const CModuleParamRecord& param)
{
    CString joined;
    // With choice 0 = "1", choice 1 = "0", choice 2 = "1" and the higher ones "0", the joined text
    // ends in 101 and gives 5. Each choice must hold exactly one digit for choice k to land on bit
    // k; an empty text would move the higher choices down.
    for (int k = CModuleParamRecord::kUnionPairs - 1; k >= 0; --k)
        joined += param.unionPairs[k].strValue;
    return static_cast<unsigned>(_tcstoul(joined, nullptr, 2));
}

} // namespace

// Marks which attributes a module needs, attribute a at index a - 1, and clears the marks of the
// previous module first. NextModuleAttribute then walks the marks in ascending order.
void CRemoteIoConfigDlg::BuildModuleAttributeList(const CIoModuleRecord& module)
{
    std::fill(std::begin(m_request.attributeFlags), std::end(m_request.attributeFlags), 0);
    const auto flag = [this](int a) {
        if (a >= 1 && a <= kAttributeFlags)
            m_request.attributeFlags[a - 1] = 1;
    };
    for (const int a : { 4, 5, 7, 10, 12, 13, 14 })
        flag(a);
    // Family 1 modules list no parameter words; their offsets depend only on their own input and
    // output lengths.
    if (ModuleFamily(module.nConfigModuleId) == 1) {
        if (module.nConfigInputLength > 0)
            flag(kInputOffsetAttribute);
        if (module.nConfigOutputLength > 0)
            flag(kOutputOffsetAttribute);
    } else {
        const int words = SumMappedParamWordsByField(module);
        // More words than attributes 16 ... 40 are refused before a download starts.
        for (int k = 0; k < std::min(words, kMaxListedParamWords); ++k)
            flag(kFirstParamAttribute + k);
        // Mapped parameter words count towards both offsets, so a module without inputs still gets
        // its input offset once a single word is mapped.
        if (words + module.nConfigInputLength > 0)
            flag(kInputOffsetAttribute);
        if (words + module.nConfigOutputLength > 0)
            flag(kOutputOffsetAttribute);
    }
    if (CStationOperations::IsSerialModule(module))
        for (int k = 0; k < kSerialAttributes; ++k)
            flag(kSerialFirstAttribute + k);
}

// Returns the next marked attribute above nAttribute, or 0 when none is left. Passing 0 or a
// negative number starts the walk at attribute 1.
int CRemoteIoConfigDlg::NextModuleAttribute(int nAttribute) const
{
    for (int a = std::max(nAttribute, 0) + 1; a <= kAttributeFlags; ++a)
        if (m_request.attributeFlags[a - 1] != 0)
            return a;
    return 0;
}

// Lays the parameter values out in list order and returns how many words they take. The return
// value can exceed what the table holds, because words past the last entry are counted but not
// stored. The table is not cleared here, so entries beyond the image keep their old contents.
int CRemoteIoConfigDlg::BuildParameterImage(CIoModuleRecord& module, int* pTable)
{
    int entry = kFirstValueEntry;
    const auto put = [&](unsigned word) {
        if (entry <= kLastEntry)
            pTable[entry] = static_cast<int>(word & 0xFFFF);
        ++entry;
    };
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;) {
        CModuleParamRecord& param = module.params.GetNext(pos);
        // The choices are the source for a union: its strInitial is rewritten from them, which
        // changes the caller's record, and the value then takes the same hex path as the others.
        if (param.nFieldType == kFieldUnion)
            param.strInitial = HexText(UnionBits(param));
        const unsigned value = HexBits(param.strInitial);
        if (ImageWords(param) == 2) {
            // The low word goes first: 12345678 is stored as 0x5678, then 0x1234.
            // ParseParameterImage puts them together in the same order.
            put(value);
            put(value >> 16);
        } else {
            put(value);
        }
    }
    // The count entry comes from SumParamWords, not from the words just laid out, so it need not
    // equal the return value.
    pTable[kCountEntry] = SumParamWords(module);
    return entry - kFirstValueEntry;
}

// Reads the values back by position alone, so module.params must already hold the module's
// parameters in the order used for the image. The count in entry 1 is not consulted; parameters
// that would start past the table's end keep their values.
void CRemoteIoConfigDlg::ParseParameterImage(CIoModuleRecord& module, const int* pTable)
{
    int entry = kFirstValueEntry;
    // Past the last entry this yields 0 and still advances, so a double word cut off by the
    // table's end gets a zero high word.
    const auto take = [&]() -> unsigned { return entry <= kLastEntry ? pTable[entry++] & 0xFFFF : (++entry, 0u); };
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr && entry <= kLastEntry;) {
        CModuleParamRecord& param = module.params.GetNext(pos);
        unsigned value = take();
        if (CStationOperations::IsDoubleWordParam(param))
            value |= take() << 16;
        param.strInitial = HexText(value);
        // The low 16 bits are spread back over the choices: value 5 sets choices 0 and 2 to "1"
        // and the other fourteen to "0".
        if (param.nFieldType == kFieldUnion)
            for (int k = 0; k < 16; ++k)
                param.unionPairs[k].strValue = (value >> k) & 1u ? _T("1") : _T("0");
    }
}

// Tells whether the module at a zero-based index fits the download, and shows the user a message
// when it does not. An index out of range or an empty slot passes.
BOOL CRemoteIoConfigDlg::CheckModuleDownloadLimits(int nIndex)
{
    if (nIndex < 0 || nIndex >= kModuleCount)
        return TRUE;
    const CIoModuleRecord& module = std::as_const(m_station.modules)[nIndex];
    if (module.nConfigModuleId == 0)
        return TRUE;
    const bool tooManyListed = SumMappedParamWordsByField(module) > kMaxListedParamWords;
    // The image limit applies only when SumParamWords finds something to send, but the length
    // compared is the real one from CountImageWords.
    const bool imageTooLong = SumParamWords(module) > 0 && CountImageWords(module) > kMaxParamImageWords;
    if (!tooManyListed && !imageTooLong)
        return TRUE;
    // The message needs some name: the record's own, else the one looked up by id, else the id
    // itself in hex.
    CString name(module.szName);
    if (name.IsEmpty())
        name = GetModuleName(module.nConfigModuleId);
    if (name.IsEmpty())
        name.Format(_T("0x%04X"), module.nConfigModuleId);
    CString slot;
    slot.Format(_T("%d"), nIndex + 1);
    CString text;
    AfxFormatString2(text, IDS_MODULE_DOWNLOAD_TOO_LARGE, name, slot);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// Rebuilds a module record from the attributes uploaded into the station table. A zero module id
// in entry 4 means an empty slot, and the record is cleared.
void CRemoteIoConfigDlg::BuildModuleFromAttributes(CIoModuleRecord* pModule)
{
    if (pModule == nullptr)
        return;
    const int* table = m_station.attributes;
    if (table[4] == 0) {
        ClearIoModuleRecord(pModule);
        return;
    }
    CIoModuleRecord& module = *pModule;
    module.nConfigModuleId = table[4];
    module.bIdKindOne = table[5];
    module.nModuleC = table[6];
    module.nErrorProcess = static_cast<BYTE>(table[7]);
    module.nVersion = table[8];
    module.nModuleState = static_cast<BYTE>(table[9]);
    module.nDownFirmware = table[10];
    module.nModuleError = table[11];
    if (module.nModuleId == 0)
        module.nModuleId = module.nConfigModuleId;
    const CString name = GetModuleName(module.nConfigModuleId);
    std::strncpy(module.szName, name, CIoModuleRecord::kNameLength - 1);
    // strncpy leaves the text unterminated when the name fills the buffer, so the last character
    // is set explicitly.
    module.szName[CIoModuleRecord::kNameLength - 1] = 0;

    // This has to come before the mapping loop below, which finds parameters by their position in
    // module.params.
    FillModuleFromLibrary(pModule, LoadModuleDescription(module.nConfigModuleId), TRUE);
    // The lengths stay as the adapter gave them, whatever the description says.
    module.nConfigInputLength = table[12];
    module.nConfigOutputLength = table[13];
    module.nInputDOffset = table[kInputOffsetAttribute];
    module.nOutputDOffset = table[kOutputOffsetAttribute];
    if (CStationOperations::IsSerialModule(module)) {
        // An existing serial configuration is kept and only its four range entries are
        // overwritten.
        if (module.pSerial == nullptr)
            module.pSerial = std::make_unique<CSerialModuleConfig>();
        for (int k = 0; k < kSerialAttributes; ++k)
            module.pSerial->nDRange[kSerialRangeFirst + k] = table[kSerialFirstAttribute + k];
        module.nModuleG = module.nModuleH = kSerialDescriptions;
    } else {
        module.nModuleG = module.nModuleH = 0;
    }
    if (table[5] != 0) {
        // Parameter numbers stop where the offsets begin.
        const int listed = std::clamp(table[kParamWordsAttribute], 0, kInputOffsetAttribute - kFirstParamAttribute);
        // Each entry holds a one-based parameter number. A two-word parameter appears twice, so 2,
        // 2, 5 marks parameters 2 and 5. Numbers outside the list are skipped.
        for (int k = 0; k < listed; ++k) {
            const int number = table[kFirstParamAttribute + k];
            if (number < 1 || number > module.params.GetCount())
                continue;
            module.params.GetAt(module.params.FindIndex(number - 1)).bMapping = 1;
        }
    }
}

void CRemoteIoConfigDlg::BuildAdapterAttributeTable()
{
    ClearStationAttributeTable(&m_station);
    int* table = m_station.attributes;
    table[8] = m_station.bSoftwareBaudEnable;
    table[9] = m_station.nSoftwareBaud;
    table[10] = m_station.nOfflineAction;
    table[14] = m_station.nModuleErrorAction;
    table[16] = CountPresentRacks();
    // Slot counts start at entry 17 and power ids at entry 25, so the two blocks stay apart only
    // while kRackCount is at most 8.
    for (int r = 0; r < kRackCount; ++r) {
        const int slots = GetRackSlotCount(m_station.racks[r].nRackId);
        table[17 + r] = slots != 0 ? slots : kNoRack;
        table[25 + r] = m_station.racks[r].nPowerId;
    }
}

// Fills the station table for one module, replacing whatever it held; a null module leaves the
// table cleared.
void CRemoteIoConfigDlg::BuildModuleAttributeTable(const CIoModuleRecord* pModule)
{
    ClearStationAttributeTable(&m_station);
    if (pModule == nullptr)
        return;
    const CIoModuleRecord& module = *pModule;
    int* table = m_station.attributes;
    table[4] = module.nConfigModuleId;
    // Family 1 gives 0 here, and BuildModuleFromAttributes reads mapped parameter numbers only
    // when this entry is not 0.
    table[5] = ModuleFamily(module.nConfigModuleId) - 1;
    table[6] = module.nModuleC;
    table[7] = module.nErrorProcess;
    table[8] = module.nVersion;
    table[9] = module.nModuleState;
    table[10] = module.nDownFirmware;
    table[11] = module.nModuleError;
    table[12] = module.nConfigInputLength * 2;
    table[13] = module.nConfigOutputLength * 2;
    table[kParamWordsAttribute] = SumMappedParamWordsByField(module);
    int entry = kFirstParamAttribute;
    int number = 0;
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;) {
        const CModuleParamRecord& param = module.params.GetNext(pos);
        // Unmapped parameters are counted too, so the number stays the position in the list. With
        // parameter 1 unmapped, 2 mapped with two words and 3 mapped with one, the entries become
        // 2, 2, 3.
        ++number;
        if (param.bMapping == 0)
            continue;
        for (int w = 0; w < GetParamWords(param) && entry < kInputOffsetAttribute; ++w)
            table[entry++] = number;
    }
    if (m_station.bOffsetMapping != 0) {
        table[kInputOffsetAttribute] = module.nInputDOffset;
        table[kOutputOffsetAttribute] = module.nOutputDOffset;
    } else {
        // Computed offsets depend on the module's place in the station, and a negative index is
        // taken as 0. Offsets are one-based: a sum of 0 gives offset 1.
        const int index = std::max(FindModuleIndex(pModule), 0);
        table[kInputOffsetAttribute] = SumInputLength(index) + 1;
        table[kOutputOffsetAttribute] = SumOutputLength(index) + 1;
    }
    if (CStationOperations::IsSerialModule(module) && module.pSerial != nullptr)
        for (int k = 0; k < kSerialAttributes; ++k)
            table[kSerialFirstAttribute + k] = module.pSerial->nDRange[kSerialRangeFirst + k];
}

// Checks every configured slot in the walk before touching the table or the request, so a refusal
// leaves both as they were. On success the handshake comes first, and the real starting point
// waits in the saved fields until OnHandshakeReadyReply restores it.
BOOL CRemoteIoConfigDlg::StartStationDownload()
{
    int firstConfigured = 0;
    for (int m = 0; m < SlotWalkEnd(); ++m) {
        if (std::as_const(m_station.modules)[m].nConfigModuleId == 0)
            continue;
        if (!CheckModuleDownloadLimits(m))
            return FALSE;
        // Slots are one-based here, which leaves 0 free to mean none found: a first module at
        // index 2 gives slot 3. A station without modules starts at slot 1.
        if (firstConfigured == 0)
            firstConfigured = m + 1;
    }
    BuildAdapterAttributeTable();
    m_request.nState = kHandshakeOpenState;
    m_request.nSavedState = kDownloadAdapterState;
    m_request.nSavedSlot = firstConfigured != 0 ? firstConfigured : 1;
    m_request.nSavedAttribute = kFirstAdapterAttribute;
    return TRUE;
}

void CRemoteIoConfigDlg::OnHandshakeOpenReply(const ExplicitReplyRecord&)
{
    m_request.nState = kHandshakeReadyState;
}

void CRemoteIoConfigDlg::OnHandshakeReadyReply(const ExplicitReplyRecord& reply)
{
    // An empty reply or another code sets the same state again, so the question is repeated and
    // the saved position stays untouched.
    if (reply.dataLength < 1 || reply.data[0] != kHandshakeReady) {
        m_request.nState = kHandshakeReadyState;
        return;
    }
    m_request.nState = m_request.nSavedState;
    m_request.nCurrentSlot = static_cast<BYTE>(m_request.nSavedSlot);
    m_request.nCurrentAttribute = m_request.nSavedAttribute;
}

void CRemoteIoConfigDlg::OnCommitReply(const ExplicitReplyRecord&) { EndWithWorkFile(); }

// Ends the operation as EndWithWorkFile does, but saves no station file.
void CRemoteIoConfigDlg::OnDiscardReply(const ExplicitReplyRecord&)
{
    EndOnlineOperation();
    ClearStationAttributeTable(&m_station);
    CloseProgress();
}

void CRemoteIoConfigDlg::OnResumeSavedReply(const ExplicitReplyRecord&)
{
    m_request.nCurrentSlot = static_cast<BYTE>(m_request.nSavedSlot);
    m_request.nCurrentAttribute = m_request.nSavedAttribute;
    // A saved state of 0 means none was stored, and the default resume state is used instead.
    m_request.nState = m_request.nSavedState != 0 ? m_request.nSavedState : kDefaultResumeState;
}

// Collects one slot's parameter image, one attribute per reply, then moves on to the next slot or
// finishes the upload.
void CRemoteIoConfigDlg::OnParameterUploadReply(const ExplicitReplyRecord& reply)
{
    int* table = m_station.attributes;
    const int attribute = m_request.nCurrentAttribute;
    if (attribute >= 1 && attribute <= kLastEntry)
        table[attribute] = ReplyWord(reply, attribute == kCountEntry);
    // Attribute 1 brings the count. With a count of 3 the values are attributes 2 to 4: replies 1,
    // 2 and 3 each ask for the next one, and reply 4 ends the slot. A count of 0 ends it at once.
    const int count = table[kCountEntry];
    // A count the table cannot hold ends the slot as "none" does.
    if (attribute <= count && count <= kMaxParamImageWords && attribute < kLastEntry) {
        m_request.nCurrentAttribute = attribute + 1;
        return;
    }
    const int index = m_request.nCurrentSlot - 1;
    if (index >= 0 && index < kModuleCount)
        ParseParameterImage(m_station.modules[index], table);
    // Clearing must wait until the image is parsed, since table points into the station, and must
    // happen before the next slot's attributes arrive.
    ClearStationAttributeTable(&m_station);
    if (m_request.nCurrentSlot + 1 > SlotWalkEnd()) {
        FinishUpload();
        RedrawPicture();
        return;
    }
    m_request.nState = kUploadModuleState;
    m_request.nCurrentAttribute = kModuleIdAttribute;
    ++m_request.nCurrentSlot;
}

// The table is cleared before saving, so the station handed to SaveStationFile carries no leftover
// transfer values. A failed save is reported only after the progress display is closed.
void CRemoteIoConfigDlg::EndWithWorkFile()
{
    EndOnlineOperation();
    ClearStationAttributeTable(&m_station);
    const BOOL saved = SaveStationFile(&m_station);
    CloseProgress();
    // The transfer itself succeeded: only the record of it is missing, and the monitor check will say so.
    if (!saved)
        ReportStationFileFailure();
}
