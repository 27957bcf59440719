/*
 * Holds the parameter entries in blocks of 64 that are made on demand, so whole-table work goes
 * block by block and skips those not yet made. Index 64, for example, is entry 0 of block 1.
 */
#include "devices/EdsParamEntry.h"

#include <algorithm>

void CEdsParamEntry::Reset() { *this = CEdsParamEntry(); }

int CEdsParamEntry::GetRaw(int which) const
{
    switch (which) {
    case kMinimum:
        return m_nMinimum;
    case kMaximum:
        return m_nMaximum;
    case kDefault:
        return m_nDefault;
    // Any other selector, not just kValue, gives the current value.
    default:
        return m_nValue;
    }
}

CEdsParamTable::CEdsParamTable(const CEdsParamTable& other) { *this = other; }

CEdsParamTable& CEdsParamTable::operator=(const CEdsParamTable& other)
{
    if (this == &other)
        return *this;
    // Blocks on both sides are overwritten in place, so references to their entries stay good; a
    // block the source lacks is freed, which ends references into it.
    for (size_t k = 0; k < m_blocks.size(); ++k) {
        if (!other.m_blocks[k])
            m_blocks[k].reset();
        else
            std::copy(other.m_blocks[k].get(), other.m_blocks[k].get() + kBlock,
                (m_blocks[k] ? m_blocks[k] : MakeBlock(m_blocks[k])).get());
    }
    return *this;
}

std::unique_ptr<CEdsParamEntry[]>& CEdsParamTable::MakeBlock(std::unique_ptr<CEdsParamEntry[]>& block)
{
    block = std::make_unique<CEdsParamEntry[]>(kBlock);
    return block;
}

const CEdsParamEntry& CEdsParamTable::NewEntry()
{
    static const CEdsParamEntry entry;
    return entry;
}

void CEdsParamTable::ClearFlags()
{
    // Unmade blocks already read as flags 0. Names, numbers and the read-only flag are left as
    // they were.
    for (const std::unique_ptr<CEdsParamEntry[]>& block : m_blocks) {
        if (!block)
            continue;
        for (size_t i = 0; i < kBlock; ++i) {
            block[i].m_bPresent = 0;
            block[i].m_bHasEnum = 0;
        }
    }
}

int CEdsParamTable::CountPresent() const
{
    int count = 0;
    for (const std::unique_ptr<CEdsParamEntry[]>& block : m_blocks)
        if (block)
            count += static_cast<int>(std::count_if(block.get(), block.get() + kBlock,
                [](const CEdsParamEntry& entry) { return entry.m_bPresent != 0; }));
    return count;
}
