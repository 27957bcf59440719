// What the project file's layouts hold and how small their pieces can be. A stamp is a date written as
// hexadecimal digits; files of later dates hold more, and every comparison is made on the stamp as a signed
// number. No version ever wrote a negative stamp: a file that has one is damaged.
//
// Every record is listed here field by field, and the reader and the writer both go through that list (the
// records of ProjectFileRecords.h name its members), so the smallest encodings the reader checks counts against
// are computed from the same lists that both follow.
#pragma once

#include "afx/afx.h"
#include "model/NetworkConfig.h"

namespace projectfile {

// Kinds of field. BYTE, WORD, int and DWORD stand for themselves.
struct Text {};                    // the archive's string: a length of 1, 3 or 7 bytes, then the characters
struct Count {};                   // an int count; the counted elements follow the record's own fields
template <int N> struct Ints {};   // an array of N ints
template <int N> struct Bytes {};  // N bytes, every one of them as memory holds it

// For each kind: the value the writer hands over and the fewest bytes the field takes.
template <class F> struct Field;
template <class V, ULONGLONG least> struct FieldOf {
    using Value = V;
    static constexpr ULONGLONG kLeastBytes = least;
};
template <> struct Field<BYTE> : FieldOf<BYTE, 1> {};
template <> struct Field<WORD> : FieldOf<WORD, 2> {};
template <> struct Field<int> : FieldOf<int, 4> {};
template <> struct Field<DWORD> : FieldOf<DWORD, 4> {};
template <> struct Field<Text> : FieldOf<CString, 1> {}; // an empty text
template <> struct Field<Count> : FieldOf<int, 4> {};   // no elements
template <int N> struct Field<Ints<N>> : FieldOf<int[N], 4ULL * N> {};
template <int N> struct Field<Bytes<N>> : FieldOf<char[N], N> {};

// The fields of one record in file order.
template <class... F> struct Fields {
    static constexpr ULONGLONG kLeastBytes = (0ULL + ... + Field<F>::kLeastBytes);
};

} // namespace projectfile

class CProjectFileLayout {
public:
    static constexpr DWORD kCurrentStamp = 0x20121205; // network count, selection and full network heads
    static constexpr DWORD kExtBaudStamp = 0x20090722; // extension baud rate in the old network block
    static constexpr DWORD kGatewayStamp = 0x20100226; // gateway block in every node
    static constexpr DWORD kSlaveStartStamp = 0x20110419; // slave start addresses in the old network block
    static constexpr DWORD kStationStamp = 0x20120725; // station block in every node

    static constexpr LPCTSTR kProduct = "Veltrane";

    static constexpr BOOL AtLeast(DWORD stamp, DWORD gate)
    {
        return static_cast<int>(stamp) >= static_cast<int>(gate);
    }
    static BOOL IsDamagedStamp(DWORD stamp) { return static_cast<int>(stamp) < 0; }

    // ---- the records, field by field ----
    template <class... F> using Fields = projectfile::Fields<F...>;
    using Text = projectfile::Text;
    using Count = projectfile::Count;
    template <int N> using Ints = projectfile::Ints<N>;
    template <int N> using Bytes = projectfile::Bytes<N>;

    // Head: stamp and product, then in the current layout the network count and the selected network.
    using Head = Fields<DWORD, Text>;
    using CurrentHead = Fields<Count, int>;

    // Network blocks. The scanner settings, the extension baud and the slave starts stand in both layouts.
    using NetworkHead = Fields<Text, int, Text, int, int, BYTE, BYTE, int>;
    using ScannerSettings = Fields<BYTE, int, int, int, int, int>;
    using ExtBaud = Fields<int, int>;
    using SlaveStarts = Fields<BYTE, int, BYTE, int>;

    // Node block: flags, the 13 connection ints, key mask, identity; the RTU, gateway and station blocks; the node
    // flag, the stored parameter values and the node's canvas entry.
    using NodeHead = Fields<BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, int, int, int, int, int, int, int, int,
        int, int, int, int, int, BYTE, Text, Text, int, int, int, BYTE, BYTE>;
    using NodeFlag = Fields<BYTE>;
    using ParamValue = Fields<int, Text>;
    using CanvasEntry = Fields<BYTE>;

    using RtuHead = Fields<BYTE, BYTE, BYTE, int, BYTE, BYTE, BYTE, int, BYTE, BYTE, BYTE>;
    using RtuSpecialModule = Fields<int, int, int, int, int, int, BYTE>; // then its links
    using RtuLink = Fields<int, int, int, int>;

    using GatewayHead = Fields<int, int, int, int, int, int>;
    using GatewayStation = Fields<BYTE, Text, int, int, int>; // then its read and write links side by side
    using GatewayLinkPair = Fields<int, BYTE, int, BYTE>;

    using StationHead = Fields<int, int, int>;
    using Rack = Fields<int, Bytes<sizeof CRackRecord::szRackText>, int>;
    using Attributes = Fields<Ints<CRemoteIoStation::kAttributeCount>>;
    using Adapter = Fields<BYTE, BYTE, int, BYTE, BYTE, int, BYTE, BYTE, BYTE, BYTE, BYTE, int, int, int, BYTE, int>;

    // Module block: the head, the input and output lists, the parameter records, the serial flag (and block), the
    // descriptions and the tail.
    using ModuleHead = Fields<BYTE, Bytes<CIoModuleRecord::kNameLength>, int, int, int, int, int, int, int, int, int,
        int, int>;
    using ListHead = Fields<Count>;
    using ListEntry = Fields<int, Text, int, int, int>;
    using ParamsHead = Fields<Count>;
    using ParamHead = Fields<int, int, int, Text, Text>;
    using UnionPair = Fields<Text, Text>;
    using ParamTail = Fields<int, int>;
    using SerialFlag = Fields<int>;
    using DescriptionsHead = Fields<Count>;
    using DescriptionHead = Fields<Ints<CModuleIoDescription::kFieldCount>>; // two of them count the entries
    using DescriptionEntry = Fields<int, Text, int, int, int>;
    using ModuleTail = Fields<Text, BYTE, int, int, int, int, int, int, int, int>;

    // Serial-module block: head and register areas; per port its mode, four MODBUS lists and its sequence; the
    // group list with its groups, their commands and their Tx and Rx packets.
    using SerialHead = Fields<BYTE, Ints<8>, Text, BYTE, BYTE>;
    using RegisterArea = Fields<int, BYTE>;
    using PortMode = Fields<BYTE>;
    using ModbusListHead = Fields<WORD, WORD, Count>;
    using ModbusItem = Fields<BYTE, WORD, BYTE, BYTE, BYTE, BYTE, WORD, BYTE, WORD, BYTE, BYTE, Text, BYTE>;
    using SequenceHead = Fields<Text, Count>;
    using SequenceEntry = Fields<WORD, WORD>;
    using GroupListHead = Fields<Text, WORD, Count>;
    using GroupHead = Fields<Text, WORD, WORD, Count>;
    // Member by member: the file has no room for the record's two bytes of padding.
    using Command = Fields<BYTE, BYTE, BYTE, BYTE, WORD, WORD, BYTE, WORD, BYTE, WORD, WORD, WORD>;
    using PacketsHead = Fields<Count>;
    using Packet = Fields<Text, Count>;
    using Segment = Fields<BYTE, BYTE, Count>; // then its data bytes

    using Settings = Fields<BYTE, BYTE, int, BYTE, BYTE, BYTE, BYTE, BYTE, Text, BYTE, int, BYTE, Text>;

    // ---- smallest encodings ----
    // A count read from a file is checked against the bytes left before anything is made from it: each element
    // takes at least this much, every text empty and every list without elements.
    static constexpr ULONGLONG kMinListEntryBytes = ListEntry::kLeastBytes;
    static constexpr ULONGLONG kMinParamRecordBytes = ParamHead::kLeastBytes
        + CModuleParamRecord::kUnionPairs * UnionPair::kLeastBytes + ParamTail::kLeastBytes;
    static constexpr ULONGLONG kMinDescriptionBytes = DescriptionHead::kLeastBytes;
    static constexpr ULONGLONG kMinModbusItemBytes = ModbusItem::kLeastBytes;
    static constexpr ULONGLONG kMinSequenceEntryBytes = SequenceEntry::kLeastBytes;
    static constexpr ULONGLONG kMinGroupBytes = GroupHead::kLeastBytes + 2 * PacketsHead::kLeastBytes;
    static constexpr ULONGLONG kMinCommandBytes = Command::kLeastBytes;
    static constexpr ULONGLONG kMinPacketBytes = Packet::kLeastBytes;
    static constexpr ULONGLONG kMinSegmentBytes = Segment::kLeastBytes;

    static constexpr ULONGLONG kMinModuleBytes = ModuleHead::kLeastBytes + 2 * ListHead::kLeastBytes
        + ParamsHead::kLeastBytes + SerialFlag::kLeastBytes + DescriptionsHead::kLeastBytes + ModuleTail::kLeastBytes;
    static constexpr ULONGLONG kMinStationBytes = StationHead::kLeastBytes
        + CRemoteIoStation::kModuleCount * kMinModuleBytes + CRemoteIoStation::kRackCount * Rack::kLeastBytes
        + Attributes::kLeastBytes + Adapter::kLeastBytes;
    static constexpr ULONGLONG kMinRtuBytes = RtuHead::kLeastBytes
        + CRtuConfig::kSpecialModules
            * (RtuSpecialModule::kLeastBytes + RtuModuleEntry::kLinks * RtuLink::kLeastBytes);
    static constexpr ULONGLONG kMinGatewayBytes = GatewayHead::kLeastBytes
        + CModbusGatewayConfig::kStations
            * (GatewayStation::kLeastBytes + CModbusGatewayStation::kLinks * GatewayLinkPair::kLeastBytes);
    static constexpr ULONGLONG kMinNodeBytes = NodeHead::kLeastBytes + kMinRtuBytes + kMinGatewayBytes
        + kMinStationBytes + NodeFlag::kLeastBytes + CNodeConfig::kStoredParamCount * ParamValue::kLeastBytes
        + CanvasEntry::kLeastBytes;
    // A current network block with every text empty is the smallest network a file can hold.
    static constexpr ULONGLONG kMinCurrentNetworkBytes = NetworkHead::kLeastBytes + ScannerSettings::kLeastBytes
        + ExtBaud::kLeastBytes + SlaveStarts::kLeastBytes + CNetworkConfig::kNodeCount * kMinNodeBytes;
    // The old single-network block of the oldest layout, without the parts later stamps added, is the smallest one.
    static constexpr ULONGLONG kMinOldNetworkBytes = ScannerSettings::kLeastBytes
        + CNetworkConfig::kNodeCount * (kMinNodeBytes - kMinGatewayBytes - kMinStationBytes);
};
