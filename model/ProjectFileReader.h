// Reads the blocks of a project file of any layout into records. The reader trusts nothing it reads: every count
// and text length is checked against the bytes the file still holds before anything is made from it, and a value
// the format cannot hold ends the read with the archive's format error. A file that ends early ends it with the
// archive's end-of-file error.
#pragma once

#include "afx/afx.h"
#include "model/CommSettings.h"
#include "model/NetworkConfig.h"
#include "model/ProjectFileLayout.h"
#include "model/ProjectTextTable.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

class CProjectFileReader {
public:
    // Counts the bytes from the archive's current position to the end of its file.
    explicit CProjectFileReader(CArchive& ar);
    // Reads size bytes in memory, followed by CProjectTextTable::kOverRead readable ones, sharing texts through
    // texts: the records kept as a file's bytes are made so.
    CProjectFileReader(const BYTE* bytes, size_t size, CProjectTextTable& texts);
    CProjectFileReader(const CProjectFileReader&) = delete;
    CProjectFileReader& operator=(const CProjectFileReader&) = delete;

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
    CString ReadString()
    {
        const BYTE length = ReadByte();
        return length == 0 ? CString() : ReadText(length);
    }
    // As ReadString, into text, which keeps what it holds where that is the text read (a record's default).
    void ReadStringInto(CString& text);
    // A node's stored parameter values: an int and a text each, where the text read at the same place (parameter k
    // across the nodes of a project) is often the same, so that text is tried before the table of shared texts. A
    // block of (0, "") values, or such a value where the array holds no storage, makes none. Into a new array, values
    // of the usual form are kept as the file's bytes until the array is first used.
    void ReadStoredParamValues(CNodeParamValues& params);
    // A station's module slots. Into a new array, slots whose every record is in the form its writer gives it are
    // kept as the file's bytes until the array is first used.
    void ReadModuleSlots(CStationModules& modules);
    void ReadRaw(void* buffer, UINT length);
    // Takes the next nBytes when every one of them is 0, and tells whether it did; nothing is taken otherwise.
    bool SkipZeros(UINT nBytes);
    // Takes the runs of nBytes zero bytes that come next, up to nRuns of them, and tells how many it took.
    int SkipZeroRuns(UINT nBytes, int nRuns);
    // A count of elements that take at least nMinElementBytes each; a negative count, or one the rest of the file
    // cannot hold, is a format error.
    int ReadCount(ULONGLONG nMinElementBytes);
    // Ends the read with the end-of-file error where the file holds fewer than nBytes more; takes nothing. Called
    // before making a large record that needs that many, so a short file makes none.
    void CheckBytesLeft(ULONGLONG nBytes) const
    {
        if (nBytes > m_nLeft)
            ThrowEndOfFile();
    }
    [[noreturn]] void ThrowInvalid() const;

    // Where every node read into holds the same records (the nodes of a new network): the block those records are
    // written as in the current layout, its canvas entry left out. A node block of exactly these bytes is then
    // passed over and its node left as it is. The bytes stay the caller's and must outlive the reader; more than
    // kMaxTake of them, or none, are never looked for.
    void SetUnchangedNodeBytes(const BYTE* bytes, size_t size);
    // Takes the next node block, canvas entry left out, where it is the unchanged node's bytes, and tells whether
    // it did; nothing is taken otherwise.
    bool SkipUnchangedNode();

    // Blocks. The records start with their defaults; what the layout does not hold keeps them.
    void ReadNetwork(CNetworkConfig& network);    // current network block
    void ReadOldNetwork(CNetworkConfig& network); // old single-network block, gated by the stamp
    void ReadSettings(CCommSettings& s); // the interface-unit bytes are not in the file and stay

    // The side the record lists (ProjectFileRecords.h) read through: one member for each field of the list.
    template <class... F, class... M>
    void Fields(projectfile::Fields<F...>, M&&... members)
    {
        if constexpr (sizeof...(F) > 0 && (kPlain<F, M> && ...)) {
            // Numbers and byte runs only: the record's size is known, so it is checked and taken in one step.
            constexpr UINT kBytes = static_cast<UINT>(projectfile::Fields<F...>::kLeastBytes);
            static_assert(kBytes <= kMaxTake);
            Need(kBytes);
            const BYTE* p = Take(kBytes);
            (Decode<F>(p, members), ...);
        } else {
            (Field<F>(std::forward<M>(members)), ...);
        }
    }
    // A run of records of numbers and byte runs only, kBytes in all, checked and taken in one step: fn reads its
    // records through the run's Fields, which decode them from the bytes taken.
    template <ULONGLONG kBytes, class Fn>
    void Run(Fn&& fn)
    {
        static_assert(kBytes <= kMaxTake);
        Need(kBytes);
        PlainRun run { Take(static_cast<UINT>(kBytes)) };
        [[maybe_unused]] const BYTE* const end = run.m_p + kBytes;
        fn(run);
        assert(run.m_p == end && "a run's records are its size");
    }
    template <class F, class M>
    void Field(M&& member)
    {
        using Value = typename projectfile::Field<F>::Value;
        if constexpr (requires { member.template Read<F>(*this); }) {
            member.template Read<F>(*this);
        } else if constexpr (std::is_same_v<F, projectfile::Text> && std::is_same_v<std::remove_cvref_t<M>, CString>) {
            ReadStringInto(member);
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
    // A field of a size of its own, read straight into a member that takes it as it is.
    template <class F, class M>
    static constexpr bool kPlain = [] {
        using Value = typename projectfile::Field<F>::Value;
        using Member = std::remove_reference_t<M>;
        if constexpr (std::is_same_v<F, projectfile::Text> || std::is_same_v<F, projectfile::Count>
            || requires(Member& member, CProjectFileReader& in) { member.template Read<F>(in); })
            return false;
        else if constexpr (std::is_array_v<Value>)
            return std::is_array_v<Member> && sizeof(Member) == sizeof(Value)
                && std::is_same_v<std::remove_extent_t<Member>, std::remove_extent_t<Value>>;
        else
            return sizeof(Value) == projectfile::Field<F>::kLeastBytes && std::is_assignable_v<Member&, Value>;
    }();
    struct PlainRun {
        template <class... F, class... M>
        void Fields(projectfile::Fields<F...>, M&&... members)
        {
            static_assert((kPlain<F, M> && ...), "a run holds numbers and byte runs only");
            (Decode<F>(m_p, members), ...);
        }
        const BYTE* m_p;
    };
    template <class F, class M>
    static void Decode(const BYTE*& p, M& member)
    {
        using Value = typename projectfile::Field<F>::Value;
        if constexpr (std::is_array_v<Value>) {
            std::memcpy(member, p, sizeof(Value));
        } else {
            Value value;
            std::memcpy(&value, p, sizeof(Value));
            member = value;
        }
        p += sizeof(Value);
    }

    void Need(ULONGLONG nBytes)
    {
        if (nBytes > m_nLeft)
            ThrowEndOfFile();
        m_nLeft -= nBytes;
    }
    // The next nBytes (at most kMaxTake) where they lie in the reader's window, which is refilled when it holds
    // fewer: fields are decoded in place rather than copied out of the archive one by one.
    const BYTE* Take(UINT nBytes)
    {
        if (nBytes > static_cast<size_t>(m_pEnd - m_pCur))
            Refill(nBytes);
        const BYTE* p = m_pCur;
        m_pCur += nBytes;
        return p;
    }
    void Refill(UINT nBytes);
    void CopyOut(BYTE* out, size_t length); // the next length bytes, of any length
    [[noreturn]] void ThrowEndOfFile() const;
    const CString& FileName() const;
    CString ReadText(BYTE lengthByte); // a text whose length starts with a byte other than 0
    // The text whose length byte was read, at place 0..CProjectTextTable::kTextPlaces-1, into text.
    void AssignTextAt(BYTE lengthByte, int place, CString& text);
    // Whether the next nBytes are in the file; they are then in the window from m_pCur on, none of them taken.
    bool Peek(size_t nBytes);
    // The size of the stored parameter values that follow, where each is an int and a text of a one-byte length
    // and all of them are in the file; 0 otherwise. Nothing is taken.
    size_t MeasureStoredParamValues();
    // Takes the next size bytes, which are in the window, into records (see AsReadRecords.h).
    template <class Array>
    void KeepNextBytes(Array& records, size_t size);
    // Takes the next bytes into records where they are those of a block of their kind kept lately (a station or
    // values copied from node to node), and tells whether it did: the records share that block's bytes, which passed
    // where these would, being the same. Nothing is taken otherwise.
    template <class Array>
    bool KeepRepeatedBytes(Array& records);
    // The third side of the record lists (ProjectFileRecords.h), which looks at the bytes ahead without taking them.
    class AsWrittenCheck;
    template <class T>
    T ReadValue()
    {
        Need(sizeof(T));
        T value;
        std::memcpy(&value, Take(sizeof(T)), sizeof(T));
        return value;
    }

    // The window is taken from the archive a piece at a time (whole pieces go to the file directly); a field of up
    // to kMaxTake bytes is always whole in it, up to kMaxPeek bytes can be looked at before they are taken, and a
    // text's key may be read from kOverRead bytes after its end.
    static constexpr UINT kPiece = 1 << 20;
    static constexpr UINT kMaxTake = 1 << 16;
    static constexpr UINT kOverRead = CProjectTextTable::kOverRead;
    // The most a peek looks ahead: a node's stored parameter values with texts of a one-byte length.
    static constexpr size_t kMaxPeek = CNodeParamValues::kStoredCount * (5 + 254);
    static_assert(kMaxPeek >= kMaxTake);

    CArchive* m_pAr; // none where the bytes are in memory
    ULONGLONG m_nLeft;
    ULONGLONG m_nUnpulled; // what the archive still holds
    std::shared_ptr<BYTE[]> m_window; // shared with the records kept as its bytes
    size_t m_nWindow = 0;
    BYTE* m_pCur = nullptr;
    BYTE* m_pEnd = nullptr;
    CProjectTextTable m_ownTexts;
    CProjectTextTable& m_texts;
    std::shared_ptr<CProjectTextTable> m_keptTexts; // of the records kept as the file's bytes
    // The blocks of bytes kept last, of each kind (stored parameter values, module slots), the latest first.
    struct KeptBlock {
        std::shared_ptr<const BYTE[]> bytes;
        size_t size = 0;
    };
    static constexpr int kKeptKinds = 2;
    static constexpr int kKeptRecent = 2;
    template <class Array>
    static constexpr int kKeptKind = std::is_same_v<Array, CNodeParamValues> ? 0 : 1;
    KeptBlock m_keptRecent[kKeptKinds][kKeptRecent];
    // The text lengths of the stored parameter values last measured, and their size (0 for none).
    BYTE m_lastParamLengths[CNodeParamValues::kStoredCount];
    size_t m_nLastParamBytes = 0;
    int m_nLastParamLength = -1; // the one length all of them had, -1 where they differed
    const BYTE* m_pUnchangedNode = nullptr; // see SetUnchangedNodeBytes; its size is 0 for none
    size_t m_nUnchangedNode = 0;
    DWORD m_stamp = CProjectFileLayout::kCurrentStamp;
};
