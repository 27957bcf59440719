// A node's parameter values, indexed like an array of 4,096; most are never written and take no memory (blocks of
// 256: a node read with every stored value set takes four allocations, and an unwritten one little room in its
// record).
//
// A node read from a project file may keep the file's bytes of its stored values instead of records: the records are
// made from them at the first use of the array, whatever the use and whichever thread makes it, and read exactly as
// records read from the file would. Until the array is changed, saving it writes those bytes back, which are the
// bytes the records would write.
#pragma once

#include "afx/afx.h"
#include "model/LazyArray.h"

#include <atomic>
#include <memory>

class CNodeParamValue {
public:
    CString m_strText;
    int m_nValue{};
};

class CNodeParamValues {
    using Records = CLazyArray<CNodeParamValue, 4096, 256>;

public:
    static constexpr int size() { return Records::size(); }
    static constexpr int kBlockSize = Records::kBlockSize;
    static constexpr int kStoredCount = 1024; // what the project file keeps: the first values
    static constexpr int kLeastStoredBytes = kStoredCount * 5; // an int and an empty text each

    // The texts of the values kept as bytes, shared by the arrays read from one file (the records made from them
    // share texts as the file's reader shares them).
    class Texts;
    static std::shared_ptr<Texts> NewTexts();

    CNodeParamValues() = default;
    CNodeParamValues(const CNodeParamValues& other);
    CNodeParamValues(CNodeParamValues&& other) noexcept;
    CNodeParamValues& operator=(const CNodeParamValues& other);
    CNodeParamValues& operator=(CNodeParamValues&& other) noexcept;
    ~CNodeParamValues();

    CNodeParamValue& operator[](int i) { return Changed()[i]; }
    const CNodeParamValue& operator[](int i) const { return Built()[i]; }

    // As CLazyArray's.
    bool HasStorage(int i) const { return Built().HasStorage(i); }
    void MarkNothingToRelease(int i) { Changed().MarkNothingToRelease(i); }
    bool HasNothingToRelease(int i) const { return Built().HasNothingToRelease(i); }
    template <class Fn>
    void ForEachStored(Fn&& fn)
    {
        Changed().ForEachStored(fn);
    }
    // Every value to ("", 0).
    void Clear();

    using iterator = Records::Iterator<CNodeParamValues, CNodeParamValue>;
    using const_iterator = Records::Iterator<const CNodeParamValues, const CNodeParamValue>;
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // For the project file. Whether the array holds only new records (nothing written since it was made or cleared,
    // no bytes kept).
    bool IsNew() const;
    // Keeps the file's bytes of the stored values (size bytes, followed by CProjectTextTable::kOverRead readable
    // ones), which the reader has checked: kStoredCount values, each an int and a text whose length is a single byte
    // below 0xFF. The array must be new.
    void KeepFileBytes(std::unique_ptr<BYTE[]> bytes, size_t size, std::shared_ptr<Texts> texts);
    // The file's bytes of the stored values where the array still holds what they say, or null.
    const BYTE* FileBytes(size_t& size) const
    {
        size = m_nFileBytes;
        return m_fileBytes.get();
    }

private:
    const Records& Built() const
    {
        if (m_unbuilt.load(std::memory_order_acquire))
            Build();
        return m_records;
    }
    Records& Changed()
    {
        if (m_fileBytes)
            DropFileBytes();
        return m_records;
    }
    void Build() const;
    void DropFileBytes();

    mutable Records m_records;
    // The file's bytes while nothing was changed. Only a change lets them go, so that a save reading them on one
    // thread is safe from the records being made on another.
    std::unique_ptr<BYTE[]> m_fileBytes;
    size_t m_nFileBytes = 0;
    mutable std::shared_ptr<Texts> m_texts; // until the records are made
    mutable std::atomic<bool> m_unbuilt { false }; // the records are still to be made from m_fileBytes
};
