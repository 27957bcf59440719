// The scanner's blocks in the command-code family. The peer writes and reads different layouts: the settings come
// back with the entry count and the 24-bit start addresses, an entry comes back with one-byte COS sizes (a size
// above 255 is cut, which is the peer's limit), and nothing carries a CRC.
#include "manager/Scanner.h"

namespace kelvor {

Bytes Scanner::ProcessCommand(const Bytes& block)
{
    const uint8_t seq = block[0];
    switch (block[1]) {
    case 0x67:
        return CommandSettingsRead(seq);
    case 0x68:
        return Identity(seq);
    case 0x66:
        return CommandSettings(block);
    case 0x64:
        return EntryWrite(block);
    case 0x65:
        return CommandEntryRead(block);
    case 0x70:
        return Explicit(block);
    default:
        return Bytes { seq, 0xFF };
    }
}

Bytes Scanner::CommandSettings(const Bytes& block)
{
    // A download starts with its settings: the node entries of the previous one go. The reply echoes the block.
    Bytes r(block.begin(), block.begin() + static_cast<long>(std::min<size_t>(block.size(), 20)));
    r.resize(20, 0);
    settings_ = r;
    mode_ = r[2];
    entries_.clear();
    return r;
}

Bytes Scanner::CommandSettingsRead(uint8_t seq) const
{
    // seq, type, mode, interval, packet rate, polled output and input sizes (bytes 3..10 as written), the entry
    // count, the extension baud rate (enable, index), then the two (device, start) pairs as 24-bit starts.
    Bytes r { seq, 0x67, static_cast<uint8_t>(mode_) };
    r.insert(r.end(), settings_.begin() + 3, settings_.begin() + 11);
    r.push_back(static_cast<uint8_t>(entries_.size()));
    r.push_back(settings_[11]);
    r.push_back(settings_[12]);
    r.insert(r.end(), settings_.begin() + 14, settings_.begin() + 20);
    return r;
}

Bytes Scanner::CommandEntryRead(const Bytes& block) const
{
    const int index = block.size() > 2 ? block[2] : 0;
    const auto it = entries_.find(index);
    const Bytes e = it != entries_.end() ? it->second : Bytes(40, 0);
    Bytes r(e.begin(), e.begin() + 28);
    r[0] = block[0];
    r[1] = 0x65;
    r.push_back(e[29]); // COS input size, its low byte
    r.push_back(e[31]); // COS output size, its low byte
    r.insert(r.end(), e.begin() + 32, e.begin() + 39); // heartbeat, acknowledge time-out, inhibit time, key mask
    return r;
}

} // namespace kelvor
