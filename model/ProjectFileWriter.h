// Writes the blocks of a project file in the current layout. The document writes the head and calls these in
// order; every block's bytes follow the order of the format, which differs from the order of the members in many
// places. Each record goes down through its field list in CProjectFileLayout, the list the reader's smallest sizes
// are computed from.
#pragma once

#include "afx/afx.h"
#include "model/CommSettings.h"
#include "model/NetworkConfig.h"
#include "model/ProjectFileLayout.h"

#include <type_traits>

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
    // One record: as many values as its field list has fields, each written as its field's kind.
    template <class... F>
    void Put(projectfile::Fields<F...>, const typename projectfile::Field<F>::Value&... values)
    {
        (PutField<F>(values), ...);
    }
    template <class F>
    void PutField(const typename projectfile::Field<F>::Value& value)
    {
        using Value = typename projectfile::Field<F>::Value;
        if constexpr (!std::is_array_v<Value>) {
            m_ar << value;
        } else if constexpr (std::is_same_v<std::remove_extent_t<Value>, int>) {
            for (int element : value)
                m_ar << element;
        } else {
            m_ar.Write(value, static_cast<UINT>(sizeof value)); // every byte, also those after a terminator
        }
    }
    // The count of a list the format keeps as an int.
    template <class List>
    static int CountOf(const List& list)
    {
        if constexpr (requires { list.GetCount(); })
            return static_cast<int>(list.GetCount());
        else
            return static_cast<int>(list.size());
    }

    void ListEntries(const CList<CModuleListEntry, const CModuleListEntry&>& list);
    void ParamRecord(const CModuleParamRecord& record);
    void Description(const CModuleIoDescription& description);
    void Port(int nMode, const CModbusPortConfig& modbus, const CProtocolSequence& sequence);
    void Group(const CProtocolGroup& group);
    void Packets(const std::vector<CProtocolPacket>& packets);

    CArchive& m_ar;
};
