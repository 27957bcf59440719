// The station, module and serial-module blocks of a node.
#include "model/ProjectFileWriter.h"

#include <algorithm>
#include <span>

using Layout = CProjectFileLayout;

// The input and output bases come first, then the modules, racks, attributes and adapter settings.
// No count precedes the modules or the racks: both arrays have a fixed size (68 and 8), so
// changing a size or this order changes the file format.
void CProjectFileWriter::WriteStation(const CRemoteIoStation& station)
{
    Put(Layout::StationHead {}, station.nInputBase, station.nOutputBase, station.bOffsetMapping);
    for (const CIoModuleRecord& module : station.modules)
        WriteModule(module);
    for (const CRackRecord& rack : station.racks)
        Put(Layout::Rack {}, rack.nRackId, rack.szRackText, rack.nPowerId);
    Put(Layout::Attributes {}, station.attributes);
    // The arguments go to the Adapter layout by position, in an order other than the class
    // declares them. Swapping nAdapterD and nAdapterE, both int, would compile and store each
    // value in the other's place. nAdapterC and nAdapterK are not written.
    Put(Layout::Adapter {}, station.nAdapterH, station.bSoftwareBaudEnable, station.nInputBytes,
        station.nModuleErrorAction, station.nMacId, station.nOutputBytes, station.nRackCount, station.nAdapterI,
        station.nAdapterJ, station.nSoftwareBaud, station.nOfflineAction, station.nAdapterD, station.nAdapterE,
        station.nFirmwareVersion, station.nAdapterStatus, station.nRunCommand);
}

// Fixed fields frame the parts of varying size: each list is preceded by its count, the serial
// configuration by a flag. bMark is not written.
void CProjectFileWriter::WriteModule(const CIoModuleRecord& module)
{
    Put(Layout::ModuleHead {}, module.nErrorProcess, module.szName, module.nModuleG, module.nModuleH,
        module.nInputDOffset, module.nOutputDOffset, module.nConfigInputLength, module.nConfigOutputLength,
        module.nModuleA, module.nModuleB, module.nInputDescCount, module.nOutputDescCount, module.nModuleI);
    // Both lists have the same form in the file, so only their order tells inputs from outputs.
    ListEntries(module.inputList);
    ListEntries(module.outputList);
    Put(Layout::ParamsHead {}, CountOf(module.params));
    // GetNext returns the record at pos and moves pos on. It turns null after the tail and starts
    // null for an empty list, which then leaves just the count of 0.
    for (POSITION pos = module.params.GetHeadPosition(); pos;)
        ParamRecord(module.params.GetNext(pos));
    // A reader needs this flag to know whether a serial block or the count of descriptions comes
    // next.
    Put(Layout::SerialFlag {}, module.pSerial ? 1 : 0);
    if (module.pSerial)
        WriteSerial(*module.pSerial);
    Put(Layout::DescriptionsHead {}, CountOf(module.ioDescriptions));
    for (const CModuleIoDescription& description : module.ioDescriptions)
        Description(description);
    Put(Layout::ModuleTail {}, module.strText, module.nModuleState, module.nDownFirmware, module.nVersion,
        module.nConfigModuleId, module.nModuleC, module.nModuleId, module.bIdKindOne, module.nModuleError,
        module.nModuleE);
}

void CProjectFileWriter::ListEntries(const CList<CModuleListEntry, const CModuleListEntry&>& list)
{
    Put(Layout::ListHead {}, CountOf(list));
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CModuleListEntry& entry = list.GetNext(pos);
        Put(Layout::ListEntry {}, entry.nSize, entry.strText, entry.nBitNumber, entry.nKind, entry.nWordOffset);
    }
}

// The pairs get no count in front of them, so a reader must know their number to find ParamTail.
void CProjectFileWriter::ParamRecord(const CModuleParamRecord& record)
{
    Put(Layout::ParamHead {}, record.bMapping, record.nParameterType, record.nParamWordC, record.strParamText,
        record.strInitial);
    for (const CParamUnionPair& pair : record.unionPairs)
        Put(Layout::UnionPair {}, pair.strComment, pair.strValue);
    Put(Layout::ParamTail {}, record.nParamWordB, record.nFieldType);
}

// Works on a copy of the fields, so the record keeps its own counts. An input count of 70 is
// written as 64 and followed by 64 entries; a count of -1 becomes 0 with no entries.
void CProjectFileWriter::Description(const CModuleIoDescription& description)
{
    // The two counts index 64-entry arrays: a count outside 0..64 is written as the nearest bound, so the count
    // in the file always says how many entries follow.
    const auto clamped = [](int count) { return std::clamp(count, 0, CModuleIoDescription::kEntries); };
    int fields[CModuleIoDescription::kFieldCount];
    std::copy(std::begin(description.nFields), std::end(description.nFields), fields);
    // References into the copy: clamping through them must come before Put, which takes the whole
    // array, and the same values then bound the loops below.
    int& nInputs = fields[CModuleIoDescription::kInputCountField];
    int& nOutputs = fields[CModuleIoDescription::kOutputCountField];
    nInputs = clamped(nInputs);
    nOutputs = clamped(nOutputs);
    Put(Layout::DescriptionHead {}, fields);
    // The entries of a description keep an order of their own, unlike the module's lists.
    const auto entries = [this](const CModuleListEntry* pEntries, int count) {
        for (const CModuleListEntry& entry : std::span(pEntries, static_cast<size_t>(count)))
            Put(Layout::DescriptionEntry {}, entry.nSize, entry.strText, entry.nWordOffset, entry.nKind,
                entry.nBitNumber);
    };
    entries(description.inputs, nInputs);
    entries(description.outputs, nOutputs);
}

void CProjectFileWriter::WriteSerial(const CSerialModuleConfig& serial)
{
    Put(Layout::SerialHead {}, serial.bAbsoluteAddressing, serial.nDRange, serial.strModuleName, serial.nRack,
        serial.nSlot);
    // Four areas without a count, in AreaIndex order: I1, I2, O1, O2.
    for (const CSerialRegisterArea& area : serial.areas)
        Put(Layout::RegisterArea {}, area.nOffset, area.nWords);
    Port(serial.nCom1Mode, serial.com1Modbus, serial.com1Sequence);
    Port(serial.nCom2Mode, serial.com2Modbus, serial.com2Sequence);
    Put(Layout::GroupListHead {}, serial.groups.strName, serial.groups.wValue, CountOf(serial.groups.groups));
    for (const CProtocolGroup& group : serial.groups.groups)
        Group(group);
}

// Writes both the MODBUS lists and the sequence whatever the mode is, so the settings of the mode
// not in use are kept too. Any nMode other than ModeModbus goes out as 2.
void CProjectFileWriter::Port(int nMode, const CModbusPortConfig& modbus, const CProtocolSequence& sequence)
{
    // The file counts modes from 1: MODBUS 1, the command protocol 2.
    Put(Layout::PortMode {}, nMode == CSerialModuleConfig::ModeModbus ? 1 : 2);
    for (const CModbusItemList& list : modbus.lists) {
        Put(Layout::ModbusListHead {}, list.wValue, list.wStatusAddress, CountOf(list.items));
        for (const CModbusItem& item : list.items)
            Put(Layout::ModbusItem {}, item.nDeviceType, item.wMasterOffset, item.nMasterBit, item.nSlaveId,
                item.nSlaveDevice, item.nSlaveDeviceNo, item.wSlaveAddress, item.nLength, item.wStatusRegister,
                item.nStatusBit, item.nFormat, item.strDescription, item.nSpare);
    }
    Put(Layout::SequenceHead {}, sequence.strName, CountOf(sequence.entries));
    for (const CSequenceEntry& entry : sequence.entries)
        Put(Layout::SequenceEntry {}, entry.wGroupId, entry.wErrorGroupId);
}

// Commands name their packets by 1-based position in txPackets and rxPackets, so the packets must
// go out in vector order for those numbers to stay right.
void CProjectFileWriter::Group(const CProtocolGroup& group)
{
    Put(Layout::GroupHead {}, group.strName, group.wId, group.wValue, CountOf(group.commands));
    for (const CProtocolCommand& command : group.commands)
        Put(Layout::Command {}, command.nType, command.nRetry, command.nRepeat, command.nSpare, command.wSendPacket,
            command.wReceivePacket, command.nSuccessAction, command.wSuccessGoto, command.nFailAction,
            command.wFailGoto, command.wSendWait, command.wTimeout);
    Packets(group.txPackets);
    Packets(group.rxPackets);
}

void CProjectFileWriter::Packets(const std::vector<CProtocolPacket>& packets)
{
    Put(Layout::PacketsHead {}, CountOf(packets));
    for (const CProtocolPacket& packet : packets) {
        Put(Layout::Packet {}, packet.strName, CountOf(packet.segments));
        for (const CPacketSegment& segment : packet.segments) {
            // The byte count goes out ahead of the raw bytes; a segment without data ends at its
            // count of 0.
            Put(Layout::Segment {}, segment.nClass, segment.nFormat, CountOf(segment.data));
            if (!segment.data.empty())
                m_ar.Write(segment.data.data(), static_cast<UINT>(segment.data.size()));
        }
    }
}
