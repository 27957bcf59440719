// Writes the blocks of a project file in the current layout. The document writes the head and calls these in
// order; every block's bytes follow the order of the format, which differs from the order of the members in many
// places. Each record goes down through its list in ProjectFileRecords.h, the list the reader reads it by.
//
// Fields are put into the writer's own buffer, which goes to the archive's file in large pieces (the archive's own
// buffer is flushed first, so the bytes keep their order): a field costs a copy, not a call into the archive. Flush
// hands over what the buffer holds; the last block written must be followed by it.
#pragma once

#include "afx/afx.h"
#include "model/CommSettings.h"
#include "model/NetworkConfig.h"
#include "model/ProjectFileLayout.h"

#include <cstring>
#include <memory>
#include <type_traits>

class CProjectFileWriter {
public:
    explicit CProjectFileWriter(CArchive& ar);
    ~CProjectFileWriter();
    CProjectFileWriter(const CProjectFileWriter&) = delete;
    CProjectFileWriter& operator=(const CProjectFileWriter&) = delete;

    // Stamp, product, and for the current layout the network count and the selected network.
    void WriteHead(DWORD stamp, const CString& product, int nNetworks, int nSelected);
    void WriteNetwork(const CNetworkConfig& network);
    // One node block of a network, as WriteNetwork writes it.
    void WriteNode(const CNodeConfig& node, BYTE canvasEntry);
    void WriteSettings(const CCommSettings& s);
    // Everything written so far into the archive's file.
    void Flush();

    // The side the record lists (ProjectFileRecords.h) write through: one value for each field of the list, each
    // written as its field's kind. Everything written is in the current layout.
    static BOOL AtLeast(DWORD gate) { return CProjectFileLayout::AtLeast(CProjectFileLayout::kCurrentStamp, gate); }
    template <class... F, class... M>
    [[gnu::always_inline]] void Fields(projectfile::Fields<F...>, const M&... members)
    {
        // A record of single values goes down at once where the buffer has room for its largest form (every text
        // short): one check of room for the record and one cursor for its fields, rather than a check and a store
        // of the cursor for each field. A long text or a nearly full buffer takes the way field by field.
        if constexpr ((Single<M> && ...)) {
            constexpr size_t kMostBytes = (0 + ... + MostBytes<F>());
            if (kMostBytes <= static_cast<size_t>(m_pEnd - m_pCur)) {
                // A record of texts that are all empty (a parameter's unused choices, most of them) is a zero
                // length byte for each.
                if constexpr ((std::is_same_v<M, CString> && ...)) {
                    if ((members.GetLength() | ...) == 0) {
                        std::memset(m_pCur, 0, sizeof...(M));
                        m_pCur += sizeof...(M);
                        return;
                    }
                }
                if ((IsShort(Written(members)) && ...)) {
                    BYTE* p = m_pCur;
                    ((p = PutAt<F>(p, Written(members))), ...);
                    m_pCur = p;
                    return;
                }
            }
        }
        (Prefetch(members), ...);
        (Field<F>(members), ...);
    }
    template <class F, class M>
    void Field(const M& member)
    {
        if constexpr (Single<M>)
            Put<F>(Written(member));
        else
            member.template Write<F>(*this);
    }
    void WriteRaw(const void* buffer, UINT length)
    {
        if (length <= static_cast<size_t>(m_pEnd - m_pCur)) {
            std::memcpy(m_pCur, buffer, length);
            m_pCur += length;
        } else {
            WriteLarge(buffer, length);
        }
    }
    // As the reader's: fn writes the run's records through this side.
    template <ULONGLONG kBytes, class Fn>
    void Run(Fn&& fn)
    {
        fn(*this);
    }

private:
    // Whether a member is written as one value: itself, or the value a form of its own names (Written).
    template <class M>
    static constexpr bool Single
        = requires(const M& m) { m.Written(); } || !std::is_class_v<M> || std::is_same_v<M, CString>;
    template <class M>
    static decltype(auto) Written(const M& member)
    {
        if constexpr (requires { member.Written(); })
            return member.Written();
        else
            return (member);
    }
    // The most bytes a field of the kind takes where its text is short.
    template <class F>
    static constexpr size_t MostBytes()
    {
        using Value = typename projectfile::Field<F>::Value;
        if constexpr (std::is_same_v<Value, CString>)
            return 1 + kMostShortText;
        else
            return sizeof(Value);
    }
    template <class V>
    static bool IsShort(const V& value)
    {
        if constexpr (std::is_same_v<V, CString>)
            return static_cast<UINT>(value.GetLength()) <= kMostShortText;
        else
            return true;
    }
    // Field F at p, which has room for it; where the field ends.
    template <class F>
    [[gnu::always_inline]] static BYTE* PutAt(BYTE* p, const typename projectfile::Field<F>::Value& value)
    {
        using Value = typename projectfile::Field<F>::Value;
        if constexpr (std::is_same_v<Value, CString>) {
            const size_t length = static_cast<size_t>(value.GetLength());
            *p = static_cast<BYTE>(length);
            CopyShort(p + 1, static_cast<LPCTSTR>(value), length);
            return p + 1 + length;
        } else if constexpr (std::is_array_v<Value>) {
            std::memcpy(p, value, sizeof value);
            return p + sizeof value;
        } else {
            std::memcpy(p, &value, sizeof value);
            return p + sizeof value;
        }
    }

    // The archive's encodings, little-endian as the host's (the archive asserts it): numbers and arrays of them as
    // memory holds them, char arrays with every byte, also those after a terminator.
    template <class F>
    void Put(const typename projectfile::Field<F>::Value& value)
    {
        using Value = typename projectfile::Field<F>::Value;
        if constexpr (std::is_same_v<Value, CString>)
            PutText(value);
        else if constexpr (std::is_array_v<Value>)
            WriteRaw(value, static_cast<UINT>(sizeof value));
        else
            WriteRaw(&value, static_cast<UINT>(sizeof value));
    }
    void PutText(const CString& text)
    {
        const UINT length = static_cast<UINT>(text.GetLength());
        if (length <= kMostShortText && length < static_cast<size_t>(m_pEnd - m_pCur)) {
            m_pCur = PutAt<projectfile::Text>(m_pCur, text);
        } else {
            PutLongText(text);
        }
    }
    // A text's length and characters lie apart from its record: the fields of one record ask for theirs at once
    // rather than one after another.
    template <class M>
    static void Prefetch(const M& member)
    {
        if constexpr (std::is_same_v<M, CString>)
            __builtin_prefetch(static_cast<LPCTSTR>(member) - sizeof(CStringData));
    }
    // Most texts are a few bytes long: fixed-size moves that may overlap cost less than a string instruction's
    // start, which the compiler picks for a copy of a length it knows to be short.
    [[gnu::always_inline]] static void CopyShort(BYTE* to, const char* from, size_t n)
    {
        if (n >= 16) {
            for (size_t i = 0; i + 16 < n; i += 16)
                std::memcpy(to + i, from + i, 16);
            std::memcpy(to + n - 16, from + n - 16, 16);
        } else if (n >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else if (n > 0) {
            to[0] = static_cast<BYTE>(from[0]);
            to[n / 2] = static_cast<BYTE>(from[n / 2]);
            to[n - 1] = static_cast<BYTE>(from[n - 1]);
        }
    }
    void PutLongText(const CString& text);
    void WriteLarge(const void* buffer, UINT length);
    void WriteToFile(const void* buffer, size_t size);

    // Room for the largest block that is copied at once (a node's stored values, a station's modules, run through
    // as raw bytes) several times over.
    static constexpr size_t kBufferSize = 1 << 20;
    // A text this long or shorter has a length of one byte.
    static constexpr UINT kMostShortText = 0xFE;

    CArchive& m_ar;
    std::unique_ptr<BYTE[]> m_buffer;
    BYTE* m_pCur;
    BYTE* m_pEnd;
};
