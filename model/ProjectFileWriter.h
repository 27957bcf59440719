// Writes the blocks of a project file in the current layout. The document writes the head and calls these in
// order; every block's bytes follow the order of the format, which differs from the order of the members in many
// places.
#pragma once

#include "afx/afx.h"
#include "model/CommSettings.h"
#include "model/NetworkConfig.h"

class CProjectFileWriter {
public:
    explicit CProjectFileWriter(CArchive& ar)
        : m_ar(ar)
    {
    }

    // Stamp, product, and for the current layout the network count and the selected network.
    void WriteHead(DWORD stamp, const CString& product, int nNetworks, int nSelected);
    void WriteNetwork(const CNetworkConfig& network);
    void WriteNode(const CNodeConfig& node, BYTE canvasEntry);
    void WriteRtu(const CRtuConfig& rtu);
    void WriteGateway(const CModbusGatewayConfig& gateway);
    void WriteStation(const CRemoteIoStation& station);
    void WriteModule(const CIoModuleRecord& module);
    void WriteSerial(const CSerialModuleConfig& serial);
    void WriteSettings(const CCommSettings& s);

private:
    void Byte(BYTE value) { m_ar << value; }
    void Word(WORD value) { m_ar << value; }
    void Int(int value) { m_ar << value; }
    void String(const CString& value) { m_ar << value; }
    void Raw(const char* bytes, UINT length) { m_ar.Write(bytes, length); }
    void ListEntries(const CList<CModuleListEntry, const CModuleListEntry&>& list);
    void DescriptionEntry(const CModuleListEntry& entry);
    void ParamRecord(const CModuleParamRecord& record);
    void Description(const CModuleIoDescription& description);
    void Port(int nMode, const CModbusPortConfig& modbus, const CProtocolSequence& sequence);
    void Group(const CProtocolGroup& group);
    void Packet(const CProtocolPacket& packet);

    CArchive& m_ar;
};
