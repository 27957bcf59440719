// Builds remote-I/O stations, module records and serial configurations in which every member holds a value of its
// own: no member keeps its default, and no two neighbouring members hold the same value, so a reset, a copy or a
// file round trip that drops or swaps a member shows. Header-only: the records need nothing beyond the framework.
#pragma once

#include "afx/afx.h"
#include "model/RemoteIoStation.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace testsupport {

class StationBuilder {
public:
    // Module 5 of a built station is the serial module.
    static constexpr int kSerialSlot = 5;

    // Builders with different seeds give different values.
    explicit StationBuilder(int seed = 1)
        : m_next(100 + seed * 100007)
    {
    }

    // nGroups groups, each with two commands, nTxPackets Tx packets of two segments and one Rx packet; COM1 in
    // protocol mode, COM2 in MODBUS mode, every MODBUS list of both ports holding two items.
    std::unique_ptr<CSerialModuleConfig> SerialConfig(int nGroups = 3, int nTxPackets = 2)
    {
        auto config = std::make_unique<CSerialModuleConfig>();
        config->bAbsoluteAddressing = 1;
        for (int& range : config->nDRange)
            range = Int();
        config->strModuleName = Text("SCM");
        config->nRack = Byte();
        config->nSlot = Byte();
        for (CSerialRegisterArea& area : config->areas) {
            area.nOffset = Int();
            area.nWords = Byte();
        }
        config->nCom1Mode = CSerialModuleConfig::ModeProtocol;
        Fill(config->com1Modbus);
        Fill(config->com1Sequence);
        config->nCom2Mode = CSerialModuleConfig::ModeModbus;
        Fill(config->com2Modbus);
        Fill(config->com2Sequence);
        config->groups.strName = Text("Groups");
        config->groups.wValue = Word();
        for (int g = 0; g < nGroups; ++g)
            config->groups.groups.push_back(Group(g + 1, nTxPackets));
        return config;
    }

    // A module that is not the serial module: every scalar, the name, the text, one parameter record, two input
    // and one output entry and one description block.
    void Module(CIoModuleRecord& module)
    {
        module.bMark = Byte();
        module.bScanMark = Byte();
        Name(module.szName, "Module");
        module.nModuleId = Int();
        if (module.nModuleId == CIoModuleRecord::kSerialModuleId)
            module.nModuleId = Int();
        module.nModuleA = Int();
        module.nModuleB = Int();
        module.nInputDescCount = Int();
        module.nOutputDescCount = Int();
        module.nConfigModuleId = Int();
        module.bIdKindOne = Int();
        module.nModuleC = Int();
        module.nErrorProcess = Byte();
        module.nModuleState = Byte();
        module.nModuleE = Int();
        module.nModuleError = Int();
        module.nConfigInputLength = Int();
        module.nConfigOutputLength = Int();
        module.nVersion = Int();
        module.nDownFirmware = Int();
        module.strText = Text("Text");
        module.nInputDOffset = Int();
        module.nOutputDOffset = Int();
        module.nModuleG = Int();
        module.nModuleH = Int();
        module.nModuleI = Int();
        module.params.AddTail(Param());
        module.inputList.AddTail(Entry("In"));
        module.inputList.AddTail(Entry("In"));
        module.outputList.AddTail(Entry("Out"));
        module.ioDescriptions.push_back(Description());
    }

    // Module() with the serial module's id and a configuration of SerialConfig().
    void SerialModule(CIoModuleRecord& module)
    {
        Module(module);
        module.nModuleId = CIoModuleRecord::kSerialModuleId;
        module.pSerial = SerialConfig();
    }

    // Every member of the station, racks and slots included; module kSerialSlot is a serial module.
    void Station(CRemoteIoStation& station)
    {
        station.bOffsetMapping = Int();
        station.nInputBase = Int();
        station.nOutputBase = Int();
        station.nAdapterC = Int();
        station.nMacId = Byte();
        station.nInputBytes = Int();
        station.nOutputBytes = Int();
        station.nFirmwareVersion = Int();
        station.nAdapterD = Int();
        station.nAdapterE = Int();
        station.nAdapterStatus = Byte();
        station.nRunCommand = Int();
        station.nAdapterH = Byte();
        station.nAdapterI = Byte();
        station.nAdapterJ = Byte();
        station.bSoftwareBaudEnable = Byte();
        station.nSoftwareBaud = Byte();
        station.nOfflineAction = Byte();
        station.nModuleErrorAction = Byte();
        station.nRackCount = Byte();
        for (int& attribute : station.attributes)
            attribute = Int();
        for (CRackRecord& rack : station.racks)
            Rack(rack);
        for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
            if (m == kSerialSlot)
                SerialModule(station.modules[m]);
            else
                Module(station.modules[m]);
        }
        station.nAdapterK = Int();
    }

private:
    // Never 0, 1, 5, 8, 255 or -1, the values that clears and resets produce.
    int Int() { return m_next++; }
    BYTE Byte() { return static_cast<BYTE>(10 + m_next++ % 200); }
    WORD Word() { return static_cast<WORD>(m_next++); }

    CString Text(const char* stem)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%s %d", stem, Int());
        return text;
    }

    // A terminated text in a fixed field, the rest of the field zero.
    template <size_t N>
    void Name(char (&field)[N], const char* stem)
    {
        std::memset(field, 0, N);
        std::snprintf(field, N, "%s %d", stem, Int());
    }

    void Rack(CRackRecord& rack)
    {
        rack.nReserved1 = Int();
        rack.nRackId = Int();
        Name(rack.szRackText, "Rack");
        rack.nPowerId = Int();
        for (auto& slot : rack.slots)
            for (CRackSlotEntry& entry : slot) {
                Name(entry.szText, "Slot");
                entry.nValue = Int();
            }
        rack.nReserved2 = Int();
    }

    CModuleListEntry Entry(const char* stem)
    {
        CModuleListEntry entry;
        entry.nKind = Int();
        entry.nWordOffset = Int();
        entry.nBitNumber = Int();
        entry.nSize = Int();
        entry.strText = Text(stem);
        return entry;
    }

    CModuleParamRecord Param()
    {
        CModuleParamRecord param;
        param.nParameterType = Int();
        param.nFieldType = Int();
        param.nParamWordB = Int();
        param.bMapping = Byte();
        param.strInitial = Text("Initial");
        param.strParamText = Text("Param");
        param.nParamWordC = Int();
        for (CParamUnionPair& pair : param.unionPairs) {
            pair.strValue = Text("Value");
            pair.strComment = Text("Comment");
        }
        return param;
    }

    CModuleIoDescription Description()
    {
        CModuleIoDescription description;
        for (int& field : description.nFields)
            field = Int();
        for (CModuleListEntry& entry : description.inputs)
            entry = Entry("DescIn");
        for (CModuleListEntry& entry : description.outputs)
            entry = Entry("DescOut");
        return description;
    }

    void Fill(CModbusPortConfig& port)
    {
        for (CModbusItemList& list : port.lists) {
            list.wValue = Word();
            list.wStatusAddress = Word();
            for (int i = 0; i < 2; ++i)
                list.items.push_back(Item(list.wStatusAddress, i));
        }
    }

    CModbusItem Item(WORD wStatusAddress, int index)
    {
        CModbusItem item;
        item.nDeviceType = Byte();
        item.wMasterOffset = Word();
        item.nMasterBit = Byte();
        item.nSlaveId = Byte();
        item.nSlaveDevice = Byte();
        item.nSlaveDeviceNo = Byte();
        item.wSlaveAddress = Word();
        item.nLength = Byte();
        item.wStatusRegister = wStatusAddress;
        item.nStatusBit = static_cast<BYTE>(index);
        item.nFormat = Byte();
        item.strDescription = Text("Item");
        item.nSpare = Byte();
        return item;
    }

    void Fill(CProtocolSequence& sequence)
    {
        sequence.strName = Text("Sequence");
        sequence.entries.push_back({ Word(), Word() });
        sequence.entries.push_back({ Word(), Word() });
    }

    CProtocolGroup Group(int id, int nTxPackets)
    {
        CProtocolGroup group;
        group.strName = Text("Group");
        group.wId = static_cast<WORD>(id);
        group.wValue = Word();
        for (int c = 0; c < 2; ++c) {
            CProtocolCommand command;
            command.nType = CProtocolCommand::SendReceive;
            command.nRetry = Byte();
            command.nRepeat = Byte();
            command.nSpare = Byte();
            command.wSendPacket = 1;
            command.wReceivePacket = 1;
            command.nSuccessAction = CProtocolCommand::Goto;
            command.wSuccessGoto = Word();
            command.nFailAction = CProtocolCommand::Abort;
            command.wFailGoto = Word();
            command.wSendWait = Word();
            command.wTimeout = Word();
            group.commands.push_back(command);
        }
        for (int p = 0; p < nTxPackets; ++p)
            group.txPackets.push_back(Packet("Tx"));
        group.rxPackets.push_back(Packet("Rx"));
        return group;
    }

    CProtocolPacket Packet(const char* stem)
    {
        CProtocolPacket packet;
        packet.strName = Text(stem);
        for (int s = 0; s < 2; ++s)
            packet.segments.push_back({ Byte(), Byte(), { Byte(), Byte(), Byte() } });
        return packet;
    }

    int m_next;
};

} // namespace testsupport
