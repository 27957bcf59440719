// CMap: a chained hash table laid out as the framework lays it out (17 buckets unless InitHashTable says
// otherwise, new keys at the head of their bucket, iteration bucket by bucket), so a program that writes a map out
// in iteration order writes it in the same order.
#pragma once

#include "afx/Checks.h"
#include "afx/CollectionHelpers.h"
#include "afx/Object.h"

#include <vector>

// Keeps each entry in a node of its own, so a pointer or reference to an entry stays good until
// that key is removed or the map is cleared. Entries are added only by operator[], which SetAt
// also uses, and Find serves both it and the lookups. The full hash is stored in the node, so
// iteration and resizing can work out a bucket without hashing the key again. The bucket array may
// still be empty while m_nHashTableSize is already set, so code must check for that before
// indexing it.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    // The key is const because changing it in place would leave the entry in the wrong bucket. The
    // protected constructor keeps callers from making pairs of their own.
    struct CPair {
        const KEY key;
        VALUE value;

    protected:
        // value() gives a new entry a defined start: null for a pointer, zero for a number, empty
        // for a CString.
        explicit CPair(ARG_KEY keyval) : key(keyval), value() { }
    };

private:
    struct CAssoc : CPair {
        explicit CAssoc(ARG_KEY keyval) : CPair(keyval) { }
        CAssoc* pNext = nullptr;
        UINT nHashValue = 0;
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) { }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // rValue is left untouched when the key is absent, so the caller must look at the result.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        const CAssoc* assoc = Find(key);
        if (assoc == nullptr)
            return FALSE;
        rValue = assoc->value;
        return TRUE;
    }
    const CPair* PLookup(ARG_KEY key) const { return Find(key); }
    CPair* PLookup(ARG_KEY key) { return Find(key); }

    // Merely reading a missing key through this operator inserts it; Lookup and PLookup do not.
    VALUE& operator[](ARG_KEY key)
    {
        if (CAssoc* assoc = Find(key))
            return assoc->value;
        if (m_table.empty())
            m_table.assign(m_nHashTableSize, nullptr);
        const UINT hash = HashKey<ARG_KEY>(key);
        CAssoc* assoc = new CAssoc(key);
        assoc->nHashValue = hash;
        // A reference to the bucket's head lets the next two lines put the node in front. A hash
        // of 40 with 17 buckets falls in bucket 6.
        CAssoc*& bucket = m_table[hash % m_nHashTableSize];
        assoc->pNext = bucket;
        bucket = assoc;
        ++m_nCount;
        return assoc->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_table.empty())
            return FALSE;
        const UINT hash = HashKey<ARG_KEY>(key);
        // Walks the links and not the nodes, so the first entry of a bucket is unlinked in the
        // same way as a later one.
        for (CAssoc** link = &m_table[hash % m_nHashTableSize]; *link != nullptr; link = &(*link)->pNext) {
            CAssoc* assoc = *link;
            if (assoc->nHashValue == hash && CompareElements<KEY>(&assoc->key, &key)) {
                *link = assoc->pNext;
                delete assoc;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    // Deletes the nodes but not what pointer values point to. The table size is kept, and the next
    // insertion allocates the array again.
    void RemoveAll()
    {
        for (CAssoc*& bucket : m_table) {
            while (bucket != nullptr) {
                CAssoc* next = bucket->pNext;
                delete bucket;
                bucket = next;
            }
        }
        m_table.clear();
        m_nCount = 0;
    }

    // The marker stands for the first entry, which is looked up only when GetNextAssoc is called.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    // Computes the next position before handing out this one, so the caller may remove the key it was given.
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        if (rNextPosition == nullptr || m_nCount == 0)
            AfxAbortOutOfRange("CMap::GetNextAssoc", -1, m_nCount);
        const CAssoc* assoc = rNextPosition == BEFORE_START_POSITION ? FirstFrom(0)
                                                                     : reinterpret_cast<CAssoc*>(rNextPosition);
        // At the end of a chain the search goes on with the next bucket: after hash 40 in bucket 6
        // it starts at 7. Null ends the iteration. The position points at a live node, so that
        // following entry must not be removed in between.
        const CAssoc* next = assoc->pNext ? assoc->pNext : FirstFrom(assoc->nHashValue % m_nHashTableSize + 1);
        rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(next));
        rKey = assoc->key;
        rValue = assoc->value;
    }

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Entries already present are rehashed (the framework would lose them).
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE)
    {
        std::vector<CAssoc*> old;
        old.swap(m_table);
        // At least one bucket is kept, since the size is used as a divisor.
        m_nHashTableSize = hashSize == 0 ? 1 : hashSize;
        // Existing entries need the new array at once, even if the caller asked to delay it.
        if (bAllocNow || !old.empty())
            m_table.assign(m_nHashTableSize, nullptr);
        for (CAssoc* bucket : old) {
            while (bucket != nullptr) {
                CAssoc* next = bucket->pNext;
                // The stored hash picks the new bucket: 40 moves from bucket 6 of 17 to bucket 9
                // of 31. Relinking at the head reverses entries that stay together, so the
                // iteration order can change.
                CAssoc*& target = m_table[bucket->nHashValue % m_nHashTableSize];
                bucket->pNext = target;
                target = bucket;
                bucket = next;
            }
        }
    }

private:
    // Compares the stored hash first and the keys only when it matches. Keys that CompareElements
    // calls equal must therefore give the same HashKey, or they are not found.
    CAssoc* Find(ARG_KEY key) const
    {
        if (m_table.empty())
            return nullptr;
        const UINT hash = HashKey<ARG_KEY>(key);
        for (CAssoc* assoc = m_table[hash % m_nHashTableSize]; assoc != nullptr; assoc = assoc->pNext)
            if (assoc->nHashValue == hash && CompareElements<KEY>(&assoc->key, &key))
                return assoc;
        return nullptr;
    }
    const CAssoc* FirstFrom(UINT bucket) const
    {
        for (; bucket < m_table.size(); ++bucket)
            if (m_table[bucket] != nullptr)
                return m_table[bucket];
        return nullptr;
    }

    std::vector<CAssoc*> m_table;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
};

// Makes a class of its own for each map, not an alias, so that DECLARE_DYNAMIC can give it
// run-time class information.
#define VELTRANE_TYPED_MAP(class_name, KEY, ARG_KEY, VALUE, ARG_VALUE) \
    class class_name : public CMap<KEY, ARG_KEY, VALUE, ARG_VALUE> {   \
        DECLARE_DYNAMIC(class_name)                                    \
    public:                                                            \
        explicit class_name(INT_PTR nBlockSize = 10)                   \
            : CMap(nBlockSize)                                         \
        {                                                              \
        }                                                              \
    };

// The string maps store a CString copy of the key but are searched with a plain LPCTSTR.
VELTRANE_TYPED_MAP(CMapStringToPtr, CString, LPCTSTR, void*, void*)
VELTRANE_TYPED_MAP(CMapStringToOb, CString, LPCTSTR, CObject*, CObject*)
VELTRANE_TYPED_MAP(CMapStringToString, CString, LPCTSTR, CString, LPCTSTR)
VELTRANE_TYPED_MAP(CMapWordToPtr, WORD, WORD, void*, void*)
VELTRANE_TYPED_MAP(CMapWordToOb, WORD, WORD, CObject*, CObject*)
VELTRANE_TYPED_MAP(CMapPtrToPtr, void*, void*, void*, void*)
VELTRANE_TYPED_MAP(CMapPtrToWord, void*, void*, WORD, WORD)
