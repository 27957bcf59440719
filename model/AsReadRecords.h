// An array of records that a project file's reader may leave as the file's bytes instead of records: the records
// are made from those bytes at the first use of the array, whatever the use and whichever thread makes it, and read
// exactly as the records read from the file would. Until the array is changed, saving it writes those bytes back.
// The reader keeps bytes only where they are what the records would write, byte for byte.
//
// Derived names the records' kind and makes them:
//     static void MakeRecords(Array& records, const BYTE* bytes, size_t size, CProjectTextTable& texts);
// into new records, from bytes followed by CProjectTextTable::kOverRead readable ones, sharing texts through texts
// (the table of the arrays kept from one file). It is called under one lock, once for an array's bytes.
#pragma once

#include "afx/afx.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

class CProjectTextTable;

// The one lock of every first build: builds are rare and short, and the texts they share are shared by the arrays of
// a whole file.
std::mutex& AsReadBuildLock();

template <class Derived, class Records>
class CAsReadRecords {
public:
    using Array = Records;
    using Record = std::remove_cvref_t<decltype(std::declval<const Records&>()[0])>;
    static constexpr int size() { return Records::size(); }
    static constexpr int kBlockSize = Records::kBlockSize;

    CAsReadRecords() = default;
    CAsReadRecords(const CAsReadRecords& other)
        : m_records(other.Built())
    {
    }
    CAsReadRecords(CAsReadRecords&& other) noexcept
        : m_records(std::move(other.m_records))
        , m_fileBytes(std::move(other.m_fileBytes))
        , m_nFileBytes(std::exchange(other.m_nFileBytes, 0))
        , m_texts(std::move(other.m_texts))
        , m_unbuilt(other.m_unbuilt.exchange(false))
    {
    }
    CAsReadRecords& operator=(const CAsReadRecords& other)
    {
        if (this != &other) {
            const Records& records = other.Built();
            // What this array kept from a file is replaced whole: no need to make records of it first.
            ForgetFileBytes();
            m_records = records;
        }
        return *this;
    }
    CAsReadRecords& operator=(CAsReadRecords&& other) noexcept
    {
        if (this != &other) {
            m_records = std::move(other.m_records);
            m_fileBytes = std::move(other.m_fileBytes);
            m_nFileBytes = std::exchange(other.m_nFileBytes, 0);
            m_texts = std::move(other.m_texts);
            m_unbuilt.store(other.m_unbuilt.exchange(false));
        }
        return *this;
    }
    ~CAsReadRecords() = default;

    Record& operator[](int i) { return Changed()[i]; }
    const Record& operator[](int i) const { return Built()[i]; }

    // As CLazyArray's.
    bool HasStorage(int i) const { return Built().HasStorage(i); }
    void MarkNothingToRelease(int i) { Changed().MarkNothingToRelease(i); }
    bool HasNothingToRelease(int i) const { return Built().HasNothingToRelease(i); }
    template <class Fn>
    void ForEachStored(Fn&& fn)
    {
        Changed().ForEachStored(fn);
    }
    // Every record to a new record's value.
    void Clear()
    {
        ForgetFileBytes();
        m_records.Clear();
    }

    using iterator = typename Records::template Iterator<CAsReadRecords, Record>;
    using const_iterator = typename Records::template Iterator<const CAsReadRecords, const Record>;
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // For the project file. Whether the array holds only new records (nothing written since it was made or cleared,
    // no bytes kept).
    bool IsNew() const
    {
        if (m_fileBytes)
            return false;
        for (int i = 0; i < size(); i += kBlockSize)
            if (m_records.HasStorage(i))
                return false;
        return !m_records.HoldsFill();
    }
    // Keeps the file's bytes of the records (size bytes, followed by CProjectTextTable::kOverRead readable ones),
    // which the reader has checked are what the records made of them would write. The array must be new. The bytes
    // are never written to, so arrays read from the same bytes share them.
    void KeepFileBytes(std::shared_ptr<const BYTE[]> bytes, size_t size, std::shared_ptr<CProjectTextTable> texts)
    {
        m_fileBytes = std::move(bytes);
        m_nFileBytes = size;
        m_texts = std::move(texts);
        m_unbuilt.store(true, std::memory_order_release);
    }
    // The file's bytes of the records where the array still holds what they say, or null.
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
        if (m_fileBytes) {
            Build();
            ForgetFileBytes();
        }
        return m_records;
    }
    void Build() const
    {
        std::lock_guard lock(AsReadBuildLock());
        if (!m_unbuilt.load(std::memory_order_relaxed))
            return;
        m_records.Clear();
        Derived::MakeRecords(m_records, m_fileBytes.get(), m_nFileBytes, *m_texts);
        m_texts.reset();
        m_unbuilt.store(false, std::memory_order_release);
    }
    void ForgetFileBytes()
    {
        m_unbuilt.store(false);
        m_texts.reset();
        m_fileBytes.reset();
        m_nFileBytes = 0;
    }

    mutable Records m_records;
    // The file's bytes while nothing was changed. Only a change lets them go, so that a save reading them on one
    // thread is safe from the records being made on another.
    std::shared_ptr<const BYTE[]> m_fileBytes;
    size_t m_nFileBytes = 0;
    mutable std::shared_ptr<CProjectTextTable> m_texts; // until the records are made
    mutable std::atomic<bool> m_unbuilt { false };      // the records are still to be made from m_fileBytes
};
