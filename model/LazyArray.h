// A fixed-size array of records that holds storage only for the parts that were reached for writing. Records read
// through a const access where nothing was written read the array's fill value; a non-const access makes the block
// that holds the record, filled with that value. The records of a project (parameter values, rack slots, description
// entries) are mostly never written, so most of them then take no memory.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

template <class T, int N, int BlockSize>
class CLazyArray {
    static_assert(N % BlockSize == 0, "whole blocks");

public:
    CLazyArray() = default;
    CLazyArray(const CLazyArray& other) { *this = other; }
    CLazyArray(CLazyArray&& other) noexcept
        : m_pFill(std::move(other.m_pFill))
        , m_plain(std::exchange(other.m_plain, 0))
    {
        std::move(std::begin(other.m_blocks), std::end(other.m_blocks), std::begin(m_blocks));
    }
    CLazyArray& operator=(CLazyArray&& other) noexcept
    {
        if (this == &other)
            return *this;
        Clear();
        m_pFill = std::move(other.m_pFill);
        m_plain = std::exchange(other.m_plain, 0);
        std::move(std::begin(other.m_blocks), std::end(other.m_blocks), std::begin(m_blocks));
        return *this;
    }
    CLazyArray& operator=(const CLazyArray& other)
    {
        if (this == &other)
            return *this;
        m_pFill = other.m_pFill ? std::make_unique<T>(*other.m_pFill) : nullptr;
        for (int b = 0; b < kBlocks; ++b) {
            if (!other.m_blocks[b]) {
                Release(b);
                continue;
            }
            if (!m_blocks[b])
                m_blocks[b] = NewBlock();
            std::copy(other.m_blocks[b].get(), other.m_blocks[b].get() + BlockSize, m_blocks[b].get());
        }
        m_plain = 0;
        return *this;
    }
    ~CLazyArray() { ReleaseBlocks(); }

    T& operator[](int i)
    {
        const int b = i / BlockSize;
        m_plain &= ~Bit(b); // the caller may store in the record what its destructor has to release
        Block& block = m_blocks[b];
        if (!block)
            block = m_pFill ? NewBlock(*m_pFill) : NewBlock();
        return block[i % BlockSize];
    }
    const T& operator[](int i) const
    {
        const Block& block = m_blocks[i / BlockSize];
        return block ? block[i % BlockSize] : FillValue();
    }
    static constexpr int size() { return N; }
    static constexpr int kBlockSize = BlockSize;

    // Whether the record has storage of its own (was reached for writing since the last Fill).
    bool HasStorage(int i) const { return m_blocks[i / BlockSize] != nullptr; }
    // The caller vouches that no record of the block holding record i has anything for its destructor to release
    // (texts that are empty or lasting, say), so that the block is freed without being read. The next non-const
    // access to the block withdraws it.
    void MarkNothingToRelease(int i)
    {
        if (HasStorage(i))
            m_plain |= Bit(i / BlockSize);
    }
    bool HasNothingToRelease(int i) const { return (m_plain & Bit(i / BlockSize)) != 0; }
    // Whether Fill gave the records without storage a value of their own.
    bool HoldsFill() const { return m_pFill != nullptr; }
    // Calls fn(record) for each record that has storage, in order, making none: the others read the fill value.
    template <class Fn>
    void ForEachStored(Fn&& fn)
    {
        m_plain = 0;
        for (Block& block : m_blocks)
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
        ReleaseBlocks();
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
    static_assert(kBlocks <= 64, "one bit a block");
    static constexpr uint64_t Bit(int b) { return uint64_t { 1 } << b; }

    // A block's records are made and dropped here rather than by new[] and delete[], so that a block whose records
    // have nothing to release can be freed without reading it.
    struct BlockDelete {
        void operator()(T* p) const noexcept
        {
            std::destroy_n(p, BlockSize);
            std::allocator<T>().deallocate(p, BlockSize);
        }
    };
    using Block = std::unique_ptr<T[], BlockDelete>;
    template <class... Fill>
    static Block NewBlock(const Fill&... fill)
    {
        T* p = std::allocator<T>().allocate(BlockSize);
        try {
            if constexpr (sizeof...(Fill) > 0 && std::is_copy_constructible_v<T>)
                std::uninitialized_fill_n(p, BlockSize, fill...);
            else
                std::uninitialized_value_construct_n(p, BlockSize);
        } catch (...) {
            std::allocator<T>().deallocate(p, BlockSize);
            throw;
        }
        return Block(p);
    }
    void Release(int b)
    {
        if (m_plain & Bit(b))
            std::allocator<T>().deallocate(m_blocks[b].release(), BlockSize);
        else
            m_blocks[b].reset();
        m_plain &= ~Bit(b);
    }
    void ReleaseBlocks()
    {
        for (int b = 0; b < kBlocks; ++b)
            if (m_blocks[b])
                Release(b);
        m_plain = 0;
    }

    // The value of records without storage: a new record's unless Fill gave another (held apart, as records such
    // as a rack's slots are large and arrays of them many).
    const T& FillValue() const
    {
        static const T fresh {};
        return m_pFill ? *m_pFill : fresh;
    }

    Block m_blocks[kBlocks];
    std::unique_ptr<T> m_pFill;
    uint64_t m_plain = 0; // blocks whose records have nothing to release (MarkNothingToRelease)
};
