// The Project List tests: the program started, its frame's tree and its document, and networks made in memory.
#pragma once

#include "StartupFixture.h"

#include "app/ProjectTree.h"
#include "app/TessarinView.h"
#include "support/Pump.h"
#include "support/TreeDump.h"
#include "support/VirtualClock.h"

namespace apptest {

class ProjectTreeTest : public StartupTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartProgram());
        testsupport::Pump();
        ASSERT_NE(Doc(), nullptr);
    }

    CTreeCtrl& Tree() { return Frame()->m_treeProject; }
    CTessarinDoc& Document() { return *Doc(); }
    CProjectTree Writer() { return CProjectTree(Tree(), Document()); }
    // The tree with its data, images and states, without the control's own "expanded once" mark.
    std::string Dump()
    {
        std::string dump = testsupport::DumpTree(Tree().m_hWnd);
        for (size_t at; (at = dump.find(",once")) != std::string::npos;)
            dump.erase(at, 5);
        return dump;
    }

    // A network with the defaults, appended to the document (not to the tree).
    CNetworkConfig& AddNetwork(int nModel, int nRack, int nSlot, int nMode, int nAddress, int nState = 0)
    {
        auto* network = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(network);
        network->m_nModel = nModel;
        network->m_nRack = static_cast<BYTE>(nRack);
        network->m_nSlot = static_cast<BYTE>(nSlot);
        network->m_nScannerMode = static_cast<BYTE>(nMode);
        network->m_nScannerAddress = nAddress;
        network->m_nHostMatch = nState;
        network->m_strName = Document().GetNetworkCaption(network);
        Document().m_networks.push_back(network);
        return *network;
    }

    // The document's networks, listed in the tree by the fill.
    void Fill()
    {
        Document().FillProjectTree(0);
        testsupport::Pump();
    }
};

// The same, driven by the user's input: the splash, which takes the first click or key, has gone.
class ProjectTreeInputTest : public ProjectTreeTest {
protected:
    void SetUp() override
    {
        ProjectTreeTest::SetUp();
        testsupport::VirtualClock::Advance(2100);
        testsupport::Pump();
    }

    CTessarinView& View() { return *dynamic_cast<CTessarinView*>(Frame()->GetActiveView()); }
};

} // namespace apptest
