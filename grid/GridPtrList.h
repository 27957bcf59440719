// CGridPtrList: the grid's indexed registry of objects (fonts, cell types and the like). An index, once handed out,
// names its item for the list's life; the list never frees its items.
#pragma once

#include "afx/Object.h"

#include <vector>

class CGridPtrList : public CObject {
public:
    CGridPtrList() = default;

    // The index of the entry made, or -1 when none can be made.
    int Add(void* pItem, int value = 0, const RECT* pRect = nullptr);
    // 0; 1 for an index outside the list; 2 for a free entry.
    int SetValue(int index, int value);
    int GetValue(int index) const;
    void* GetItem(int index) const;
    int GetCount() const { return m_nUsed; }
    int GetCapacity() const { return static_cast<int>(m_entries.size()); }
    void RemoveAll();

private:
    struct Entry {
        BOOL used = FALSE;
        void* item = nullptr;
        int value = 0;
        RECT rect = {};
    };
    const Entry* UsedEntry(int index) const;

    std::vector<Entry> m_entries;
    int m_nUsed = 0;
};
