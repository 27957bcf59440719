/*
 * Keeps items in slots whose position is the index handed out; growing adds slots at the end, so
 * earlier indexes stay valid.
 */
#include "grid/GridPtrList.h"

#include <new>

namespace {
constexpr int kGrowBy = 10;
}

int CGridPtrList::Add(void* pItem, int value, const RECT* pRect)
{
    // Grows only when each slot is taken: the 11th item raises the capacity from 10 to 20 and gets
    // index 10. Growing may move the entries, so a pointer from UsedEntry must not be kept across
    // Add.
    if (m_nUsed >= GetCapacity()) {
        try {
            m_entries.resize(m_entries.size() + kGrowBy);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    for (int i = 0; i < GetCapacity(); ++i) {
        Entry& entry = m_entries[i];
        if (entry.used)
            continue;
        entry.used = TRUE;
        entry.item = pItem;
        entry.value = value;
        entry.rect = pRect ? *pRect : RECT {};
        ++m_nUsed;
        return i;
    }
    return -1;
}

const CGridPtrList::Entry* CGridPtrList::UsedEntry(int index) const
{
    if (index < 0 || index >= GetCapacity() || !m_entries[index].used)
        return nullptr;
    return &m_entries[index];
}

int CGridPtrList::SetValue(int index, int value)
{
    if (index < 0 || index >= GetCapacity())
        return 1;
    if (!m_entries[index].used)
        return 2;
    m_entries[index].value = value;
    return 0;
}

int CGridPtrList::GetValue(int index) const
{
    const Entry* entry = UsedEntry(index);
    return entry ? entry->value : 0;
}

void* CGridPtrList::GetItem(int index) const
{
    const Entry* entry = UsedEntry(index);
    return entry ? entry->item : nullptr;
}

void CGridPtrList::RemoveAll()
{
    // Swapping with an empty vector also releases the storage, which clear() need not do.
    std::vector<Entry>().swap(m_entries);
    m_nUsed = 0;
}
