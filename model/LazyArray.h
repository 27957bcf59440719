// A fixed-size array of records that holds storage only for the parts that were reached for writing. Records read
// through a const access where nothing was written read the array's fill value; a non-const access makes the block
// that holds the record, filled with that value. The records of a project (parameter values, rack slots, description
// entries) are mostly never written, so most of them then take no memory.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>

template <class T, int N, int BlockSize>
class CLazyArray {
    static_assert(N % BlockSize == 0, "whole blocks");

public:
    CLazyArray() = default;
    CLazyArray(const CLazyArray& other) { *this = other; }
    CLazyArray(CLazyArray&&) noexcept = default;
    CLazyArray& operator=(CLazyArray&&) noexcept = default;
    CLazyArray& operator=(const CLazyArray& other)
    {
        if (this == &other)
            return *this;
        m_pFill = other.m_pFill ? std::make_unique<T>(*other.m_pFill) : nullptr;
        for (int b = 0; b < kBlocks; ++b) {
            if (!other.m_blocks[b]) {
                m_blocks[b].reset();
                continue;
            }
            if (!m_blocks[b])
                m_blocks[b] = std::make_unique<T[]>(BlockSize);
            std::copy(other.m_blocks[b].get(), other.m_blocks[b].get() + BlockSize, m_blocks[b].get());
        }
        return *this;
    }

    T& operator[](int i)
    {
        std::unique_ptr<T[]>& block = m_blocks[i / BlockSize];
        if (!block) {
            block = std::make_unique<T[]>(BlockSize);
            if constexpr (std::is_copy_assignable_v<T>)
                if (m_pFill)
                    std::fill(block.get(), block.get() + BlockSize, *m_pFill);
        }
        return block[i % BlockSize];
    }
    const T& operator[](int i) const
    {
        const std::unique_ptr<T[]>& block = m_blocks[i / BlockSize];
        return block ? block[i % BlockSize] : FillValue();
    }
    static constexpr int size() { return N; }
    static constexpr int kBlockSize = BlockSize;

    // Whether the record has storage of its own (was reached for writing since the last Fill).
    bool HasStorage(int i) const { return m_blocks[i / BlockSize] != nullptr; }
    // Calls fn(record) for each record that has storage, in order, making none: the others read the fill value.
    template <class Fn>
    void ForEachStored(Fn&& fn)
    {
        for (std::unique_ptr<T[]>& block : m_blocks)
            if (block)
                for (int i = 0; i < BlockSize; ++i)
                    fn(block[i]);
    }
    // Every record to this value, with the storage released.
    void Fill(const T& value)
    {
        Clear();
        m_pFill = std::make_unique<T>(value);
    }
    // Every record to the value a new record has, with the storage released.
    void Clear()
    {
        for (std::unique_ptr<T[]>& block : m_blocks)
            block.reset();
        m_pFill.reset();
    }

    template <class Array, class Value>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        Iterator(Array* array, int i)
            : m_array(array)
            , m_i(i)
        {
        }
        reference operator*() const { return (*m_array)[m_i]; }
        pointer operator->() const { return &(*m_array)[m_i]; }
        reference operator[](difference_type n) const { return (*m_array)[m_i + static_cast<int>(n)]; }
        Iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_i;
            return before;
        }
        Iterator& operator--()
        {
            --m_i;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator before = *this;
            --m_i;
            return before;
        }
        Iterator& operator+=(difference_type n)
        {
            m_i += static_cast<int>(n);
            return *this;
        }
        Iterator& operator-=(difference_type n)
        {
            m_i -= static_cast<int>(n);
            return *this;
        }
        Iterator operator+(difference_type n) const { return Iterator(m_array, m_i + static_cast<int>(n)); }
        friend Iterator operator+(difference_type n, const Iterator& it) { return it + n; }
        Iterator operator-(difference_type n) const { return Iterator(m_array, m_i - static_cast<int>(n)); }
        difference_type operator-(const Iterator& other) const { return m_i - other.m_i; }
        bool operator==(const Iterator& other) const { return m_i == other.m_i; }
        auto operator<=>(const Iterator& other) const { return m_i <=> other.m_i; }

    private:
        Array* m_array = nullptr;
        int m_i = 0;
    };
    using iterator = Iterator<CLazyArray, T>;
    using const_iterator = Iterator<const CLazyArray, const T>;
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, N); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, N); }

private:
    static constexpr int kBlocks = N / BlockSize;

    // The value of records without storage: a new record's unless Fill gave another (held apart, as records such
    // as a rack's slots are large and arrays of them many).
    const T& FillValue() const
    {
        static const T fresh {};
        return m_pFill ? *m_pFill : fresh;
    }

    std::unique_ptr<T[]> m_blocks[kBlocks];
    std::unique_ptr<T> m_pFill;
};
