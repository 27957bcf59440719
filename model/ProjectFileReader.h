// Reads the blocks of a project file of any layout into records. The reader trusts nothing it reads: every count
// and text length is checked against the bytes the file still holds before anything is made from it, and a value
// the format cannot hold ends the read with the archive's format error. A file that ends early ends it with the
// archive's end-of-file error.
#pragma once

#include "afx/afx.h"
#include "model/CommSettings.h"
#include "model/NetworkConfig.h"
#include "model/ProjectFileLayout.h"

#include <memory>
#include <type_traits>
#include <utility>

class CProjectFileReader {
public:
    // Counts the bytes from the archive's current position to the end of its file.
    explicit CProjectFileReader(CArchive& ar);

    // The stamp that selects the layout of everything read after it. No version wrote a negative stamp: reading
    // one is a format error.
    DWORD ReadStamp();
    void SetStamp(DWORD stamp) { m_stamp = stamp; }
    DWORD GetStamp() const { return m_stamp; }
    BOOL AtLeast(DWORD gate) const { return CProjectFileLayout::AtLeast(m_stamp, gate); }
    ULONGLONG GetBytesLeft() const { return m_nLeft; }

    BYTE ReadByte() { return ReadValue<BYTE>(); }
    WORD ReadWord() { return ReadValue<WORD>(); }
    int ReadInt() { return ReadValue<int>(); }
    DWORD ReadDword() { return ReadValue<DWORD>(); }
    CString ReadString();
    void ReadRaw(void* buffer, UINT length);
    // A count of elements that take at least nMinElementBytes each; a negative count, or one the rest of the file
    // cannot hold, is a format error.
    int ReadCount(ULONGLONG nMinElementBytes);
    [[noreturn]] void ThrowInvalid() const;

    // Blocks. The records start with their defaults; what the layout does not hold keeps them.
    void ReadNetwork(CNetworkConfig& network);    // current network block
    void ReadOldNetwork(CNetworkConfig& network); // old single-network block, gated by the stamp
    void ReadSettings(CCommSettings& s); // the interface-unit bytes are not in the file and stay

    // The side the record lists (ProjectFileRecords.h) read through: one member for each field of the list.
    template <class... F, class... M>
    void Fields(projectfile::Fields<F...>, M&&... members)
    {
        (Field<F>(std::forward<M>(members)), ...);
    }
    template <class F, class M>
    void Field(M&& member)
    {
        using Value = typename projectfile::Field<F>::Value;
        if constexpr (requires { member.template Read<F>(*this); }) {
            member.template Read<F>(*this);
        } else if constexpr (std::is_same_v<F, projectfile::Text>) {
            member = ReadString();
        } else if constexpr (!std::is_array_v<Value>) {
            static_assert(!std::is_same_v<F, projectfile::Count>, "a count is read with the elements it counts");
            member = ReadValue<Value>();
        } else if constexpr (std::is_same_v<std::remove_extent_t<Value>, int>) {
            for (int& element : member)
                element = ReadInt();
        } else {
            ReadRaw(member, static_cast<UINT>(sizeof member));
        }
    }
    template <class F>
    typename projectfile::Field<F>::Value Value()
    {
        return ReadValue<typename projectfile::Field<F>::Value>();
    }

private:
    void Need(ULONGLONG nBytes);
    template <class T>
    T ReadValue()
    {
        Need(sizeof(T));
        T value {};
        m_ar >> value;
        return value;
    }

    // Texts repeat across a project (parameter values, names, icons): a short text read again shares the string
    // read before it instead of taking memory of its own.
    static constexpr int kTextCacheSlots = 4096;
    static constexpr DWORD kMaxCachedText = 32;
    CString SharedText(const char* bytes, DWORD length);

    CArchive& m_ar;
    ULONGLONG m_nLeft;
    std::unique_ptr<CString[]> m_textCache;
    DWORD m_stamp = CProjectFileLayout::kCurrentStamp;
};
