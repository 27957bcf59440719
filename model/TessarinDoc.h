// The project document: the networks of the project, the modules of the host's hardware configuration, the
// communication settings, the project file's stamps and a few bytes of online state.
#pragma once

#include "afx/Document.h"
#include "afx/afx.h"
#include "model/CommSettings.h"
#include "model/HostModuleEntry.h"
#include "model/NetworkConfig.h"

#include <vector>

// Index into the document's m_networks of the network every view, dialog and online operation works on; -1 none.
extern int g_selectedNetwork;

class CTessarinDoc : public CDocument {
    DECLARE_DYNCREATE(CTessarinDoc)
public:
    static constexpr DWORD kVersion = 0x20121205;
    static constexpr BYTE kNoInterface = 100;
    static constexpr BYTE kEthernetInterface = 2;

    CTessarinDoc();
    ~CTessarinDoc() override;
    CTessarinDoc(const CTessarinDoc&) = delete;
    CTessarinDoc& operator=(const CTessarinDoc&) = delete;

    BOOL OnNewDocument() override;
    virtual void Serialize(CArchive& ar) override;

    // Fills a network with the defaults of a new one, whatever it held; null changes nothing. Always 0.
    static int InitNetworkDefaults(CNetworkConfig* pNetwork);
    // The same for a network as its constructor left it, which holds no special modules and no parameter values:
    // those are not cleared again.
    static void InitConstructedNetwork(CNetworkConfig& network);
    // Empties a station as a new network has it. FALSE for a null station.
    static int ClearRemoteIoStation(CRemoteIoStation* pStation);

    // Releases every network; no selection afterwards.
    void DeleteAllNetworks();
    // Releases one network. 0, or 1 when the list was empty already; a bad index changes nothing.
    int DeleteNetwork(int nIndex);
    // The network at an index of m_networks, or null for an index outside the list (no selection, a stale index).
    CNetworkConfig* GetNetwork(int nIndex) const;
    // "ZR40DNET-3C , Master , Rack 1 , Slot 3 , Node Address 0 ."; empty for a null network.
    CString GetNetworkCaption(const CNetworkConfig* pNetwork) const;
    // The same caption from its pieces (model 0 with rack and slot, other models with the unit); the fill's rules
    // name rack 1 and give an unknown model no model text.
    static CString FormatNetworkCaption(int nModel, int nMode, int nRack, int nSlot, int nAddress,
        BOOL bFillRules = FALSE);
    // Rebuilds the Project List from the networks, or marks the fill pending while the main window or its tree does
    // not exist yet. Every caller whose networks were replaced asks; the host flag changes nothing.
    void FillProjectTree(int hostFlag);
    // The Project List's item data of the root, and of a network: its rack and slot.
    static constexpr DWORD_PTR kProjectRootKey = 0xFFFF;
    static DWORD_PTR ProjectTreeKey(const CNetworkConfig& network);

    // After a confirmed Ethernet Setting: writes the Ethernet path of m_comm and nModuleAddress to the settings
    // file and makes Ethernet the interface. FALSE when the file could not be written (the settings stay).
    BOOL WriteEthernetSettings(int nModuleAddress);
    // The program's communication settings file.
    static CString GetCommConfigPath();
    // The host project's ini file; empty when the host project name holds no "_".
    CString GetHostIniPath() const;

    // Host export (TessarinDocHostExport.cpp). Writes the word counts of every network's slot and the racks and
    // modules of one network into the host ini; nothing without a host ini path.
    void ExportRemoteIoInfo(CNetworkConfig* pNetwork);
    // The host branch of File > Save: exports every network with an export id, then saves the project to the
    // host's ".dev" path. Without a host path, the framework's File > Save instead. The save's result.
    BOOL ExportAllRemoteIoInfo();
    int CountRemoteIoRacks(const CNetworkConfig* pNetwork) const;
    int CountRemoteIoModules(const CNetworkConfig* pNetwork) const;
    // Each writes its keys of one station numbered from nFirst on and returns the next number.
    int WriteRackEntries(int nFirst, LPCTSTR lpszIniPath, const CRemoteIoStation* pStation,
        const CNetworkConfig* pNetwork);
    int WriteModuleEntries(int nFirst, LPCTSTR lpszIniPath, const CRemoteIoStation* pStation,
        const CNetworkConfig* pNetwork);

    int m_nOldFileLoaded;
    int m_nRefreshPasses;
    DWORD m_dwVersion;
    DWORD m_dwFileVersion;
    CString m_strProduct;
    CString m_strFileProduct;
    std::vector<CNetworkConfig*> m_networks; // owned
    int m_nNewDocumentState;
    int m_bProjectListFillPending;
    std::vector<HostModuleEntry> m_hostModules;
    BYTE m_nMaxNodeAddress;
    BYTE m_nRequestSeq;
    BYTE m_bOnline;
    BYTE m_bOnlineAlt;
    BYTE m_bCommandFamily;
    CCommSettings m_comm;
    BYTE m_nInterfaceType;

    afx_msg void OnFileSave();

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The fill's image: the first three states of the network's family, any other state as the third.
    static int FillImage(int nModel, int nState);
    static void SetNetworkDefaults(CNetworkConfig& network, bool constructed);
    // Clears the stations of the network's nodes and releases it.
    static void ReleaseNetwork(CNetworkConfig*& pNetwork);
    void ReleaseAllNetworks();
    // The host project's path and name as text.
    static CString HostProjectName();
    // The host's ".dev" project; empty when the host project name holds no "_".
    CString GetHostDevPath() const;
    void WriteSlotWordCounts(LPCTSTR lpszIniPath);
    void RegisterExportId(LPCTSTR lpszIniPath, int nId);
};
