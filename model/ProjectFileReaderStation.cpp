// The station, module and serial-module blocks of a node. Entries are read into fresh records and appended in
// file order; the records start empty, as a network's defaults leave them.
#include "model/ProjectFileReader.h"

#include <memory>

// The file stores no tags, so each value is known only by its place: the reads must keep this
// exact sequence and these widths. A read that throws partway leaves the station half filled, so a
// failed record has to be dropped whole.
void CProjectFileReader::ReadStation(CRemoteIoStation& station)
{
    station.nInputBase = ReadInt();
    station.nOutputBase = ReadInt();
    station.bOffsetMapping = ReadInt();
    // The file holds no module count here. The array's own length decides how many module records
    // are taken, and empty slots are read like used ones.
    for (CIoModuleRecord& module : station.modules)
        ReadModule(module);
    for (CRackRecord& rack : station.racks) {
        rack.nRackId = ReadInt();
        // The member's own size is the field's width in the file, so resizing the array would
        // shift everything read after it.
        ReadRaw(rack.szRackText, sizeof rack.szRackText);
        rack.nPowerId = ReadInt();
    }
    for (int& value : station.attributes)
        value = ReadInt();
    // From here byte and int fields alternate, ten bytes and six ints, 34 bytes in all. The call
    // sets the width, whatever the member's type: reading one of the bytes as an int would put all
    // later fields off by three.
    station.nAdapterH = ReadByte();
    station.bSoftwareBaudEnable = ReadByte();
    station.nInputBytes = ReadInt();
    station.nModuleErrorAction = ReadByte();
    station.nMacId = ReadByte();
    station.nOutputBytes = ReadInt();
    station.nRackCount = ReadByte();
    station.nAdapterI = ReadByte();
    station.nAdapterJ = ReadByte();
    station.nSoftwareBaud = ReadByte();
    station.nOfflineAction = ReadByte();
    station.nAdapterD = ReadInt();
    station.nAdapterE = ReadInt();
    station.nFirmwareVersion = ReadInt();
    station.nAdapterStatus = ReadByte();
    station.nRunCommand = ReadInt();
}

void CProjectFileReader::ReadModule(CIoModuleRecord& module)
{
    module.nErrorProcess = ReadByte();
    ReadRaw(module.szName, sizeof module.szName);
    // The order of the addresses is the file order of these eleven ints (44 bytes). The two
    // description counts among them size nothing here, as each list below brings its own count.
    for (int* value : { &module.nModuleG, &module.nModuleH, &module.nInputDOffset, &module.nOutputDOffset,
             &module.nConfigInputLength, &module.nConfigOutputLength, &module.nModuleA, &module.nModuleB,
             &module.nInputDescCount, &module.nOutputDescCount, &module.nModuleI })
        *value = ReadInt();
    ReadListEntries(module.inputList);
    ReadListEntries(module.outputList);
    // The count is refused before any record is made if it is negative or the remaining bytes
    // cannot hold that many; 0 simply skips the loop.
    for (int n = ReadCount(CProjectFileLayout::kMinParamRecordBytes); n > 0; --n) {
        CModuleParamRecord record;
        ReadParamRecord(record);
        module.params.AddTail(record);
    }
    // A flag of 1 brings a configuration whatever the module id; any other value leaves none.
    if (ReadInt() == 1) {
        // An existing configuration is reused, and ReadSerial appends to its lists without
        // clearing them, so they must be empty beforehand.
        if (!module.pSerial)
            module.pSerial = std::make_unique<CSerialModuleConfig>();
        ReadSerial(*module.pSerial);
    } else {
        module.pSerial.reset();
    }
    // Each description is read in place at the end of the list, which saves copying its two entry
    // arrays. If its read throws, the partly read element stays in the list.
    for (int n = ReadCount(CProjectFileLayout::kMinDescriptionBytes); n > 0; --n)
        ReadDescription(module.ioDescriptions.emplace_back());
    module.strText = ReadString();
    module.nModuleState = ReadByte();
    // The module id arrives only here, after the serial block, so it could not have decided
    // whether that block is present.
    for (int* value : { &module.nDownFirmware, &module.nVersion, &module.nConfigModuleId, &module.nModuleC,
             &module.nModuleId, &module.bIdKindOne, &module.nModuleError, &module.nModuleE })
        *value = ReadInt();
}

// Serves both the input and the output list, each with its own count. An entry with an empty text
// takes 17 bytes: four ints and one length byte.
void CProjectFileReader::ReadListEntries(CList<CModuleListEntry, const CModuleListEntry&>& list)
{
    for (int n = ReadCount(CProjectFileLayout::kMinListEntryBytes); n > 0; --n) {
        CModuleListEntry entry;
        entry.nSize = ReadInt();
        entry.strText = ReadString();
        entry.nBitNumber = ReadInt();
        entry.nKind = ReadInt();
        entry.nWordOffset = ReadInt();
        list.AddTail(entry);
    }
}

// Word offset and bit number stand in the opposite places from ReadListEntries. Both are ints, so
// using one method for the other would raise no error and silently swap the two values.
void CProjectFileReader::ReadDescriptionEntry(CModuleListEntry& entry)
{
    entry.nSize = ReadInt();
    entry.strText = ReadString();
    entry.nWordOffset = ReadInt();
    entry.nKind = ReadInt();
    entry.nBitNumber = ReadInt();
}

void CProjectFileReader::ReadParamRecord(CModuleParamRecord& record)
{
    // Any nonzero value is folded to 1, so a stored 5 reads as 1.
    record.bMapping = ReadInt() != 0 ? 1 : 0;
    record.nParameterType = ReadInt();
    record.nParamWordC = ReadInt();
    record.strParamText = ReadString();
    record.strInitial = ReadString();
    // The number of pairs is fixed by the array and not stored; an unused pair still takes two
    // bytes, one zero length for each text.
    for (CParamUnionPair& pair : record.unionPairs) {
        pair.strComment = ReadString();
        pair.strValue = ReadString();
    }
    record.nParamWordB = ReadInt();
    record.nFieldType = ReadInt();
}

void CProjectFileReader::ReadDescription(CModuleIoDescription& description)
{
    for (int& value : description.nFields)
        value = ReadInt();
    // The two counts index 64-entry arrays.
    const int nInputs = description.nFields[CModuleIoDescription::kInputCountField];
    const int nOutputs = description.nFields[CModuleIoDescription::kOutputCountField];
    // This must come before the loops, which use the counts as index bounds. 64 passes, as the
    // last index is then 63; -1 or 65 ends the read.
    if (nInputs < 0 || nInputs > CModuleIoDescription::kEntries || nOutputs < 0
        || nOutputs > CModuleIoDescription::kEntries)
        ThrowInvalid();
    // Only the first nInputs entries are read; the rest are not in the file and keep their
    // defaults.
    for (int i = 0; i < nInputs; ++i)
        ReadDescriptionEntry(description.inputs[i]);
    for (int i = 0; i < nOutputs; ++i)
        ReadDescriptionEntry(description.outputs[i]);
}

void CProjectFileReader::ReadSerial(CSerialModuleConfig& serial)
{
    serial.bAbsoluteAddressing = ReadByte() != 0 ? 1 : 0;
    for (int& value : serial.nDRange)
        value = ReadInt();
    serial.strModuleName = ReadString();
    serial.nRack = ReadByte();
    serial.nSlot = ReadByte();
    for (CSerialRegisterArea& area : serial.areas) {
        area.nOffset = ReadInt();
        area.nWords = ReadByte();
    }
    // All of COM1, both its MODBUS lists and its sequence, comes before anything of COM2.
    serial.nCom1Mode = ReadPort(serial.com1Modbus, serial.com1Sequence);
    serial.nCom2Mode = ReadPort(serial.com2Modbus, serial.com2Sequence);
    serial.groups.strName = ReadString();
    serial.groups.wValue = ReadWord();
    for (int n = ReadCount(CProjectFileLayout::kMinGroupBytes); n > 0; --n)
        ReadGroup(serial.groups.groups.emplace_back());
}

// Fills both the MODBUS lists and the sequence whichever mode is chosen, since the file holds
// both; the mode is returned for the caller to store.
int CProjectFileReader::ReadPort(CModbusPortConfig& modbus, CProtocolSequence& sequence)
{
    // The file counts modes from 1: 1 is MODBUS, anything else the command protocol.
    const int nMode = ReadByte() == 1 ? CSerialModuleConfig::ModeModbus : CSerialModuleConfig::ModeProtocol;
    // The number of lists is fixed by the array, while each list carries its own item count and
    // may be empty.
    for (CModbusItemList& list : modbus.lists) {
        list.wValue = ReadWord();
        list.wStatusAddress = ReadWord();
        for (int n = ReadCount(CProjectFileLayout::kMinModbusItemBytes); n > 0; --n) {
            CModbusItem& item = list.items.emplace_back();
            item.nDeviceType = ReadByte();
            item.wMasterOffset = ReadWord();
            item.nMasterBit = ReadByte();
            item.nSlaveId = ReadByte();
            item.nSlaveDevice = ReadByte();
            item.nSlaveDeviceNo = ReadByte();
            item.wSlaveAddress = ReadWord();
            item.nLength = ReadByte();
            item.wStatusRegister = ReadWord();
            item.nStatusBit = ReadByte();
            item.nFormat = ReadByte();
            item.strDescription = ReadString();
            item.nSpare = ReadByte();
        }
    }
    sequence.strName = ReadString();
    for (int n = ReadCount(CProjectFileLayout::kMinSequenceEntryBytes); n > 0; --n) {
        CSequenceEntry& entry = sequence.entries.emplace_back();
        entry.wGroupId = ReadWord();
        entry.wErrorGroupId = ReadWord();
    }
    return nMode;
}

void CProjectFileReader::ReadGroup(CProtocolGroup& group)
{
    group.strName = ReadString();
    group.wId = ReadWord();
    group.wValue = ReadWord();
    // A command is always 18 bytes, with no text in it, so ten commands take 180.
    for (int n = ReadCount(CProjectFileLayout::kMinCommandBytes); n > 0; --n) {
        CProtocolCommand& command = group.commands.emplace_back();
        command.nType = ReadByte();
        command.nRetry = ReadByte();
        command.nRepeat = ReadByte();
        command.nSpare = ReadByte();
        command.wSendPacket = ReadWord();
        command.wReceivePacket = ReadWord();
        command.nSuccessAction = ReadByte();
        command.wSuccessGoto = ReadWord();
        command.nFailAction = ReadByte();
        command.wFailGoto = ReadWord();
        command.wSendWait = ReadWord();
        command.wTimeout = ReadWord();
    }
    // Transmit packets come first, then receive packets, each run behind its own count.
    for (auto* packets : { &group.txPackets, &group.rxPackets }) {
        for (int n = ReadCount(CProjectFileLayout::kMinPacketBytes); n > 0; --n)
            ReadPacket(packets->emplace_back());
    }
}

void CProjectFileReader::ReadPacket(CProtocolPacket& packet)
{
    packet.strName = ReadString();
    for (int n = ReadCount(CProjectFileLayout::kMinSegmentBytes); n > 0; --n) {
        CPacketSegment& segment = packet.segments.emplace_back();
        segment.nClass = ReadByte();
        segment.nFormat = ReadByte();
        // Segment bytes count as elements of size 1, so a length beyond what the file still holds
        // is refused before the buffer is sized from it.
        const int nBytes = ReadCount(1);
        segment.data.resize(static_cast<size_t>(nBytes));
        // An empty vector may return a null pointer from data(), so a zero length skips the raw
        // read.
        if (nBytes > 0)
            ReadRaw(segment.data.data(), static_cast<UINT>(nBytes));
    }
}
