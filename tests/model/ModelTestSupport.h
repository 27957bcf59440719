// Helpers of the model tests: records on the heap (a network is about 8 MB, too large for a stack) and values
// rendered as text, so one table row can compare numbers, texts and whole arrays.
#pragma once

#include "afx/afx.h"
#include "model/RemoteIoStation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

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

// The common value of one member of every slot entry of every rack.
template <class Get>
std::string EverySlotEntry(const CRemoteIoStation& station, Get get)
{
    return Uniform(station.racks, [&](const CRackRecord& rack) {
        return Uniform(rack.slots, [&](const auto& slot) { return Uniform(slot, get); });
    });
}

// One member of a record as text, beside the text it should hold.
struct MemberRow {
    const char* member;
    std::string actual;
    std::string expected;
};

inline void ExpectMembers(const std::vector<MemberRow>& rows)
{
    for (const MemberRow& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.member;
}

// The adapter settings that a station reset and a station clear both set: all 0 but the rack count and the
// software baud rate.
inline std::vector<MemberRow> AdapterSettingRows(const CRemoteIoStation& s, const std::string& rackCount,
    const std::string& softwareBaud)
{
    return {
        { "nInputBytes", Text(s.nInputBytes), "0" },
        { "nOutputBytes", Text(s.nOutputBytes), "0" },
        { "nFirmwareVersion", Text(s.nFirmwareVersion), "0" },
        { "nAdapterD", Text(s.nAdapterD), "0" },
        { "nAdapterE", Text(s.nAdapterE), "0" },
        { "nAdapterStatus", Text(s.nAdapterStatus), "0" },
        { "nRunCommand", Text(s.nRunCommand), "0" },
        { "nAdapterH", Text(s.nAdapterH), "0" },
        { "nAdapterI", Text(s.nAdapterI), "0" },
        { "nAdapterJ", Text(s.nAdapterJ), "0" },
        { "bSoftwareBaudEnable", Text(s.bSoftwareBaudEnable), "0" },
        { "nSoftwareBaud", Text(s.nSoftwareBaud), softwareBaud },
        { "nOfflineAction", Text(s.nOfflineAction), "0" },
        { "nModuleErrorAction", Text(s.nModuleErrorAction), "0" },
        { "nRackCount", Text(s.nRackCount), rackCount },
    };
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
