// The D-register blocks of the networks, checked before a download against the host's hardware configuration and
// against each other. Each finding is one Message Output line; the view writes the lines and asks its boxes.
#pragma once

#include "afx/afx.h"
#include "model/HostModuleEntry.h"

#include <vector>

class CNetworkConfig;

struct OutputLine {
    int nCode = 0; // the index of the network under test
    CString strText;
};

class CAddressConflictCheck {
public:
    // One line for every network whose start addresses differ from a host module at its rack and slot.
    static std::vector<OutputLine> FindHostMismatches(const std::vector<CNetworkConfig*>& networks,
        const std::vector<HostModuleEntry>& modules);
    // One line for every network without a start address or whose own two blocks overlap; otherwise one line for
    // every overlap of its blocks with a later network's.
    static std::vector<OutputLine> FindBlockConflicts(const std::vector<CNetworkConfig*>& networks);

    // Data words of a network's own blocks: up to the end of the scan-listed node whose polled data starts last
    // (a start of 0 does not count).
    static int OwnInputWords(const CNetworkConfig& network);
    static int OwnOutputWords(const CNetworkConfig& network);
    // Data words of a network's blocks as a later network: the polled sizes of all its scan-listed nodes but the
    // scanner's own.
    static int ListedInputWords(const CNetworkConfig& network);
    static int ListedOutputWords(const CNetworkConfig& network);
};
