// The records of the project file, each written once for both directions. A function takes the archive side
// (CProjectFileReader, or CProjectFileWriter with the record const) and names the record's members in file order;
// the kinds of the fields come from the lists in CProjectFileLayout, from which the reader's smallest sizes are
// computed. The reader's checks live in its primitives, so a list cannot leave one out.
//
// A third side checks bytes before the reader keeps them instead of records (AsReadRecords.h): it walks them by the
// same lists, into records of its own, and passes them only where the writer would put down the records read from
// them byte for byte. The members below that the file keeps in a form of their own say, in Check, which bytes those
// are, and those that look at their own field's bytes alone say so (kFieldBytesOnly), so that a record of them and of
// plain fields is bounded in one step; a plain field passes where its value fits its member, a text where its length
// is a single byte.
//
// Leaves come first: each record stands before the records that hold it.
#pragma once

#include "afx/LastingString.h"
#include "model/CommSettings.h"
#include "model/NetworkConfig.h"
#include "model/ProjectFileLayout.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace projectfile {

using Layout = CProjectFileLayout;

// Runs of records that hold nothing but their defaults are this many zero bytes or fewer in the file.
inline constexpr BYTE kZeros[2048] = {};

// How many of the n bytes at p are zero before the first that is not (n where all are).
inline size_t LeadingZeroBytes(const BYTE* p, size_t n)
{
    // A cache line's worth a step, then the word that ends the run, then its byte.
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        std::uint64_t words[8];
        std::memcpy(words, p + i, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3] | words[4] | words[5] | words[6] | words[7]) != 0)
            break;
    }
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if (word == 0)
            continue;
        if constexpr (std::endian::native == std::endian::little)
            return i + static_cast<size_t>(std::countr_zero(word)) / 8;
        break;
    }
    while (i < n && p[i] == 0)
        ++i;
    return i;
}

// ---- members the file keeps in a form of its own ----
// Each stands in a field list in the place of its member and reads that field itself. The writer asks a form that
// puts down one value for it (Written); the others write their field and what follows it themselves (Write).

// A flag: the reader folds any value but 0 to 1; the writer puts down what the member holds.
template <class T>
struct Flag {
    static constexpr bool kFieldBytesOnly = true; // its check looks at its field's bytes and at nothing else
    T& value;
    template <class F, class In>
    void Read(In& in)
    {
        value = in.template Value<F>() != 0 ? 1 : 0;
    }
    const T& Written() const { return value; }
    template <class F, class Checker>
    void Check(Checker& check)
    {
        const auto read = check.template Value<F>();
        check.Require(read == 0 || read == 1);
    }
};
template <class T>
Flag(T&) -> Flag<T>;

// A D-register number or an array of them (a base, an offset, a start, a length), which the program adds up. No
// station holds one beyond kDRegisterLimit either way, and sums of a few such stay within an int: a value past it is
// a damaged file, refused where it is read rather than wrapping (or worse) in the sums.
inline constexpr int kDRegisterLimit = 1 << 24;
template <class T>
struct DRegisters {
    static constexpr bool kFieldBytesOnly = true;
    T& value;
    static bool Sound(int v) { return v >= -kDRegisterLimit && v <= kDRegisterLimit; }
    template <class F, class In>
    void Read(In& in)
    {
        if constexpr (std::is_array_v<T>) {
            for (int& element : value)
                if (!Sound(element = in.template Value<int>()))
                    in.ThrowInvalid();
        } else if (!Sound(value = in.template Value<F>())) {
            in.ThrowInvalid();
        }
    }
    template <class F, class Checker>
    void Check(Checker& check)
    {
        if constexpr (std::is_array_v<T>) {
            for (size_t i = 0; i < std::size(value); ++i)
                check.Require(Sound(check.template Value<int>()));
        } else {
            check.Require(Sound(check.template Value<F>()));
        }
    }
    const T& Written() const { return value; }
};
template <class T>
DRegisters(T&) -> DRegisters<T>;

// A port's mode, which the file counts from 1: 1 is MODBUS, anything else the command protocol (written as 2).
template <class T>
struct ModeFromOne {
    static constexpr bool kFieldBytesOnly = true;
    T& mode;
    template <class F, class In>
    void Read(In& in)
    {
        mode = in.template Value<F>() == 1 ? CSerialModuleConfig::ModeModbus : CSerialModuleConfig::ModeProtocol;
    }
    int Written() const { return mode == CSerialModuleConfig::ModeModbus ? 1 : 2; }
    template <class F, class Checker>
    void Check(Checker& check)
    {
        const auto read = check.template Value<F>();
        check.Require(read == 1 || read == 2);
    }
};
template <class T>
ModeFromOne(T&) -> ModeFromOne<T>;

// A flag of 1 followed by the record it brings; any other value brings none.
template <class Pointer, class Fn>
struct Optional {
    Pointer& pointer;
    Fn fn;
    template <class F, class In>
    void Read(In& in)
    {
        if (in.template Value<F>() != 1) {
            pointer.reset();
            return;
        }
        if (!pointer)
            pointer = std::make_unique<typename Pointer::element_type>();
        fn(*pointer);
    }
    template <class F, class Out>
    void Write(Out& out) const
    {
        out.template Field<F>(pointer ? 1 : 0);
        if (pointer)
            fn(std::as_const(*pointer));
    }
    template <class F, class Checker>
    void Check(Checker& check)
    {
        const auto read = check.template Value<F>();
        check.Require(read == 0 || read == 1);
        if (read == 1) {
            if (!pointer)
                pointer = std::make_unique<typename Pointer::element_type>();
            fn(*pointer);
        }
    }
};
template <class Pointer, class Fn>
Optional(Pointer&, Fn) -> Optional<Pointer, Fn>;

// The list's elements, one by one in order.
template <class T, class A, class Fn>
void ForEach(const CList<T, A>& list, Fn& fn)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
        fn(list.GetNext(pos));
}
template <class T, class Fn>
void ForEach(const std::vector<T>& list, Fn& fn)
{
    for (const T& element : list)
        fn(element);
}
// Appends a fresh element and reads it in place (a read that fails discards the whole record).
template <class T, class A, class Fn>
void Append(CList<T, A>& list, Fn& fn)
{
    static const T fresh;
    list.AddTail(fresh);
    fn(list.GetTail());
}
template <class T, class Fn>
void Append(std::vector<T>& list, Fn& fn)
{
    fn(list.emplace_back());
}
// The element of a list.
template <class List>
struct ElementOf;
template <class T, class A>
struct ElementOf<CList<T, A>> {
    using Type = T;
};
template <class T>
struct ElementOf<std::vector<T>> {
    using Type = T;
};
// The count of a list the format keeps as an int.
template <class List>
int CountOf(const List& list)
{
    if constexpr (requires { list.GetCount(); })
        return static_cast<int>(list.GetCount());
    else
        return static_cast<int>(list.size());
}

inline constexpr int kMostReserved = 256;

// A count followed by the elements it counts, each taking at least nMinElementBytes. The reader checks the count
// against the bytes left before it makes any element.
template <class List, class Fn>
struct Each {
    List& list;
    ULONGLONG nMinElementBytes;
    Fn fn;
    template <class F, class In>
    void Read(In& in)
    {
        int n = in.ReadCount(nMinElementBytes);
        // Room for the elements at once rather than by doubling; a damaged count can ask for no more than a few
        // hundred, as an element in memory may be many times its smallest size in the file.
        if constexpr (requires { list.reserve(list.size()); })
            list.reserve(list.size() + static_cast<size_t>(std::min(n, kMostReserved)));
        for (; n > 0; --n)
            Append(list, fn);
    }
    template <class F, class Out>
    void Write(Out& out) const
    {
        out.template Field<F>(CountOf(list));
        ForEach(list, fn);
    }
    // Each element into one record of the check's own, leaving the list as it is. A check reads fields into nothing
    // or overwrites them before it reads them back (a description's counts), so one record of each kind serves every
    // check of the thread, rather than one made and destroyed for every list.
    template <class F, class Checker>
    void Check(Checker& check)
    {
        int n = check.ReadCount(nMinElementBytes);
        if (n == 0)
            return;
        thread_local typename ElementOf<std::remove_const_t<List>>::Type element {};
        for (; n > 0; --n)
            fn(element);
    }
};
template <class List, class Fn>
Each(List&, ULONGLONG, Fn) -> Each<List, Fn>;

// A count of bytes followed by the bytes.
template <class Bytes>
struct ByteRun {
    Bytes& data;
    template <class F, class In>
    void Read(In& in)
    {
        const int nBytes = in.ReadCount(1);
        data.resize(static_cast<size_t>(nBytes));
        if (nBytes > 0)
            in.ReadRaw(data.data(), static_cast<UINT>(nBytes));
    }
    template <class F, class Out>
    void Write(Out& out) const
    {
        out.template Field<F>(CountOf(data));
        if (!data.empty())
            out.WriteRaw(data.data(), static_cast<UINT>(data.size()));
    }
};
template <class Bytes>
ByteRun(Bytes&) -> ByteRun<Bytes>;

// The fields of a description, two of which count the entries that follow and index 64-entry arrays. The reader
// refuses a count outside 0..64; the writer puts down the nearest bound, so the count in the file always says how
// many entries follow.
inline int EntryCount(int count) { return std::clamp(count, 0, CModuleIoDescription::kEntries); }
template <class Array>
struct DescriptionFields {
    Array& fields;
    template <class F, class In>
    void Read(In& in)
    {
        in.template Field<F>(fields);
        for (const int count :
            { fields[CModuleIoDescription::kInputCountField], fields[CModuleIoDescription::kOutputCountField] })
            if (count != EntryCount(count))
                in.ThrowInvalid();
    }
    template <class F, class Out>
    void Write(Out& out) const
    {
        int written[CModuleIoDescription::kFieldCount];
        std::copy(std::begin(fields), std::end(fields), written);
        for (const int field : { CModuleIoDescription::kInputCountField, CModuleIoDescription::kOutputCountField })
            written[field] = EntryCount(written[field]);
        out.template Field<F>(written);
    }
};
template <class Array>
DescriptionFields(Array&) -> DescriptionFields<Array>;

// After a read: each block of records holding one of records first..first+count-1 whose texts (the member text) are
// all empty or lasting is marked as having nothing to release, so that dropping the project does not read it again.
// Every record of such a block is looked at, read or not.
template <class Array, class Record>
void MarkUncountedTexts(Array& records, CString Record::*text, int first = 0, int count = Array::size())
{
    constexpr int kBlock = Array::kBlockSize;
    const Array& read = records;
    for (int start = first / kBlock * kBlock; start < first + count; start += kBlock) {
        if (!records.HasStorage(start))
            continue;
        bool uncounted = true;
        for (int i = start; i < start + kBlock && uncounted; ++i)
            uncounted = AfxIsUncountedString(read[i].*text);
        if (uncounted)
            records.MarkNothingToRelease(start);
    }
}

// Whether the side only checks bytes, making no records of them (its records are its own).
template <class IO>
inline constexpr bool kChecksOnly = requires { IO::kChecksOnly; };
// Element i of an array of records, as the side takes it: a check reads into nothing, and makes no storage.
template <class IO, class Array>
decltype(auto) ElementFor(Array& array, int i)
{
    if constexpr (kChecksOnly<IO>)
        return std::as_const(array)[i];
    else
        return array[i];
}

// ---- the records ----
// A list's elements are read and written by a named lambda of the record that holds the list.

template <class IO, class Packet>
void PacketRecord(IO& io, Packet& packet)
{
    const auto segmentFields = [&io](auto& segment) {
        io.Fields(Layout::Segment {}, segment.nClass, segment.nFormat, ByteRun { segment.data });
    };
    io.Fields(Layout::Packet {}, packet.strName, Each { packet.segments, Layout::kMinSegmentBytes, segmentFields });
}

template <class IO, class Group>
void GroupRecord(IO& io, Group& group)
{
    const auto commandFields = [&io](auto& command) {
        io.Fields(Layout::Command {}, command.nType, command.nRetry, command.nRepeat, command.nSpare,
            command.wSendPacket, command.wReceivePacket, command.nSuccessAction, command.wSuccessGoto,
            command.nFailAction, command.wFailGoto, command.wSendWait, command.wTimeout);
    };
    const auto packetRecord = [&io](auto& packet) { PacketRecord(io, packet); };
    io.Fields(Layout::GroupHead {}, group.strName, group.wId, group.wValue,
        Each { group.commands, Layout::kMinCommandBytes, commandFields });
    for (auto* packets : { &group.txPackets, &group.rxPackets })
        io.Fields(Layout::PacketsHead {}, Each { *packets, Layout::kMinPacketBytes, packetRecord });
}

template <class IO, class Mode, class Modbus, class Sequence>
void PortRecord(IO& io, Mode& nMode, Modbus& modbus, Sequence& sequence)
{
    const auto itemFields = [&io](auto& item) {
        io.Fields(Layout::ModbusItem {}, item.nDeviceType, item.wMasterOffset, item.nMasterBit, item.nSlaveId,
            item.nSlaveDevice, item.nSlaveDeviceNo, item.wSlaveAddress, item.nLength, item.wStatusRegister,
            item.nStatusBit, item.nFormat, item.strDescription, item.nSpare);
    };
    const auto entryFields
        = [&io](auto& entry) { io.Fields(Layout::SequenceEntry {}, entry.wGroupId, entry.wErrorGroupId); };
    io.Fields(Layout::PortMode {}, ModeFromOne { nMode });
    for (auto& list : modbus.lists)
        io.Fields(Layout::ModbusListHead {}, list.wValue, list.wStatusAddress,
            Each { list.items, Layout::kMinModbusItemBytes, itemFields });
    io.Fields(Layout::SequenceHead {}, sequence.strName,
        Each { sequence.entries, Layout::kMinSequenceEntryBytes, entryFields });
}

template <class IO, class Serial>
void SerialRecord(IO& io, Serial& serial)
{
    const auto groupRecord = [&io](auto& group) { GroupRecord(io, group); };
    io.Fields(Layout::SerialHead {}, Flag { serial.bAbsoluteAddressing }, DRegisters { serial.nDRange },
        serial.strModuleName, serial.nRack, serial.nSlot);
    for (auto& area : serial.areas)
        io.Fields(Layout::RegisterArea {}, DRegisters { area.nOffset }, area.nWords);
    PortRecord(io, serial.nCom1Mode, serial.com1Modbus, serial.com1Sequence);
    PortRecord(io, serial.nCom2Mode, serial.com2Modbus, serial.com2Sequence);
    io.Fields(Layout::GroupListHead {}, serial.groups.strName, serial.groups.wValue,
        Each { serial.groups.groups, Layout::kMinGroupBytes, groupRecord });
}

template <class IO, class Description>
void DescriptionRecord(IO& io, Description& description)
{
    // The entries of a description keep an order of their own, unlike the module's lists. A check reads them into
    // nothing.
    const auto entries = [&io](auto& list, int count) {
        for (int i = 0; i < count; ++i) {
            auto& entry = ElementFor<IO>(list, i);
            io.Fields(Layout::DescriptionEntry {}, entry.nSize, entry.strText, entry.nWordOffset, entry.nKind,
                entry.nBitNumber);
        }
    };
    io.Fields(Layout::DescriptionHead {}, DescriptionFields { description.nFields });
    entries(description.inputs, EntryCount(description.nFields[CModuleIoDescription::kInputCountField]));
    entries(description.outputs, EntryCount(description.nFields[CModuleIoDescription::kOutputCountField]));
    if constexpr (!std::is_const_v<Description> && !kChecksOnly<IO>) {
        MarkUncountedTexts(description.inputs, &CModuleListEntry::strText);
        MarkUncountedTexts(description.outputs, &CModuleListEntry::strText);
    }
}

template <class IO, class Record>
void ParamRecord(IO& io, Record& record)
{
    io.Fields(Layout::ParamHead {}, Flag { record.bMapping }, record.nParameterType, record.nParamWordC,
        record.strParamText, record.strInitial);
    if constexpr (kChecksOnly<IO>) {
        // The pairs are texts one after another, most of them empty; a check, which reads them into nothing, walks
        // them as one run.
        static_assert(std::is_same_v<Layout::UnionPair, Layout::Fields<Layout::Text, Layout::Text>>);
        io.Texts(2 * static_cast<int>(std::size(record.unionPairs)));
    } else {
        for (auto& pair : record.unionPairs)
            io.Fields(Layout::UnionPair {}, pair.strComment, pair.strValue);
    }
    io.Fields(Layout::ParamTail {}, record.nParamWordB, record.nFieldType);
}

template <class IO, class Module>
void ModuleRecord(IO& io, Module& module)
{
    const auto entryFields = [&io](auto& entry) {
        io.Fields(Layout::ListEntry {}, entry.nSize, entry.strText, entry.nBitNumber, entry.nKind, entry.nWordOffset);
    };
    const auto paramRecord = [&io](auto& record) { ParamRecord(io, record); };
    const auto serialRecord = [&io](auto& serial) { SerialRecord(io, serial); };
    const auto descriptionRecord = [&io](auto& description) { DescriptionRecord(io, description); };
    io.Fields(Layout::ModuleHead {}, module.nErrorProcess, module.szName, module.nModuleG, module.nModuleH,
        DRegisters { module.nInputDOffset }, DRegisters { module.nOutputDOffset }, module.nConfigInputLength,
        module.nConfigOutputLength, module.nModuleA, module.nModuleB, module.nInputDescCount, module.nOutputDescCount,
        module.nModuleI);
    io.Fields(Layout::ListHead {}, Each { module.inputList, Layout::kMinListEntryBytes, entryFields });
    io.Fields(Layout::ListHead {}, Each { module.outputList, Layout::kMinListEntryBytes, entryFields });
    io.Fields(Layout::ParamsHead {}, Each { module.params, Layout::kMinParamRecordBytes, paramRecord });
    // The flag brings a configuration whatever the module id.
    io.Fields(Layout::SerialFlag {}, Optional { module.pSerial, serialRecord });
    io.Fields(
        Layout::DescriptionsHead {}, Each { module.ioDescriptions, Layout::kMinDescriptionBytes, descriptionRecord });
    io.Fields(Layout::ModuleTail {}, module.strText, module.nModuleState, module.nDownFirmware, module.nVersion,
        module.nConfigModuleId, module.nModuleC, module.nModuleId, module.bIdKindOne, module.nModuleError,
        module.nModuleE);
}

// Records still as read from a file (AsReadRecords.h) go back as the bytes they were read from; others are written
// by write().
template <class IO, class Array, class Write>
void WriteAsRead(IO& io, const Array& records, Write&& write)
{
    size_t nFileBytes = 0;
    if (const BYTE* fileBytes = records.FileBytes(nFileBytes))
        io.WriteRaw(fileBytes, static_cast<UINT>(nFileBytes));
    else
        write();
}

// A station's module slots. A slot without storage holds a new record, which the file keeps as a run of zero bytes:
// the writer puts the run down, and the reader leaves a slot without storage where it finds one.
template <class IO, class Modules>
void ModuleSlots(IO& io, Modules& modules)
{
    static_assert(Layout::kMinModuleBytes <= sizeof(kZeros));
    constexpr UINT kEmptySlot = static_cast<UINT>(Layout::kMinModuleBytes);
    for (int m = 0; m < modules.size(); ++m) {
        if (!modules.HasStorage(m)) {
            if constexpr (std::is_const_v<Modules>) {
                io.WriteRaw(kZeros, kEmptySlot);
                continue;
            } else if (io.SkipZeroRuns(kEmptySlot, 1) == 1) {
                // An empty slot: the empty ones after it, up to the next with storage, are passed in one look.
                int n = 0;
                while (m + 1 + n < modules.size() && !modules.HasStorage(m + 1 + n))
                    ++n;
                m += io.SkipZeroRuns(kEmptySlot, n);
                continue;
            }
        }
        ModuleRecord(io, modules[m]);
    }
}

template <class IO, class Station>
void StationRecord(IO& io, Station& station)
{
    io.Fields(Layout::StationHead {}, DRegisters { station.nInputBase }, DRegisters { station.nOutputBase },
        station.bOffsetMapping);
    if constexpr (std::is_const_v<Station>)
        WriteAsRead(io, station.modules, [&] { ModuleSlots(io, station.modules); });
    else
        io.ReadModuleSlots(station.modules);
    for (auto& rack : station.racks)
        io.Fields(Layout::Rack {}, rack.nRackId, rack.szRackText, rack.nPowerId);
    io.Fields(Layout::Attributes {}, station.attributes);
    io.Fields(Layout::Adapter {}, station.nAdapterH, station.bSoftwareBaudEnable, station.nInputBytes,
        station.nModuleErrorAction, station.nMacId, station.nOutputBytes, station.nRackCount, station.nAdapterI,
        station.nAdapterJ, station.nSoftwareBaud, station.nOfflineAction, station.nAdapterD, station.nAdapterE,
        station.nFirmwareVersion, station.nAdapterStatus, station.nRunCommand);
}

template <class IO, class Gateway>
void GatewayRecord(IO& io, Gateway& gateway)
{
    io.Fields(Layout::GatewayHead {}, gateway.nBaudIndex, gateway.nDataBitsIndex, gateway.nModeIndex,
        gateway.nParityIndex, gateway.nStopBitsIndex, gateway.nSpare);
    for (auto& station : gateway.stations) {
        io.Fields(Layout::GatewayStation {}, station.bEnable, station.strName, station.nReadLinks, station.nWriteLinks,
            station.nStationId);
        // Read and write link j stand side by side.
        constexpr ULONGLONG kLinkBytes = CModbusGatewayStation::kLinks * Layout::GatewayLinkPair::kLeastBytes;
        io.template Run<kLinkBytes>([&station](auto& run) {
            for (int j = 0; j < CModbusGatewayStation::kLinks; ++j)
                run.Fields(Layout::GatewayLinkPair {}, station.readLinks[j].nAddress, station.readLinks[j].nLength,
                    station.writeLinks[j].nAddress, station.writeLinks[j].nLength);
        });
    }
}

// Numbers only, of a size known beforehand: one run.
template <class IO, class Rtu>
void RtuRecord(IO& io, Rtu& rtu)
{
    io.template Run<Layout::kMinRtuBytes>([&rtu](auto& run) {
        run.Fields(Layout::RtuHead {}, rtu.nSpecialModules, rtu.nInputLength, rtu.nOutputLength, rtu.nAdapterValue2,
            rtu.nDiagInterval, rtu.nErrorTreatment, rtu.nOfflineTreatment, rtu.nAdapterValue1, rtu.nDiPoints,
            rtu.nDoPoints, rtu.bControlStatusWords);
        for (auto& module : rtu.specialModules) {
            run.Fields(Layout::RtuSpecialModule {}, module.nInputLength, module.nInputLinks, module.nCode,
                module.nOutputLength, module.nOutputLinks, module.nStatus, module.nWorkMode);
            for (auto& link : module.links)
                run.Fields(Layout::RtuLink {}, link.nInputCr, link.nInputLength, link.nOutputCr, link.nOutputLength);
        }
    });
}

// A node block without its canvas entry.
template <class IO, class Node>
void NodeBody(IO& io, Node& node)
{
    io.Fields(Layout::NodeHead {}, node.m_bInScanList, node.m_nMajorRev, node.m_nMinorRev, node.m_bIsScanner,
        node.m_bStrobed, node.m_bPolled, node.m_bCosCyclic, node.m_bCyclic, node.m_nPollInStart, node.m_nPollInSize,
        node.m_nPollOutStart, node.m_nPollOutSize, node.m_nStrobeInStart, node.m_nStrobeInSize, node.m_nCosInStart,
        node.m_nCosInSize, node.m_nCosOutStart, node.m_nCosOutSize, node.m_nHeartbeat, node.m_nAckTimeout,
        node.m_nInhibitTime, node.m_nKeyMask, node.m_strName, node.m_strIcon, node.m_nDeviceType, node.m_nProductCode,
        node.m_nVendorId, node.m_nStatus, node.m_nOwnerScanner);
    RtuRecord(io, node.m_rtu);
    if (io.AtLeast(Layout::kGatewayStamp))
        GatewayRecord(io, node.m_rtu.gateway);
    if (io.AtLeast(Layout::kStationStamp))
        StationRecord(io, node.m_station);
    io.Fields(Layout::NodeFlag {}, node.m_nNodeFlag);
    // The format keeps the first 1024 values only. A value read as ("", 0) where nothing was written makes no
    // storage: most nodes keep most of their values at that.
    constexpr int kBlock = CNodeParamValues::kBlockSize;
    static_assert(Layout::ParamValue::kLeastBytes == 5 && CNodeConfig::kStoredParamCount % kBlock == 0
        && kBlock * 5 <= sizeof(kZeros));
    if constexpr (std::is_const_v<Node>) {
        WriteAsRead(io, node.m_params, [&] {
            for (int i = 0; i < CNodeConfig::kStoredParamCount; ++i) {
                // A block of values never written is a run of (0, "") fields: 4 zero bytes and an empty text each.
                if (i % kBlock == 0 && !node.m_params.HasStorage(i)) {
                    io.WriteRaw(kZeros, kBlock * 5);
                    i += kBlock - 1;
                    continue;
                }
                io.Fields(Layout::ParamValue {}, node.m_params[i].m_nValue, node.m_params[i].m_strText);
            }
        });
    } else {
        io.ReadStoredParamValues(node.m_params);
    }
}

template <class IO, class Node, class Entry>
void NodeRecord(IO& io, Node& node, Entry& canvasEntry)
{
    // A reader passes over a block that is byte for byte what the node it reads into would write.
    if constexpr (requires { io.SkipUnchangedNode(); }) {
        if (!io.SkipUnchangedNode())
            NodeBody(io, node);
    } else {
        NodeBody(io, node);
    }
    io.Fields(Layout::CanvasEntry {}, canvasEntry);
}

// What follows the head of a current network block; the old single-network block holds only this, its parts
// gated by the stamp. Node block k carries canvas position k, whichever MAC ID stands there.
template <class IO, class Network>
void NetworkBody(IO& io, Network& network)
{
    io.Fields(Layout::ScannerSettings {}, network.m_nScannerMode, network.m_nPolledOutputSize,
        network.m_nPolledInputSize, network.m_nExpectedPacketRate, network.m_nScanInterval, network.m_nReserved);
    if (io.AtLeast(Layout::kExtBaudStamp))
        io.Fields(Layout::ExtBaud {}, network.m_bExtBaudEnable, network.m_nExtBaudIndex);
    if (io.AtLeast(Layout::kSlaveStartStamp))
        io.Fields(Layout::SlaveStarts {}, network.m_nSlaveOutDevice, network.m_nSlaveOutStart, network.m_nSlaveInDevice,
            network.m_nSlaveInStart);
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        NodeRecord(io, network.m_nodes[k], network.m_canvasOrder[k]);
}

template <class IO, class Network>
void NetworkRecord(IO& io, Network& network)
{
    io.Fields(Layout::NetworkHead {}, network.m_strName, network.m_nModel, network.m_strScannerName,
        network.m_nScannerAddress, network.m_nRemoteIoId, network.m_nRack, network.m_nSlot, network.m_nBlockCrc);
    NetworkBody(io, network);
}

template <class IO, class Settings>
void SettingsRecord(IO& io, Settings& s)
{
    io.Fields(Layout::Settings {}, s.m_nComPort, s.m_nStation, s.m_nBaudRate, s.m_nDataBits, s.m_nParity, s.m_nStopBits,
        s.m_nMode, s.m_nLegacySlot, s.m_strDeviceName, s.m_nModuleAddress, s.m_nCode, s.m_bHasPath, s.m_strIpAddress);
}

} // namespace projectfile
