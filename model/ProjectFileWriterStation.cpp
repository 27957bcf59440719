// The station, module and serial-module blocks of a node.
#include "model/ProjectFileWriter.h"

#include <algorithm>

void CProjectFileWriter::WriteStation(const CRemoteIoStation& station)
{
    Int(station.nInputBase);
    Int(station.nOutputBase);
    Int(station.bOffsetMapping);
    for (const CIoModuleRecord& module : station.modules)
        WriteModule(module);
    for (const CRackRecord& rack : station.racks) {
        Int(rack.nRackId);
        Raw(rack.szRackText, sizeof rack.szRackText); // every byte, also those after the terminator
        Int(rack.nPowerId);
    }
    for (int value : station.attributes)
        Int(value);
    Byte(station.nAdapterH);
    Byte(station.bSoftwareBaudEnable);
    Int(station.nInputBytes);
    Byte(station.nModuleErrorAction);
    Byte(station.nMacId);
    Int(station.nOutputBytes);
    Byte(station.nRackCount);
    Byte(station.nAdapterI);
    Byte(station.nAdapterJ);
    Byte(station.nSoftwareBaud);
    Byte(station.nOfflineAction);
    Int(station.nAdapterD);
    Int(station.nAdapterE);
    Int(station.nFirmwareVersion);
    Byte(station.nAdapterStatus);
    Int(station.nRunCommand);
}

void CProjectFileWriter::WriteModule(const CIoModuleRecord& module)
{
    Byte(module.nErrorProcess);
    Raw(module.szName, sizeof module.szName);
    for (int value : { module.nModuleG, module.nModuleH, module.nInputDOffset, module.nOutputDOffset,
             module.nConfigInputLength, module.nConfigOutputLength, module.nModuleA, module.nModuleB,
             module.nInputDescCount, module.nOutputDescCount, module.nModuleI })
        Int(value);
    ListEntries(module.inputList);
    ListEntries(module.outputList);
    Int(static_cast<int>(module.params.GetCount()));
    for (POSITION pos = module.params.GetHeadPosition(); pos;)
        ParamRecord(module.params.GetNext(pos));
    Int(module.pSerial ? 1 : 0);
    if (module.pSerial)
        WriteSerial(*module.pSerial);
    Int(static_cast<int>(module.ioDescriptions.size()));
    for (const CModuleIoDescription& description : module.ioDescriptions)
        Description(description);
    String(module.strText);
    Byte(module.nModuleState);
    for (int value : { module.nDownFirmware, module.nVersion, module.nConfigModuleId, module.nModuleC,
             module.nModuleId, module.bIdKindOne, module.nModuleError, module.nModuleE })
        Int(value);
}

void CProjectFileWriter::ListEntries(const CList<CModuleListEntry, const CModuleListEntry&>& list)
{
    Int(static_cast<int>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CModuleListEntry& entry = list.GetNext(pos);
        Int(entry.nSize);
        String(entry.strText);
        Int(entry.nBitNumber);
        Int(entry.nKind);
        Int(entry.nWordOffset);
    }
}

// The entries of a description keep an order of their own, unlike the module's lists.
void CProjectFileWriter::DescriptionEntry(const CModuleListEntry& entry)
{
    Int(entry.nSize);
    String(entry.strText);
    Int(entry.nWordOffset);
    Int(entry.nKind);
    Int(entry.nBitNumber);
}

void CProjectFileWriter::ParamRecord(const CModuleParamRecord& record)
{
    Int(record.bMapping);
    Int(record.nParameterType);
    Int(record.nParamWordC);
    String(record.strParamText);
    String(record.strInitial);
    for (const CParamUnionPair& pair : record.unionPairs) {
        String(pair.strComment);
        String(pair.strValue);
    }
    Int(record.nParamWordB);
    Int(record.nFieldType);
}

void CProjectFileWriter::Description(const CModuleIoDescription& description)
{
    // The two counts index 64-entry arrays: a count outside 0..64 is written as the nearest bound, so the count
    // in the file always says how many entries follow.
    const auto clamped = [](int count) { return std::clamp(count, 0, CModuleIoDescription::kEntries); };
    const int nInputs = clamped(description.nFields[CModuleIoDescription::kInputCountField]);
    const int nOutputs = clamped(description.nFields[CModuleIoDescription::kOutputCountField]);
    for (int i = 0; i < CModuleIoDescription::kFieldCount; ++i) {
        if (i == CModuleIoDescription::kInputCountField)
            Int(nInputs);
        else if (i == CModuleIoDescription::kOutputCountField)
            Int(nOutputs);
        else
            Int(description.nFields[i]);
    }
    for (int i = 0; i < nInputs; ++i)
        DescriptionEntry(description.inputs[i]);
    for (int i = 0; i < nOutputs; ++i)
        DescriptionEntry(description.outputs[i]);
}

void CProjectFileWriter::WriteSerial(const CSerialModuleConfig& serial)
{
    Byte(serial.bAbsoluteAddressing);
    for (int value : serial.nDRange)
        Int(value);
    String(serial.strModuleName);
    Byte(serial.nRack);
    Byte(serial.nSlot);
    for (const CSerialRegisterArea& area : serial.areas) {
        Int(area.nOffset);
        Byte(area.nWords);
    }
    Port(serial.nCom1Mode, serial.com1Modbus, serial.com1Sequence);
    Port(serial.nCom2Mode, serial.com2Modbus, serial.com2Sequence);
    String(serial.groups.strName);
    Word(serial.groups.wValue);
    Int(static_cast<int>(serial.groups.groups.size()));
    for (const CProtocolGroup& group : serial.groups.groups)
        Group(group);
}

void CProjectFileWriter::Port(int nMode, const CModbusPortConfig& modbus, const CProtocolSequence& sequence)
{
    // The file counts modes from 1: MODBUS 1, the command protocol 2.
    Byte(nMode == CSerialModuleConfig::ModeModbus ? 1 : 2);
    for (const CModbusItemList& list : modbus.lists) {
        Word(list.wValue);
        Word(list.wStatusAddress);
        Int(static_cast<int>(list.items.size()));
        for (const CModbusItem& item : list.items) {
            Byte(item.nDeviceType);
            Word(item.wMasterOffset);
            Byte(item.nMasterBit);
            Byte(item.nSlaveId);
            Byte(item.nSlaveDevice);
            Byte(item.nSlaveDeviceNo);
            Word(item.wSlaveAddress);
            Byte(item.nLength);
            Word(item.wStatusRegister);
            Byte(item.nStatusBit);
            Byte(item.nFormat);
            String(item.strDescription);
            Byte(item.nSpare);
        }
    }
    String(sequence.strName);
    Int(static_cast<int>(sequence.entries.size()));
    for (const CSequenceEntry& entry : sequence.entries) {
        Word(entry.wGroupId);
        Word(entry.wErrorGroupId);
    }
}

void CProjectFileWriter::Group(const CProtocolGroup& group)
{
    String(group.strName);
    Word(group.wId);
    Word(group.wValue);
    Int(static_cast<int>(group.commands.size()));
    // Member by member: the file has no room for the record's two bytes of padding.
    for (const CProtocolCommand& command : group.commands) {
        Byte(command.nType);
        Byte(command.nRetry);
        Byte(command.nRepeat);
        Byte(command.nSpare);
        Word(command.wSendPacket);
        Word(command.wReceivePacket);
        Byte(command.nSuccessAction);
        Word(command.wSuccessGoto);
        Byte(command.nFailAction);
        Word(command.wFailGoto);
        Word(command.wSendWait);
        Word(command.wTimeout);
    }
    for (const auto* packets : { &group.txPackets, &group.rxPackets }) {
        Int(static_cast<int>(packets->size()));
        for (const CProtocolPacket& packet : *packets)
            Packet(packet);
    }
}

void CProjectFileWriter::Packet(const CProtocolPacket& packet)
{
    String(packet.strName);
    Int(static_cast<int>(packet.segments.size()));
    for (const CPacketSegment& segment : packet.segments) {
        Byte(segment.nClass);
        Byte(segment.nFormat);
        Int(static_cast<int>(segment.data.size()));
        if (!segment.data.empty())
            m_ar.Write(segment.data.data(), static_cast<UINT>(segment.data.size()));
    }
}
