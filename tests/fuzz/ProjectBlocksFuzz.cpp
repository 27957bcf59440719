// The project file's blocks one at a time, as the reader takes them from memory: the first byte chooses the block
// (a network, an old single-network block, the communication settings), the next four are the file's stamp.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "model/ProjectFileReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// The bytes of two objects are the same.
template <class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(T)) == 0;
}

// The bytes of two networks are the same but for their nodes.
bool SameOwnBytes(const CNetworkConfig& a, const CNetworkConfig& b)
{
    const auto* const pa = reinterpret_cast<const std::byte*>(&a);
    const auto* const pb = reinterpret_cast<const std::byte*>(&b);
    const size_t nodes = static_cast<size_t>(reinterpret_cast<const std::byte*>(a.m_nodes) - pa);
    const size_t rest = nodes + sizeof a.m_nodes;
    return std::memcmp(pa, pb, nodes) == 0 && std::memcmp(pa + rest, pb + rest, sizeof a - rest) == 0;
}

// A network as the reader meets one: as made. One network serves every input, and each input gives it back as made:
// the nodes the reading changed are made anew in place and the network's own fields set as made, where a new network
// per input would make all 64 nodes (some 400 KB) for the two or three an input reaches. Whatever the reading
// allocated is freed within its input, so libFuzzer need not run the input again to look for a leak.
class FreshNetwork {
public:
    FreshNetwork() = default;
    ~FreshNetwork() { Restore(); }
    FreshNetwork(const FreshNetwork&) = delete;
    FreshNetwork& operator=(const FreshNetwork&) = delete;
    CNetworkConfig& operator*() { return m_network; }

private:
    static const CNetworkConfig& Made()
    {
        static const auto made = std::make_unique<CNetworkConfig>();
        return *made;
    }
    static CNetworkConfig& Network()
    {
        static const auto network = std::make_unique<CNetworkConfig>();
        return *network;
    }

    void Restore()
    {
        CNetworkConfig& n = m_network;
        const CNetworkConfig& made = Made();
        for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
            if (!SameBytes(n.m_nodes[k], made.m_nodes[k])) {
                std::destroy_at(&n.m_nodes[k]);
                std::construct_at(&n.m_nodes[k]);
            }
        }
        n.m_strName = made.m_strName;
        n.m_nModel = made.m_nModel;
        n.m_nRack = made.m_nRack;
        n.m_nSlot = made.m_nSlot;
        n.m_nRemoteIoId = made.m_nRemoteIoId;
        n.m_nScannerAddress = made.m_nScannerAddress;
        std::copy(std::begin(made.m_canvasOrder), std::end(made.m_canvasOrder), n.m_canvasOrder);
        n.m_nScannerMode = made.m_nScannerMode;
        n.m_nExpectedPacketRate = made.m_nExpectedPacketRate;
        n.m_nScanInterval = made.m_nScanInterval;
        n.m_nReserved = made.m_nReserved;
        n.m_nPolledInputSize = made.m_nPolledInputSize;
        n.m_nPolledOutputSize = made.m_nPolledOutputSize;
        n.m_bExtBaudEnable = made.m_bExtBaudEnable;
        n.m_nExtBaudIndex = made.m_nExtBaudIndex;
        n.m_nSlaveInDevice = made.m_nSlaveInDevice;
        n.m_nSlaveInStart = made.m_nSlaveInStart;
        n.m_nSlaveOutDevice = made.m_nSlaveOutDevice;
        n.m_nSlaveOutStart = made.m_nSlaveOutStart;
        n.m_nBlockCrc = made.m_nBlockCrc;
        std::copy(std::begin(made.m_selection), std::end(made.m_selection), n.m_selection);
        n.m_strScannerName = made.m_strScannerName;
        n.m_nHostMatch = made.m_nHostMatch;
        // A field not set above (one added since) leaves bytes unlike the made network's: the network is made anew.
        if (!SameOwnBytes(n, made)) {
            std::destroy_at(&n);
            std::construct_at(&n);
        }
    }

    CNetworkConfig& m_network = Network();
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare();
    if (size < 5)
        return 0;
    DWORD stamp;
    std::memcpy(&stamp, data + 1, sizeof stamp);
    // The reader may look this far past the block's end.
    std::vector<BYTE> bytes(data + 5, data + size);
    bytes.resize(bytes.size() + CProjectTextTable::kOverRead);
    CProjectTextTable texts;
    CProjectFileReader reader(bytes.data(), size - 5, texts);
    reader.SetStamp(stamp);
    try {
        switch (data[0] % 3) {
        case 0:
            reader.ReadNetwork(*FreshNetwork());
            break;
        case 1:
            reader.ReadOldNetwork(*FreshNetwork());
            break;
        default: {
            CCommSettings settings;
            reader.ReadSettings(settings);
            break;
        }
        }
    } catch (CArchiveException* e) {
        e->Delete();
    }
    return 0;
}
