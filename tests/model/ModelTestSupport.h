// Helpers of the model tests: records on the heap (a network is about 8 MB, too large for a stack) and values
// rendered as text, so one table row can compare numbers, texts and whole arrays.
#pragma once

#include "afx/afx.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>

namespace modeltest {

inline std::string Text(long long value) { return std::to_string(value); }
inline std::string Text(const CString& value) { return "\"" + std::string(value.GetString()) + "\""; }

// Text of a char buffer: its bytes up to the first zero, and "+garbage" when a byte after that zero is not zero.
template <size_t N>
std::string Bytes(const char (&buffer)[N])
{
    const size_t length = strnlen(buffer, N);
    std::string text = "\"" + std::string(buffer, length) + "\"";
    for (size_t i = length; i < N; ++i)
        if (buffer[i] != 0)
            return text + "+garbage";
    return text;
}

// The common value of every element, or where the first differing element is and what it holds.
template <class Range, class Get>
std::string Uniform(const Range& range, Get get)
{
    std::string first;
    size_t index = 0;
    for (const auto& element : range) {
        const std::string value = get(element);
        if (index == 0)
            first = value;
        else if (value != first)
            return "[0]=" + first + " but [" + std::to_string(index) + "]=" + value;
        ++index;
    }
    return first;
}

template <class Range>
std::string Uniform(const Range& range)
{
    return Uniform(range, [](const auto& v) { return Text(v); });
}

// A record built in heap storage filled with 0xA5 first, so a member its constructor forgets shows as garbage.
template <class Record>
class GarbageBacked {
public:
    static_assert(alignof(Record) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    GarbageBacked()
        : m_storage(new unsigned char[sizeof(Record)])
    {
        std::memset(m_storage.get(), 0xA5, sizeof(Record));
        m_record = new (m_storage.get()) Record;
    }
    ~GarbageBacked() { m_record->~Record(); }
    GarbageBacked(const GarbageBacked&) = delete;
    GarbageBacked& operator=(const GarbageBacked&) = delete;

    Record* get() const { return m_record; }
    Record* operator->() const { return m_record; }

private:
    std::unique_ptr<unsigned char[]> m_storage;
    Record* m_record;
};

} // namespace modeltest
