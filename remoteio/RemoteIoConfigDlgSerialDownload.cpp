// The download list of a serial communication module: its configuration turned into the ordered explicit requests
// (class 0x9F, instance = position byte << 8 | object) that open the download, write the modes, the register map,
// the MODBUS list headers and items of both ports, the protocol groups and sequences, and close it. Also the dump of
// the list to "<program>\temp\SCM<n>.txt".
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "afx/AfxFormat.h"
#include "model/SerialRange.h"
#include "online/LinkRequestFrame.h"
#include "remoteio/ProfileText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr int kChunk = 100;
constexpr int kCloseAttribute = 255;
constexpr int kLastChunkAttribute = 254;
constexpr int kControlObject = 0xFF;
constexpr int kCom2 = 0x80;
constexpr size_t kMaxPacketBytes = 256;
constexpr size_t kMaxGroupBytes = 25000;
constexpr int kNameBytes = 32;
constexpr DWORD kProtocolModeBit = 0x80000000u;
constexpr DWORD kModeBuiltBit = 0x1;
constexpr DWORD kSequenceBit = 0x4;
constexpr LPCTSTR kGroupListName = _T("Group List1");
// Stored so: the characters of each pair exchanged.
constexpr LPCTSTR kCom1SequenceName = _T("eSuqneec10");
constexpr LPCTSTR kCom2SequenceName = _T("eSuqneec20");

using Bytes = std::vector<BYTE>;

void PutLe16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}

void PutLe32(Bytes& out, unsigned value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

void PutBe16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<BYTE>(value >> 8));
    out.push_back(static_cast<BYTE>(value));
}

// A name in a fixed field: its first 32 bytes, the rest zero.
void PutName(Bytes& out, const CString& name)
{
    const int length = std::min(name.GetLength(), kNameBytes);
    const LPCTSTR text = name.GetString();
    out.insert(out.end(), text, text + length);
    out.insert(out.end(), static_cast<size_t>(kNameBytes - length), 0);
}

unsigned EnableMask(size_t nItems) { return nItems >= 16 ? 0xFFFFu : (1u << nItems) - 1u; }

// The requests of one module, in order.
class RequestList {
public:
    RequestList(std::vector<CModuleRequestItem>& items, int nPosition)
        : m_items(items)
        , m_position(nPosition)
    {
    }

    void Add(BOOL bWrite, int nObject, int nAttribute, const BYTE* pData = nullptr, size_t nCount = 0)
    {
        CModuleRequestItem item;
        item.bWrite = bWrite;
        item.nInstance = (m_position << 8) | nObject;
        item.nAttribute = nAttribute;
        item.nCount = static_cast<int>(std::min<size_t>(nCount, CModuleRequestItem::kDataSize));
        if (pData != nullptr)
            std::copy(pData, pData + item.nCount, item.data);
        m_items.push_back(item);
    }

    void Close(int nObject)
    {
        Add(TRUE, nObject, kCloseAttribute);
        Add(FALSE, nObject, kCloseAttribute);
    }

    // Attribute 1 with the data, then the close and its read-back.
    void Short(int nObject, const Bytes& data = {})
    {
        Add(TRUE, nObject, 1, data.data(), data.size());
        Close(nObject);
    }

    // The header at attribute 1, the image in chunks from attribute 2, the close. With nReadEvery, a read-back of
    // attribute 255 follows every chunk whose attribute - 1 is a multiple of it. false when a chunk would need an
    // attribute beyond 254.
    bool Long(int nObject, const Bytes& header, const Bytes& image, int nReadEvery = 0)
    {
        const size_t chunks = (image.size() + kChunk - 1) / kChunk;
        if (chunks + 1 > static_cast<size_t>(kLastChunkAttribute))
            return false;
        Add(TRUE, nObject, 1, header.data(), header.size());
        for (size_t k = 0; k < chunks; ++k) {
            const int attribute = static_cast<int>(k) + 2;
            const size_t begin = k * kChunk;
            Add(TRUE, nObject, attribute, image.data() + begin, std::min<size_t>(kChunk, image.size() - begin));
            if (nReadEvery != 0 && (attribute - 1) % nReadEvery == 0)
                Add(FALSE, nObject, kCloseAttribute);
        }
        Close(nObject);
        return true;
    }

private:
    std::vector<CModuleRequestItem>& m_items;
    int m_position;
};

// One port's four list headers: count, status word (offset by the serial input start), 0, enable mask.
void AddListHeaders(RequestList& list, int nFirstObject, const CModbusPortConfig& port, int nInputStart)
{
    for (int k = 0; k < CModbusPortConfig::ListCount; ++k) {
        const CModbusItemList& items = port.lists[k];
        const size_t n = items.items.size();
        Bytes header;
        PutLe16(header, static_cast<unsigned>(n));
        PutLe16(header, n > 0 ? items.wStatusAddress + nInputStart : 0);
        PutLe16(header, 0);
        PutLe16(header, EnableMask(n));
        list.Short(nFirstObject + k, header);
    }
}

// The item objects of one port in MODBUS mode: per list its records, address formats and slave device types.
bool AddListItems(RequestList& list, int nFirstObject, unsigned nFirstBase, const CModbusPortConfig& port,
    int nInputStart, int nOutputStart)
{
    for (int k = 0; k < CModbusPortConfig::ListCount; ++k) {
        const std::vector<CModbusItem>& items = port.lists[k].items;
        if (items.empty())
            continue;
        const unsigned n = static_cast<unsigned>(items.size());
        const unsigned base = nFirstBase + 0x1000u * static_cast<unsigned>(k);
        const bool read = k == CModbusPortConfig::ReadBit || k == CModbusPortConfig::ReadWord;
        const bool bits = k == CModbusPortConfig::ReadBit || k == CModbusPortConfig::WriteBit;
        Bytes records;
        Bytes formats;
        Bytes types;
        for (const CModbusItem& item : items) {
            records.push_back(item.nLength);
            records.push_back(item.nFormat);
            records.push_back(item.nSlaveDeviceNo & 0x3F);
            records.push_back(item.nSlaveId);
            PutLe16(records, item.wSlaveAddress);
            unsigned address = item.wMasterOffset + static_cast<unsigned>(read ? nInputStart : nOutputStart);
            if (bits)
                address = address * 16 + item.nMasterBit;
            PutLe32(records, address);
            formats.push_back(item.nSlaveDevice);
            formats.push_back(0);
            types.push_back(item.nDeviceType);
            types.push_back(0);
        }
        Bytes header;
        PutLe16(header, 5 * n);
        PutLe32(header, base);
        Bytes countHeader;
        PutLe16(countHeader, n);
        PutLe32(countHeader, base);
        if (!list.Long(nFirstObject + k, header, records) || !list.Long(nFirstObject + 4 + k, countHeader, formats)
            || !list.Long(nFirstObject + 8 + k, countHeader, types))
            return false;
    }
    return true;
}

// One packet's encoded part appended to out: name, segment count, segment bytes, the segments (data length high
// byte first). false, with out as it was, when it is longer than a packet may be.
bool AppendPacket(Bytes& out, const CProtocolPacket& packet)
{
    const size_t start = out.size();
    PutName(out, packet.strName);
    PutBe16(out, static_cast<unsigned>(packet.segments.size()));
    size_t segmentBytes = 0;
    for (const CPacketSegment& segment : packet.segments)
        segmentBytes += 4 + segment.data.size();
    PutBe16(out, static_cast<unsigned>(segmentBytes));
    for (const CPacketSegment& segment : packet.segments) {
        out.push_back(segment.nClass);
        out.push_back(segment.nFormat);
        PutBe16(out, static_cast<unsigned>(segment.data.size()));
        out.insert(out.end(), segment.data.begin(), segment.data.end());
    }
    if (out.size() - start > kMaxPacketBytes) {
        out.resize(start);
        return false;
    }
    return true;
}

void EncodeCommand(Bytes& out, int nNumber, const CProtocolCommand& command)
{
    PutBe16(out, static_cast<unsigned>(nNumber));
    out.push_back(command.nType);
    out.push_back(command.nRetry);
    out.push_back(command.nRepeat);
    out.push_back(0);
    PutBe16(out, command.wSendPacket);
    PutBe16(out, command.wReceivePacket);
    out.push_back(command.nSuccessAction);
    out.push_back(command.nFailAction);
    PutBe16(out, command.wSuccessGoto);
    PutBe16(out, command.wFailGoto);
    PutBe16(out, command.wSendWait);
    PutBe16(out, command.wTimeout);
}

enum class GroupFault { None, TxPacket, RxPacket, TooLong };

// The group image before its CRC: length field, name, groups with their commands and packets.
GroupFault EncodeGroups(const CProtocolGroupList& groups, Bytes& out)
{
    out.assign(4, 0);
    PutName(out, groups.strName);
    PutBe16(out, 1);
    PutBe16(out, static_cast<unsigned>(groups.groups.size()));
    for (const CProtocolGroup& group : groups.groups) {
        PutBe16(out, group.wId);
        PutName(out, group.strName);
        PutBe16(out, 0);
        PutBe16(out, static_cast<unsigned>(group.commands.size()));
        PutBe16(out, static_cast<unsigned>(group.txPackets.size()));
        PutBe16(out, static_cast<unsigned>(group.rxPackets.size()));
        int number = 0;
        for (const CProtocolCommand& command : group.commands)
            EncodeCommand(out, ++number, command);
        for (const bool tx : { true, false }) {
            for (const CProtocolPacket& packet : tx ? group.txPackets : group.rxPackets)
                if (!AppendPacket(out, packet))
                    return tx ? GroupFault::TxPacket : GroupFault::RxPacket;
        }
    }
    const size_t length = out.size() - 4;
    if (length > kMaxGroupBytes)
        return GroupFault::TooLong;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<BYTE>(length >> (8 * (3 - i)));
    return GroupFault::None;
}

// A port's sequence image: entry count, name, entries, and the CRC continued from nCrc (updated).
Bytes EncodeSequence(const CProtocolSequence& sequence, WORD& nCrc)
{
    Bytes out;
    PutLe16(out, static_cast<unsigned>(sequence.entries.size()));
    PutName(out, sequence.strName);
    for (const CSequenceEntry& entry : sequence.entries) {
        PutLe16(out, entry.wGroupId);
        PutLe16(out, entry.wErrorGroupId);
    }
    nCrc = CLinkRequestFrame::UpdateCrc16(nCrc, out.data(), out.size());
    PutLe16(out, nCrc);
    return out;
}

// Each byte value's "%02x " with one byte to spare, so a byte's text goes in one four-byte copy and the next
// byte's text overwrites the spare one.
constexpr std::array<std::array<char, 4>, 256> kHexBytes = [] {
    constexpr char digits[] = "0123456789abcdef";
    std::array<std::array<char, 4>, 256> table {};
    for (size_t value = 0; value < table.size(); ++value)
        table[value] = { digits[value >> 4], digits[value & 0x0F], ' ', ' ' };
    return table;
}();

// The data bytes of an item its dump shows: its count, within the bytes an item holds.
size_t DumpedDataCount(const CModuleRequestItem& item)
{
    return static_cast<size_t>(std::clamp(item.nCount, 0, CModuleRequestItem::kDataSize));
}

} // namespace

BOOL CRemoteIoConfigDlg::BuildSerialModuleDownload(int nIndex)
{
    m_serial.requests.clear();
    m_serial.nCom1Summary = 0;
    m_serial.nCom2Summary = 0;
    m_serial.nGroupSummary = 0;
    if (nIndex < 0 || nIndex >= kModuleCount || std::as_const(m_station.modules)[nIndex].pSerial == nullptr)
        return FALSE;
    CSerialModuleConfig& config = *m_station.modules[nIndex].pSerial;

    int slot = 0;
    int rack = 0;
    if (!ModuleIndexToSlot(nIndex, slot, rack))
        slot = rack = 0;
    RequestList list(m_serial.requests, ((rack + 1) << 4) | slot);
    const int inputStart = config.nDRange[serialrange::kSerialInStart];
    const int outputStart = config.nDRange[serialrange::kSerialOutStart];
    const bool com1Protocol = config.nCom1Mode == CSerialModuleConfig::ModeProtocol;
    const bool com2Protocol = config.nCom2Mode == CSerialModuleConfig::ModeProtocol;
    const auto refuse = [this, nIndex](UINT nText) {
        m_serial.requests.clear();
        if (nText == IDS_SCM_OBJECT_TOO_LONG) {
            CString slotText;
            slotText.Format(_T("%d"), nIndex + 1);
            CString text;
            AfxFormatString1(text, nText, slotText);
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        } else {
            AfxMessageBox(nText, MB_OK | MB_ICONEXCLAMATION);
        }
        return FALSE;
    };

    list.Add(TRUE, kControlObject, 1);
    list.Add(FALSE, kControlObject, 1);
    for (const bool com2 : { false, true }) {
        Bytes mode;
        PutLe16(mode, static_cast<unsigned>(com2 ? config.nCom2Mode : config.nCom1Mode));
        list.Short((com2 ? kCom2 : 0) | 5, mode);
        DWORD& summary = com2 ? m_serial.nCom2Summary : m_serial.nCom1Summary;
        summary |= kModeBuiltBit | ((com2 ? com2Protocol : com1Protocol) ? kProtocolModeBit : 0);
    }
    list.Short(1);

    Bytes map;
    // I1, I2, a reserved pair, O1, O2, a reserved pair.
    for (const int area : { int(CSerialModuleConfig::AreaI1), int(CSerialModuleConfig::AreaI2), -1,
             int(CSerialModuleConfig::AreaO1), int(CSerialModuleConfig::AreaO2), -1 }) {
        if (area < 0) {
            PutLe32(map, 0);
            continue;
        }
        const bool input = area == CSerialModuleConfig::AreaI1 || area == CSerialModuleConfig::AreaI2;
        PutLe16(map, static_cast<unsigned>(config.areas[area].nOffset + (input ? inputStart : outputStart)));
        PutLe16(map, config.areas[area].nWords);
    }
    list.Short(2, map);

    for (const bool com2 : { false, true }) {
        const CModbusPortConfig& port = com2 ? config.com2Modbus : config.com1Modbus;
        const int offset = com2 ? kCom2 : 0;
        list.Short(offset | 6);
        AddListHeaders(list, offset | 7, port, inputStart);
        if (com2 ? com2Protocol : com1Protocol)
            continue;
        DWORD& summary = com2 ? m_serial.nCom2Summary : m_serial.nCom1Summary;
        for (int k = 0; k < CModbusPortConfig::ListCount; ++k)
            if (!port.lists[k].items.empty())
                summary |= 0x4u << (2 * k);
        if (!AddListItems(list, offset | 11, com2 ? 0x5000u : 0x1000u, port, inputStart, outputStart))
            return refuse(IDS_SCM_OBJECT_TOO_LONG);
    }

    WORD crc = 0;
    if (!config.groups.groups.empty()) {
        config.groups.strName = kGroupListName;
        Bytes image;
        switch (EncodeGroups(config.groups, image)) {
        case GroupFault::TxPacket: return refuse(IDS_SCM_TX_PACKET_TOO_LONG);
        case GroupFault::RxPacket: return refuse(IDS_SCM_RX_PACKET_TOO_LONG);
        case GroupFault::TooLong: return refuse(IDS_SCM_GROUPS_TOO_LONG);
        case GroupFault::None: break;
        }
        crc = CLinkRequestFrame::UpdateCrc16(0xFFFF, image.data(), image.size());
        PutLe16(image, crc);
        SwapBytePairs(image);
        Bytes header;
        PutLe16(header, static_cast<unsigned>(image.size() / 2));
        PutLe32(header, 0);
        if (!list.Long(3, header, image, 9))
            return refuse(IDS_SCM_OBJECT_TOO_LONG);
        m_serial.nGroupSummary = 1;
    }

    for (const bool com2 : { false, true }) {
        CProtocolSequence& sequence = com2 ? config.com2Sequence : config.com1Sequence;
        if (!(com2 ? com2Protocol : com1Protocol) || sequence.entries.empty())
            continue;
        (com2 ? m_serial.nCom2Summary : m_serial.nCom1Summary) |= kSequenceBit;
        sequence.strName = com2 ? kCom2SequenceName : kCom1SequenceName;
        const Bytes image = EncodeSequence(sequence, crc);
        Bytes header;
        PutLe16(header, static_cast<unsigned>(image.size() / 2));
        if (!list.Long(com2 ? 0x9B : 27, header, image))
            return refuse(IDS_SCM_OBJECT_TOO_LONG);
    }

    list.Add(TRUE, kControlObject, kCloseAttribute);
    DumpSerialModuleDownload(nIndex);
    return TRUE;
}

void CRemoteIoConfigDlg::DumpSerialModuleDownload(int nIndex)
{
    // Each line as "%d", "%x" and "%02x " per data byte (the last blank trimmed) would give it, without a format call
    // per number or byte: a group image has 25,000 bytes.
    size_t textBytes = 0;
    for (const CModuleRequestItem& item : m_serial.requests)
        textBytes += 96 + 3 * DumpedDataCount(item);
    CProfileText out;
    out.Reserve(textBytes);
    // "%x" of an int shows its bits as unsigned.
    std::array<char, 16> number {};
    const auto hex = [&number](int value) {
        char* const end
            = std::to_chars(number.data(), number.data() + number.size(), static_cast<unsigned>(value), 16).ptr;
        return std::string_view(number.data(), static_cast<size_t>(end - number.data()));
    };
    std::array<char, 32> section { 'I', 'n', 'd', 'e', 'x', ':' };
    std::array<char, 3 * CModuleRequestItem::kDataSize + 1> data {};
    for (size_t i = 0; i < m_serial.requests.size(); ++i) {
        const CModuleRequestItem& item = m_serial.requests[i];
        *std::to_chars(section.data() + 6, section.data() + section.size() - 1, static_cast<int>(i)).ptr = '\0';
        out.Section(section.data());
        out.Key(_T("Instance"), hex(item.nInstance));
        out.Key(_T("Attributte"), hex(item.nAttribute));
        out.Key(_T("Write"), item.bWrite ? _T("true") : _T("false"));
        out.Key(_T("DataCount"), item.nCount);
        const size_t count = DumpedDataCount(item);
        if (count == 0)
            continue;
        for (size_t b = 0; b < count; ++b)
            std::memcpy(data.data() + 3 * b, kHexBytes[item.data[b]].data(), 4);
        out.Key(_T("Data"), std::string_view(data.data(), 3 * count - 1));
    }
    CString path;
    path.Format(_T("%s\\temp\\SCM%d.txt"), GetAppDir().GetString(), nIndex);
    // A dump that cannot be written is not reported: the download does not depend on it, nor waits for the disk.
    out.WriteFile(path, GetAppDir() + _T("\\temp"), FALSE);
}
