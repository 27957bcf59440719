/*
 * Sizes the input and output D-register blocks of each network from its node list and turns
 * disagreements into message lines that carry the network's index. FindHostMismatches compares
 * start addresses with the host's modules. FindBlockConflicts checks a network alone first, then
 * against the networks after it in the list. The size depends on the role: the network under test
 * is measured by where its last polled node ends, the later one by the sum of its nodes' sizes.
 * The networks are only read.
 */
#include "app/AddressConflictCheck.h"

#include "model/NetworkConfig.h"
#include "resources/resource.h"

#include <cstdint>

namespace {

constexpr int kHeaderWords = 5;

// The D registers are unsigned 32-bit numbers to the module; a start that is not a number of the project's own
// making shows in the comparisons as it would there.
struct Block {
    uint32_t start;
    int words;
    uint32_t End() const { return start + kHeaderWords + static_cast<uint32_t>(words); } // one past the last
    // Last register taken, for the messages: start 100 with 4 data words covers 100 to 108, while
    // End() gives 109.
    int Last() const { return static_cast<int>(start) + words + kHeaderWords - 1; }
};

// Blocks that merely touch do not overlap: one whose End() is 109 and one that starts at 109 pass.
bool Overlap(const Block& a, const Block& b)
{
    if (a.start == b.start)
        return true;
    return a.start < b.start ? a.End() > b.start : b.End() > a.start;
}

// Of the scan-listed nodes, the one whose polled data starts last above 0 (the first when several share it).
int OwnWords(const CNetworkConfig& network, int CNodeConfig::* start, int CNodeConfig::* size)
{
    const CNodeConfig* last = nullptr;
    for (const CNodeConfig& node : network.m_nodes) {
        if (node.m_bInScanList != 0 && node.*start > 0 && (last == nullptr || node.*start > last->*start))
            last = &node;
    }
    // Start and size count bytes, rounded up to words: a last node at 4 with 3 bytes ends at 7 and
    // gives 4 words. Without such a node the block is its header alone.
    const int end = last == nullptr ? 0 : last->*start + last->*size;
    return (end + 1) / 2;
}

int ListedWords(const CNetworkConfig& network, int CNodeConfig::* size)
{
    // The bytes are summed first and rounded up once: two nodes of 3 bytes give 3 words, not 4.
    int bytes = 0;
    // A node's index is its address, so the loop runs by number to recognise the scanner's own
    // entry.
    for (int mac = 0; mac < CNetworkConfig::kNodeCount; ++mac) {
        const CNodeConfig& node = network.m_nodes[mac];
        if (node.m_bInScanList != 0 && mac != network.m_nScannerAddress)
            bytes += node.*size;
    }
    return (bytes + 1) / 2;
}

bool Modular(const CNetworkConfig& network)
{
    return network.m_nModel == CNetworkConfig::kModularModel;
}

int Unit(const CNetworkConfig& network)
{
    // Slots count from 0 and the unit texts from 1: slot 0 is shown as unit 1.
    return network.m_nSlot + 1;
}

} // namespace

int CAddressConflictCheck::OwnInputWords(const CNetworkConfig& network)
{
    return OwnWords(network, &CNodeConfig::m_nPollInStart, &CNodeConfig::m_nPollInSize);
}

int CAddressConflictCheck::OwnOutputWords(const CNetworkConfig& network)
{
    return OwnWords(network, &CNodeConfig::m_nPollOutStart, &CNodeConfig::m_nPollOutSize);
}

int CAddressConflictCheck::ListedInputWords(const CNetworkConfig& network)
{
    return ListedWords(network, &CNodeConfig::m_nPollInSize);
}

int CAddressConflictCheck::ListedOutputWords(const CNetworkConfig& network)
{
    return ListedWords(network, &CNodeConfig::m_nPollOutSize);
}

std::vector<OutputLine> CAddressConflictCheck::FindHostMismatches(const std::vector<CNetworkConfig*>& networks,
    const std::vector<HostModuleEntry>& modules)
{
    std::vector<OutputLine> lines;
    for (size_t i = 0; i < networks.size(); ++i) {
        const CNetworkConfig& network = *networks[i];
        for (const HostModuleEntry& module : modules) {
            if (module.nRack != network.m_nRack || module.nSlot != network.m_nSlot)
                continue;
            // The names cross over: the slave's output is the host's input, so m_nSlaveOutStart is
            // held against nInputStart. Both starts must agree for the module to pass.
            if (network.m_nSlaveOutStart == module.nInputStart && network.m_nSlaveInStart == module.nOutputStart)
                continue;
            OutputLine line { static_cast<int>(i), CString() };
            line.strText.Format(IDS_HOST_MISMATCH, network.m_nRack, network.m_nSlot, module.nInputStart,
                module.nOutputStart);
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<OutputLine> CAddressConflictCheck::FindBlockConflicts(const std::vector<CNetworkConfig*>& networks)
{
    std::vector<OutputLine> lines;
    for (size_t i = 0; i < networks.size(); ++i) {
        const CNetworkConfig& net = *networks[i];
        const bool modular = Modular(net);
        // Reused for every finding of this network: push_back stores a copy and the next Format
        // replaces the text.
        OutputLine line { static_cast<int>(i), CString() };

        // A start of -1 (a host module without its address) would wrap in the comparisons and pass unseen.
        if (net.m_nSlaveOutStart < 0 || net.m_nSlaveInStart < 0) {
            if (modular)
                line.strText.Format(IDS_NO_START, net.m_nRack, net.m_nSlot);
            else
                line.strText.Format(IDS_NO_START_UNIT, Unit(net));
            lines.push_back(line);
            continue;
        }

        const Block in { static_cast<uint32_t>(net.m_nSlaveOutStart), OwnInputWords(net) };
        const Block out { static_cast<uint32_t>(net.m_nSlaveInStart), OwnOutputWords(net) };
        // The header words count too, so equal starts conflict even when neither block has data.
        const bool own = in.start <= out.start ? in.End() > out.start : out.End() > in.start;
        if (own) {
            if (modular)
                line.strText.Format(IDS_OWN_BLOCKS, net.m_nRack, net.m_nSlot, static_cast<int>(in.start),
                    in.Last(), static_cast<int>(out.start), out.Last());
            else
                line.strText.Format(IDS_OWN_BLOCKS_UNIT, Unit(net), static_cast<int>(in.start), in.Last(),
                    static_cast<int>(out.start), out.Last());
            lines.push_back(line);
            // Not compared with later networks any more, though an earlier network may still be
            // compared with this one.
            continue;
        }

        // Starting at i + 1 tests each pair once, from the earlier network's side. As the two
        // sides are sized differently, the order of the list matters.
        for (size_t j = i + 1; j < networks.size(); ++j) {
            const CNetworkConfig& other = *networks[j];
            if (other.m_nSlaveOutStart < 0 || other.m_nSlaveInStart < 0)
                continue; // reported as network i in its own turn
            const Block otherIn { static_cast<uint32_t>(other.m_nSlaveOutStart), ListedInputWords(other) };
            const Block otherOut { static_cast<uint32_t>(other.m_nSlaveInStart), ListedOutputWords(other) };
            // The texts run input-input, input-output, output-input, output-output; the checks run in another order.
            const struct {
                const Block& mine;
                const Block& theirs;
                int text;
            } checks[] = { { in, otherIn, 0 }, { out, otherIn, 2 }, { in, otherOut, 1 }, { out, otherOut, 3 } };
            for (const auto& check : checks) {
                if (!Overlap(check.mine, check.theirs))
                    continue;
                // The offset is added to a resource id, so the four texts of each family need
                // consecutive ids: output against input takes the first id plus 2. The network
                // under test picks the family for both.
                const UINT id = (modular ? IDS_INPUT_INPUT : IDS_INPUT_INPUT_UNIT) + check.text;
                const int mineStart = static_cast<int>(check.mine.start);
                const int theirStart = static_cast<int>(check.theirs.start);
                if (modular)
                    line.strText.Format(id, net.m_nRack, net.m_nSlot, mineStart, check.mine.Last(), other.m_nRack,
                        other.m_nSlot, theirStart, check.theirs.Last());
                else
                    line.strText.Format(id, Unit(net), mineStart, check.mine.Last(), Unit(other), theirStart,
                        check.theirs.Last());
                lines.push_back(line);
            }
        }
    }
    return lines;
}
