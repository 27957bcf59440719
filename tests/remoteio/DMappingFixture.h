// A project document with one network holding a remote-I/O adapter node and its scanner, and a station editor
// object without a window whose station has two 12-slot racks, for the D-mapping arithmetic and the Device Mapping
// dialog.
#pragma once

#include "model/TessarinDoc.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include <memory>

namespace dmaptest {

constexpr int kAdapterMac = 12;
constexpr int kScannerMac = 0;
constexpr int kModular = 0x42;
constexpr int kSmall = 0x40;

// A parameter of a data type, mapped unless said; field type 10 is a bit field.
inline CModuleParamRecord Param(int type, BYTE mapped = 1, int field = 0)
{
    CModuleParamRecord param;
    param.nParameterType = type;
    param.nFieldType = field;
    param.bMapping = mapped;
    return param;
}

inline CModuleListEntry Channel(int kind, int wordOffset, int size)
{
    CModuleListEntry entry;
    entry.nKind = kind;
    entry.nWordOffset = wordOffset;
    entry.nSize = size;
    return entry;
}

class Project {
public:
    Project()
        : m_editor(std::make_unique<CRemoteIoConfigDlg>())
        , m_station(m_editor->m_station)
        , m_savedSelection(g_selectedNetwork)
    {
        auto* pNetwork = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(pNetwork);
        m_doc.m_networks.push_back(pNetwork);
        g_selectedNetwork = 0;
        for (CRackRecord& rack : m_station.racks)
            rack.nRackId = CRackRecord::kNone;
        m_station.racks[0].nRackId = 0;
        m_station.racks[1].nRackId = 0;
        m_station.bOffsetMapping = 0;
    }
    ~Project() { g_selectedNetwork = m_savedSelection; }
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    CNetworkConfig& Network() { return *m_doc.m_networks[0]; }
    CNodeConfig& Adapter() { return Network().m_nodes[kAdapterMac]; }

    // The adapter in the scan list of a scanner of that product code, at polled byte starts; the scanner's input
    // table at input D, its output table at output D (the network's crossed names). By default the modular scanner's
    // start registers D1500 and D1000, any other's those of unit index 0 of the small family, D6037 and D6287.
    void Place(int productCode, int pollIn, int pollOut, int inputD = -1, int outputD = -1)
    {
        const bool modular = productCode == kModular;
        if (inputD < 0)
            inputD = modular ? 1500 : 6037;
        if (outputD < 0)
            outputD = modular ? 1000 : 6287;
        Adapter().m_bInScanList = 1;
        Adapter().m_nOwnerScanner = kScannerMac;
        Adapter().m_nPollInStart = pollIn;
        Adapter().m_nPollOutStart = pollOut;
        Network().m_nodes[kScannerMac].m_nProductCode = productCode;
        Network().m_nSlaveOutStart = inputD;
        Network().m_nSlaveInStart = outputD;
    }

    CIoModuleRecord& Module(int m, int inLength, int outLength, int id = 0x0801)
    {
        CIoModuleRecord& module = m_station.modules[m];
        module.nModuleId = module.nConfigModuleId = id;
        module.nConfigInputLength = inLength;
        module.nConfigOutputLength = outLength;
        return module;
    }

    CIoModuleRecord& Serial(int m, int inStart, int inWords, int outStart, int outWords)
    {
        CIoModuleRecord& module = Module(m, 0, 0, CIoModuleRecord::kSerialModuleId);
        module.pSerial = std::make_unique<CSerialModuleConfig>();
        int* range = module.pSerial->nDRange;
        range[4] = inStart;
        range[5] = inWords;
        range[6] = outStart;
        range[7] = outWords;
        return module;
    }

    CTessarinDoc m_doc;
    std::unique_ptr<CRemoteIoConfigDlg> m_editor;
    CRemoteIoStation& m_station;

private:
    int m_savedSelection;
};

} // namespace dmaptest
