// The project file's blocks one at a time, as the reader takes them from memory: the first byte chooses the block
// (a network, an old single-network block, the communication settings), the next four are the file's stamp.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "model/ProjectFileReader.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// A network as the reader meets one, made anew for every input in storage kept from the first (its some 400 KB of
// fresh pages per input would cost more than the reading) and gone with the input: what the reading allocated is
// freed within the input that allocated it, so libFuzzer need not run the input again to look for a leak.
class FreshNetwork {
public:
    FreshNetwork() : m_network(*new (Storage()) CNetworkConfig()) {}
    ~FreshNetwork() { m_network.~CNetworkConfig(); }
    FreshNetwork(const FreshNetwork&) = delete;
    FreshNetwork& operator=(const FreshNetwork&) = delete;
    CNetworkConfig& operator*() { return m_network; }

private:
    static std::byte* Storage()
    {
        alignas(CNetworkConfig) static std::byte storage[sizeof(CNetworkConfig)];
        return storage;
    }
    CNetworkConfig& m_network;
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
