/*
 * Keeps a table of kSize parameter entries whose array is allocated on the first call of
 * Entries(). Until then the table counts as having no entries present, and clearing its flags does
 * nothing.
 */
#include "scanner/EdsParamEntry.h"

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
    // Any other selector gives the current value.
    default:
        return m_nValue;
    }
}

CEdsParamTable::CEdsParamTable(const CEdsParamTable& other) { *this = other; }

CEdsParamTable& CEdsParamTable::operator=(const CEdsParamTable& other)
{
    if (this == &other)
        return *this;
    // Copying an unallocated table frees this one's array instead of allocating an empty one.
    // Otherwise the entries are copied one by one into this table's own array.
    if (!other.m_entries)
        m_entries.reset();
    else
        std::copy(other.m_entries.get(), other.m_entries.get() + kSize, Entries());
    return *this;
}

CEdsParamEntry* CEdsParamTable::Entries()
{
    if (!m_entries)
        m_entries = std::make_unique<CEdsParamEntry[]>(kSize);
    return m_entries.get();
}

const CEdsParamEntry& CEdsParamTable::NewEntry()
{
    static const CEdsParamEntry entry;
    return entry;
}

// Only the two flags are cleared; the other fields and the array stay.
void CEdsParamTable::ClearFlags()
{
    if (!m_entries)
        return;
    for (int i = 0; i < kSize; ++i) {
        m_entries[i].m_bPresent = 0;
        m_entries[i].m_bHasEnum = 0;
    }
}

int CEdsParamTable::CountPresent() const
{
    if (!m_entries)
        return 0;
    return static_cast<int>(std::count_if(m_entries.get(), m_entries.get() + kSize,
        [](const CEdsParamEntry& entry) { return entry.m_bPresent != 0; }));
}
